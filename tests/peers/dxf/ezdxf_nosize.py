"""Writes an R12 DXF file with ezdxf holding, beside shapes of a size on METAL (a SOLID square, a
closed POLYLINE) and an inserted block LEAFA, entities of no size on METAL: CIRCLEs of
radius 0 and -1, a SOLID whose corners coincide, a TEXT of height 0 and a LINE of one point; a second
definition of LEAFA (written as LEAFB and renamed in the text); and a LINE on FAR that reaches
beyond the TLC range at 1000 units per drawing unit.

usage: ezdxf_nosize.py OUT.DXF SIZED.DXF   (SIZED.DXF: the same drawing with only the shapes of a size
                                          and the first LEAFA, what the import must give)
"""
import sys

import ezdxf


def drawing(everything):
    doc = ezdxf.new("R12")
    for name in ("METAL", "FAR"):
        doc.layers.add(name)
    first = doc.blocks.new("LEAFA")
    first.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)], dxfattribs={"layer": "METAL"})
    msp = doc.modelspace()
    msp.add_solid([(10, 0), (12, 0), (10, 2), (12, 2)], dxfattribs={"layer": "METAL"})
    msp.add_polyline2d([(30, 0), (34, 0), (34, 4), (30, 4)], close=True, dxfattribs={"layer": "METAL"})
    msp.add_blockref("LEAFA", (40, 0))
    if not everything:
        return doc
    second = doc.blocks.new("LEAFB")
    second.add_solid([(5, 5), (6, 5), (5, 6), (6, 6)], dxfattribs={"layer": "METAL"})
    second.add_circle((5, 5), 1, dxfattribs={"layer": "METAL"})
    msp.add_circle((50, 50), 0, dxfattribs={"layer": "METAL"})
    msp.add_circle((60, 60), -1, dxfattribs={"layer": "METAL"})
    msp.add_solid([(70, 70), (70, 70), (70, 70), (70, 70)], dxfattribs={"layer": "METAL"})
    msp.add_text("NOSIZE", dxfattribs={"layer": "METAL", "insert": (80, 80)})
    msp.add_line((90, 90), (90, 90), dxfattribs={"layer": "METAL"})
    msp.add_line((0, -10), (100000, -10), dxfattribs={"layer": "FAR"})
    return doc


def main():
    drawing(False).saveas(sys.argv[2])
    drawing(True).saveas(sys.argv[1])
    with open(sys.argv[1]) as f:
        text = f.read()
    with open(sys.argv[1], "w") as f:
        # ezdxf writes its default height for a height of 0: the text is given its 0 here.
        f.write(text.replace("LEAFB", "LEAFA").replace(" 40\n2.5\n  1\nNOSIZE", " 40\n0.0\n  1\nNOSIZE"))


main()
