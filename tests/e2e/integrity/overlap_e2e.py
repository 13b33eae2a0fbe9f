"""Programs that overlap on one drawing folder, through the programs, two at once, each in its own
desktop session (its own runtime folder, so the start-up warning about a second instance stays
quiet): two editors adding boxes to TOP lose no box without a word, an editor that only looked keeps
the cell a TLCin added meanwhile, a folder held by another program refuses a save cleanly, and what
killed writers left behind (temporaries, an import killed while it staged its files) is cleared by
the next run.

The test takes the drawing folder's lock itself (as any program of the suite would) to hold the
programs at their writes until all of them have read what they will write over.

usage: overlap_e2e.py SUITE_FOLDER DEMO_DRAWING WORK_FOLDER
"""
import fcntl
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scripted_program import Checks, find_any_case, finish_program, start_program, write_crlf  # noqa: E402

SUITE, DEMO, WORK = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
checks = Checks()
expect = checks.expect
ROUNDS = 4

LAYERS = ('post 34 10 0\nwait\nanswer LYRTABLE set 1344 "1-64" press ok\npost 1025 61 0\nwait\n'
          'answer LYRTABLE set 1344 "1-64" press ok\npost 1025 62 0\nwait\n')


def add(box, layers=True):
    """Adds the box through the command line; LAYERS first switches the layer selection from the mode a
    fresh drawing has to the other, so it is left out where another editor may have saved it first."""
    return (LAYERS if layers else "") + \
        'answer CMD press 1172\nanswer MACRO set 1171 "Add %s\\n" press ok\npost 1025 77 0\nwait\n' % box


def start(program, folder, name, script, *args, pause_scale=None):
    """Starts one scripted run in FOLDER in a session of its own; gives the process and its log path."""
    pauses = {"MERO_PAUSE_SCALE": str(pause_scale)} if pause_scale else {}
    return start_program(os.path.join(SUITE, program), WORK, name, script, folder, args, **pauses)


def finish(process, log):
    return finish_program(process, log, timeout=120)


def logged(log, text):
    return os.path.exists(log) and text in open(log).read()


def wait_for(logs, text, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        if all(logged(log, text) for log in logs):
            return True
        time.sleep(0.05)
    return False


class FolderLock:
    """The drawing folder's lock, held as a program of the suite holds it."""

    def __init__(self, folder):
        self.fd = os.open(os.path.join(folder, ".mero-lock"), os.O_RDWR | os.O_CREAT, 0o666)
        fcntl.flock(self.fd, fcntl.LOCK_EX)

    def release(self):
        os.close(self.fd)


def read(folder, name):
    with open(find_any_case(folder, name), "rb") as f:
        return f.read()


def boxes(folder, cell):
    """The boxes of a cell's BP6 (flags, left, bottom, right, top), the file being whole."""
    data = read(folder, cell + ".BP6")
    out = []
    at = 0
    while at + 20 <= len(data):
        record = struct.unpack_from("<5i", data, at)
        at += 20
        if record == (0, 0, 0, 0, 0):
            return out
        out.append(record)
    return None


def index_rows(folder):
    """CELLS6.DBD as name -> the nine numbers of its row."""
    words = read(folder, "CELLS6.DBD").decode().split()
    count = int(words[0])
    rows = {}
    for i in range(count):
        rows[words[1 + 10 * i]] = [int(w) for w in words[2 + 10 * i:11 + 10 * i]]
    return rows


def new_boxes(before, after):
    left = list(after)
    for b in before:
        if b in left:
            left.remove(b)
    return left


def box_lines(log):
    return [line for line in log.splitlines() if line.startswith("box ")]


def drawing(name, opened=False):
    """A copy of the demo drawing; OPENED: as an editor leaves it once opened (below)."""
    folder = os.path.join(WORK, name)
    shutil.copytree(BASE if opened else DEMO, folder)
    return folder


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
# The demo drawing as an editor leaves it once opened: a drawing's missing settings file is made under
# the folder's lock, and the editors held here by the test's lock must get past their opening.
BASE = os.path.join(WORK, "base")
shutil.copytree(DEMO, BASE)
finish(*start("wmero", BASE, "base", "wait\nquit\n", "TOP"))
os.remove(os.path.join(BASE, ".mero-lock"))
ASKED = 'box "MERO" "TOP was Changed by Another Program since it was Opened ... Overwrite ?"'
KEPT = 'box "MERO" "TOP not Saved ... the Other Program\'s Cell is Kept"'

# ---- Two editors add a box each to TOP and quit --------------------------------------------------
# Both have read TOP before either writes: the later one is asked. With No its box is not saved and it
# says so in a box and in its exit status; with Yes its cell is the user's choice and replaces the other.
for answer in ("no", "yes"):
    for round_ in range(ROUNDS):
        folder = drawing("two-editors-%s-%d" % (answer, round_), opened=True)
        original = boxes(folder, "TOP")
        lock = FolderLock(folder)
        runs = {}
        for who, box in (("A", "0 0 30 30"), ("B", "100 100 130 130")):
            runs[who] = start("wmero", folder, "%s-%s-%d" % (who, answer, round_),
                              "box %s\nbox ok\n" % answer + add(box) + "quit\n", "TOP")
        expect("%s %d: both editors opened TOP" % (answer, round_),
               wait_for([log for _, log in runs.values()], "( Loading TOP )"))
        time.sleep(1.0)  # both now wait for the folder at their save
        lock.release()
        results = {who: finish(*run) for who, run in runs.items()}
        after = boxes(folder, "TOP")
        expect("%s %d: TOP.BP6 whole" % (answer, round_), after is not None)
        added = new_boxes(original, after or [])
        saved = {"A": any(b[1] == 0 and b[2] == 0 for b in added), "B": any(b[1] > 0 for b in added)}
        asked = [who for who, (_, log) in results.items() if ASKED in log]
        detail = "\n".join("%s exit %s\n%s" % (who, status, log) for who, (status, log) in results.items())
        expect("%s %d: exactly one editor, the later, is asked" % (answer, round_), len(asked) == 1, detail)
        for who, (status, log) in results.items():
            if who in asked and answer == "no":
                expect("%s %d: %s told its box is not saved, exits 1" % (answer, round_, who),
                       not saved[who] and KEPT in log and status == 1, detail)
            elif who in asked or answer == "no":
                expect("%s %d: %s saved its box, exits 0" % (answer, round_, who),
                       saved[who] and status == 0 and KEPT not in log, detail)
            else:
                # Its cell was replaced by the other editor's, as the user answered there.
                expect("%s %d: %s ends well" % (answer, round_, who), status == 0 and not box_lines(log), detail)
        row = index_rows(folder).get("TOP")
        expect("%s %d: TOP's row counts the boxes of its file" % (answer, round_),
               row is not None and after is not None and row[5] == len(after), "%s %s" % (row, after))

# Started together and left to race: whatever the order, each box is saved, or its editor was asked,
# told and exits 1.
for round_ in range(ROUNDS):
    folder = drawing("two-editors-race-%d" % round_)
    original = boxes(folder, "TOP")
    runs = {who: start("wmero", folder, "%s-race-%d" % (who, round_), "box no\nbox ok\n" + add(box, False) + "quit\n",
                       "TOP")
            for who, box in (("A", "0 0 30 30"), ("B", "100 100 130 130"))}
    results = {who: finish(*run) for who, run in runs.items()}
    after = boxes(folder, "TOP")
    added = new_boxes(original, after or [])
    saved = {"A": any(b[1] == 0 and b[2] == 0 for b in added), "B": any(b[1] > 0 for b in added)}
    detail = "\n".join("%s exit %s\n%s" % (who, status, log) for who, (status, log) in results.items())
    for who, (status, log) in results.items():
        expect("race %d: %s's box saved, or %s told and exits 1" % (round_, who, who),
               (saved[who] and status == 0) or (ASKED in log and KEPT in log and status == 1), detail)
    expect("race %d: TOP.BP6 whole, one box at least kept" % round_, after is not None and (saved["A"] or saved["B"]),
           detail)

# ---- An editor that only looked, while TLCin adds a cell -----------------------------------------
source = os.path.join(WORK, "newc")
os.makedirs(source)
write_crlf(os.path.join(source, "NEWC.TLC"),
           "=H\nNEWC\n6.0\n6.0\n20\num\n03/07/24\n13:05:59\n1 0 0 0 0\n1 0 0 0\n=B\n1 0 0 10 10\n")
write_crlf(os.path.join(source, "CELLS.REF"), "1\nNEWC\n1\n")
TLCIN = ('answer CELL press cancel\nanswer SYSTEM press 3000 press 1015\n'
         'answer TLCIN set 1057 "../newc" set 1056 "" press ok\n' + "box ok\n" * 4 + "command 13\nwait\nquit\n")
# The looker keeps its notice of the opening for a while (its pauses at 16 times their length), and
# TLCin runs whole meanwhile: the looker has read CELLS6.DBD before, and quits after.
for round_ in range(ROUNDS):
    folder = drawing("looked-%d" % round_)
    looker = start("wmero", folder, "looker-%d" % round_, "wait\nquit\n", "TOP", pause_scale=16)
    expect("looked %d: B opened TOP" % round_, wait_for([looker[1]], "( Loading TOP )"))
    a_status, a_log = finish(*start("wmero", folder, "tlcin-%d" % round_, TLCIN))
    expect("looked %d: TLCin ran while B was open" % round_, looker[0].poll() is None)
    b_status, b_log = finish(*looker)
    detail = "B exit %s\n%s\nA exit %s\n%s" % (b_status, b_log, a_status, a_log)
    expect("looked %d: TLCin made NEWC" % round_, 'box "TLCIN" "Conversion Complete ... 1 Cells"' in a_log, detail)
    rows = index_rows(folder)
    expect("looked %d: NEWC stays in CELLS6.DBD, and every cell of the demo" % round_,
           "NEWC" in rows and {"TOP", "ROW", "NAND2", "INV", "CONTACT"} <= set(rows), "%s\n%s" % (rows, detail))
    expect("looked %d: the editor that only looked ends well, told nothing" % round_,
           b_status == 0 and not box_lines(b_log), detail)

# ---- A folder another program keeps writing ------------------------------------------------------
# Held past the programs' waiting time: the editor's save and TLCin are refused, say why, and change
# nothing; the user quits the editor without saving, and its exit status says its box was not saved.
folder = drawing("busy", opened=True)
before = {name: read(folder, name) for name in ("TOP.BP6", "CELLS6.DBD")}
lock = FolderLock(folder)
editor = start("wmero", folder, "busy-editor", "box yes\n" + add("0 0 30 30") + "quit\n", "TOP")
tlcin = start("wmero", folder, "busy-tlcin", TLCIN)
(e_status, e_log), (t_status, t_log) = finish(*editor), finish(*tlcin)
lock.release()
BUSY = 'Drawing Folder %s is being Written by Another Program ... ' % folder
expect("busy: the editor says so and exits 1", BUSY + 'TOP not Saved ... Quit without Saving ?"' in e_log and e_status == 1,
       "%s\n%s" % (e_status, e_log))
expect("busy: TLCin says so and exits 1", 'box "TLCIN" "' + BUSY + "Can't Continue\"" in t_log and t_status == 1,
       "%s\n%s" % (t_status, t_log))
expect("busy: the drawing as it was", {name: read(folder, name) for name in before} == before)
# Once the folder is free the same save goes through.
status, log = finish(*start("wmero", folder, "free-editor", add("0 0 30 30") + "quit\n", "TOP"))
expect("free: the save made", status == 0 and len(boxes(folder, "TOP")) == len(boxes(DEMO, "TOP")) + 1,
       "%s\n%s" % (status, log))

# ---- Leftovers of killed writers -----------------------------------------------------------------
# A process killed while it writes leaves its temporary files and staging folder; they carry its id,
# and the next run in the folder clears them. Those of a process still running stay.
killed = subprocess.Popen(["sleep", "60"])
killed.kill()
killed.wait()
dead, alive = killed.pid, os.getpid()


def leftovers(folder, pid):
    names = ["Top.bp6.mero-tmp-%d-a1B2c3" % pid, "Cells6.dbd.mero-tmp-%d-Zz9Yy8" % pid,
             "STRMIMP.RPT.mero-tmp-%d-q1w2e3" % pid]
    for name in names:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"half")
    staging = os.path.join(folder, ".mero-import-%d" % pid)
    os.makedirs(staging)
    with open(os.path.join(staging, "TOP.TLC"), "wb") as f:
        f.write(b"half")
    return names + [".mero-import-%d" % pid]


folder = drawing("leftovers")
gone, kept = leftovers(folder, dead), leftovers(folder, alive)
status, log = finish(*start("wmero", folder, "leftovers-open", "wait\nquit\n", "TOP"))
present = set(os.listdir(folder))
expect("an editor that only opened the drawing clears the killed writer's leftovers",
       status == 0 and not present & set(gone), sorted(present))
expect("a running writer's files stay", set(kept) <= present, sorted(present))

# The GDSII importer clears them in its destination and beside its report.
GDS = b"".join(struct.pack(">HBB", 4 + len(data), kind, data_type) + data for kind, data_type, data in (
    (0, 2, struct.pack(">h", 600)), (1, 2, bytes(24)), (2, 6, b"LIB\0"),
    (3, 5, bytes.fromhex("3e4189374bc6a7ef3944b82fa09b5a54")), (5, 2, bytes(24)), (6, 6, b"TOP\0"), (7, 0, b""),
    (4, 0, b"")))
imports = os.path.join(WORK, "imports")
os.makedirs(os.path.join(imports, "TLC"))
with open(os.path.join(imports, "CHIP.GDS"), "wb") as f:
    f.write(GDS)
gone = leftovers(os.path.join(imports, "TLC"), dead)
report_gone = "STRMIMP.RPT.mero-tmp-%d-r4t5y6" % dead
with open(os.path.join(imports, report_gone), "wb") as f:
    f.write(b"half")
status, log = finish(*start("wstrmimp", imports, "import",
                            'answer SETUP set 100 "CHIP.GDS" set 101 "TLC" press ok\ncommand 12\nwait\nbox ok\nbox ok\n'
                            "command 15\nwait\n"))
present = set(os.listdir(os.path.join(imports, "TLC")))
expect("the importer ran", status == 0, "%s\n%s" % (status, log))
expect("the importer clears a killed import's staging folder and temporaries", not present & set(gone),
       sorted(present))
expect("and a killed report's temporary", not os.path.exists(os.path.join(imports, report_gone)),
       sorted(os.listdir(imports)))

# A DXF import killed while it stages its files (held at its pauses): the next import clears the
# killed one's staging folder and makes its own files.
blocks = "".join("  0\nBLOCK\n  2\nB%d\n  0\nLINE\n  8\nA\n 10\n0\n 20\n0\n 11\n%d\n 21\n1\n  0\nENDBLK\n" % (i, i + 1)
                 for i in range(40))
inserts = "".join("  0\nINSERT\n  2\nB%d\n 10\n%d\n 20\n0\n" % (i, 10 * i) for i in range(40))
with open(os.path.join(imports, "many.dxf"), "w") as f:
    f.write("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\nA\n  0\nENDTAB\n  0\nENDSEC\n"
            "  0\nSECTION\n  2\nBLOCKS\n" + blocks + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + inserts +
            "  0\nENDSEC\n  0\nEOF\n")
os.makedirs(os.path.join(imports, "DXF"))
DXF_IMPORT = ('answer SETUP set 100 "many" set 101 "DXF/top" set 103 "1000" press ok\nanswer LAYERS set 250 "1" '
              "press ok\n" + "box ok\n" * 6 + "command 13\nwait\ncommand 12\nwait\ncommand 14\nwait\nquit\n")
stopped = start("wxchimp", imports, "dxf-killed", DXF_IMPORT, pause_scale=0.2)
staging = ".mero-import-%d" % stopped[0].pid
end = time.time() + 60
while time.time() < end and not os.path.exists(os.path.join(imports, "DXF", staging)):
    time.sleep(0.02)
stopped[0].kill()
stopped[0].wait()
expect("the killed import left its staging folder", os.path.isdir(os.path.join(imports, "DXF", staging)),
       sorted(os.listdir(os.path.join(imports, "DXF"))))
status, log = finish(*start("wxchimp", imports, "dxf-again", DXF_IMPORT))
present = sorted(os.listdir(os.path.join(imports, "DXF")))
expect("the next import ends well and clears it", status == 0 and staging not in present
       and not [n for n in present if n.startswith(".mero-") and n != ".mero-lock"] and "TOP.TLC" in present, "%s\n%s\n%s" % (status, present, log))

checks.finish("PASSED: overlapping runs on one drawing")
