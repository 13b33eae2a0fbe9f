"""Peer checks of the DXF converters against ezdxf and klayout.

usage: peer_dxf.py CASE WORK_FOLDER (--programs SUITE_FOLDER | --batch DXF_BATCH) --gds GDS_BATCH_OR_SUITE

CASE export: the TLC set of export_fixture.py goes through the exporter; ezdxf reads the DXF file
             (ezdxf_check.py), and klayout reads it and finds it equal, layer by layer and instance by
             instance, to the same TLC set written as GDSII by the GDSII exporter.
CASE ezdxf:  a DXF file written by ezdxf (ezdxf_fixture.py) goes through the importer into TLC; the
             TLC files go through the GDSII exporter, and klayout finds that equal to the DXF file as
             it reads it itself (curves by their area); texts and arcs are checked in the TLC files.
CASE unconverted: a drawing ezdxf writes with entities the importer has no conversion for
             (ezdxf_unconverted.py) comes in with what it can convert, and the run ends "Some Error
             Occurred" with their count, each kind named in the report.
CASE nosize: a drawing ezdxf writes with entities of no size (circles of radius 0 and -1, a solid
             whose corners coincide, a text of height 0, a line of one point), a block defined twice
             and a line beyond the TLC range (ezdxf_nosize.py): the shapes of a size come in and
             klayout finds them equal to the drawing as it reads it; nothing of no size comes in; each
             of the others is named in the report and counted in the ending.
CASE real:   every DXF file of a folder of real drawings (--real, the files beside this script in
             real/ unless given) comes in with each layer of its table on a TLC layer of its own;
             every TEXT ezdxf finds off a quarter turn is told turned and counted, and every block
             whose entities on layer 0 stand on the layers of its inserts (ezdxf_expect.py) is told,
             with those entities counted where its inserts stand on several layers.
With --programs the real wxchexp, wxchimp and wstrmexp run headless from a script; with --batch the
jobs run through the window-less runners. Exit status 0 when every check passes.
"""
import argparse
import json
import math
import re
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GDS_PEERS = os.path.join(os.path.dirname(HERE), "gds")
PYTHON = "/usr/bin/python3"
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))
from scripted_program import field_path, find_any_case as find, quoted, run_step as run  # noqa: E402,F401


def klayout(script, **defs):
    cmd = ["klayout", "-b", "-r", script]
    for k, v in defs.items():
        cmd += ["-rd", "%s=%s" % (k, v)]
    result = run(cmd, stdout=subprocess.PIPE, text=True)
    print(result.stdout, end="")
    return result.returncode, result.stdout


class Converter:
    def __init__(self, args, work):
        self.args, self.work = args, work

    def program(self, name, answers, commands, completion='"Completed ...'):
        script = os.path.join(self.work, name + ".script")
        log = os.path.join(self.work, name + ".log")
        with open(script, "w") as f:
            f.write(answers)
            f.write("box ok\n" * 40)
            for command in commands:
                f.write("command %d\nwait\n" % command)
            f.write("quit\n")
        env = dict(os.environ, MERO_SCRIPT=script, MERO_LOG=log, QT_QPA_PLATFORM="offscreen")
        status = run([os.path.join(self.args.programs, name)], cwd=self.work, env=env).returncode
        text = open(log).read() if os.path.exists(log) else ""
        if status != 0 or completion not in text:
            print(text)
            sys.exit("%s did not complete (status %d)" % (name, status))

    def setup(self, slots, checks):
        actions = []
        for slot, value in sorted(slots.items()):
            if slot in checks:
                actions.append("check %d %d" % (100 + slot, 1 if value.upper().startswith("Y") else 0))
            else:
                actions.append("set %d %s" % (100 + slot, quoted(field_path(value, self.work))))
        return "answer SETUP %s press ok\n" % " ".join(actions)

    def batch(self, tool, mode, source, target, extra, completion="Completed ..."):
        result = run([tool, mode, source, target] + extra, cwd=self.work, stderr=subprocess.PIPE, text=True)
        print(result.stderr, end="")
        if result.returncode != 0 or completion not in result.stderr:
            sys.exit("%s %s did not complete" % (os.path.basename(tool), mode))

    def export_dxf(self, main_tlc, out_dxf):
        if self.args.programs:
            self.program("wxchexp", self.setup({0: main_tlc, 1: out_dxf}, set(range(3, 9))), [12, 13])
        else:
            self.batch(self.args.batch, "export", main_tlc, out_dxf, [])

    def import_dxf(self, dxf, main_tlc, scale, layers, completion="Completed ..."):
        """layers: DXF layer name to TLC layer; completion: the text the run must end with."""
        if self.args.programs:
            order = layer_table(dxf)
            numbers = " ".join("set %d %d" % (250 + i, layers.get(name.upper(), 0)) for i, name in enumerate(order))
            answers = self.setup({0: dxf, 1: main_tlc, 3: scale}, set(range(4, 13)))
            answers += "answer LAYERS %s press ok\n" % numbers
            self.program("wxchimp", answers, [13, 12, 14], '"%s' % completion)
        else:
            self.batch(self.args.batch, "import", dxf, main_tlc,
                       ["3=%s" % scale] + ["@%s=%d" % kv for kv in sorted(layers.items())], completion)

    def export_gds(self, main_tlc, out_gds):
        if self.args.programs:
            self.program("wstrmexp", self.setup({0: main_tlc, 1: out_gds}, set(range(10, 15))), [12, 14])
        else:
            self.batch(self.args.gds, "export", main_tlc, out_gds, [])


def layer_table(path):
    """Names of the LAYER table's entries in file order."""
    lines = [line.strip() for line in open(path, newline="").read().replace("\r\n", "\n").split("\n")]
    pairs = list(zip(lines[0::2], lines[1::2]))
    names, in_table = [], False
    for i, (code, value) in enumerate(pairs):
        if code == "0" and value == "TABLE":
            in_table = i + 1 < len(pairs) and pairs[i + 1] == ("2", "LAYER")
        elif code == "0" and value == "ENDTAB":
            in_table = False
        elif in_table and code == "0" and value == "LAYER":
            for c, v in pairs[i + 1:]:
                if c == "0":
                    break
                if c == "2":
                    names.append(v)
                    break
    return names


def same_layout(a, a_layers, b, b_layers, work, tag):
    """klayout reads both, keeps the layers named and compares them as layouts (texts left out)."""
    na, nb = os.path.join(work, tag + "-a.gds"), os.path.join(work, tag + "-b.gds")
    for src, layers, out in ((a, a_layers, na), (b, b_layers, nb)):
        status, _ = klayout(os.path.join(HERE, "normalise.py"), src=src, gds=out, layers=layers, texts="0")
        if status != 0:
            sys.exit("klayout could not read %s" % src)
    status, _ = klayout(os.path.join(GDS_PEERS, "compare.py"), a=na, b=nb, top="TOP")
    return status == 0


def areas(src, layers):
    status, out = klayout(os.path.join(HERE, "normalise.py"), src=src, gds=src + ".areas.gds", layers=layers,
                          texts="0")
    if status != 0:
        sys.exit("klayout could not read %s" % src)
    return {int(w[1]): int(w[2]) for w in (line.split() for line in out.splitlines()) if w and w[0] == "area"}


def tlc_records(path, keyword):
    """The records of one kind of a TLC file: the number lines and, for texts, the text."""
    lines = open(path, newline="").read().split("\r\n")
    out = []
    for i, line in enumerate(lines):
        if line != keyword:
            continue
        head = [int(v) for v in lines[i + 1].split()]
        if keyword == "=T":
            out.append(tuple(head) + tuple(int(v) for v in lines[i + 2].split()) + (lines[i + 3],))
        elif keyword == "=P":
            numbers, j = [], i + 2
            while len(numbers) < 2 * head[2]:
                numbers += [int(v) for v in lines[j].split()]
                j += 1
            out.append((head, list(zip(numbers[0::2], numbers[1::2]))))
    return out


def check_export(conv, work):
    tlc = os.path.join(work, "tlc")
    if run([PYTHON, os.path.join(HERE, "export_fixture.py"), tlc]).returncode != 0:
        sys.exit("fixture not made")
    conv.export_dxf(os.path.join(tlc, "TOP.TLC"), os.path.join(work, "out.dxf"))
    dxf = find(work, "out.dxf")
    if run([PYTHON, os.path.join(HERE, "ezdxf_check.py"), dxf]).returncode != 0:
        sys.exit("ezdxf does not read the exported drawing as written")
    conv.export_gds(os.path.join(tlc, "TOP.TLC"), os.path.join(work, "ref.gds"))
    numbers = range(1, 7)
    if not same_layout(dxf, ",".join("LAYER%d=%d" % (n, n) for n in numbers), find(work, "ref.gds"),
                       ",".join("%d=%d" % (n, n) for n in numbers), work, "export"):
        sys.exit("klayout reads the exported drawing otherwise than the same cells written as GDSII")


def check_ezdxf(conv, work):
    dxf = os.path.join(work, "ez.dxf")
    if run([PYTHON, os.path.join(HERE, "ezdxf_fixture.py"), dxf]).returncode != 0:
        sys.exit("ezdxf drawing not made")
    tlc = os.path.join(work, "tlc")
    os.makedirs(tlc)
    layers = {"METAL": 1, "POLY": 2, "VIA": 3, "CURVE": 4, "ARCS": 5}
    conv.import_dxf(dxf, os.path.join(tlc, "top"), "1000", layers)
    conv.export_gds(find(tlc, "TOP.TLC"), os.path.join(work, "back.gds"))
    back = find(work, "back.gds")
    if not same_layout(dxf, "METAL=1,POLY=2,VIA=3", back, "1=1,2=2,3=3", work, "ezdxf"):
        sys.exit("the drawing that came in differs from ezdxf's as klayout reads it")
    # Circles and bulges are cut into chords of their own: their areas agree to a fraction.
    a, b = areas(dxf, "CURVE=4").get(4, 0), areas(back, "4=4").get(4, 0)
    if not a or abs(a - b) > 0.01 * a:
        sys.exit("curve areas differ: %d %d" % (a, b))

    top = find(tlc, "TOP.TLC")
    texts = sorted(t for t in tlc_records(top, "=T"))
    want = sorted([(1, 1995, 2, 0, 0, -200000, "PLAIN"), (1, 1995, 2, 7, 50000, -200000, "BACK"),
                   (1, 1995, 2, 4, 100000, -200000, "DOWN")])
    if texts != want:
        sys.exit("texts: %s, not %s" % (texts, want))
    arcs = [r for r in tlc_records(top, "=P") if r[0][0] == 5]
    if len(arcs) != 1 or len(arcs[0][1]) != 21 or \
            any(abs(math.hypot(x - 200000, y + 100000) - 10000) > 1 for x, y in arcs[0][1][:19]) or \
            arcs[0][1][19] != (200000, -100000) or arcs[0][1][20] != arcs[0][1][0]:
        sys.exit("arc not closed through its centre as expected: %s" % arcs)


def check_unconverted(conv, work):
    dxf = os.path.join(work, "left.dxf")
    if run([PYTHON, os.path.join(HERE, "ezdxf_unconverted.py"), dxf]).returncode != 0:
        sys.exit("ezdxf drawing not made")
    tlc = os.path.join(work, "tlc")
    os.makedirs(tlc)
    # Two LWPOLYLINEs, a HATCH, a SPLINE and an ELLIPSE; the LINE and the CIRCLE come in.
    conv.import_dxf(dxf, os.path.join(tlc, "top"), "1000", {"METAL": 1, "POLY": 2},
                    "Some Error Occurred ... 5 Entities not Converted ... Conversion may be Incorrect")
    report = open(find(work, "XCHIMP.RPT"), newline="").read()
    for told in ("LWPOLYLINE Entities not Converted: 2", "HATCH Entities not Converted: 1",
                 "SPLINE Entities not Converted: 1", "ELLIPSE Entities not Converted: 1",
                 "Some Error Occurred ... 5 Entities not Converted ... Conversion may be Incorrect"):
        if told not in report:
            sys.exit("report does not say %r:\n%s" % (told, report))
    paths = tlc_records(find(tlc, "TOP.TLC"), "=P")
    if sorted(p[0][0] for p in paths) != [1, 2] or [p for p in paths if p[0][0] == 1][0][1] != [(0, 0), (10000, 0)]:
        sys.exit("the line and the circle did not come in alone: %s" % paths)


def check_nosize(conv, work):
    dxf, sized = os.path.join(work, "nosize.dxf"), os.path.join(work, "sized.dxf")
    if run([PYTHON, os.path.join(HERE, "ezdxf_nosize.py"), dxf, sized]).returncode != 0:
        sys.exit("ezdxf drawing not made")
    tlc = os.path.join(work, "tlc")
    os.makedirs(tlc)
    # Left out: two circles, a solid, a text, a line, and the two entities of LEAFA's second
    # definition; changed: the line held at the limit.
    ending = "Some Error Occurred ... 7 Entities not Converted ... 1 Entities Changed ... Conversion may be Incorrect"
    conv.import_dxf(dxf, os.path.join(tlc, "top"), "1000", {"METAL": 1, "FAR": 2}, ending)
    report = open(find(work, "XCHIMP.RPT"), newline="").read()
    for told in ("CIRCLE OF NO SIZE Entities not Converted: 2", "SOLID OF NO SIZE Entities not Converted: 1",
                 "TEXT OF NO SIZE Entities not Converted: 1", "LINE OF NO SIZE Entities not Converted: 1",
                 "Block LEAFA Defined Twice ... Second Skipped", "2 Entities of Block LEAFA not Converted",
                 "LINE in TOP beyond the TLC Range ... Held at the Limit ... 50 MERO Units per um would Fit",
                 ending):
        if told not in report:
            sys.exit("report does not say %r:\n%s" % (told, report))
    top = find(tlc, "TOP.TLC")
    if tlc_records(top, "=T"):
        sys.exit("the text of height 0 came in")
    for head, points in tlc_records(top, "=P") + tlc_records(find(tlc, "LEAFA.TLC"), "=P"):
        if len(set(points)) < 2:
            sys.exit("a shape of no size came in: %s %s" % (head, points))
    conv.export_gds(top, os.path.join(work, "back.gds"))
    # klayout takes both definitions of LEAFA and draws the circle of radius -1: what came in is the
    # drawing without what the report names.
    if not same_layout(sized, "METAL=1", find(work, "back.gds"), "1=1", work, "nosize"):
        sys.exit("the shapes of a size differ from the drawing as klayout reads it")


def import_numbered(args, work, source, layers):
    """SOURCE copied into WORK as IN.DXF and imported at 1000 units with the N layers of its table on
    TLC layers 1..N: the run's final text and its report."""
    shutil.copy(source, os.path.join(work, "IN.DXF"))
    numbers = range(min(layers, 35))
    if args.programs:
        conv = Converter(args, work)
        answers = conv.setup({0: "IN.DXF", 1: "TOP.TLC", 3: "1000"}, set())
        answers += "answer LAYERS %s press ok\n" % " ".join("set %d %d" % (250 + i, i + 1) for i in numbers)
        # Block names that are no cell names (*U1) are asked for, as the batch runner renames them.
        answers += "".join('answer NEWNAME set 601 "RENAMED%d" press ok\n' % n for n in range(1, 201))
        script, log = os.path.join(work, "wxchimp.script"), os.path.join(work, "wxchimp.log")
        with open(script, "w") as f:
            f.write(answers + "box ok\n" * 40 + "command 13\nwait\ncommand 12\nwait\ncommand 14\nwait\nquit\n")
        env = dict(os.environ, MERO_SCRIPT=script, MERO_LOG=log, QT_QPA_PLATFORM="offscreen")
        run([os.path.join(args.programs, "wxchimp")], cwd=work, env=env)
        boxes = [line for line in open(log, encoding="latin-1").read().splitlines() if line.startswith('box "XCHIMP"')]
        ending = boxes[-1][len('box "XCHIMP" "'):-1] if boxes else ""
    else:
        result = run([args.batch, "import", "IN.DXF", "TOP.TLC", "3=1000"] + ["l%d=%d" % (i, i + 1) for i in numbers],
                     cwd=work, stderr=subprocess.PIPE, text=True, errors="replace")
        said = [line for line in result.stderr.splitlines() if line.startswith("XCHIMP: ")]
        ending = said[-1][len("XCHIMP: "):] if said else ""
    report = os.path.join(work, "XCHIMP.RPT")
    return ending, open(report, encoding="latin-1").read() if os.path.exists(report) else ""


ZERO_LINE = re.compile(r"^(\d+) Entities on Layer 0 of Block (.*) (?:Put on Layer (.*) of its Inserts|"
                       r"Kept on Layer 0 \.\.\. its Inserts Stand on Layers (.*))$")


def check_real(args, work):
    folder = args.real or os.path.join(HERE, "real")
    names = sorted(n for n in os.listdir(folder) if n.lower().endswith(".dxf"))
    if not names:
        sys.exit("no DXF files in %s" % folder)
    failures = []
    for name in names:
        source = os.path.join(folder, name)
        got = run([PYTHON, os.path.join(HERE, "ezdxf_expect.py"), source], stdout=subprocess.PIPE, text=True)
        if got.returncode != 0:
            failures.append("%s: ezdxf does not read it" % name)
            continue
        want = json.loads(got.stdout)
        sub = os.path.join(work, name)
        os.makedirs(sub)
        ending, report = import_numbered(args, sub, source, want["layers"])
        print("%s: %s" % (name, ending))
        if not ending.startswith(("Completed", "Some Error Occurred")):
            failures.append("%s: ended %r" % (name, ending))
            continue
        lines = report.replace("\r\n", "\n").split("\n")
        turned = sum(1 for line in lines if line.startswith("Text Turned to the Nearest Quarter at "))
        if turned != want["turned"]:
            failures.append("%s: %d texts told turned, ezdxf finds %d off a quarter turn" % (name, turned, want["turned"]))
        told, kept = {}, 0
        for line in lines:
            m = ZERO_LINE.match(line)
            if m:
                layers = [m.group(3)] if m.group(3) is not None else m.group(4).split(", ")
                # Names as the file writes them; ezdxf gives the characters of R12's \U+XXXX escapes.
                layers = [re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda u: chr(int(u.group(1), 16)), x) for x in layers]
                told[m.group(2)] = {"zero": int(m.group(1)), "layers": sorted(x.upper() for x in layers)}
                kept += int(m.group(1)) if m.group(4) is not None else 0
        if told != want["blocks"]:
            failures.append("%s: blocks told %s, ezdxf finds %s" % (name, told, want["blocks"]))
        changed = re.search(r"\.\.\. (\d+) Entities Changed", ending)
        if (int(changed.group(1)) if changed else 0) < turned + kept:
            failures.append("%s: ending %r counts fewer than %d turned texts and %d entities kept on layer 0" %
                            (name, ending, turned, kept))
    if failures:
        sys.exit("\n".join(failures))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["export", "ezdxf", "unconverted", "nosize", "real"])
    parser.add_argument("work")
    parser.add_argument("--programs")
    parser.add_argument("--batch")
    parser.add_argument("--gds")
    parser.add_argument("--real")
    args = parser.parse_args()
    if not (args.programs or (args.batch and (args.gds or args.case == "real"))):
        parser.error("--programs, or --batch with --gds")
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    conv = Converter(args, work)
    if args.case == "export":
        check_export(conv, work)
    elif args.case == "ezdxf":
        check_ezdxf(conv, work)
    elif args.case == "nosize":
        check_nosize(conv, work)
    elif args.case == "real":
        check_real(args, work)
    else:
        check_unconverted(conv, work)
    print("ok")


if __name__ == "__main__":
    main()
