"""Peer checks of the GDSII converters against klayout and gdspy.

usage: peer_gds.py CASE WORK_FOLDER (--programs SUITE_FOLDER | --batch GDS_BATCH)

CASE export:  the TLC fixture of export_fixture.py goes through the exporter; klayout compares the
              result with the same layout built by gdspy.
CASE gdspy, klayout: a library written by that tool goes through the importer into TLC and back
              through the exporter; klayout compares it with the library as written, and the TLC
              files are checked for what a text of two lines becomes.
CASE odd:     the constructs of odd_library.py (magnified and turned instances, coordinates beyond
              the TLC range, paths of width 0), each imported and exported back.
CASE real:    the GDSII files other tools wrote (REAL_GDS_FOLDER, given with --real), the same way.
CASE kits:    the standard cells of the three process kits in REAL_GDS_FOLDER (sky130, gf180mcu,
              ihp-sg13g2), each kit's put in one library by klayout, imported with the kit's layer
              map and exported back with the map and the importer's name list: klayout finds the
              flattened top cells equal pair by pair, and the structures come back under their own
              names, case included (the two sky130 cells whose names differ only past the 32nd
              character among them); the labels go out at their size where the text rows hold it.
CASE maps:    every pair the kits' cells in REAL_GDS_FOLDER carry is in the kit's shipped map, or
              named in a "# Left out:" line of it.
CASE sky130:  a library gdspy draws on sky130's layer/datatype pairs, imported with the sky130 layer
              map and exported back with it; klayout compares the flattened top cells pair by pair,
              and every pair outside the map must be told in the import report with its count and
              counted in the ending.
              For both, klayout compares the top cells flattened on the layers TLC holds: they are
              equal, or every layer that differs is one that the import report names a cause for,
              and a run that changed geometry ends "Some Error Occurred".
With --programs the real wstrmexp and wstrmimp run headless from a script; with --batch the jobs run
through the window-less gds_batch runner. Exit status 0 when every check passes.
"""
import argparse
import glob
import os
import re
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))
from scripted_program import field_path, find_any_case as find, quoted, run_step as run  # noqa: E402,F401


def klayout(script, **defs):
    cmd = ["klayout", "-b", "-r", os.path.join(HERE, script)]
    for k, v in defs.items():
        cmd += ["-rd", "%s=%s" % (k, v)]
    return run(cmd).returncode


class Converter:
    def __init__(self, args, work):
        self.args, self.work = args, work

    def run_program(self, name, slots, checks, go, answers=(), text_dialog="TXT"):
        """Sets the SETUP fields (and the fields of the text dialog of the keys "tN") of a program,
        runs Go and checks the completion box."""
        actions, text = [], []
        for slot, value in sorted(slots.items(), key=str):
            if isinstance(slot, str):
                index = int(slot[1:])
                if text_dialog == "TXT" and index % 6 >= 3:  # the importer's Y/N fields of a row
                    text.append("check %d %d" % (200 + index, 1 if value.upper().startswith("Y") else 0))
                else:
                    text.append("set %d %s" % (200 + index, quoted(value)))
                continue
            if slot in checks:
                actions.append("check %d %d" % (100 + slot, 1 if value.upper().startswith("Y") else 0))
            else:
                actions.append("set %d %s" % (100 + slot, quoted(field_path(value, self.work))))
        script = os.path.join(self.work, name + ".script")
        log = os.path.join(self.work, name + ".log")
        with open(script, "w") as f:
            f.write("answer SETUP %s press ok\n" % " ".join(actions))
            f.write("command 12\nwait\n")
            if text:
                f.write("answer %s %s press ok\ncommand 13\nwait\n" % (text_dialog, " ".join(text)))
            f.write("box ok\n" * 40)
            f.write("".join(a + "\n" for a in answers))
            f.write("command %d\nwait\nquit\n" % go)
        env = dict(os.environ, MERO_SCRIPT=script, MERO_LOG=log, QT_QPA_PLATFORM="offscreen")
        status = run([os.path.join(self.args.programs, name)], cwd=self.work, env=env).returncode
        text = open(log).read() if os.path.exists(log) else ""
        if status != 0 or not ('"Completed ...' in text or '"Some Error Occurred ...' in text):
            print(text)
            sys.exit("%s did not complete (status %d)" % (name, status))

    def export(self, main_tlc, out_gds, slots=None):
        slots = dict(slots or {})
        slots.update({0: main_tlc, 1: out_gds})
        if self.args.programs:
            if "map" in slots:
                slots[17] = slots.pop("map")  # the layer map's field, after the report's
            if "names" in slots:
                slots[18] = slots.pop("names")  # the name list's, after the map's
            self.run_program("wstrmexp", slots, {10, 11, 12, 13, 14}, 14, text_dialog="TEXT")
        else:
            self.batch("export", main_tlc, out_gds, slots)

    def import_(self, gds, folder, slots=None, answers=()):
        """`answers`: script lines for the dialogs the import asks (the window-less runner
        renames by itself)."""
        slots = dict(slots or {})
        slots.update({0: gds, 1: folder})
        if self.args.programs:
            if "map" in slots:
                slots[16] = slots.pop("map")  # the layer map's field, after the report's
            self.run_program("wstrmimp", slots, set(range(6, 14)), 15, answers)
        else:
            self.batch("import", gds, folder, slots)

    def batch(self, mode, source, target, slots):
        extra = [("%s=%s" if isinstance(k, str) else "%d=%s") % (k, v)
                 for k, v in sorted(slots.items(), key=str) if isinstance(k, str) or k > 1]
        if run([self.args.batch, mode, source, target] + extra, cwd=self.work).returncode != 0:
            sys.exit("gds_batch %s did not complete" % mode)


def tlc_texts(path):
    """The "=T" records of a TLC file as (layer, size, orientation, x, y, text)."""
    lines = open(path, newline="").read().replace("\r\n", "\n").split("\n")
    out = []
    for i, line in enumerate(lines):
        if line == "=T":
            layer, size, _, orient = (int(v) for v in lines[i + 1].split()[:4])
            x, y = (int(v) for v in lines[i + 2].split()[:2])
            out.append((layer, size, orient, x, y, lines[i + 3]))
    return out


def check_export(conv, work):
    tlc = os.path.join(work, "tlc")
    if run([PYTHON, os.path.join(HERE, "export_fixture.py"), tlc,
            os.path.join(work, "expected.gds")]).returncode != 0:
        sys.exit("fixture not made")
    conv.export(os.path.join(tlc, "TOP.TLC"), os.path.join(work, "out.gds"))
    if klayout("compare.py", a=os.path.join(work, "expected.gds"), b=find(work, "out.gds"),
               top="TOP") != 0:
        sys.exit("the exported layout differs from gdspy's")


def check_round_trip(conv, work, source):
    gds = os.path.join(work, "in.gds")
    if source == "gdspy":
        made = run([PYTHON, os.path.join(HERE, "gdspy_library.py"), gds]).returncode == 0
        top, two_lines = "TOPCELL", ("LINE1", "LINE2", 8, 50000, -12000)
    else:
        made = klayout("klayout_library.py", out=gds) == 0
        top, two_lines = "KTOP", ("UP", "DOWN", 8, 50000, -12000)
    if not made:
        sys.exit("%s library not made" % source)
    tlc = os.path.join(work, "tlc")
    os.makedirs(tlc, exist_ok=True)
    # 1000 TLC units per um on a 1 nm grid keeps every coordinate; LF splits the texts' lines.
    conv.import_(gds, tlc, {3: "1000", 13: "N"})
    first, second, layer, x, y = two_lines
    texts = [t for t in tlc_texts(find(tlc, top + ".TLC")) if t[0] == layer]
    if len(texts) != 2 or texts[0][5] != first or texts[1][5] != second or \
            texts[0][3:5] != (x, y) or texts[1][3] != x or \
            texts[1][4] != y - texts[0][1] * 16 // 15:
        sys.exit("two-line text not split as expected: %s" % texts)
    conv.export(find(tlc, top + ".TLC"), os.path.join(work, "back.gds"))
    # Round path ends (layer 7) come back square: the difference may only lie at the path ends.
    if klayout("compare.py", a=gds, b=find(work, "back.gds"), top=top, loose_layers="7",
               split_lines="1") != 0:
        sys.exit("the layout that came back differs from %s's" % source)


# What the import report must say for a layout that comes back changed: the layers that may differ
# (of those compared, 1-63 unless "compare" says otherwise), the report lines (a part of each) that
# name the cause and, where given, the count of elements the ending gives. A file not listed must
# come back equal.
ODD = {
    "magnified": dict(told=["Non-orthogonal/scaled instance of LEAF flattened into TOP"], count=0),
    "turned": dict(told=["Non-orthogonal/scaled instance of PIECE flattened into TOP",
                         "Non-orthogonal/scaled instance of MIDDLE flattened into TOP"], count=0),
    "far": dict(layers={1}, changed=True, count=2,
                told=["Instance of PART in TOP beyond the TLC Range ... Held at the Limit ... 100 MERO Units per um "
                      "would Fit",
                      "Boundary in TOP beyond the TLC Range ... Held at the Limit ... 100 MERO Units per um would Fit"]),
    "zero_width": dict(layers={2}, changed=True, count=2,
                       told=["Path of Width 0 not Converted at X=0 Y=5 L=2",
                             "Path of Width 0 not Converted at X=0 Y=20 L=2"]),
    "high_layer": dict(layers={70}, compare="1-100", changed=True, count=1,
                       told=["GDS Layer 70 above 63 is not Converted"]),
    "round_ends": dict(layers={5}, changed=True, count=1, told=["Round Path Ends Made Flush at X=0 Y=5 L=5"]),
    "turned_text": dict(layers={6}, changed=True, count=1,
                        told=["Non-orthogonal/scaled instance of LABEL flattened into TOP",
                              "Text Turned to the Nearest Quarter"]),
    # The second definition is lost; klayout refuses the file, so the first alone is compared.
    "twice": dict(reference="twice_first", changed=True, count=1,
                  told=["Structure LEAFA Defined Twice ... Second Skipped",
                        "1 Elements of Structure LEAFA not Converted"]),
}
# Most of them hold layers above 63, which TLC has no room for: their elements are counted.
REAL = {
    # "B" is no cell name: the programs ask for another.
    "algo__angle_check_l1": dict(top="TOP", told=["instance of B flattened into C"],
                                 answers=['answer NEWNAME set 601 "BCELL" press ok']),
    "algo__deep_region_au14a": dict(changed=True, top="RINGO"),
    "algo__flat_region_au14a": dict(changed=True, top="RINGO"),
    "algo__flat_region_au40": dict(changed=True, top="TOP"),
    "algo__issue-1126": dict(top="C6", scale=2000),
    "cif__issue_568_au": dict(top="test_top_cell", told=["instance of test_cell2 flattened"]),
    "drc__drcSimpleTests_55": dict(changed=True, top="sff1_x4"),
    "drc__drcSimpleTests_56": dict(changed=True, top="TOP", told=["instance of INSIDE flattened into TOP"]),
    # More vertices than a TLC record holds: the cuts round where they cross edges, a change.
    "dxf__issue_1422a_au": dict(changed=True, top="TOP", layers={1}, told=["Poly of 851 Vertices Cut into 2 Polys"]),
    "dxf__issue_1422c_au": dict(top="TOP", layers={1}, changed=True,
                                told=["Path of Width 0 not Converted"]),
    "dxf__t32a_au": dict(top="TOP", layers={2}, changed=True, told=["Path of Width 0 not Converted"]),
    "gds__alm_au": dict(top="TOP", layers={1}, changed=True,
                        told=["GDS Data Type 1020 above 63 is not Converted",
                              "GDS Data Type 1021 above 63 is not Converted"]),
    "lvs__SP6TArray_2X4": dict(changed=True, top="SP6TArray_2X4"),
    "lvs__bbdevices1": dict(changed=True, top="testall"),
}


def check_told(conv, work, name, gds, expect, reference=None):
    """One layout imported and exported back, compared (with `reference` when given) as ODD and REAL
    describe."""
    folder = os.path.join(work, name)
    tlc = os.path.join(folder, "tlc")
    os.makedirs(tlc)
    shutil.copy(gds, os.path.join(folder, "in.gds"))
    scale = str(expect.get("scale", 1000))
    # The grid of the file kept; texts at their GDSII point (no move for the justification).
    slots = {3: scale, 13: "N", 15: os.path.join(folder, "import.rpt")}
    slots.update({"t%d" % (6 * row + 5): "N" for row in range(4)})
    conv.import_(os.path.join(folder, "in.gds"), tlc, slots, expect.get("answers", ()))
    report = open(find(folder, "import.rpt"), errors="replace").read()
    top = expect.get("top", "TOP")
    conv.export(find(tlc, top + ".TLC"), os.path.join(folder, "back.gds"),
                {5: scale, 16: os.path.join(folder, "export.rpt")})
    return judge(name, reference or gds, find(folder, "back.gds"), top, report, expect,
                 ["-rd", "layers=" + expect.get("compare", "1-63")])


def judge(name, a, b, top, report, expect, options=()):
    """klayout compares the flattened top cells of the GDSII files A and B: they are equal, or every
    layer that differs is one of expect["layers"]; the report holds each of expect["told"] and ends
    "Some Error Occurred" when expect["changed"], else "Completed". The problems found."""
    compared = run([
        "klayout", "-b", "-r", os.path.join(HERE, "compare.py"), "-rd", "a=" + a,
        "-rd", "b=" + b, "-rd", "top=" + top, "-rd", "hierarchy=0"] + list(options),
        stdout=subprocess.PIPE, text=True)
    print(compared.stdout)
    differ = {int(m) for m in re.findall(r"^(?:texts on )?layer (\d+)", compared.stdout, re.M)}
    problems = []
    if compared.returncode != 0 and not differ:
        problems.append("compare failed")
    if differ - expect.get("layers", set()):
        problems.append("layers %s differ with no cause told" % sorted(differ - expect.get("layers", set())))
    for line in expect.get("told", []):
        if line not in report:
            problems.append("report lacks %r" % line)
    ending = "Some Error Occurred ..." if expect.get("changed") else "Completed ..."
    if ending not in report:
        problems.append("the run does not end %r" % ending)
    if "count" in expect:
        m = re.search(r"Some Error Occurred \.\.\. (\d+) Elements Changed or not Converted", report)
        if (int(m.group(1)) if m else 0) != expect["count"]:
            problems.append("the ending counts %s, not %d" % (m.group(1) if m else "nothing", expect["count"]))
    return ["%s: %s" % (name, p) for p in problems]


def check_odd(conv, work):
    made = os.path.join(work, "made")
    if run([PYTHON, os.path.join(HERE, "odd_library.py"), made]).returncode != 0:
        sys.exit("constructs not made")
    problems = []
    for name, expect in ODD.items():
        problems += check_told(conv, work, name, os.path.join(made, name + ".gds"), expect,
                               os.path.join(made, expect.get("reference", name) + ".gds"))
    return problems


def check_real(conv, work, folder):
    problems = []
    for name, expect in REAL.items():
        problems += check_told(conv, work, name, os.path.join(folder, name + ".gds"), expect)
    return problems


def map_pairs(path):
    pairs = []
    for line in open(path):
        words = line.split("#")[0].split()
        if words:
            pairs.append(words[0])
    return pairs


def check_sky130(conv, work):
    gds = os.path.join(work, "sky130.gds")
    made = run([PYTHON, os.path.join(HERE, "sky130_library.py"), gds], stdout=subprocess.PIPE, text=True)
    if made.returncode != 0:
        sys.exit("sky130 library not made")
    outside = {pair: int(count) for pair, count in (l.split() for l in made.stdout.splitlines())}
    maps = os.path.join(HERE, "..", "..", "..", "resources", "maps")
    # The programs find a bare map name beside them; the window-less runner is given the path.
    layer_map = "SKY130.MAP" if conv.args.programs else os.path.join(maps, "SKY130.MAP")
    tlc = os.path.join(work, "tlc")
    os.makedirs(tlc)
    # Texts at their GDSII point (no move for the justification).
    slots = {3: "1000", 13: "N", 15: os.path.join(work, "import.rpt"), "map": layer_map}
    slots.update({"t%d" % (6 * row + 5): "N" for row in range(4)})
    conv.import_(gds, tlc, slots)
    report = open(find(work, "import.rpt"), errors="replace").read()
    problems = []
    for pair, count in outside.items():
        line = "GDS Layer/Datatype %s not in the Layer Map ... %d Elements not Converted" % (pair, count)
        if line not in report:
            problems.append("import report lacks %r" % line)
    total = sum(outside.values())
    if "Elements Changed or not Converted (Told Above): %d" % total not in report:
        problems.append("import report does not count %d elements left out" % total)
    if "Some Error Occurred ... %d Elements Changed or not Converted" % total not in report:
        problems.append("the import does not end with the count of %d" % total)
    if "above 63" in report:
        problems.append("a layer above 63 was refused despite the map")
    names = open(find(tlc, "LAYERS.REF"), newline="").read()
    if "LAYER=MET1 8\r\n" not in names or "LAYER=LI1 6\r\n" not in names:
        problems.append("LAYERS.REF lacks the map's names: %r" % names[:200])
    conv.export(find(tlc, "SKY_TOP.TLC"), os.path.join(work, "back.gds"),
                {5: "1000", 16: os.path.join(work, "export.rpt"), "map": layer_map})
    compared = run(["klayout", "-b", "-r", os.path.join(HERE, "compare.py"), "-rd", "a=" + gds,
                    "-rd", "b=" + find(work, "back.gds"), "-rd", "top=sky_top", "-rd", "hierarchy=0",
                    "-rd", "pairs=1", "-rd",
                    "only=" + ",".join(map_pairs(os.path.join(maps, "SKY130.MAP")))],
                   stdout=subprocess.PIPE, text=True)
    print(compared.stdout)
    if compared.returncode != 0:
        problems.append("the layout that came back differs pair by pair")
    return problems


MAPS = os.path.join(HERE, "..", "..", "..", "resources", "maps")
# Per kit: its folder in REAL_GDS_FOLDER, its map, the names the importer asks for (two structures
# whose names differ only past the 32nd character), and the export's text rows (size, MAG) that
# send the kit's labels out at their height, with the sizes the four rows cannot hold. A label of
# MAG 0.17 comes in 165 units high (sizes step by 15): its row is 0.165 um, and writes MAG 0.17.
KITS = {
    # Five label sizes: 0.15, the rarest, goes out at the row below it.
    "sky130": dict(map="SKY130.MAP", asks=1,
                   rows=[("0.1", "0.1"), ("0.12", "0.125"), ("0.165", "0.17"), ("0.195", "0.2")],
                   unheld=["Texts of Size 0.15um Sent as Text Row 2: Size 0.12um, MAG 0.125"], moved={0.15: 0.125},
                   twins=["sky130_fd_sc_hd__lpflow_clkbufkapwr_1", "sky130_fd_sc_hd__lpflow_clkbufkapwr_2"]),
    "gf180mcu": dict(map="GF180MCU.MAP", asks=1, rows=[("0.195", "0.2"), ("0.3", "0.3")], unheld=[], moved={},
                     twins=["gf180mcu_fd_sc_mcu7t5v0__clkbuf_1", "gf180mcu_fd_sc_mcu7t5v0__clkbuf_16"]),
    # Five label sizes: the largest goes out at the fourth row's.
    "ihp-sg13g2": dict(map="SG13G2.MAP", asks=0,
                       rows=[("0.15", "0.15"), ("0.165", "0.17"), ("0.195", "0.2"), ("0.25", "0.25")],
                       unheld=["Texts of Size 0.405um Sent as Text Row 4: Size 0.25um, MAG 0.25"], moved={0.4: 0.25},
                       twins=[]),
}


def label_mags(path):
    """How many texts of each MAG a GDSII file holds."""
    mags, text = {}, False
    for rtype, body in gds_records(path):
        if rtype == 12:
            text, mag = True, 1.0
        elif rtype == 27 and text:
            first = body[0]
            exponent = (first & 0x7F) - 64
            mantissa = int.from_bytes(body[1:8], "big") / float(1 << 56)
            mag = round((-1 if first & 0x80 else 1) * mantissa * 16.0 ** exponent, 6)
        elif rtype == 17 and text:
            mags[mag] = mags.get(mag, 0) + 1
            text = False
    return mags


def gds_records(path):
    data = open(path, "rb").read()
    i = 0
    while i + 4 <= len(data):
        length, rtype = struct.unpack(">HB", data[i:i + 3])
        if length < 4:
            break
        yield rtype, data[i + 4:i + length]
        i += length


def structure_names(path):
    return [body.rstrip(b"\0").decode("latin-1") for rtype, body in gds_records(path) if rtype == 6]


def carried_pairs(path):
    """The layer/datatype pairs of a file's shapes and the layer/texttype pairs of its texts."""
    pairs, kind, layer = set(), None, None
    for rtype, body in gds_records(path):
        if rtype in (8, 9, 45):
            kind = "shape"
        elif rtype == 12:
            kind = "text"
        elif rtype == 13:
            layer = struct.unpack(">H", body[:2])[0]
        elif rtype in (14, 22) and kind:
            pairs.add("%d/%d" % (layer, struct.unpack(">H", body[:2])[0]))
        elif rtype == 17:
            kind = None
    return pairs


def map_left_out(path):
    """The pairs a map names in its "# Left out:" lines."""
    out = set()
    for line in open(path):
        if line.startswith("# Left out:"):
            out |= set(re.findall(r"\b\d+/\d+\b", line))
    return out


def check_maps(folder):
    problems = []
    for kit, spec in KITS.items():
        path = os.path.join(MAPS, spec["map"])
        known = set(map_pairs(path)) | map_left_out(path)
        files = sorted(glob.glob(os.path.join(folder, kit, "*.gds")))
        if not files:
            problems.append("%s: no cells in %s" % (kit, os.path.join(folder, kit)))
        for gds in files:
            for pair in sorted(carried_pairs(gds) - known):
                problems.append("%s: %s carries %s, which %s neither maps nor leaves out" %
                                (kit, os.path.basename(gds), pair, spec["map"]))
    return problems


def check_kits(conv, work, folder):
    problems = []
    for kit, spec in KITS.items():
        files = sorted(glob.glob(os.path.join(folder, kit, "*.gds")))
        where = os.path.join(work, kit)
        tlc = os.path.join(where, "tlc")
        os.makedirs(tlc)
        merged = os.path.join(where, "kit.gds")
        top = kit.replace("-", "_") + "_row"
        made = run(["klayout", "-b", "-r", os.path.join(HERE, "kit_library.py"), "-rd", "out=" + merged,
                    "-rd", "top=" + top, "-rd", "files=" + ",".join(files)], stdout=subprocess.PIPE, text=True)
        if made.returncode != 0:
            sys.exit("%s library not made" % kit)
        names = set(made.stdout.split())
        layer_map = spec["map"] if conv.args.programs else os.path.join(MAPS, spec["map"])
        # The kit's grid kept; labels at their GDSII point and at their MAG's size.
        slots = {3: "1000", 13: "N", 15: os.path.join(where, "import.rpt"), "map": layer_map, "t3": "Y"}
        slots.update({"t%d" % (6 * row + 5): "N" for row in range(4)})
        conv.import_(merged, tlc, slots, ['answer NEWNAME set 601 "RENAMED%d" press ok' % (n + 1)
                                          for n in range(spec["asks"])])
        report = open(find(where, "import.rpt"), errors="replace").read()
        if not re.search(r"\nCompleted \.\.\. %d TLC Files Made" % (len(names) + 1), report):
            problems.append("%s: the import does not complete with %d TLC files" % (kit, len(names) + 1))
        for name in names:
            if len(name) > 32 and not re.search(r"\nStructure %s -> Cell \S+\r?\n" % re.escape(name), report):
                problems.append("%s: the import report does not tell what %s became" % (kit, name))
        export = {5: "1000", 16: os.path.join(where, "export.rpt"), "map": layer_map,
                  "names": os.path.join(tlc, "KIT.NAM")}
        # Rows past the kit's own as they start (the programs keep their set-up from run to run).
        rows = spec["rows"] + [("1", "1"), ("2", "1"), ("4", "1"), ("8", "1")][len(spec["rows"]):]
        for row, (size, mag) in enumerate(rows):
            export["t%d" % (6 * row)] = size
            export["t%d" % (6 * row + 3)] = mag
        conv.export(find(tlc, top.upper() + ".TLC"), os.path.join(where, "back.gds"), export)
        back = find(where, "back.gds")
        exported = open(find(where, "export.rpt"), errors="replace").read()
        told = set(re.findall(r"Texts of Size .*? Sent as Text Row .*?(?=\r?\n)", exported))
        if told != set(spec["unheld"]):
            problems.append("%s: the export report tells %s of the text sizes, not %s" % (kit, told, spec["unheld"]))
        # Labels of the sizes the rows hold come back at their MAG, the others at the MAG of the row
        # they went out as: as many of each as went in.
        expected = {}
        for mag, count in label_mags(merged).items():
            mag = spec["moved"].get(mag, mag)
            expected[mag] = expected.get(mag, 0) + count
        if label_mags(back) != expected:
            problems.append("%s: labels by MAG %s came back as %s" % (kit, expected, label_mags(back)))
        compared = run(["klayout", "-b", "-r", os.path.join(HERE, "compare.py"), "-rd", "a=" + merged,
                        "-rd", "b=" + back, "-rd", "top=" + top, "-rd", "hierarchy=0", "-rd", "pairs=1",
                        "-rd", "only=" + ",".join(map_pairs(os.path.join(MAPS, spec["map"])))],
                       stdout=subprocess.PIPE, text=True)
        print(compared.stdout)
        if compared.returncode != 0:
            problems.append("%s: the layout that came back differs pair by pair" % kit)
        # Every structure under its own name, case included.
        came_back = structure_names(back)
        if sorted(came_back) != sorted(names | {top}):
            problems.append("%s: structure names differ: %s" %
                            (kit, sorted(set(came_back) ^ (names | {top}))))
        for twin in spec["twins"]:
            if came_back.count(twin) != 1:
                problems.append("%s: %s does not come back as a structure of its own" % (kit, twin))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["export", "gdspy", "klayout", "odd", "real", "sky130", "kits", "maps"])
    parser.add_argument("work")
    parser.add_argument("--programs")
    parser.add_argument("--batch")
    parser.add_argument("--real")
    args = parser.parse_args()
    if not (args.programs or args.batch or args.case == "maps"):
        parser.error("--programs or --batch")
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    conv = Converter(args, work)
    if args.case in ("odd", "real", "sky130", "kits", "maps"):
        if args.case == "sky130":
            problems = check_sky130(conv, work)
        elif args.case == "kits":
            problems = check_kits(conv, work, args.real)
        elif args.case == "maps":
            problems = check_maps(args.real)
        else:
            problems = check_odd(conv, work) if args.case == "odd" else check_real(conv, work, args.real)
        for p in problems:
            print(p)
        if problems:
            sys.exit("%d differences not told" % len(problems))
    elif args.case == "export":
        check_export(conv, work)
    else:
        check_round_trip(conv, work, args.case)
    print("ok")


if __name__ == "__main__":
    main()
