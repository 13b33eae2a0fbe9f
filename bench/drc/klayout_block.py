# Run by klayout in batch mode beside the checker's benchmark of a standard-cell block:
#   klayout -b -r klayout_block.py -rd layout=BLOCK.json -rd out=TIMES
# Builds the block (drc_bench.cpp, StandardCellBlock) with klayout's own database, then times only its
# flat checks, the rules of the checker's check file: width and space of layer 1 at 0.17 um and of
# layer 3 at 0.14 um, and the enclosure of layer 2 by layer 3 at 0.06 um. Writes "name seconds" lines
# and the count of markers found.
import json
import time

import pya  # noqa: F401  (klayout's own module)

with open(layout) as f:  # noqa: F821  (set by -rd)
    d = json.load(f)
ly = pya.Layout()
ly.dbu = d["dbu"]
layers = {n: ly.layer(n, 0) for n in (1, 2, 3)}
cells = {}
for name, boxes in d["cells"].items():
    c = ly.create_cell(name)
    for l, left, bottom, right, top in boxes:
        c.shapes(layers[l]).insert(pya.Box(left, bottom, right, top))
    cells[name] = c
top = ly.create_cell("TOP")
for name, x, y in d["placements"]:
    top.insert(pya.CellInstArray(cells[name].cell_index(), pya.Trans(x, y)))


def um(v):
    return int(round(v / ly.dbu))


lines = []
start = time.perf_counter()
# Flat regions: every placement's shapes, merged, as a flat check sees them.
li = pya.Region(top.begin_shapes_rec(layers[1]))
ct = pya.Region(top.begin_shapes_rec(layers[2]))
m1 = pya.Region(top.begin_shapes_rec(layers[3]))
found = 0
for r in (li.width_check(um(0.17)), li.space_check(um(0.17)), m1.width_check(um(0.14)), m1.space_check(um(0.14)),
          m1.enclosing_check(ct, um(0.06))):
    found += r.count()
lines.append("total %.4f" % (time.perf_counter() - start))
with open(out, "w") as f:  # noqa: F821
    f.write("\n".join(lines) + "\n")
    f.write("found %d\n" % found)
