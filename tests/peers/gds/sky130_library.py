"""Writes a GDSII library on sky130's layer/datatype pairs with gdspy, the way the process kit's
standard cells are drawn (5 nm grid, 1 nm database units): wells, diffusion, poly, the licon, li1,
mcon, met1 ... met5 stack with its vias, pins on datatype 16 and labels as texts on datatype 5, in a
cell placed twice by a top cell. It also holds elements on pairs the sky130 map does not list,
whose counts are printed, one "PAIR COUNT" line each, so the checks know what the import must tell.

usage: sky130_library.py OUT.gds
"""
import sys

import gdspy

# Elements on pairs outside the map, as written (the placed cell's counted once).
OUTSIDE = {"100/0": 2, "68/0": 1, "67/99": 1, "1000/7": 1}


def build(path):
    lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
    top = gdspy.Cell("sky_top", exclude_from_current=True)
    inv = gdspy.Cell("sky_inv", exclude_from_current=True)
    lib.add(top)
    lib.add(inv)

    def box(cell, x1, y1, x2, y2, layer, datatype):
        cell.add(gdspy.Rectangle((x1, y1), (x2, y2), layer=layer, datatype=datatype))

    # An inverter-like cell: nwell, diffusion and tap, a poly gate, licon and mcon cuts, li1, met1.
    box(inv, -0.19, 1.305, 1.57, 2.91, 64, 20)     # nwell
    box(inv, 0.135, 0.235, 1.075, 1.0, 65, 20)     # diff
    box(inv, 0.135, 1.5, 1.075, 2.5, 65, 20)
    box(inv, 0.145, 2.6, 1.235, 2.79, 65, 44)      # tap
    box(inv, 0.5, 0.105, 0.65, 2.6, 66, 20)        # poly
    for y in (0.32, 0.66, 1.6, 2.0):
        box(inv, 0.175, y, 0.345, y + 0.17, 66, 44)  # licon1
    inv.add(gdspy.Polygon([(0.09, 0.255), (0.44, 0.255), (0.44, 2.465), (0.09, 2.465), (0.09, 1.3),
                           (0.2, 1.3), (0.2, 1.0), (0.09, 1.0)], layer=67, datatype=20))  # li1
    box(inv, 0.145, 2.635, 0.315, 2.805, 67, 44)   # mcon
    box(inv, 0.145, -0.085, 0.315, 0.085, 67, 44)
    box(inv, 0.0, 2.48, 1.38, 2.96, 68, 20)        # met1 rails
    box(inv, 0.0, -0.24, 1.38, 0.24, 68, 20)
    box(inv, 0.0, 2.48, 0.3, 2.96, 68, 16)         # met1 pins
    box(inv, 0.09, 0.255, 0.44, 0.6, 67, 16)       # li1 pin
    inv.add(gdspy.Label("VPWR", (0.15, 2.72), layer=68, texttype=5))
    inv.add(gdspy.Label("VGND", (0.15, 0.0), layer=68, texttype=5))
    inv.add(gdspy.Label("Y", (0.265, 0.425), layer=67, texttype=5))
    box(inv, 0.0, 0.0, 1.38, 2.72, 235, 4)         # prBoundary
    box(inv, 0.0, 0.0, 0.1, 0.1, 100, 0)           # outside the map
    inv.add(gdspy.Label("NOTE", (0.5, 0.5), layer=67, texttype=99))  # outside the map

    # The top cell: the inverter twice and the upper stack, a via on each level.
    top.add(gdspy.CellReference(inv, (0, 0)))
    top.add(gdspy.CellReference(inv, (2.76, 0), x_reflection=True, rotation=180))
    for n, (metal, via) in enumerate([(69, 68), (70, 69), (71, 70), (72, 71)]):
        x = 5 + 2 * n
        box(top, x, 0, x + 1.6, 1.6, metal, 20)
        box(top, x + 0.3, 0.3, x + 0.5, 0.5, via, 44)
        top.add(gdspy.Label("M%d" % (n + 2), (x + 0.8, 0.8), layer=metal, texttype=5))
        box(top, x + 1.0, 1.0, x + 1.4, 1.4, metal, 16)
    top.add(gdspy.FlexPath([(0, 4), (10, 4), (10, 6)], 0.14, ends="flush", layer=68, datatype=20,
                           gdsii_path=True))
    top.add(gdspy.FlexPath([(0, 5), (8, 5)], 0.17, ends="extended", layer=67, datatype=20,
                           gdsii_path=True))
    box(top, 20, 0, 21, 1, 100, 0)                 # outside the map
    box(top, 20, 2, 21, 3, 68, 0)
    box(top, 22, 0, 23, 1, 1000, 7)
    lib.write_gds(path)


if __name__ == "__main__":
    build(sys.argv[1])
    for pair, count in sorted(OUTSIDE.items()):
        print(pair, count)
