"""The exit status of a scripted run through every program: 0 for a finished job, 1 for a job that
ended in failure once its boxes are answered, 3 when the script left a box unanswered, 2 for a script
line that cannot be applied. Each row is one run with its inputs missing, damaged or of the wrong
kind, and the last box the user is shown.

usage: exit_status_e2e.py SUITE_FOLDER DEMO_DRAWING CHECK_FILE WORK_FOLDER
"""
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from scripted_program import Checks, run_program  # noqa: E402

SUITE, DEMO, CHECK_FILE, WORK = sys.argv[1], sys.argv[2], sys.argv[3], os.path.abspath(sys.argv[4])
checks = Checks()
expect = checks.expect


def gds_record(kind, data_type, data=b""):
    return struct.pack(">HBB", 4 + len(data), kind, data_type) + data


# A whole GDSII library of one empty structure: a file of another kind for the CIF importer.
GDS = (gds_record(0, 2, struct.pack(">h", 600)) + gds_record(1, 2, bytes(24)) + gds_record(2, 6, b"LIB\0") +
       gds_record(3, 5, bytes.fromhex("3e4189374bc6a7ef3944b82fa09b5a54")) + gds_record(5, 2, bytes(24)) +
       gds_record(6, 6, b"TOP\0") + gds_record(7, 0) + gds_record(4, 0))

DRC_SETUP = ('answer SETUP set 100 "%s" set 101 "demo" set 103 "9" set 109 "-40" set 110 "-30" set 111 "150" '
             'set 112 "80" press ok\n')


def drawing(folder):
    shutil.copytree(DEMO, folder, dirs_exist_ok=True)
    shutil.copy(CHECK_FILE, folder)
    os.remove(os.path.join(folder, "Consts6.dbd"))  # the demo's whole file, one name for it only
    with open(os.path.join(folder, "CONSTS6.DBD"), "wb") as f:
        f.write(b"6.05\r\n20\r\num\r\n")


def files(**named):
    def make(folder):
        for name, data in named.items():
            path = os.path.join(folder, name)
            if data is None:
                os.makedirs(path)
            else:
                with open(path, "wb") as f:
                    f.write(data)
    return make


def nothing(folder):
    pass


# name, program, prepare the folder, script, exit status, a box the run shows (None: any), program
# arguments
RUNS = [
    ("checker finishes", "wmerodrc", drawing, DRC_SETUP % "TOP" + "command 13\nbox ok\ncommand 14\nquit\n",
     0, "Completed"),
    ("checker on a cell that is not there", "wmerodrc", drawing,
     DRC_SETUP % "NOSUCH" + "command 13\nbox ok\nbox ok\ncommand 14\nquit\n", 1, "NOSUCH is not in CELLS6.DBD"),
    ("checker with its box left unanswered", "wmerodrc", drawing, DRC_SETUP % "NOSUCH" + "command 13\ncommand 14\nquit\n", 3,
     "NOSUCH is not in CELLS6.DBD"),
    ("checker in a folder without a drawing", "wmerodrc", nothing, "box ok\nwait\nquit\n", 1, "FORM.DBD is Missing"),
    ("a box answered with a button it lacks", "wmerouue", nothing,
     'answer SETUP set 110 "none.bin" set 111 "out" press ok\ncommand 11\nwait\nbox yes\ncommand 12\nwait\n', 2,
     None),
    ("GDSII import of a missing file", "wstrmimp", nothing,
     'answer SETUP set 100 "NONE.GDS" set 101 "TLC" press ok\ncommand 12\nwait\nbox ok\nbox ok\ncommand 15\nwait\n',
     1, "Aborted ... Files may be Incomplete"),
    ("GDSII import of a folder", "wstrmimp", files(CHIP=None),
     'answer SETUP set 100 "CHIP" set 101 "TLC" press ok\ncommand 12\nwait\nbox ok\nbox ok\ncommand 15\nwait\n',
     1, "GDS File Read Error ... Can't Continue"),
    ("GDSII export of a missing cell", "wstrmexp", nothing,
     'answer SETUP set 100 "TLC/NONE.TLC" set 101 "OUT.GDS" press ok\ncommand 12\nwait\nbox ok\nbox ok\n'
     "command 14\nwait\n", 1, "Aborted ... Files may be Incomplete"),
    ("CIF import of a GDSII file", "wcalimp", files(**{"CHIP.GDS": GDS}),
     'answer SETUP set 100 "CHIP.GDS" set 102 "" set 103 "TLC" set 104 "" press ok\ncommand 12\nwait\n'
     "box ok\nbox ok\ncommand 13\nwait\n", 1, "CHIP.GDS is not a CIF File ... Can't Continue"),
    ("CIF export of a missing cell", "wcalexp", nothing,
     'answer SETUP set 100 "TLC/NONE.TLC" set 102 "OUT.CIF" press ok\ncommand 12\nwait\nbox ok\nbox ok\n'
     "command 13\nwait\n", 1, "Aborted ... Files may be Incomplete"),
    ("DXF export of a missing cell", "wxchexp", nothing,
     'answer SETUP set 100 "TLC/NONE.TLC" set 101 "OUT.DXF" press ok\ncommand 12\nwait\nbox ok\nbox ok\n'
     "command 13\nwait\n", 1, "Aborted ... Files may be Incomplete"),
    ("DXF import of a missing file", "wxchimp", files(IN=None),
     'box ok\nbox ok\nanswer SETUP set 100 "NONE.DXF" set 101 "IN/TOP.TLC" press ok\ncommand 12\nwait\nbox ok\n'
     "box ok\ncommand 14\nwait\n", 1, "DXF File is Missing ... Can't Continue"),
    ("layer logic without a drawing", "wmeroll", nothing,
     'answer SETUP set 1000 "top" set 1001 "out" press ok\nbox ok\nbox ok\ncommand 12\nwait\ncommand 13\nwait\n',
     1, None),
    ("extractor without a drawing", "wmerockt", nothing,
     'answer SETUP1 set 100 "TOP" press ok\nbox ok\nbox ok\ncommand 13\nwait\ncommand 16\nwait\n', 1, None),
    ("flattener without a drawing", "wplaner", nothing,
     'answer SETUP set 100 "TOP" press ok\nbox ok\nbox ok\ncommand 12\nwait\ncommand 13\nwait\n', 1, None),
    ("encoder finishes", "wmerouue", files(**{"data.bin": b"payload\n", "out": None}),
     'answer SETUP set 110 "data.bin" set 111 "out" press ok\ncommand 11\nwait\nbox ok\ncommand 12\nwait\n', 0,
     None),
    ("encoder of a missing file", "wmerouue", nothing,
     'answer SETUP set 110 "none.bin" set 111 "out" press ok\ncommand 11\nwait\nbox ok\nbox ok\ncommand 12\nwait\n',
     1, None),
    ("font-table maker of a missing character", "wglyphmk", nothing,
     'answer TFFDLG set 1000 "TFF.DBD" set 1001 "NONE.TLC" set 1005 "A" press ok\nbox ok\nbox ok\n'
     "answer TFFDLG press 1003\n", 1, None),
    ("help viewer on a missing help file", "whpv", nothing, "box ok\nwait\nquit\n", 1,
     "No Help Text (.HPV) File was Found", ["NONE.HPV"]),
    ("editor TLCIN of a missing folder", "wmero", nothing,
     'answer CELL press cancel\nanswer SYSTEM press 3000 press 1015\nanswer TLCIN set 1057 "NOWHERE" press ok\n'
     "box ok\nbox ok\nbox ok\ncommand 13\nquit\n", 1, None),
    ("editor on a damaged cell index", "wmero", files(**{"CELLS6.DBD": b"5\r\nTOP\r\n"}), "box ok\nwait\nquit\n", 1,
     "Unable to Read or Create CELLS6.DBD"),
    ("installer without archives", "setup", files(zips=None),
     'answer README press ok\nanswer README press ok\nanswer SETUPDLG1 set 1000 "zips" set 1001 "target" press ok\n'
     "box ok\nbox ok\nbox ok\nwait\nquit\n", 1, None),
]

shutil.rmtree(WORK, ignore_errors=True)
for row in RUNS:
    name, program, prepare, script, status, box = row[:6]
    args = row[6] if len(row) > 6 else []
    folder = os.path.join(WORK, name.replace(" ", "-"))
    os.makedirs(folder)
    prepare(folder)
    got, log = run_program(os.path.join(SUITE, program), folder, "job", script, quiet=True, args=args,
                           MERO_NOW="2024-03-07 13:05:59", HOME=folder)
    boxes = [line for line in log.splitlines() if line.startswith("box ")]
    expect("%s: %s exits %s" % (name, program, status), got == status, "exit %s\n%s" % (got, log))
    if box is not None:
        expect("%s: a box says %s" % (name, box), any(box in line for line in boxes), log)
    # The offscreen device's complaint about size hints is no message for the user.
    errors = open(os.path.join(folder, "job.err"), errors="replace").read()
    expect("%s: stderr holds no device warning" % name, "propagateSizeHints" not in errors, errors)

# System Mode's writers where no file can be made: the folder and the system's reason are told before
# anything is asked or written, and the run exits 1. Permissions do not bind root: the editor then
# runs as nobody, when nobody can reach the suite and the folders.
READ_ONLY = os.path.join(WORK, "read-only")
os.makedirs(READ_ONLY)
os.chmod(READ_ONLY, 0o777)
prefix = []
if os.geteuid() == 0:
    setpriv = shutil.which("setpriv")
    prefix = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"] if setpriv else None
    if prefix and subprocess.run(prefix + ["test", "-x", os.path.join(SUITE, "wmero"), "-a", "-w", READ_ONLY]).returncode:
        prefix = None


def opened_drawing(name, writable):
    """The demo drawing as an editor leaves it once opened; WRITABLE by everyone, else by nobody."""
    folder = os.path.join(READ_ONLY, name)
    shutil.copytree(DEMO, folder)
    run_program(os.path.join(SUITE, "wmero"), folder, "open", "wait\nquit\n", quiet=True, args=["TOP"], HOME=folder)
    for entry in os.listdir(folder):
        path = os.path.join(folder, entry)
        if entry.startswith((".mero-lock", "open.")) or entry.upper().endswith(("BKUP.BP6", "BKUP.CL6")):
            os.remove(path)
        else:
            os.chmod(path, 0o666 if writable else 0o444)
    os.chmod(folder, 0o777 if writable else 0o555)
    return folder


def snapshot(folder):
    """The drawing's files: not the lock files, nor the editor's backups of the cell it opens."""
    return {n: open(os.path.join(folder, n), "rb").read() for n in sorted(os.listdir(folder))
            if os.path.isfile(os.path.join(folder, n)) and not n.startswith(".mero-lock")
            and not n.upper().endswith(("BKUP.BP6", "BKUP.CL6"))}


def run_as_other(folder, name, script):
    """The editor in FOLDER as nobody (or this user), its script, log and session in READ_ONLY."""
    args = (prefix[1:] if prefix else []) + [os.path.join(SUITE, "wmero")]
    program = prefix[0] if prefix else args.pop(0)
    session = os.path.join(READ_ONLY, "session-" + name)
    os.makedirs(session)
    if prefix:
        os.chown(session, 65534, 65534)
    os.chmod(session, 0o700)
    return run_program(program, READ_ONLY, name, script, cwd=folder, quiet=True, args=args,
                       MERO_NOW="2024-03-07 13:05:59", HOME=READ_ONLY, XDG_RUNTIME_DIR=session)


if prefix is not None:
    SOURCE_TLC = os.path.join(READ_ONLY, "tlc")
    os.makedirs(SOURCE_TLC)
    with open(os.path.join(SOURCE_TLC, "SMALL.TLC"), "wb") as f:
        f.write(b"=H\r\nSMALL\r\n6.0\r\n6.0\r\n20\r\num\r\nd\r\nt\r\n1 0 0 1 0\r\n1 0 0 0\r\n=B\r\n1 0 0 20 20\r\n")
    with open(os.path.join(SOURCE_TLC, "CELLS.REF"), "wb") as f:
        f.write(b"1\r\nSMALL\r\n1\r\n")
    UNWRITTEN = "Drawing Folder %s Cannot be Written (Permission denied)"
    OPENING = 'box "MERO" "%s ... Changes will not be Saved"'
    SYS = "answer CELL press cancel\nanswer SYSTEM press %d press 1015\n"
    # name, the drawing writable, the folder that cannot be written (None: the drawing), script, boxes
    WRITERS = [
        ("TLCin into a read-only drawing", False, None,
         SYS % 3000 + 'answer TLCIN set 1057 "../tlc" press ok\nbox ok\nbox ok\nbox ok\ncommand 13\nquit\n',
         lambda at: [OPENING % (UNWRITTEN % at), 'box "TLCIN" "%s ... Can\'t Continue"' % (UNWRITTEN % at),
                     'box "TLCIN" "Some Error Occurred ... Conversion may be Incorrect"']),
        ("TLCout into a read-only folder", True, "OUT",
         SYS % 3001 + 'answer TLCOUT set 1055 "OUT" press ok\nbox ok\ncommand 13\nquit\n',
         lambda at: ['box "TLCOUT" "Folder %s Cannot be Written (Permission denied) ... Can\'t Continue"' % at]),
        ("Copy in a read-only drawing", False, None,
         SYS % 2002 + 'answer COPY set 1017 "INV" set 1005 "INV2" press ok\nbox ok\nbox ok\ncommand 13\nquit\n',
         lambda at: [OPENING % (UNWRITTEN % at), 'box "MERO" "%s ... Can\'t Continue"' % (UNWRITTEN % at)]),
    ]
    for name, writable, unwritable, script, told in WRITERS:
        folder = opened_drawing(name.replace(" ", "-"), writable)
        at = folder
        if unwritable:
            at = os.path.join(folder, unwritable)
            os.makedirs(at)
            os.chmod(at, 0o555)
        before = snapshot(at)
        got, log = run_as_other(folder, name.replace(" ", "-"), script)
        boxes = [line for line in log.splitlines() if line.startswith("box ")]
        expect("%s: the folder and the reason told, exit 1" % name, got == 1 and boxes == told(at),
               "exit %s\n%s" % (got, "\n".join(boxes)))
        expect("%s: nothing written there" % name, snapshot(at) == before, sorted(snapshot(at)))
else:
    print("System Mode's writers in a read-only folder: skipped, no other user to run the editor as")

# A System Mode command whose write fails (a folder stands where the copy's file goes): the file and
# the reason in its box, nothing of the copy kept, and the run exits 1.
folder = opened_drawing("copy-onto-a-folder", True)
os.makedirs(os.path.join(folder, "INV2.BP6"))
before = snapshot(folder)
got, log = run_program(os.path.join(SUITE, "wmero"), READ_ONLY, "copy-onto-a-folder",
                       "answer CELL press cancel\nanswer SYSTEM press 2002 press 1015\n"
                       'answer COPY set 1017 "INV" set 1005 "INV2" press ok\nbox ok\ncommand 13\nquit\n',
                       cwd=folder, quiet=True, MERO_NOW="2024-03-07 13:05:59", HOME=folder)
boxes = [line for line in log.splitlines() if line.startswith("box ")]
expect("a failed copy names the file and the reason, exit 1",
       got == 1 and boxes == ['box "MERO" "File Error ... Unable to Write %s/INV2.BP6 (Is a directory)"' % folder],
       "exit %s\n%s" % (got, "\n".join(boxes)))
expect("the failed copy left the drawing as it was", snapshot(folder) == before, sorted(snapshot(folder)))

# The console layer mover: a folder without CELLS.REF.
os.makedirs(os.path.join(WORK, "lyrshift"))
run = subprocess.run([os.path.join(SUITE, "lyrshift"), "m", "5", "7", os.path.join(WORK, "lyrshift") + "/"],
                     stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
expect("layer mover without CELLS.REF exits 1", run.returncode == 1 and b"CELLS.REF is Missing" in run.stdout,
       "exit %s\n%s" % (run.returncode, run.stdout))

checks.finish("exit statuses PASSED")
