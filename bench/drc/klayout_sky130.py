# The rules of drc/examples/SKY130.DRC checked by klayout in batch mode, beside the checker's run on the
# same block of real cells (block_drc_bench):
#   klayout -b -r klayout_sky130.py -rd gds=BLOCK.gds -rd mode=deep|flat -rd threads=N -rd out=TIMES
#           [-rd top=BLOCK]
# li1 width and space 0.17 um, met1 width and space 0.14 um, mcon inside met1 by 0.03 um, licon1 on diff
# inside diff by 0.04 um and licon1 on poly inside poly by 0.05 um, measured across and up (projection)
# as the checker measures. deep keeps the hierarchy (each cell checked once where its neighbours allow),
# flat checks every placement's shapes. Only its own work is timed, from the layout read to the last
# check done: TIMES gets "total SECONDS", "read SECONDS" and "found N" (the violations, every placement
# counted).
import time

import pya

RULES = [
    ("width", (67, 20), None, 0.17),
    ("space", (67, 20), None, 0.17),
    ("width", (68, 20), None, 0.14),
    ("space", (68, 20), None, 0.14),
    ("enclosing", (68, 20), (67, 44), 0.03),
    ("enclosing_on", (65, 20), (66, 44), 0.04),
    ("enclosing_on", (66, 20), (66, 44), 0.05),
]


def main():
    t0 = time.perf_counter()
    layout = pya.Layout()
    layout.read(gds)  # noqa: F821 (given with -rd)
    # the block's cell: the cells it does not place stand beside it as top cells of their own
    top = layout.cell(globals().get("top", "BLOCK"))
    start = time.perf_counter()
    n = int(threads)  # noqa: F821
    deep = mode == "deep"  # noqa: F821
    store = None
    if deep:
        store = pya.DeepShapeStore()
        store.threads = n
    regions = {}

    def region(pair):
        if pair not in regions:
            index = layout.find_layer(pya.LayerInfo(pair[0], pair[1]))
            if index is None:
                r = pya.Region()
            elif deep:
                r = pya.Region(top.begin_shapes_rec(index), store)
            else:
                r = pya.Region(top.begin_shapes_rec(index))
            r.threads = n
            r.merge()
            regions[pair] = r
        return regions[pair]

    projection = pya.Region.Projection
    found = 0
    for kind, a, b, d in RULES:
        units = int(round(d / layout.dbu))
        ra = region(a)
        if kind == "width":
            pairs = ra.width_check(units, False, projection)
        elif kind == "space":
            pairs = ra.space_check(units, False, projection)
        else:
            rb = region(b)
            if kind == "enclosing_on":
                rb = rb & ra
            pairs = ra.enclosing_check(rb, units, False, projection)
        found += pairs.count() if not deep else pairs.flatten().count()
    end = time.perf_counter()
    with open(out, "w") as f:  # noqa: F821
        f.write("total %.4f\nread %.4f\nfound %d\n" % (end - start, start - t0, found))


main()
