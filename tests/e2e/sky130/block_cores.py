"""A block of real sky130 standard cells in rows (bench/common/real_block.py: the cells of the shared
folder of real cells, imported with SKY130.MAP and brought into a drawing by TLCin) checked by wmerodrc
with drc/examples/SKY130.DRC, on one core and on eight: the report, the marker file, every map file
and the lines of the run's log (its time estimates aside) are the same bytes.

Twice: with the check file as it is (real cells placed as a placer places them break none of its
rules), and with the set-up's Distance field raising its first check (li1 width) to 0.3 um, so that
most areas are flagged and write their map files.

usage: block_cores.py SUITE_FOLDER SOURCE_TREE WORK_FOLDER REAL_SKY130_FOLDER
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from scripted_program import Checks, run_program  # noqa: E402

SUITE, SOURCE, WORK, REAL = (os.path.abspath(p) for p in sys.argv[1:5])
# About 40 placements in 4 rows: a few dozen areas a check at 5 nm pixels.
SHAPES = "2500"
OUTPUTS = re.compile(r"^(MERODRC\.RPT|MERODRC\.lyrdb|.*\.PCX)$", re.I)

checks = Checks()
expect = checks.expect


def build_block():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    out = os.path.join(WORK, "block")
    done = subprocess.run(["/usr/bin/python3", os.path.join(SOURCE, "bench", "common", "real_block.py"), SHAPES, out,
                           "--suite", SUITE, "--cells", REAL], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=900)
    expect("the block is built", done.returncode == 0, done.stdout[-2000:])
    return os.path.join(out, "drawing") if done.returncode == 0 else None


def check(drawing, name, cores, distance):
    """wmerodrc over the block on CORES cores: {file: bytes} of its outputs and its log's lines."""
    for f in os.listdir(drawing):
        if OUTPUTS.match(f) or f.lower() == "merodrc.su6":
            os.remove(os.path.join(drawing, f))
    shutil.copy(os.path.join(SOURCE, "drc", "examples", "SKY130.DRC"), drawing)
    # Fit (119) takes the block's outline as the scan window; 116 is the File Limit of map files.
    fields = 'set 100 "BLOCK" set 101 "SKY130" set 103 "99" set 116 "500"'
    if distance:
        fields += ' set 106 "%s"' % distance
    script = "answer SETUP %s press 119 press ok\ncommand 13\nbox ok\ncommand 14\nquit\n" % fields
    status, log = run_program(os.path.join(SUITE, "wmerodrc"), WORK, "%s_%d" % (name, cores), script, cwd=drawing,
                              timeout=600, quiet=True, MERO_CORES=str(cores), MERO_NOW="2026-03-07 09:08:07")
    what = "%s, %d core%s" % (name, cores, "s" if cores > 1 else "")
    expect("%s: completes" % what, status == 0 and 'box "MERODRC" "Completed ...' in log,
           "status %s\n%s" % (status, log[-2000:]))
    outputs = {}
    for f in sorted(os.listdir(drawing)):
        if OUTPUTS.match(f):
            outputs[f] = open(os.path.join(drawing, f), "rb").read()
    lines = [line for line in log.split("\n") if "Est.Time" not in line]
    return outputs, lines, log


def flags(log):
    m = re.search(r'"Completed \.\.\. (\d+) Total Flags"', log)
    return int(m.group(1)) if m else -1


def main():
    drawing = build_block()
    if not drawing:
        return
    for name, distance in (("as_written", ""), ("li1_width_0.3", "0.3")):
        one, one_lines, one_log = check(drawing, name, 1, distance)
        eight, eight_lines, eight_log = check(drawing, name, 8, distance)
        expect("%s: one core and eight write the same files" % name, sorted(one) == sorted(eight),
               "%s\n%s" % (sorted(one), sorted(eight)))
        for f in sorted(set(one) & set(eight)):
            expect("%s: %s is the same bytes on one core and eight" % (name, f), one[f] == eight[f])
        expect("%s: the logs are the same lines" % name, one_lines == eight_lines,
               "\n".join(l for l in one_lines if l not in eight_lines)[:2000])
        expect("%s: the areas of every check are logged" % name, len(one_lines) > 500, str(len(one_lines)))
        if distance:
            expect("%s: most areas flagged, each with its map file" % name,
                   flags(one_log) > 20 and sum(f.upper().endswith(".PCX") for f in one) > 20,
                   "%d flags, %s" % (flags(one_log), sorted(one)))
        else:
            expect("%s: the real cells break none of the rules" % name, flags(one_log) == 0, one_log[-500:])
    checks.finish("PASSED: one core and eight give the same outputs on a real block")


main()
