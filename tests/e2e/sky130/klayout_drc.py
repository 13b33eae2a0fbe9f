# The rules of drc/examples/SKY130.DRC as klayout checks them, run as:
#   klayout -b -r klayout_drc.py -rd gds=CELL.gds [-rd top=NAME] [-rd out=FLAGS.txt]
# Widths, gaps and enclosures are measured across and up (projection), as the checker measures. One
# line per rule: the rule's title, a tab and the number of violations; with out, also one line per
# violation: "TITLE<tab>left bottom right top" (its edge pair's box in micrometres).
import pya

RULES = [
    ("li.1 li1 width at least 0.17 um", "width", (67, 20), None, 0.17),
    ("li.3 li1 spacing at least 0.17 um", "space", (67, 20), None, 0.17),
    ("m1.1 met1 width at least 0.14 um", "width", (68, 20), None, 0.14),
    ("m1.2 met1 spacing at least 0.14 um", "space", (68, 20), None, 0.14),
    ("m1.4 mcon inside met1 by 0.03 um", "enclosing", (68, 20), (67, 44), 0.03),
    ("licon.5a licon1 on diff inside diff by 0.04 um", "enclosing_on", (65, 20), (66, 44), 0.04),
    ("licon.8 licon1 on poly inside poly by 0.05 um", "enclosing_on", (66, 20), (66, 44), 0.05),
]


def region(layout, top, pair):
    index = layout.find_layer(pya.LayerInfo(pair[0], pair[1]))
    r = pya.Region()
    if index is not None:
        r.insert(top.begin_shapes_rec(index))
    r.merge()
    return r


def main():
    layout = pya.Layout()
    layout.read(gds)  # noqa: F821 (given with -rd)
    name = globals().get("top", "")
    cell = layout.cell(name) if name else layout.top_cell()
    dbu = layout.dbu
    projection = pya.Region.Projection
    lines, flags = [], []
    for title, kind, a, b, d in RULES:
        units = int(round(d / dbu))
        ra = region(layout, cell, a)
        if kind == "width":
            pairs = ra.width_check(units, False, projection)
        elif kind == "space":
            pairs = ra.space_check(units, False, projection)
        else:
            rb = region(layout, cell, b)
            if kind == "enclosing_on":
                rb = rb & ra
            pairs = ra.enclosing_check(rb, units, False, projection)
        lines.append("%s\t%d" % (title, pairs.count()))
        for p in pairs.each():
            box = p.bbox()
            flags.append("%s\t%g %g %g %g" % (title, box.left * dbu, box.bottom * dbu, box.right * dbu,
                                               box.top * dbu))
    print("\n".join(lines))
    out = globals().get("out", "")
    if out:
        with open(out, "w") as f:
            f.write("".join(l + "\n" for l in flags))


main()
