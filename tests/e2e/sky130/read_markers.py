# Reads a marker database as klayout's marker browser does, run as:
#   klayout -b -r read_markers.py -rd lyrdb=MERODRC.lyrdb
# Prints "top CELL", then one line per item: "CATEGORY<tab>DESCRIPTION<tab>left bottom right top".
import pya

db = pya.ReportDatabase("markers")
db.load(lyrdb)  # noqa: F821 (given with -rd)
print("top %s" % db.top_cell_name)
for item in db.each_item():
    category = db.category_by_id(item.category_id())
    for value in item.each_value():
        if value.is_box():
            b = value.box()
            print("%s\t%s\t%.10g %.10g %.10g %.10g" % (category.name(), category.description, b.left, b.bottom,
                                                    b.right, b.top))
