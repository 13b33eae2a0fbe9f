"""Writes a cell on sky130's layer/datatype pairs with gdspy that breaks each rule of
drc/examples/SKY130.DRC once and keeps it once (5 nm grid, 1 nm database units).

usage: bad_cell.py OUT.gds [STRUCTURE_NAME]
"""
import sys

import gdspy


def build(path, name):
    lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
    cell = gdspy.Cell(name, exclude_from_current=True)
    lib.add(cell)

    def box(x1, y1, x2, y2, layer, datatype):
        cell.add(gdspy.Rectangle((x1, y1), (x2, y2), layer=layer, datatype=datatype))

    li1, met1, mcon, diff, poly, licon = (67, 20), (68, 20), (67, 44), (65, 20), (66, 20), (66, 44)
    # li1: a strip 0.15 wide (too narrow), one 0.17 wide; two strips 0.15 apart, two 0.17 apart.
    box(0, 0, 0.15, 2, *li1)
    box(0.5, 0, 0.67, 2, *li1)
    box(1.0, 0, 1.3, 2, *li1)
    box(1.45, 0, 1.75, 2, *li1)
    box(2.2, 0, 2.5, 2, *li1)
    box(2.67, 0, 2.97, 2, *li1)
    # met1: 0.12 wide and 0.14 wide; 0.10 apart and 0.14 apart.
    box(0, 3, 0.12, 5, *met1)
    box(0.5, 3, 0.64, 5, *met1)
    box(1.0, 3, 1.3, 5, *met1)
    box(1.4, 3, 1.7, 5, *met1)
    box(2.2, 3, 2.5, 5, *met1)
    box(2.64, 3, 2.94, 5, *met1)
    # mcon in met1: 0.01 from its edge, and 0.06 inside.
    box(3.5, 3, 4.0, 4, *met1)
    box(3.51, 3.3, 3.68, 3.47, *mcon)
    box(3.77, 3.3, 3.94, 3.47, *mcon)
    # licon1 on diff: 0.02 from its edge, and 0.06 inside.
    box(0, 6, 1.0, 7, *diff)
    box(0.02, 6.4, 0.19, 6.57, *licon)
    box(0.6, 6.4, 0.77, 6.57, *licon)
    # licon1 on poly: 0.03 from its edge, and 0.05 inside.
    box(2, 6, 2.5, 6.5, *poly)
    box(2.03, 6.2, 2.2, 6.37, *licon)
    box(3, 6, 3.27, 6.5, *poly)
    box(3.05, 6.2, 3.22, 6.37, *licon)
    cell.add(gdspy.Label("BAD", (0.1, 1.0), layer=67, texttype=5))
    lib.write_gds(path)


if __name__ == "__main__":
    build(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "sky130_bad")
