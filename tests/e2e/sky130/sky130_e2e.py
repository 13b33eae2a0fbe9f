"""The worked sky130 job of docs/jobs.md, run headless end to end as the page gives it: a sky130
standard cell imported with the sky130 layer map, brought into a new drawing, opened in the editor,
checked with drc/examples/SKY130.DRC, written out and exported with the map. Run on a real cell (when
the shared folder of real cells is there) and on a cell gdspy draws that breaks each rule once.
Besides each script's end, it checks:
  - the marker file (MERODRC.lyrdb) as klayout reads it: every box under its check, inside a flagged
    area of the report, on the flag pixels of that area's map file, and every flag pixel of the maps
    inside a box;
  - the flags against klayout's DRC with the same rules (klayout_drc.py): the same rules broken, at
    the same places;
  - the exported file against the imported one, pair by pair (klayout).

usage: sky130_e2e.py SUITE_FOLDER SOURCE_TREE WORK_FOLDER [REAL_SKY130_FOLDER]
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from scripted_program import Checks, fenced_blocks, find_any_case, run_program  # noqa: E402

SUITE, SOURCE, WORK = (os.path.abspath(p) for p in sys.argv[1:4])
REAL = sys.argv[4] if len(sys.argv) > 4 else ""
HEADING = "Worked job: a sky130 standard cell through wstrmimp, wmero, wmerodrc and wstrmexp"
# The programs of the page's scripts, in order, and where each runs ("" the cell's folder, "cell"
# the new drawing).
STEPS = [("wstrmimp", ""), ("wmero", "cell"), ("wmero", "cell"), ("wmero", "cell"), ("wmerodrc", "cell"),
         ("wmero", "cell"), ("wstrmexp", "cell")]
PAGE_CELL = "sky130_fd_sc_hd__nand2_1"
# The map window's picture: map pixel (2 i, 2 j) at (16 + i, 328 - j).
FRAME_LEFT, FRAME_BOTTOM = 16, 328

checks = Checks()
expect = checks.expect


def page_steps():
    return [(body, after) for heading, info, body, after in fenced_blocks(os.path.join(SOURCE, "docs", "jobs.md"))
            if heading == HEADING and info == ""]


def klayout(script, **defs):
    cmd = ["klayout", "-b", "-r", os.path.join(HERE, script)]
    for k, v in defs.items():
        cmd += ["-rd", "%s=%s" % (k, v)]
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=300)
    return done.returncode, done.stdout


def ends_as_page_says(what, log, end_line):
    m = re.match(r'^Ends with (?:"(.*)"|no message box; it writes (\S+))\.$', end_line)
    expect("%s: the page names its end" % what, m is not None, end_line)
    if not m:
        return None
    boxes = re.findall(r'^box "[^"]*" "(.*)"$', log, re.M)
    if m.group(1) is not None:
        pattern = re.compile(r"\b\d+\b".join(re.escape(p) for p in re.split(r"\bN\b", m.group(1))))
        expect('%s: ends with "%s"' % (what, m.group(1)), bool(boxes) and pattern.match(boxes[-1]) is not None,
               "\n".join(boxes))
        return None
    expect("%s: shows no box" % what, not boxes, "\n".join(boxes))
    return m.group(2)


def run_job(name, gds, cell):
    """The page's scripts on CELL (its file GDS); the folder of the new drawing."""
    top = os.path.join(WORK, name)
    shutil.rmtree(top, ignore_errors=True)
    os.makedirs(os.path.join(top, "GDS"))
    os.makedirs(os.path.join(top, "cell"))
    shutil.copy(gds, os.path.join(top, cell + ".gds"))
    scripts = page_steps()
    expect("the page holds the job's %d scripts" % len(STEPS), len(scripts) == len(STEPS), "%d scripts" % len(scripts))
    if len(scripts) != len(STEPS):
        return None
    for n, ((program, where), (body, end_line)) in enumerate(zip(STEPS, scripts)):
        body = body.replace(PAGE_CELL.upper(), cell.upper()).replace(PAGE_CELL, cell)
        folder = os.path.join(top, where)
        what = "%s: script %d (%s)" % (name, n + 1, program)
        if n == 4:
            shutil.copy(os.path.join(SOURCE, "drc", "examples", "SKY130.DRC"), folder)
        args = [cell.upper()] if n == 3 else []
        status, log = run_program(os.path.join(SUITE, program), WORK, "%s_%d" % (name, n), body, cwd=folder,
                                  timeout=300, quiet=True, args=args, XDG_RUNTIME_DIR=WORK)
        expect("%s: runs to its end" % what, status == 0 and "unanswered" not in log,
               "status %s\n%s" % (status, log[-2000:]))
        written = ends_as_page_says(what, log, end_line)
        if written:
            expect("%s: writes %s" % (what, written), os.path.isfile(os.path.join(folder, written)))
    # TLCin gave the new drawing the cells' scale and the map's layer names, and grids from the
    # cell's own; the editor's runs after it kept them.
    consts = open(find_any_case(os.path.join(top, "cell"), "Consts6.dbd"), newline="").read().split("\r\n")
    expect("%s: the new drawing takes the cell's scale" % name, len(consts) > 1 and consts[1] == "1000", consts[:3])
    if name == "real" and "*10 wgrds" in consts and "*10 dgrds" in consts:
        work, dots = consts.index("*10 wgrds") + 1, consts.index("*10 dgrds") + 1
        expect("%s: working and display grids step from the kit's 5 nm" % name,
               consts[work:work + 4] == ["5", "10", "25", "50"] and consts[dots:dots + 4] == ["5", "10", "25", "50"],
               consts[work - 1:work + 11] + consts[dots - 1:dots + 11])
    form = open(find_any_case(os.path.join(top, "cell"), "Form.dbd"), newline="").read()
    expect("%s: the new drawing takes the map's layer names" % name, "LAYER=MET1 8" in form.upper(), form[:300])
    return os.path.join(top, "cell")


def report_checks(path):
    """The report's checks: number -> (title, resolution, distance, [(x0, y0, x1, y1, map file)])."""
    out, number = {}, None
    for line in open(path, errors="replace").read().replace("\r\n", "\n").split("\n"):
        m = re.match(r"^Check (\d+): (.*)$", line)
        if m:
            number = int(m.group(1))
            out[number] = [m.group(2), 0.0, 0.0, []]
        m = re.match(r"^Resolution= ([\d.e+-]+)\w*  Distance= ([\d.e+-]+)", line)
        if m and number is not None:
            out[number][1], out[number][2] = float(m.group(1)), float(m.group(2))
        m = re.match(r"^Area= ZOOM (\S+) (\S+) (\S+) (\S+)   Map= (.*)$", line)
        if m and number is not None:
            out[number][3].append(tuple(float(v) for v in m.groups()[:4]) + (m.group(5),))
    return out


def inside(box, outer, slack=1e-6):
    return (box[0] >= outer[0] - slack and box[1] >= outer[1] - slack and box[2] <= outer[2] + slack and
            box[3] <= outer[3] + slack)


def meets(a, b, grow=0.0):
    return a[0] <= b[2] + grow and b[0] <= a[2] + grow and a[1] <= b[3] + grow and b[1] <= a[3] + grow


def map_flag_pixels(path):
    """The red pixels of a map file, as map pixels (2 i, 2 j)."""
    from PIL import Image
    picture = Image.open(path).convert("RGB")
    pixels = []
    for j in range(320):
        for i in range(511):
            if picture.getpixel((FRAME_LEFT + i, FRAME_BOTTOM - j)) == (255, 0, 0):
                pixels.append((2 * i, 2 * j))
    return pixels


def check_markers(name, folder, gds, cell, scale=1000.0):
    code, text = klayout("read_markers.py", lyrdb=find_any_case(folder, "MERODRC.lyrdb"))
    expect("%s: klayout reads the marker file" % name, code == 0 and text.startswith("top "), text)
    # The kit's name of the cell, from the name list: the name klayout finds in the exported file.
    expect("%s: the marker file names the cell as the kit does" % name, text.startswith("top %s\n" % cell), text[:200])
    markers = {}  # check number -> boxes
    for line in text.split("\n")[1:]:
        if not line:
            continue
        category, description, box = line.split("\t")
        number = int(re.match(r"Check (\d+):", description).group(1))
        markers.setdefault(number, []).append(tuple(float(v) for v in box.split()))
    report = report_checks(find_any_case(folder, "MERODRC.RPT"))
    for number, (title, resolution, distance, areas) in sorted(report.items()):
        boxes = markers.get(number, [])
        expect("%s, check %d: a box for every flagged area, none without one" % (name, number),
               bool(boxes) == bool(areas), "%d boxes, %d areas" % (len(boxes), len(areas)))
        for box in boxes:
            expect("%s, check %d: box %s lies in a flagged area" % (name, number, box),
                   any(inside(box, a[:4]) for a in areas))
        # The map files: each shown flag pixel in a box, and each box on shown flag pixels.
        pixel = resolution  # micrometres
        guard = (4 * round(resolution * scale) + round(distance * scale)) / scale
        g = int(round(guard / pixel))
        for x0, y0, x1, y1, map_file in areas:
            if map_file == "Map Not Copied":
                continue
            flags = [(i, j) for i, j in map_flag_pixels(find_any_case(folder, map_file))
                     if g <= i <= 1023 - g and g <= j <= 639 - g]
            here = [b for b in boxes if inside(b, (x0, y0, x1, y1))]
            for i, j in flags:
                at = (x0 + i * pixel, y0 + j * pixel, x0 + (i + 1) * pixel, y0 + (j + 1) * pixel)
                if not any(inside(at, b, 1e-6) for b in here):
                    expect("%s, check %d: flag pixel %s of %s lies in a box" % (name, number, (i, j), map_file),
                           False)
                    break
            for b in here:
                shown = any(meets((x0 + i * pixel, y0 + j * pixel, x0 + (i + 1) * pixel, y0 + (j + 1) * pixel),
                                  b, -1e-6) for i, j in flags)
                expect("%s, check %d: box %s shows in %s" % (name, number, b, map_file), shown)
    # klayout's DRC with the same rules: the same rules broken, at the same places.
    out = os.path.join(WORK, name + "_klayout_flags.txt")
    code, counts = klayout("klayout_drc.py", gds=gds, out=out)
    expect("%s: klayout's DRC runs" % name, code == 0, counts)
    theirs = {}
    for line in open(out).read().split("\n") if os.path.exists(out) else []:
        if line:
            title, box = line.split("\t")
            theirs.setdefault(title, []).append(tuple(float(v) for v in box.split()))
    summary = []
    for number, (title, resolution, distance, areas) in sorted(report.items()):
        ours, kl = markers.get(number, []), theirs.get(title, [])
        summary.append("%-48s checker %d boxes in %d areas, klayout %d" % (title, len(ours), len(areas), len(kl)))
        expect("%s, %s: broken by both or by neither" % (name, title), bool(ours) == bool(kl),
               "checker %s\nklayout %s" % (ours, kl))
        for b in kl:
            expect("%s, %s: klayout's flag %s has a box of ours near it" % (name, title, b),
                   any(meets(b, o, distance) for o in ours), str(ours))
        for o in ours:
            expect("%s, %s: our box %s has a flag of klayout's near it" % (name, title, o),
                   any(meets(b, o, distance) for b in kl), str(kl))
    print("%s:\n  %s" % (name, "\n  ".join(summary)))
    return summary


def check_export(name, folder, gds, cell):
    pairs = []
    for line in open(os.path.join(SUITE, "SKY130.MAP")):
        words = line.split("#")[0].split()
        if words:
            pairs.append(words[0])
    back = os.path.join(folder, "NAND2_1.GDS")
    expect("%s: the export wrote NAND2_1.GDS" % name, os.path.isfile(back))
    if not os.path.isfile(back):
        return
    code, text = klayout(os.path.join("..", "..", "peers", "gds", "compare.py"), a=gds, b=back, top=cell,
                         hierarchy="0", pairs="1", only=",".join(pairs))
    expect("%s: the exported cell equals the imported one pair by pair" % name, code == 0, text)
    expect("%s: the cell goes out under its own name" % name, structures_and_mags(back)[0] == [cell],
           structures_and_mags(back)[0])
    if name == "real":
        expect("%s: the labels go out at the MAGs they came in with" % name,
               structures_and_mags(back)[1] == structures_and_mags(gds)[1],
               "%s / %s" % (structures_and_mags(gds)[1], structures_and_mags(back)[1]))
    names = open(find_any_case(os.path.join(folder, "..", "GDS"), "LAYERS.REF"), newline="").read()
    expect("%s: LAYERS.REF holds the map's names" % name, "LAYER=MET1 8\r\n" in names and "LAYER=LI1 6\r\n" in names,
           names[:300])


def structures_and_mags(path):
    """The structure names of a GDSII file, and how many of its texts have each MAG."""
    import struct
    data = open(path, "rb").read()
    names, mags, i, text, mag = [], {}, 0, False, 1.0
    while i + 4 <= len(data):
        length, rtype = struct.unpack(">HB", data[i:i + 3])
        body = data[i + 4:i + length]
        if length < 4:
            break
        i += length
        if rtype == 6:
            names.append(body.rstrip(b"\0").decode("latin-1"))
        elif rtype == 12:
            text, mag = True, 1.0
        elif rtype == 27 and text:
            mag = round((-1 if body[0] & 0x80 else 1) * int.from_bytes(body[1:8], "big") / float(1 << 56) *
                        16.0 ** ((body[0] & 0x7F) - 64), 6)
        elif rtype == 17 and text:
            mags[mag] = mags.get(mag, 0) + 1
            text = False
    return names, mags


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    cases = []
    real = os.path.join(REAL, PAGE_CELL + ".gds") if REAL else ""
    if real and os.path.isfile(real):
        cases.append(("real", real, PAGE_CELL))
    else:
        print("no real sky130 cell: the drawn one alone")
    bad = os.path.join(WORK, "sky130_bad.gds")
    made = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "bad_cell.py"), bad, "sky130_bad"])
    expect("the cell that breaks the rules is drawn", made.returncode == 0)
    cases.append(("drawn", bad, "sky130_bad"))
    for name, gds, cell in cases:
        folder = run_job(name, gds, cell)
        if folder is None:
            continue
        check_markers(name, folder, gds, cell)
        check_export(name, folder, gds, cell)
    checks.finish("PASSED: the worked sky130 job runs as the page gives it")


main()
