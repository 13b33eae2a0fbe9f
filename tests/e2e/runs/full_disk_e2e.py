"""A GDSII import stopped by a full disk (a file-size limit on the program makes the disk full for a
cell's file): the run says which file it could not write, exits 1, and the CELLS.REF it leaves lists
only the cells whose files were written.

usage: full_disk_e2e.py SUITE_FOLDER WORK_FOLDER
"""
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scripted_program import Checks, crlf_lines, find_any_case  # noqa: E402

SUITE, WORK = sys.argv[1], os.path.abspath(sys.argv[2])
checks = Checks()
expect = checks.expect
LIMIT = 50000


def record(kind, data_type, data=b""):
    return struct.pack(">HBB", 4 + len(data), kind, data_type) + data


def box(left, bottom, right, top):
    points = [(left, bottom), (right, bottom), (right, top), (left, top), (left, bottom)]
    return (record(0x08, 0) + record(0x0D, 2, struct.pack(">h", 1)) + record(0x0E, 2, struct.pack(">h", 0)) +
            record(0x10, 3, b"".join(struct.pack(">ii", x, y) for x, y in points)) + record(0x11, 0))


def structure(name, body):
    return record(0x05, 2, bytes(24)) + record(0x06, 6, name) + body + record(0x07, 0)


def placed(name):
    return record(0x0A, 0) + record(0x12, 6, name) + record(0x10, 3, struct.pack(">ii", 0, 0)) + record(0x11, 0)


# SMALL, then BIG, whose TLC file (about 100 kB) is more than the disk takes, then TOP placing both.
GDS = (record(0x00, 2, struct.pack(">h", 600)) + record(0x01, 2, bytes(24)) + record(0x02, 6, b"LIB\0") +
       record(0x03, 5, bytes.fromhex("3e4189374bc6a7ef3944b82fa09b5a54")) +
       structure(b"SMALL\0", box(0, 0, 1000, 1000)) +
       structure(b"BIG\0", b"".join(box(i * 2000, 0, i * 2000 + 1000, 1000) for i in range(4000))) +
       structure(b"TOP\0", placed(b"SMALL\0") + placed(b"BIG\0")) + record(0x04, 0))


def full_disk():
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, LIMIT))


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(os.path.join(WORK, "GDS"))
with open(os.path.join(WORK, "IN.GDS"), "wb") as f:
    f.write(GDS)
script = ('answer SETUP set 100 "IN.GDS" set 101 "GDS" set 103 "20" press ok\ncommand 12\nwait\nbox ok\nbox ok\n'
          'command 15\nwait\nquit\n')
path = os.path.join(WORK, "full.script")
log_path = os.path.join(WORK, "full.log")
with open(path, "w") as f:
    f.write(script)
env = dict(os.environ, MERO_SCRIPT=path, MERO_LOG=log_path, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=WORK)
try:
    status = subprocess.run([os.path.join(SUITE, "wstrmimp")], cwd=WORK, env=env, timeout=300,
                            stderr=subprocess.DEVNULL, preexec_fn=full_disk).returncode
except subprocess.TimeoutExpired:
    status = "timeout"
log = open(log_path).read() if os.path.exists(log_path) else ""
expect("the import stops on the file it could not write, exit 1",
       status == 1 and 'box "STRMIMP" "Unable to Write BIG.TLC ... Can\'t Continue"' in log and
       'box "STRMIMP" "Aborted ... Files may be Incomplete"' in log, "%s\n%s" % (status, log))
out = os.path.join(WORK, "GDS")
lines = crlf_lines(find_any_case(out, "CELLS.REF"))
expect("CELLS.REF lists only the cell written", lines[0] == "1" and lines[1] == "SMALL" and "BIG" not in lines, lines)
names = sorted(n.upper() for n in os.listdir(out))
expect("SMALL written, BIG not", "SMALL.TLC" in names and "BIG.TLC" not in names, names)
checks.finish("full-disk import passed")
