# Places real standard cells in rows as a placer does and writes the block as GDSII; run by
# real_block.py in klayout's batch mode:
#   klayout -b -r real_block_gds.py -rd cells=FOLDER -rd shapes=N -rd top=NAME -rd gds=OUT.gds
#           -rd counts=OUT.txt [-rd seed=S] [-rd texts=0]
# Every cell file of FOLDER is read into one layout; the block is a rectangle of rows 2.72 um high,
# every other row mirrored about its axis so that neighbouring rows share their power rails, each row
# starting with a tap cell, a tap cell again every 14 um, logic cells drawn at random between them and
# fill cells closing the row, until about N shapes (texts counted, every placement's shapes counted)
# are placed. The cells keep all their shapes and texts; texts=0 takes the texts out of the same
# block. counts gets "name value" lines.
import glob
import math
import os
import random

import pya

ROW_HEIGHT = 2720  # database units of 1 nm: the cells' height
TAP_EVERY = 14000
TAP, FILL = "sky130_fd_sc_hd__tapvpwrvgnd_1", "sky130_fd_sc_hd__fill_1"


def main():
    layout = pya.Layout()
    layout.dbu = 0.001
    for path in sorted(glob.glob(os.path.join(cells, "*.gds"))):  # noqa: F821 (given with -rd)
        layout.read(path)
    # A cell name is kept to 32 characters in a drawing: a longer one loses letters before its drive
    # strength, so that two strengths of a cell stay two cells.
    names = set(c.name for c in layout.each_cell())
    for cell in list(layout.each_cell()):
        if len(cell.name) > 32:
            stem, _, strength = cell.name.rpartition("_")
            short = stem[:31 - len(strength)] + "_" + strength
            if short in names or not stem:
                raise SystemExit("no short name for %s" % cell.name)
            names.add(short)
            cell.name = short
    outline = layout.find_layer(236, 0)
    kinds = {}
    for cell in layout.each_cell():
        count = texts = 0
        for index in layout.layer_indexes():
            for s in cell.shapes(index).each():
                count += 1
                texts += s.is_text()
        box = cell.bbox_per_layer(outline) if outline is not None else pya.Box()
        if box.empty():
            # a cell without its outline reaches 0.19 um past each side of its sites
            box = cell.bbox().enlarged(-190, 0)
        kinds[cell.name] = (cell.cell_index(), box.width(), count, texts)
    for needed in (TAP, FILL):
        if needed not in kinds:
            raise SystemExit("no %s in %s" % (needed, cells))  # noqa: F821
    logic = sorted(n for n in kinds if n not in (TAP, FILL))
    target = int(shapes)  # noqa: F821

    # Shapes per square micrometre of this mix, measured on a trial row, for a square block.
    def one_row(width, pick):
        placed, x, next_tap = [], 0, 0
        while True:
            name = TAP if x >= next_tap else pick()
            if name == TAP:
                next_tap += TAP_EVERY
            if x + kinds[name][1] > width:
                break
            placed.append((name, x))
            x += kinds[name][1]
        fill = kinds[FILL][1]
        while x + fill <= width:
            placed.append((FILL, x))
            x += fill
        return placed

    trial = one_row(1000000, lambda r=random.Random(1): r.choice(logic))
    density = sum(kinds[n][2] for n, _ in trial) / (1000.0 * ROW_HEIGHT / 1000.0)
    area = target / density
    rows = max(1, int(round(math.sqrt(area) / (ROW_HEIGHT / 1000.0))))
    width = int(round(area / (rows * ROW_HEIGHT / 1000.0) * 1000 / 460.0)) * 460  # whole sites

    def block(width):
        pick = random.Random(int(globals().get("seed", "40")))
        return [(row, name, x) for row in range(rows) for name, x in one_row(width, lambda: pick.choice(logic))]

    # Once more with the width that the first try's count calls for: the fill cells and the rows'
    # ends make the trial's density a little off.
    got = sum(kinds[name][2] for _, name, _ in block(width))
    width = max(10 * 460, int(round(width * target / got / 460.0)) * 460)
    top = layout.create_cell(globals().get("top", "BLOCK"))
    placed = placed_shapes = placed_texts = 0
    for row, name, x in block(width):
        index, _, n, t = kinds[name]
        if row % 2:
            trans = pya.Trans(pya.Trans.M0, x, (row + 1) * ROW_HEIGHT)
        else:
            trans = pya.Trans(pya.Trans.R0, x, row * ROW_HEIGHT)
        top.insert(pya.CellInstArray(index, trans))
        placed += 1
        placed_shapes += n
        placed_texts += t
    if globals().get("texts", "1") == "0":
        # The same block without its texts: placed as the one with them, then the texts taken out.
        for cell in layout.each_cell():
            for index in layout.layer_indexes():
                shapes_of = cell.shapes(index)
                for s in [s for s in shapes_of.each() if s.is_text()]:
                    shapes_of.erase(s)
        placed_shapes -= placed_texts
        placed_texts = 0
    layout.write(gds)  # noqa: F821
    with open(counts, "w") as f:  # noqa: F821
        f.write("shapes %d\ninstances %d\ntexts %d\nrows %d\nwidth_um %.2f\nheight_um %.2f\ncells %d\n" % (
            placed_shapes, placed, placed_texts, rows, width / 1000.0, rows * ROW_HEIGHT / 1000.0, len(kinds)))


main()
