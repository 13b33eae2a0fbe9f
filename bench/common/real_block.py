#!/usr/bin/python3
"""Builds a block of real sky130 standard cells placed in rows, as GDSII and as a drawing folder.

usage: real_block.py SIZE OUT [--suite DIR] [--cells DIR] [--map FILE] [--top NAME] [--seed N]
                     [--no-texts]

SIZE is S (about 5,000 shapes), M (about 56,000), L (about 570,000: some 7,500 placements, 76,000
texts) or a number of shapes. OUT receives:
  BLOCK.gds      the block written by klayout (bench/common/real_block_gds.py): rows 2.72 um high,
                 every other one mirrored, a tap cell every 14 um, cells drawn at random, fill cells
                 closing each row, every shape and text of the cells kept (--no-texts: the
                 same block with the texts taken out);
  GDS/           the TLC files wstrmimp makes of it, with the sky130 layer map, the labels at their
                 points and heights;
  drawing/       a drawing folder the editor made, holding the cells brought in by its TLCin, the
                 block's top cell named BLOCK (or --top);
  block.txt      "name value" lines: shapes, instances, texts, rows, width_um, height_um, cells
                 (shapes and texts as placed, every placement counted), and the importer's and TLCin's
                 last words;
  *.script, *.log  the headless runs' scripts and logs.
The programs are run headless as a user runs them from a script; --suite names the folder holding
them (build/MERO6 of the source tree by default), --cells the cells (sky130 in $MERO_REAL_GDS_DIR,
in ../shared/real-gds beside the source tree or in /work/shared/real-gds). The same SIZE and --seed give the same block.
Exits 1, saying why, when a step fails.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SIZES = {"S": 5000, "M": 56000, "L": 570000}


def run_headless(program, folder, name, script, out, session, args=()):
    """PROGRAM run in FOLDER from SCRIPT (kept as NAME.script in OUT, logging to NAME.log there): its
    exit status and its log."""
    path = os.path.join(out, name + ".script")
    log = os.path.join(out, name + ".log")
    with open(path, "w") as f:
        f.write(script)
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, MERO_SCRIPT=path, MERO_LOG=log, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=session)
    with open(os.path.join(out, name + ".err"), "wb") as errors:
        status = subprocess.run([program] + list(args), cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                stderr=errors, timeout=3600).returncode
    return status, open(log, errors="replace").read() if os.path.exists(log) else ""


def last_box(log):
    boxes = re.findall(r'^box "[^"]*" "(.*)"$', log, re.M)
    return boxes[-1] if boxes else ""


def default_cells():
    """The shared folder of real cells beside the source tree, or /work/shared's."""
    for base in (os.environ.get("MERO_REAL_GDS_DIR", ""), os.path.join(SOURCE, "..", "shared", "real-gds"),
                 "/work/shared/real-gds"):
        if base and os.path.isdir(os.path.join(base, "sky130")):
            return os.path.normpath(os.path.join(base, "sky130"))
    return os.path.join(SOURCE, "..", "shared", "real-gds", "sky130")


def fail(what):
    print("real_block: %s" % what, file=sys.stderr)
    sys.exit(1)


def main():
    p = argparse.ArgumentParser(description="A block of real sky130 standard cells in rows, as GDSII and as a "
                                            "drawing folder.")
    p.add_argument("size", help="S, M, L or a number of shapes")
    p.add_argument("out", help="the folder to build it in (emptied first)")
    p.add_argument("--suite", default=os.path.join(SOURCE, "build", "MERO6"), help="the folder of the programs")
    p.add_argument("--cells", default=default_cells(), help="the folder of the sky130 cells' GDSII files")
    p.add_argument("--map", default=os.path.join(SOURCE, "resources", "maps", "SKY130.MAP"), help="the layer map")
    p.add_argument("--top", default="BLOCK", help="the block's cell name")
    p.add_argument("--seed", default="40", help="the placement's random seed")
    p.add_argument("--no-texts", action="store_true", help="the same block without its texts")
    a = p.parse_args()
    a.suite, a.cells, a.map = (os.path.abspath(x) for x in (a.suite, a.cells, a.map))
    size = a.size.upper()
    if size in SIZES:
        shapes = SIZES[size]
    elif size.isdigit() and 0 < int(size) <= 50000000:
        shapes = int(size)
    else:
        fail("SIZE is S, M, L or a number of shapes, not %r" % a.size)
    for what, path in (("cells", a.cells), ("programs", a.suite)):
        if not os.path.isdir(path):
            fail("no folder of %s %s" % (what, path))
    for program in ("wstrmimp", "wmero"):
        if not os.access(os.path.join(a.suite, program), os.X_OK):
            fail("no program %s in %s" % (program, a.suite))
    if not os.path.isfile(a.map):
        fail("no layer map %s" % a.map)
    if not re.fullmatch(r"[A-Za-z][A-Za-z0-9_]{0,30}", a.top):
        fail("the cell name %r is no plain name" % a.top)
    out = os.path.abspath(a.out)
    # Only a folder this script made, or an empty one, is emptied.
    if os.path.isdir(out) and os.listdir(out) and not os.path.isfile(os.path.join(out, "block.txt")) \
            and not os.path.isfile(os.path.join(out, "BLOCK.gds")):
        fail("%s holds files that are no block's: give an empty or new folder" % out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, "GDS"))
    os.makedirs(os.path.join(out, "drawing"))

    counts_file = os.path.join(out, "counts.txt")
    gds = os.path.join(out, "BLOCK.gds")
    done = subprocess.run(["klayout", "-b", "-r", os.path.join(HERE, "real_block_gds.py"), "-rd", "cells=" + a.cells,
                           "-rd", "shapes=%d" % shapes, "-rd", "top=" + a.top, "-rd", "gds=" + gds, "-rd",
                           "counts=" + counts_file, "-rd", "seed=" + a.seed, "-rd",
                           "texts=%d" % (not a.no_texts)], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0 or not os.path.isfile(gds):
        fail("klayout could not write the block:\n" + done.stdout)
    counts = open(counts_file).read()
    os.remove(counts_file)

    session = tempfile.mkdtemp(prefix="mero-block-session-")
    try:
        # GDSII to TLC with the layer map; the labels at their height (text row 1 with its Mag
        # box), the Just boxes cleared keeping each at its point.
        status, log = run_headless(
            os.path.join(a.suite, "wstrmimp"), out, "import",
            'answer SETUP set 100 "BLOCK.gds" set 101 "GDS" set 103 "1000" set 116 "%s" press ok\n'
            "command 12\nwait\n"
            "answer TXT check 203 1 check 205 0 check 211 0 check 217 0 check 223 0 press ok\n"
            "command 13\nwait\nbox ok\ncommand 15\nwait\nquit\n" % os.path.abspath(a.map), out, session)
        imported = last_box(log)
        if status != 0 or not imported.startswith("Completed"):
            fail("wstrmimp did not complete (status %s): %s\nsee %s/import.log" % (status, imported, out))
        drawing = os.path.join(out, "drawing")
        status, log = run_headless(os.path.join(a.suite, "wmero"), drawing, "new", "answer CELL press cancel\nquit\n",
                                   out, session)
        if status != 0:
            fail("the editor could not make the drawing (status %s): see %s/new.log" % (status, out))
        status, log = run_headless(
            os.path.join(a.suite, "wmero"), drawing, "tlcin",
            'answer CELL press cancel\nanswer SYSTEM press 3000 press 1015\nanswer TLCIN set 1057 "../GDS" press ok\n'
            "box ok\nbox ok\ncommand 13\nquit\n", out, session)
        brought = last_box(log)
        if status != 0 or not brought.startswith("Conversion Complete"):
            fail("TLCin did not complete (status %s): %s\nsee %s/tlcin.log" % (status, brought, out))
    finally:
        shutil.rmtree(session, ignore_errors=True)
    with open(os.path.join(out, "block.txt"), "w") as f:
        f.write("size %s\ntop %s\nseed %s\ntexts %s\n%simport %s\ntlcin %s\n" % (size, a.top, a.seed, "no" if a.no_texts else "yes", counts, imported, brought))
    print(open(os.path.join(out, "block.txt")).read(), end="")


if __name__ == "__main__":
    main()
