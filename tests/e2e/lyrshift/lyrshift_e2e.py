"""lyrshift run as a program without a terminal: it must neither wait for a key nor leave files
behind, and the folder may be written with "\" or "/" at its end or without one. Killed at random
moments and run again it comes to what one clean run gives; it waits for another program writing in
the folder and then refuses; a cell it cannot write changes no cell; refusals exit 1.

usage: lyrshift_e2e.py LYRSHIFT WORK_FOLDER
"""
import fcntl
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import time

PROGRAM, WORK = sys.argv[1], os.path.abspath(sys.argv[2])
failures = []


def expect(what, ok, detail=""):
    if not ok:
        failures.append("%s\n%s" % (what, detail))


def run(*args):
    try:
        r = subprocess.run([PROGRAM] + list(args), stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        return r.returncode, r.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return "timeout", ""


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
with open(os.path.join(WORK, "CELLS.REF"), "wb") as f:
    f.write(b"1\r\nTOP\r\n1 0 0 0 0 1 0 0 0\r\n\r\n")
cell = b"=H\r\nTOP\r\n6.0\r\n6.0\r\n1000\r\num\r\n01/01/24\r\n00:00:00\r\n1 0 0 1 0\r\n2 0 0 0\r\n" \
       b"=B\r\n5 0 0 10 10\r\n=B\r\n6 0 0 10 10\r\n"
with open(os.path.join(WORK, "TOP.TLC"), "wb") as f:
    f.write(cell)

status, out = run()
expect("usage without a terminal", status == 0 and "Command line :  lyrshift m[c]" in out, out)
for folder in (WORK, WORK + "/"):
    status, out = run("c", "5", "9", folder)
    expect("copy into %s" % folder, status == 0 and "Layer 5 Copied to 9 in TOP.TLC" in out, out)
    # CELLS.REF lists one cell, then the empty line an editor's ends with: one cell is counted.
    expect("the cells listed are counted truly", "\n1 Cells\n" in out, out)
text = open(os.path.join(WORK, "TOP.TLC"), "rb").read()
expect("two copies made", text.count(b"=B\r\n9 0 0 10 10\r\n") == 2 and text.count(b"=B\r\n5 0 0 10 10\r\n") == 1, text)
expect("header last", text.endswith(b"\r\n1 0 0 1 0\r\n4 0 0 0\r\n"), text)
expect("no files left behind but the folder's lock", sorted(os.listdir(WORK)) == [".mero-lock", "CELLS.REF", "TOP.TLC"],
       os.listdir(WORK))

# Killed at any moment and run again with the same command: the cells are those of one clean run.
# Forty cells of some size, so that a kill lands before, during and after the replacing.
MANY = os.path.join(os.path.dirname(WORK), "many")
CLEAN = os.path.join(os.path.dirname(WORK), "many-clean")
NOW = dict(os.environ, MERO_NOW="2024-03-07 13:05:59")


def many_cells(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    names = ["C%02d" % i for i in range(40)]
    with open(os.path.join(folder, "CELLS.REF"), "wb") as f:
        f.write(b"%d\r\n" % len(names) + b"".join(n.encode() + b"\r\n1 0 0 0 0 1 0 0 0\r\n" for n in names))
    for k, n in enumerate(names):
        body = b"".join(b"=B\r\n%d %d 0 %d 10\r\n" % (1 + (i % 3), i * 10, i * 10 + 5) for i in range(1500 + 40 * k))
        with open(os.path.join(folder, n + ".TLC"), "wb") as f:
            f.write(b"=H\r\n" + n.encode() + b"\r\n6.0\r\n6.0\r\n20\r\num\r\n01/01/24\r\n00:00:00\r\n1 0 0 1 0\r\n"
                    b"0 0 0 0\r\n" + body)
    return names


def cells_of(folder):
    return {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder) if n.endswith(".TLC")}


def shift(folder):
    r = subprocess.run([PROGRAM, "c", "1", "9", folder + "/"], stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=120, env=NOW)
    return r.returncode, r.stdout.decode(errors="replace")


names = many_cells(CLEAN)
original = cells_of(CLEAN)
started = time.monotonic()
status, out = shift(CLEAN)
took = time.monotonic() - started
clean = cells_of(CLEAN)
expect("clean run", status == 0 and out.count("Layer 1 Copied to 9 in") == 40, out)
rng = random.Random(32)
seen = set()
for attempt in range(16):
    many_cells(MANY)
    p = subprocess.Popen([PROGRAM, "c", "1", "9", MANY + "/"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         env=NOW)
    if attempt % 2:
        time.sleep(rng.uniform(0.0, took * 1.1))
    else:
        # Killed while it replaces the cells: as soon as its list of them is there.
        job_list = os.path.join(MANY, ".mero-lyrshift.job")
        while p.poll() is None and not os.path.exists(job_list):
            pass
    p.kill()
    p.wait()
    between = cells_of(MANY)
    done = sum(between[n] == clean[n] for n in clean)
    # Every cell is whole: as it was, or as the clean run left it.
    expect("attempt %d: each cell old or new" % attempt,
           all(between[n] in (original[n], clean[n]) for n in clean), sorted(between))
    pending = os.path.exists(os.path.join(MANY, ".mero-lyrshift.job"))
    seen.add("none" if done == 0 else "all" if done == len(clean) and not pending else "some")
    if done == len(clean) and not pending:
        continue  # the job had ended: a run again would be a second job
    status, out = shift(MANY)
    expect("attempt %d: the run again ends 0" % attempt, status == 0, out)
    expect("attempt %d: one clean run's cells" % attempt, cells_of(MANY) == clean,
           "%d of %d cells were done by the killed run\n%s" % (done, len(clean), out))
    expect("attempt %d: nothing left behind" % attempt,
           sorted(n for n in os.listdir(MANY) if not n.endswith(".TLC")) == [".mero-lock", "CELLS.REF"],
           os.listdir(MANY))
    if 0 < done < len(clean):
        expect("attempt %d: the run again says it finished the interrupted one" % attempt,
               "Finishing the Interrupted Run ..." in out and "Same Job not Done Twice" in out, out)
print("killed runs left", sorted(seen), "cells done")

# Another program of the suite writing in the folder: lyrshift waits, then refuses with status 1.
many_cells(MANY)
with open(os.path.join(MANY, ".mero-lock"), "a") as held:
    fcntl.flock(held, fcntl.LOCK_EX)
    status, out = shift(MANY)
expect("refused while the folder is held", status == 1 and "Another Program of the Suite is Writing in the Folder" in out,
       "%s\n%s" % (status, out))
expect("refused run changed nothing", cells_of(MANY) == original)

# A cell it could not write (a file-size limit makes the disk full for it): no cell changed, status 1.
def small_disk():
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (60000, 60000))


r = subprocess.run([PROGRAM, "c", "1", "9", MANY + "/"], stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                   env=NOW, preexec_fn=small_disk)
out = r.stdout.decode(errors="replace")
expect("a cell not written exits 1", r.returncode == 1 and "Unable to Write C" in out and "No Cell was Changed" in out,
       "%s\n%s" % (r.returncode, out))
expect("and changes no cell", cells_of(MANY) == original)

if failures:
    print("\n\n".join(failures))
    sys.exit(1)
print("all lyrshift runs passed")
