# Puts the cells of a process kit's GDSII files into one library with klayout, as a placer would:
# a top cell places every cell once, in rows, every other row mirrored. Run as:
#   klayout -b -r kit_library.py -rd out=OUT.gds -rd top=NAME -rd files=A.gds,B.gds,...
# Prints the names of the cells the files define, one a line (the top cell's not among them).
import pya


def arg(name):
    return str(globals().get(name, ""))


layout = pya.Layout()
for path in arg("files").split(","):
    # Reading into a layout that holds cells adds the file's cells beside them.
    layout.read(path)
cells = sorted((c for c in layout.each_cell() if c.is_top()), key=lambda c: c.name)
names = sorted(c.name for c in layout.each_cell())
top = layout.create_cell(arg("top"))
x = y = 0
row_height = 0
row = 0
for i, cell in enumerate(cells):
    box = cell.bbox()
    if i and i % 8 == 0:
        y += row_height + 2000
        x, row_height, row = 0, 0, row + 1
    if row % 2:
        # Mirrored about the x axis, its bottom edge where an upright cell's would be.
        trans = pya.Trans(pya.Trans.M0, x - box.left, y + box.top)
    else:
        trans = pya.Trans(pya.Trans.R0, x - box.left, y - box.bottom)
    top.insert(pya.CellInstArray(cell.cell_index(), trans))
    x += box.width() + 1000
    row_height = max(row_height, box.height())
layout.write(arg("out"))
for name in names:
    print(name)
