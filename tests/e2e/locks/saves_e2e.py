"""The editor's own saves never drop its changes because another program holds the drawing folder,
through the programs, headless.

1. A check reads the drawing (started before, as from System Mode) while the editor quits: the save
   waits, its title saying so, and is made when the check ends.
2. Each way the editor closes its cell (quit, Cell, List, System Mode, and Save) while another program
   reads the drawing: the save waits for it, then the cell is saved and the way goes on.
3. The user stops that wait (Cancel of WAIT, as Esc does) and answers No to closing unsaved: the
   cell stays open with its changes, nothing else happens, and a later quit saves them.
4. A program writing the folder past the writers' wait: the quit asks; Yes ends the run unsaved, exit
   1; No at the close box keeps the editor open, and a later quit saves once the folder is free; a
   scripted run whose quit was refused still ends, saying what was not saved, exit 1.

usage: saves_e2e.py SUITE_FOLDER SOURCE_TREE DEMO_DRAWING WORK_FOLDER
"""
import fcntl
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from scripted_program import Checks, finish_program, start_program  # noqa: E402

SUITE, SOURCE, DEMO, WORK = sys.argv[1], sys.argv[2], sys.argv[3], os.path.abspath(sys.argv[4])
checks = Checks()
expect = checks.expect
LOCK = ".mero-lock"


class Held:
    """A folder's lock held as another program of the suite holds it."""

    def __init__(self, folder, shared):
        self.fd = os.open(os.path.join(folder, LOCK), os.O_RDWR | os.O_CREAT, 0o666)
        fcntl.flock(self.fd, fcntl.LOCK_SH if shared else fcntl.LOCK_EX)

    def release(self):
        if self.fd is not None:
            os.close(self.fd)
        self.fd = None


def held_shared(folder):
    """Whether programs read FOLDER now (its lock cannot be had exclusive)."""
    path = os.path.join(folder, LOCK)
    if not os.path.exists(path):
        return False
    fd = os.open(path, os.O_RDONLY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return False
    except OSError:
        return True
    finally:
        os.close(fd)


def start(program, folder, name, script, *args, **env):
    return start_program(os.path.join(SUITE, program), WORK, name, script, folder, args, **env)


def logged(log):
    return open(log).read() if os.path.exists(log) else ""


def wait_for(log, text, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        if text in logged(log):
            return True
        time.sleep(0.05)
    return False


def boxes(log):
    return [line for line in log.splitlines() if line.startswith("box ")]


def top_boxes(folder):
    """The boxes of TOP's BP6 (flags, left, bottom, right, top), up to the first empty record."""
    name = next(n for n in os.listdir(folder) if n.upper() == "TOP.BP6")
    data = open(os.path.join(folder, name), "rb").read()
    out = []
    for at in range(0, len(data) - 19, 20):
        record = tuple(int.from_bytes(data[at + 4 * i:at + 4 * i + 4], "little", signed=True) for i in range(5))
        if record == (0, 0, 0, 0, 0):
            break
        out.append(record)
    return out


def added(folder):
    """The boxes a run added to TOP, by their lower left corner (user units times the scale)."""
    before = list(BASE_BOXES)
    out = []
    for b in top_boxes(folder):
        if b in before:
            before.remove(b)
        else:
            out.append(b[1:3])
    return sorted(out)


def drawing(name):
    folder = os.path.join(WORK, name)
    shutil.copytree(BASE, folder)
    return folder


def add(x):
    """Adds a 30 x 30 box at (X, X) to the open cell."""
    return 'answer CMD press 1172\nanswer MACRO set 1171 "Add %d %d %d %d\\n" press ok\npost 1025 77 0\nwait\n' % (
        x, x, x + 30, x + 30)


def waiting(reading):
    return 'title "MERO 6.0     ( Saving TOP ... Another Program is %s the Drawing ... Esc Stops Waiting )"' % (
        "Reading" if reading else "Writing")


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
# The demo drawing as an editor leaves it once opened, and the example check file.
BASE = os.path.join(WORK, "base")
shutil.copytree(DEMO, BASE)
shutil.copy(os.path.join(SOURCE, "drc", "examples", "DEMO.DRC"), BASE)
finish_program(*start("wmero", BASE, "base", "wait\nquit\n", "TOP"))
for name in os.listdir(BASE):
    if name.startswith(LOCK) or name.upper().endswith(("BKUP.BP6", "BKUP.CL6")):
        os.remove(os.path.join(BASE, name))
BASE_BOXES = top_boxes(BASE)
SCALE = 20  # the demo's units per micrometre
READ_WAIT = waiting(True)
WRITE_WAIT = waiting(False)

# ---- 1. Quit while a check reads the drawing --------------------------------------------------------
# The checker's pauses at eight times their length keep it reading longer than any writer waits, so
# a save that gave up after that wait would lose the box. It runs while the cases below run.
folder = drawing("check")
drc = start("wmerodrc", folder, "check-drc",
            'answer SETUP set 100 "TOP" set 101 "demo" set 103 "9" set 109 "-40" set 110 "-30" set 111 "150" '
            'set 112 "80" press ok\ncommand 13\nbox ok\nbox ok\ncommand 14\nquit\n', MERO_PAUSE_SCALE="8")
end = time.time() + 60
while time.time() < end and not held_shared(folder) and drc[0].poll() is None:
    time.sleep(0.01)
expect("the check reads the drawing", held_shared(folder))
editor = start("wmero", folder, "check-editor", add(0) + "quit\n", "TOP")
CHECKED = folder


def finish_check():
    editor_left_first = False
    while drc[0].poll() is None:
        editor_left_first = editor_left_first or editor[0].poll() is not None
        time.sleep(0.02)
    d_status, d_log = finish_program(*drc, timeout=120)
    e_status, e_log = finish_program(*editor, timeout=120)
    detail = "checker exit %s\n%s\neditor exit %s\n%s" % (d_status, "\n".join(boxes(d_log)), e_status, e_log)
    expect("the check completed", d_status == 0 and 'box "MERODRC" "Completed ... 1 Total Flags"' in d_log, detail)
    expect("the editor's quit waited for the check, saying so", READ_WAIT in e_log and not editor_left_first, detail)
    expect("the box is saved once the check ended, exit 0, nothing told",
           e_status == 0 and not boxes(e_log) and added(CHECKED) == [(0, 0)], detail)


# ---- 2. Each way of closing the cell waits while another program reads ------------------------------
# (name, what closes the cell after the edit, a log line that shows the closing went on)
CLOSINGS = [
    ("quit", "", None),
    ("cell", 'answer CELL set 1001 "INV" press ok\ncommand 15\nwait\n', 'title "MERO 6.0     ( Loading INV )"'),
    ("list", "answer ANYLIST dblclick 1006 1\ncommand 16\nwait\n", 'title "MERO 6.0     ( Loading INV )"'),
    ("system", "answer SYSTEM press 1015\ncommand 13\nwait\n", "dialog SYSTEM"),
    ("save", "command 14\nwait\n", None),
]
runs = {}
for name, closing, _ in CLOSINGS:
    folder = drawing("read-" + name)
    reader = Held(folder, shared=True)
    runs[name] = (folder, reader, start("wmero", folder, "read-" + name, add(0) + closing + "quit\n", "TOP"))
for name, closing, shown in CLOSINGS:
    folder, reader, (process, log) = runs[name]
    expect("%s: the save waits while another program reads" % name, wait_for(log, READ_WAIT))
    expect("%s: WAIT says so" % name,
           wait_for(log, 'item WAIT 500 "Saving TOP ... Another Program is Reading the Drawing"'), logged(log))
    time.sleep(0.5)
    expect("%s: still waiting" % name, process.poll() is None and (shown is None or shown not in logged(log)),
           logged(log))
    reader.release()
    status, log_text = finish_program(process, log, timeout=120)
    detail = "exit %s\n%s" % (status, log_text)
    expect("%s: saved once the reader ended, exit 0, nothing told" % name,
           status == 0 and not boxes(log_text) and added(folder) == [(0, 0)], detail)
    if shown:
        after = log_text.split(READ_WAIT, 1)[1] if READ_WAIT in log_text else ""
        expect("%s: then the cell was closed as asked" % name, shown in after, detail)

# ---- 3. The user stops the wait and keeps the cell open ---------------------------------------------
# WAIT cancelled is the user's Esc; No keeps the cell open. The quit at the end saves the box once
# the reader has ended (released as soon as the question was asked).
here = {}
STOPPED = [
    ("cell", 'answer CELL set 1001 "INV" press ok\ncommand 15\nwait\n', "Close TOP without Saving ?",
     '( Loading INV )'),
    ("list", "answer ANYLIST dblclick 1006 1\ncommand 16\nwait\n", "Close TOP without Saving ?", '( Loading INV )'),
    ("system", "answer SYSTEM press 1015\ncommand 13\nwait\n", "Close TOP without Saving ?", "dialog SYSTEM"),
    ("close box", "post 5 0 0\nwait\n", "Quit without Saving ?", None),
]
runs = {}
for name, closing, question, _ in STOPPED:
    folder = drawing("stopped-" + name.replace(" ", "-"))
    reader = Held(folder, shared=True)
    script = add(0) + "answer WAIT press cancel\nbox no\n" + closing + add(60) + "quit\n"
    runs[name] = (folder, reader, start("wmero", folder, "stopped-" + name.replace(" ", "-"), script, "TOP"))
for name, closing, question, never in STOPPED:
    folder, reader, (process, log) = runs[name]
    asked = 'box "MERO" "Drawing Folder %s is being Read by Another Program ... TOP not Saved ... %s"' % (
        os.path.realpath(folder), question)
    expect("%s: asked once the user stopped waiting" % name, wait_for(log, asked), logged(log))
    reader.release()
    status, log_text = finish_program(process, log, timeout=120)
    detail = "exit %s\n%s" % (status, log_text)
    expect("%s: one question, then both boxes saved by the quit, exit 0" % name,
           status == 0 and boxes(log_text) == [asked] and added(folder) == [(0, 0), (60 * SCALE, 60 * SCALE)], detail)
    if never:
        expect("%s: the cell stayed open" % name, never not in log_text, detail)

# ---- 4. A program writing the folder past the writers' wait -----------------------------------------
# Yes: the run ends unsaved, exit 1. No at the close box: the editor stays open, and the quit that
# follows once the folder is free saves the box. No at the script's quit: the run still ends, its
# window taken away; the last try is refused too, told, exit 1. (Script lines after a close run
# while its save waits, as they run while any dialog that closes by itself is up: the edits come
# first.)
WRITES = [
    ("yes", add(0) + "box yes\nquit\n", True, [], 1),
    ("no then free", add(0) + "box no\npost 5 0 0\nquit\n", False, [(0, 0)], 0),
    ("no at the end", add(0) + "box no\nbox ok\nquit\n", True, [], 1),
]
runs = {}
for name, script, _, _, _ in WRITES:
    folder = drawing("written-" + name.replace(" ", "-"))
    runs[name] = (folder, Held(folder, shared=False), start("wmero", folder, "written-" + name.replace(" ", "-"),
                                                             script, "TOP"))
for name, script, held_throughout, saved, code in WRITES:
    folder, writer, (process, log) = runs[name]
    busy = "Drawing Folder %s is being Written by Another Program ... TOP not Saved" % os.path.realpath(folder)
    asked = 'box "MERO" "%s ... Quit without Saving ?"' % busy
    expect("%s: the quit asks once the writers' wait is over" % name, wait_for(log, asked, 90), logged(log))
    if not held_throughout:
        writer.release()
    status, log_text = finish_program(process, log, timeout=120)
    writer.release()
    detail = "exit %s\n%s" % (status, log_text)
    expect("%s: the title showed the wait" % name, WRITE_WAIT in log_text, detail)
    told = [asked] + (['box "MERO" "%s"' % busy] if name == "no at the end" else [])
    expect("%s: told, exit %d" % (name, code), status == code and boxes(log_text) == told, detail)
    expect("%s: what is on disk" % name, added(folder) == saved, "%s\n%s" % (added(folder), detail))

finish_check()
checks.finish("PASSED: the editor's saves wait for the folder and keep the changes")
