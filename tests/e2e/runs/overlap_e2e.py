"""Two runs of one utility at once in one drawing folder, each in its own desktop session (so the
start-up warning about a second instance does not fire): the checker with two scan windows, with the
old report erased and kept, and layer logic with two windows. Repeated to catch the race. Whatever
the order, the report is one run's whole report (or the runs' whole reports one after the other),
every map it names holds that run's picture of that area, the layer-logic output and report come
from the same run; a run that could not wait for the other is refused with exit status 1. A run that
finds the lock held waits for it, and refused after a bounded wait leaves report and maps as they
were.

usage: overlap_e2e.py SUITE_FOLDER DRAWING_MAKER WORK_FOLDER
"""
import fcntl
import os
import re
import shutil
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "layerlogic"))
import fixture  # noqa: E402
from scripted_program import Checks, find_any_case, finish_program, start_program  # noqa: E402

SUITE, MAKER, WORK = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
checks = Checks()
expect = checks.expect
ROUNDS = 4
REFUSED = 'box "%s" "Aborted ... Another %s Run is Writing its Report in this Folder"'

CHECKS = """TITLE=Layer 1 shapes
RESOLUTION=0.1
DISTANCE=0.1
OPERATORS={
  MAP,1
  PUSH,1
  TESTR
  DSPR,R
  SCPY
}
TITLE=Layer 2 shapes
RESOLUTION=0.1
DISTANCE=0.1
OPERATORS={
  MAP,2
  PUSH,2
  TESTR
  DSPR,G
  SCPY
}
"""

# Two scan windows over TOP whose areas never coincide.
WINDOWS = {"a": ("-10", "-10", "160", "100"), "b": ("3", "7", "240", "160")}


def drc_script(window, erase):
    left, bottom, right, top = window
    return ('answer SETUP set 100 "TOP" set 101 "layers" set 102 "1" set 103 "2" set 109 "%s" set 110 "%s" '
            'set 111 "%s" set 112 "%s" check 115 %d set 116 "60" press 120 press ok\ncommand 13\nbox ok\ncommand 14\n'
            'quit\n' % (left, bottom, right, top, erase))


def roll_script(window):
    left, bottom, right, top = window
    return ('answer SETUP set 1000 "top" set 1001 "out" set 1002 "1" set 1003 "2" set 1005 "0.1" set 1008 "%s" '
            'set 1009 "%s" set 1010 "%s" set 1011 "%s" press ok\nanswer RNDOFF press 5\ncommand 12\nwait\nbox ok\n'
            'command 13\nwait\nquit\n' % (left, bottom, right, top))


def start(program, folder, name, script):
    """A scripted run in FOLDER, in a desktop session of its own; gives the process and its log's path."""
    return start_program(os.path.join(SUITE, program), WORK, name, script, folder)


finish = finish_program


def run(program, folder, name, script):
    return finish(*start(program, folder, name, script))


def fresh(name):
    folder = os.path.join(WORK, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(DRAW, folder)
    return folder


def read(folder, name):
    with open(find_any_case(folder, name), "rb") as f:
        return f.read()


MAP_NAME = re.compile(r"Map= (\S+_(\d+)_\d+\.PCX)")


def areas(folder, report):
    """The report's flagged areas (check and area), each with the bytes of the map it names."""
    found = []
    for line in report.split("\r\n"):
        m = MAP_NAME.search(line)
        if m:
            found.append(("check %s %s" % (m.group(2), line[:m.start()]), m.group(1), read(folder, m.group(1))))
    return found


def without_map_names(report):
    return MAP_NAME.sub("Map= *", report)


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
fixture.write(os.path.join(WORK, "tlc"))
DRAW = os.path.join(WORK, "draw")
subprocess.run([MAKER, os.path.join(WORK, "tlc"), DRAW], check=True, stdout=subprocess.DEVNULL)
fixture.consts(DRAW)
with open(os.path.join(DRAW, "LAYERS.DRC"), "w", newline="") as f:
    f.write(CHECKS.replace("\n", "\r\n"))

# Each window's run alone: its report, and the picture of each area it flags.
alone = {}
pictures = {}
for key, window in WINDOWS.items():
    folder = fresh("alone-" + key)
    started = time.monotonic()
    status, log = run("wmerodrc", folder, "alone-" + key, drc_script(window, 1))
    took = time.monotonic() - started
    report = read(folder, "MERODRC.RPT").decode()
    flagged = areas(folder, report)
    expect("window %s alone completes with maps" % key, status == 0 and "Completed ..." in log and len(flagged) > 4,
           "%s\n%s\n%s" % (status, log, report))
    print("window %s: %d maps in %.1f s" % (key, len(flagged), took))
    alone[key] = report
    for area, _, picture in flagged:
        pictures[area] = picture


def check_maps(what, folder, report):
    flagged = areas(folder, report)
    names = [name.upper() for _, name, _ in flagged]
    expect(what + ": each map named once", len(names) == len(set(names)), names)
    for area, name, picture in flagged:
        expect("%s: %s holds the picture of its area" % (what, name), pictures.get(area) == picture, area)


def both_ran(what, runs, program="MERODRC"):
    """The runs that completed; each other one must have been refused by the other with status 1."""
    done = []
    for key, (status, log) in runs.items():
        if status == 0 and ('box "%s" "Completed ...' % program) in log:
            done.append(key)
        else:
            expect("%s: run %s completed or was refused with status 1" % (what, key),
                   status == 1 and REFUSED % (program, program) in log, "%s\n%s" % (status, log))
    return done


# Erase Old Report File on: the report is the later run's, its maps that run's. Off: both runs'
# whole reports one after the other, the later run's maps numbered after the earlier's.
for erase, name in ((1, "erase"), (0, "keep")):
    for round_ in range(ROUNDS):
        what = "%s, round %d" % (name, round_)
        folder = fresh("%s-%d" % (name, round_))
        started = {k: start("wmerodrc", folder, "%s-%d-%s" % (name, round_, k), drc_script(w, erase))
                   for k, w in WINDOWS.items()}
        done = both_ran(what, {k: finish(*p) for k, p in started.items()})
        report = read(folder, "MERODRC.RPT").decode()
        if erase:
            orders = [without_map_names(alone[k]) for k in done]
        else:
            orders = [without_map_names("".join(alone[k] for k in order)) for order in (done, done[::-1])]
        expect(what + ": the report is whole, the runs' reports one after the other",
               without_map_names(report) in orders, report)
        check_maps(what, folder, report)

# The lock held by another run: the checker waits for it, and takes it when it is let go.
folder = fresh("held")
lock_path = os.path.join(folder, ".mero-lock-MERODRC")
holder = open(lock_path, "a")
fcntl.flock(holder, fcntl.LOCK_EX)
threading.Timer(2.0, holder.close).start()
status, log = run("wmerodrc", folder, "held-wait", drc_script(WINDOWS["a"], 1))
expect("a run that finds the lock held waits and then completes", status == 0 and "Completed ..." in log,
       "%s\n%s" % (status, log))
expect("its report is whole", without_map_names(read(folder, "MERODRC.RPT").decode()) == without_map_names(alone["a"]))

# Held for longer than the wait: refused, report and maps as they were.
before = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder) if not n.startswith(".")}
holder = open(lock_path, "a")
fcntl.flock(holder, fcntl.LOCK_EX)
started = time.monotonic()
status, log = run("wmerodrc", folder, "held-refused", drc_script(WINDOWS["b"], 0))
waited = time.monotonic() - started
holder.close()
expect("refused after the wait, status 1", status == 1 and REFUSED % ("MERODRC", "MERODRC") in log,
       "%s\n%s" % (status, log))
expect("the refused run waited first", waited >= 9, waited)
after = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder) if not n.startswith(".")}
expect("the refused run wrote no report line and no map",
       {n: v for n, v in after.items() if n.upper() != "MERODRC.SU6"} ==
       {n: v for n, v in before.items() if n.upper() != "MERODRC.SU6"}, sorted(set(after) ^ set(before)))

# Layer logic: the output TLC file and the report always come from the same run.
roll_windows = {"a": ("0", "0", "120", "80"), "b": ("-10", "-5", "240", "160")}
roll_alone = {}
for key, window in roll_windows.items():
    folder = fresh("roll-alone-" + key)
    status, log = run("wmeroll", folder, "roll-alone-" + key, roll_script(window))
    expect("layer logic window %s alone" % key, status == 0 and 'box "MEROLL" "Completed ...' in log, log)
    roll_alone[key] = (read(folder, "MEROLL.RPT"), read(folder, "OUT.TLC"))
for round_ in range(ROUNDS):
    what = "layer logic, round %d" % round_
    folder = fresh("roll-%d" % round_)
    started = {k: start("wmeroll", folder, "roll-%d-%s" % (round_, k), roll_script(w)) for k, w in roll_windows.items()}
    done = both_ran(what, {k: finish(*p) for k, p in started.items()}, "MEROLL")
    result = (read(folder, "MEROLL.RPT"), read(folder, "OUT.TLC"))
    expect(what + ": report and output of one run", any(result == roll_alone[k] for k in done),
           result[0].decode(errors="replace"))

checks.finish("overlapping runs passed")
