"""The folder lock between programs and between users, through the programs, headless.

1. Every program that writes a drawing or TLC files into a folder, or reads them from one, waits for
   another program holding that folder and then refuses, saying so, exit status 1, nothing written:
   the importers on their destination; the exporters and TLCin on the TLC files they read; the
   checker, layer logic, the flattener and the extractor on the drawing. Readers read alongside
   another reader, and the editor's save kept out by one waits, saying so, until it ends.
2. A GDSII import holds its destination from its first look there to its last file: lyrshift started
   on the same TLC files meanwhile waits for it, then moves the layer of the cells the import wrote.
3. Two users (when run as root): the lock file one makes with a umask of 077 is open to the other, so
   each keeps the other out; a lock file another user made private refuses this user's save, TLCin,
   import, check, lyrshift and run lock with its reason, changing nothing; a folder the user cannot
   write at all is still read without a lock.

usage: locks_e2e.py SUITE_FOLDER SOURCE_TREE DEMO_DRAWING WORK_FOLDER
"""
import fcntl
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from scripted_program import Checks, crlf_lines, finish_program, start_program, write_crlf  # noqa: E402

SUITE, SOURCE, DEMO, WORK = sys.argv[1], sys.argv[2], sys.argv[3], os.path.abspath(sys.argv[4])
checks = Checks()
expect = checks.expect
LOCK = ".mero-lock"
CANT = "Can't Continue"


class Held:
    """A folder's lock held as another program of the suite holds it."""

    def __init__(self, folder, shared=False):
        self.fd = os.open(os.path.join(folder, LOCK), os.O_RDWR | os.O_CREAT, 0o666)
        fcntl.flock(self.fd, fcntl.LOCK_SH if shared else fcntl.LOCK_EX)

    def release(self):
        os.close(self.fd)


def held_by_another(folder):
    """Whether a program keeps FOLDER's lock exclusive now (a shared try fails)."""
    try:
        fd = os.open(os.path.join(folder, LOCK), os.O_RDONLY)
    except OSError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_SH | fcntl.LOCK_NB)
        return False
    except OSError:
        return True
    finally:
        os.close(fd)


def start(program, folder, name, script, *args, **env):
    return start_program(os.path.join(SUITE, program), WORK, name, script, folder, args, **env)


def boxes(log):
    return [line for line in log.splitlines() if line.startswith("box ")]


def files(folder):
    """Name -> bytes of the files in FOLDER but its lock files, the programs' own set-up files and
    reports and the editor's backups of its open cell, which belong to no drawing."""
    out = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        own = name.startswith(LOCK) or name.upper().endswith((".SU6", ".RPT", "BKUP.BP6", "BKUP.CL6"))
        if not own and os.path.isfile(path):
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


def box_count(folder):
    """The boxes of TOP's BP6: 20-byte records up to the first empty one."""
    data = next(v for k, v in files(folder).items() if k.upper() == "TOP.BP6")
    n = 0
    while 20 * (n + 1) <= len(data) and data[20 * n:20 * (n + 1)] != bytes(20):
        n += 1
    return n


def real(folder):
    return os.path.realpath(folder)


def record(kind, data_type, data=b""):
    return struct.pack(">HBB", 4 + len(data), kind, data_type) + data


def gds(structures):
    """A GDSII stream: (name, [(layer, [(x, y), ...])]) per structure, 1 nm to a database unit."""
    out = record(0, 2, struct.pack(">h", 600)) + record(1, 2, bytes(24)) + record(2, 6, b"LIB\0")
    out += record(3, 5, bytes.fromhex("3e4189374bc6a7ef3944b82fa09b5a54"))
    for name, shapes in structures:
        padded = name.encode() + (b"\0" if len(name) % 2 else b"")
        out += record(5, 2, bytes(24)) + record(6, 6, padded)
        for layer, points in shapes:
            xy = b"".join(struct.pack(">ii", x, y) for x, y in points + points[:1])
            out += record(8, 0) + record(13, 2, struct.pack(">h", layer)) + record(14, 2, struct.pack(">h", 0))
            out += record(16, 3, xy) + record(17, 0)
        out += record(7, 0)
    return out + record(4, 0)


def drawing(name):
    """A copy of the demo drawing as an editor leaves it once opened (BASE, below)."""
    folder = os.path.join(WORK, name)
    shutil.copytree(BASE, folder)
    return folder


def tlc_folder(at):
    """The demo's TLC files and CELLS.REF."""
    shutil.copytree(os.path.join(SOURCE, "resources", "demo"), at)
    return at


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
# The demo drawing with its settings file, which an editor makes at its first opening (under the
# folder's lock, which the tests here hold), and the example check file.
BASE = os.path.join(WORK, "base")
shutil.copytree(DEMO, BASE)
shutil.copy(os.path.join(SOURCE, "drc", "examples", "DEMO.DRC"), BASE)
finish_program(*start("wmero", BASE, "base", "wait\nquit\n", "TOP"))
for name in os.listdir(BASE):
    if name.startswith(LOCK) or name.lower().endswith("bkup.bp6") or name.lower().endswith("bkup.cl6"):
        os.remove(os.path.join(BASE, name))
# GDS layer 1 is TLC layer 1.
CHIP = gds([("TOP", [(1, [(0, 0), (4000, 0), (4000, 2000), (0, 2000)])])])
CIF = "(LAYER 1 CIF=CM1);\nDS 1;\n9 TOP;\nL CM1;\nB 10 10 0 0;\nDF;\nE\n"
DXF = ("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\nA\n  0\nENDTAB\n  0\nENDSEC\n"
       "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nA\n 10\n0\n 20\n0\n 11\n5\n 21\n1\n  0\nENDSEC\n  0\nEOF\n")
TLCIN = ('answer CELL press cancel\nanswer SYSTEM press 3000 press 1015\n'
         'answer TLCIN set 1057 "%s" set 1056 "" press ok\n' + "box ok\n" * 4 + "command 13\nwait\nquit\n")
DRC = ('answer SETUP set 100 "TOP" set 101 "demo" set 103 "9" set 109 "-40" set 110 "-30" set 111 "150" '
       'set 112 "80" press ok\ncommand 13\nbox ok\nbox ok\ncommand 14\nquit\n')
LL = ('answer SETUP set 1000 "TOP" set 1001 "out" set 1005 "0.05" check 1052 1 press ok\n'
      'command 12\nwait\nbox ok\nbox ok\ncommand 13\nwait\nquit\n')
PLANER = 'answer SETUP set 100 "TOP" check 103 0 press ok\ncommand 12\nwait\nbox ok\nbox ok\nbox ok\ncommand 13\nwait\nquit\n'
CKT = ('answer SETUP1 set 100 "TOP" press ok\n'
       'answer TRACE set 300 "7" set 301 "5" set 302 "2,3" set 310 "6" set 311 "4" check 320 0 press ok\n'
       'command 13\nwait\ncommand 14\nwait\nbox ok\nbox ok\nbox ok\ncommand 16\nwait\nquit\n')
GDS_IMPORT = ('answer SETUP set 100 "CHIP.GDS" set 101 "TLC" press ok\ncommand 12\nwait\nbox ok\nbox ok\n'
              "command 15\nwait\nquit\n")


def importer_job(name, program, source_name, source_bytes, script):
    """A folder with the importer's source file and an empty destination TLC."""
    folder = os.path.join(WORK, name)
    os.makedirs(os.path.join(folder, "TLC"))
    with open(os.path.join(folder, source_name), "wb") as f:
        f.write(source_bytes)
    return folder, os.path.join(folder, "TLC"), program, script


def exporter_job(name, program, script, extra=None):
    folder = os.path.join(WORK, name)
    os.makedirs(folder)
    tlc_folder(os.path.join(folder, "tlc"))
    if extra:
        extra(folder)
    return folder, os.path.join(folder, "tlc"), program, script


def layer_file(folder):
    write_crlf(os.path.join(folder, "l.lyr"), "".join('(LAYER %d CIF="L%d");\n' % (n, n) for n in range(1, 10)))


def tlcin_job(name):
    folder = drawing(name)
    source = tlc_folder(os.path.join(WORK, name + "-tlc"))
    return folder, source, "wmero", TLCIN % ("../" + name + "-tlc")


def drawing_job(name, program, script):
    folder = drawing(name)
    return folder, folder, program, script


# ---- 1. Every taker waits for a folder another program holds, then refuses ----------------------
# (program's folder to run in, the folder it must take, program, script), each in its own folder, all
# at once: each waits the programs' ten seconds.
JOBS = {
    "STRMIMP": importer_job("gds-import", "wstrmimp", "CHIP.GDS", CHIP, GDS_IMPORT),
    "CALIMP": importer_job("cif-import", "wcalimp", "CHIP.CIF", CIF.encode(),
                           'answer SETUP set 100 "chip" set 102 "" set 103 "TLC" press ok\ncommand 12\nwait\n'
                           "box ok\nbox ok\ncommand 13\nwait\nquit\n"),
    "XCHIMP": importer_job("dxf-import", "wxchimp", "CHIP.DXF", DXF.encode(),
                           'answer SETUP set 100 "chip" set 101 "TLC/top" set 103 "1000" press ok\n'
                           'answer LAYERS set 250 "1" press ok\n' + "box ok\n" * 3 +
                           "command 13\nwait\ncommand 12\nwait\ncommand 14\nwait\nquit\n"),
    "STRMEXP": exporter_job("gds-export", "wstrmexp", 'answer SETUP set 100 "tlc/TOP.TLC" set 101 "OUT.GDS" check 113 0 '
                            "press ok\ncommand 12\nwait\nbox ok\nbox ok\ncommand 14\nwait\nquit\n"),
    "CALEXP": exporter_job("cif-export", "wcalexp", 'answer SETUP set 100 "tlc/TOP.TLC" set 101 "l.lyr" set 102 "OUT.CIF" '
                           'set 103 "" press ok\ncommand 12\nwait\nbox ok\nbox ok\ncommand 13\nwait\nquit\n', layer_file),
    "XCHEXP": exporter_job("dxf-export", "wxchexp", 'answer SETUP set 100 "tlc/TOP" set 101 "OUT.DXF" press ok\n'
                           "command 12\nwait\nbox ok\nbox ok\ncommand 13\nwait\nquit\n"),
    "TLCIN": tlcin_job("tlcin"),
    "MERODRC": drawing_job("drc", "wmerodrc", DRC),
    "MEROLL": drawing_job("ll", "wmeroll", LL),
    "PLANER": drawing_job("planer", "wplaner", PLANER),
    "MEROCKT": drawing_job("ckt", "wmerockt", CKT),
}
before = {caption: (files(cwd), files(taken)) for caption, (cwd, taken, _, _) in JOBS.items()}
locks = [Held(taken) for _, taken, _, _ in JOBS.values()]
runs = {caption: start(program, cwd, "held-" + caption, script) for caption, (cwd, _, program, script) in JOBS.items()}
results = {caption: finish_program(*run, timeout=180) for caption, run in runs.items()}
for lock in locks:
    lock.release()
for caption, (cwd, taken, program, script) in JOBS.items():
    status, log = results[caption]
    kind = "Drawing Folder" if os.path.exists(os.path.join(taken, "Cells6.dbd")) else "Folder"
    refusal = 'box "%s" "%s %s is being Written by Another Program ... %s"' % (caption, kind, real(taken), CANT)
    expect("%s waits for the folder another program holds, then refuses, exit 1" % program,
           refusal in boxes(log) and status == 1, "exit %s\n%s" % (status, "\n".join(boxes(log))))
    expect("%s wrote nothing there" % program, (files(cwd), files(taken)) == before[caption],
           "%s\n%s" % (sorted(files(cwd)), sorted(files(taken))))

# Readers read alongside another reader; the editor's save kept out by one waits as long as it reads,
# saying so in its title, and is made when it ends.
folder = drawing("read-alongside")
reader = Held(folder, shared=True)
drc = start("wmerodrc", folder, "reader-drc", DRC)
save = start("wmero", folder, "reader-save",
             'answer CMD press 1172\nanswer MACRO set 1171 "Add 0 0 30 30\\n" press ok\npost 1025 77 0\n'
             "wait\nquit\n", "TOP")
WAITING = 'title "MERO 6.0     ( Saving TOP ... Another Program is Reading the Drawing ... Esc Stops Waiting )"'
end = time.time() + 60
while time.time() < end and not (os.path.exists(save[1]) and WAITING in open(save[1]).read()):
    time.sleep(0.05)
time.sleep(1.0)
expect("the editor's save waits while another program reads", save[0].poll() is None and WAITING in open(save[1]).read())
reader.release()
(d_status, d_log), (s_status, s_log) = finish_program(*drc, timeout=180), finish_program(*save, timeout=180)
expect("the checker reads a drawing another program reads", d_status == 0 and
       any(b.startswith('box "MERODRC" "Completed') for b in boxes(d_log)), "exit %s\n%s" % (d_status, d_log))
expect("the save is made once the reader ends, exit 0, nothing told",
       s_status == 0 and not boxes(s_log) and box_count(folder) == box_count(BASE) + 1,
       "exit %s\n%s" % (s_status, s_log))

# ---- 2. A GDSII import holds its destination for the whole write --------------------------------
# The TLC files hold TOP with a box on layer 1; the import replaces it with a larger one (GDS layer 0
# is TLC layer 1). lyrshift, started while the import holds the folder, waits for it and then moves
# layer 1 of the imported TOP: the cell ends as the import wrote it, its box on layer 2.
folder = os.path.join(WORK, "across")
dest = os.path.join(folder, "TLC")
os.makedirs(dest)
with open(os.path.join(folder, "CHIP.GDS"), "wb") as f:
    f.write(CHIP)
write_crlf(os.path.join(dest, "TOP.TLC"),
           "=H\nTOP\n6.0\n6.0\n1000\num\n01/01/24\n00:00:00\n1 0 0 0 0\n1 0 0 0\n=B\n1 0 0 10 10\n")
write_crlf(os.path.join(dest, "CELLS.REF"), "1\nTOP\n1 0 0 0 0 1 0 0 0\n\n")
importing = start("wstrmimp", folder, "across", GDS_IMPORT, MERO_PAUSE_SCALE="2")
end = time.time() + 60
while time.time() < end and not held_by_another(dest) and importing[0].poll() is None:
    time.sleep(0.01)
expect("the import holds its destination while it works", held_by_another(dest))
shift = subprocess.Popen([os.path.join(SUITE, "lyrshift"), "m", "1", "2", dest], stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
time.sleep(0.5)
expect("lyrshift waits while the import holds the folder", shift.poll() is None and held_by_another(dest))
i_status, i_log = finish_program(*importing, timeout=120)
s_out = shift.communicate(timeout=60)[0].decode(errors="replace")
top = crlf_lines(os.path.join(dest, "TOP.TLC"))
expect("the import completed", i_status == 0 and 'box "STRMIMP" "Completed ... 1 TLC Files Made"' in i_log,
       "exit %s\n%s" % (i_status, "\n".join(boxes(i_log))))
expect("lyrshift moved the layer of the imported cell", shift.returncode == 0 and "=B" in top and
       top[top.index("=B") + 1].split()[0] == "2" and top[top.index("=B") + 1] != "2 0 0 10 10",
       "exit %s\n%s\n%s" % (shift.returncode, s_out, top))

# ---- 3. Two users ---------------------------------------------------------------------------------
USER_A, USER_B = 65534, 65533
SETPRIV = shutil.which("setpriv")


def as_user(uid, argv, umask="022"):
    return [SETPRIV, "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups", "/bin/sh", "-c",
            'umask %s; exec "$@"' % umask, "sh"] + list(argv)


USERS = os.path.join(WORK, "users")


def start_as(uid, program, folder, name, script, *args, umask="022"):
    """A scripted run of PROGRAM as user UID in FOLDER, its script, log and session in USERS."""
    session = os.path.join(USERS, "session-" + name)
    os.makedirs(session)
    os.chown(session, uid, uid)
    os.chmod(session, 0o700)
    path, log = os.path.join(USERS, name + ".script"), os.path.join(USERS, name + ".log")
    with open(path, "w") as f:
        f.write(script)
    env = dict(os.environ, MERO_SCRIPT=path, MERO_LOG=log, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=session,
               HOME=session, MERO_NOW="2024-03-07 13:05:59")
    return subprocess.Popen(as_user(uid, [os.path.join(SUITE, program)] + list(args), umask), cwd=folder, env=env,
                            stderr=subprocess.DEVNULL), log


HOLD = ("import fcntl, os, sys\nfd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o666)\n"
        "fcntl.flock(fd, fcntl.LOCK_EX)\nprint('held', flush=True)\nsys.stdin.read()\n")


def hold_as(uid, folder):
    """Another program of user UID holding FOLDER; None when that user cannot open its lock file."""
    p = subprocess.Popen(as_user(uid, ["/usr/bin/python3", "-c", HOLD, os.path.join(folder, LOCK)]),
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if p.stdout.readline().strip() != b"held":
        p.kill()
        p.wait()
        return None
    return p


def shared_drawing(name):
    folder = drawing(name)
    os.chmod(folder, 0o777)
    for entry in os.listdir(folder):
        os.chmod(os.path.join(folder, entry), 0o666)
    if os.path.exists(os.path.join(folder, LOCK)):
        os.remove(os.path.join(folder, LOCK))
    return folder


def add(box, kept_out=False):
    """Adds BOX to TOP and quits; KEPT_OUT: the save is refused, and the user quits without saving."""
    return ('box yes\n' if kept_out else '') + (
        'answer CMD press 1172\nanswer MACRO set 1171 "Add %s\\n" press ok\npost 1025 77 0\nwait\nquit\n' % box)


usable = False
if os.geteuid() == 0 and SETPRIV:
    os.makedirs(USERS)
    os.chmod(WORK, 0o755)
    os.chmod(USERS, 0o777)
    usable = subprocess.run(as_user(USER_A, ["test", "-x", os.path.join(SUITE, "wmero"), "-a", "-w", USERS])).returncode == 0
if usable:
    # A checks the drawing with a umask of 077: the lock file A's checker makes is open to B, whose
    # program then keeps A's save out.
    folder = shared_drawing("two-users")
    status, log = finish_program(*start_as(USER_A, "wmerodrc", folder, "a-first", DRC, umask="077"))
    lock_file = os.path.join(folder, LOCK)
    mode = os.stat(lock_file).st_mode & 0o777 if os.path.exists(lock_file) else None
    expect("A's check made the folder's lock file, open to other users", status == 0 and mode == 0o666,
           "exit %s mode %s\n%s" % (status, oct(mode or 0), "\n".join(boxes(log))))
    holder = hold_as(USER_B, folder)
    expect("B takes the lock A's program made", holder is not None)
    if holder:
        status, log = finish_program(*start_as(USER_A, "wmero", folder, "a-kept-out", add("40 40 70 70", True),
                                               "TOP"))
        holder.stdin.close()
        holder.wait()
        expect("B's hold keeps A's save out, exit 1",
               'box "MERO" "Drawing Folder %s is being Written by Another Program ... TOP not Saved ... '
               'Quit without Saving ?"' % real(folder) in log and status == 1,
               "exit %s\n%s" % (status, "\n".join(boxes(log))))
    status, log = finish_program(*start_as(USER_B, "wmero", folder, "b-save", add("80 80 90 90"), "TOP"))
    expect("B saves under A's lock file", status == 0 and not boxes(log), "exit %s\n%s" % (status, log))

    # A lock file A made private (another build's, or made by hand) refuses B rather than letting B
    # write unguarded; nothing changes.
    folder = shared_drawing("private")
    tlc = tlc_folder(os.path.join(WORK, "private-tlc"))
    subprocess.run(as_user(USER_A, ["/usr/bin/python3", "-c", "import os; os.close(os.open(%r, os.O_CREAT | os.O_RDWR, 0o600))"
                                    % os.path.join(folder, LOCK)], "077"), check=True)
    shutil.copy(os.path.join(folder, LOCK), os.path.join(folder, LOCK + "-MERODRC"))
    os.chown(os.path.join(folder, LOCK + "-MERODRC"), USER_A, USER_A)
    os.chmod(os.path.join(folder, LOCK + "-MERODRC"), 0o600)
    imports = os.path.join(WORK, "private-import")
    os.makedirs(imports)
    with open(os.path.join(imports, "CHIP.GDS"), "wb") as f:
        f.write(CHIP)
    os.chmod(imports, 0o777)
    before = files(folder)
    closed = "Unable to Lock %s/%s (Permission denied)" % (real(folder), LOCK)
    runs = {
        "save": (start_as(USER_B, "wmero", folder, "b-private-save", add("0 0 30 30", True), "TOP"),
                 'box "MERO" "%s ... TOP not Saved ... Quit without Saving ?"' % closed),
        "TLCin": (start_as(USER_B, "wmero", folder, "b-private-tlcin", TLCIN % os.path.relpath(tlc, folder)),
                  'box "TLCIN" "%s ... %s"' % (closed, CANT)),
        "GDSII import": (start_as(USER_B, "wstrmimp", imports, "b-private-import",
                                  GDS_IMPORT.replace('"TLC"', '"%s"' % os.path.relpath(folder, imports))),
                         'box "STRMIMP" "%s ... %s"' % (closed, CANT)),
        "check": (start_as(USER_B, "wmerodrc", folder, "b-private-drc", DRC),
                  'box "MERODRC" "Aborted ... Unable to Lock %s/%s-MERODRC (Permission denied)"' % (real(folder), LOCK)),
    }
    for what, ((process, log_path), told) in runs.items():
        status, log = finish_program(process, log_path, timeout=120)
        expect("B's %s refused with the lock file and its reason, exit 1" % what, told in boxes(log) and status == 1,
               "exit %s\n%s" % (status, "\n".join(boxes(log))))
    shifted = subprocess.run(as_user(USER_B, [os.path.join(SUITE, "lyrshift"), "m", "1", "2", folder]),
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    expect("B's lyrshift refused the same way, exit 1", shifted.returncode == 1 and
           "%s ... No Cell was Changed" % closed in shifted.stdout.decode(errors="replace"), shifted.stdout)
    expect("the private-lock drawing as it was", files(folder) == before, sorted(files(folder)))

    # A folder B cannot write at all: no lock file can be made there, and B reads it as before.
    owned = tlc_folder(os.path.join(WORK, "a-only"))
    for root, dirs, names in os.walk(owned):
        for name in names:
            os.chown(os.path.join(root, name), USER_A, USER_A)
            os.chmod(os.path.join(root, name), 0o644)
    os.chown(owned, USER_A, USER_A)
    os.chmod(owned, 0o755)
    out = os.path.join(WORK, "b-out")
    os.makedirs(out)
    os.chown(out, USER_B, USER_B)
    status, log = finish_program(*start_as(USER_B, "wstrmexp", out, "b-reads-a",
                                           'answer SETUP set 100 "../a-only/TOP.TLC" set 101 "OUT.GDS" check 113 0 '
                                           "press ok\ncommand 12\nwait\nbox ok\nbox ok\ncommand 14\nwait\nquit\n"))
    expect("B exports from a folder only A may write", status == 0 and
           any(b.startswith('box "STRMEXP" "Completed') for b in boxes(log)) and not os.path.exists(os.path.join(owned, LOCK)),
           "exit %s\n%s" % (status, "\n".join(boxes(log))))
else:
    print("two users: skipped, no other user to run the programs as")

checks.finish("PASSED: the folder lock between programs and users")
