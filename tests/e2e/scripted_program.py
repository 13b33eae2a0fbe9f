"""Shared by the headless program tests: one scripted run of a suite program and a list of checks.
Import it with sys.path holding this folder."""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile


def fenced_blocks(path):
    """(heading, info string, text, the line after the closing fence) of every fenced block of a
    Markdown page."""
    lines = open(path).read().split("\n")
    blocks, heading, i = [], "", 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("#"):
            heading = line.lstrip("#").strip()
        if line.startswith("```"):
            info, body = line[3:].strip(), []
            i += 1
            while i < len(lines) and lines[i] != "```":
                body.append(lines[i])
                i += 1
            after = lines[i + 1] if i + 1 < len(lines) else ""
            blocks.append((heading, info, "\n".join(body) + "\n", after))
        i += 1
    return blocks


_SESSIONS = []


def _sessions():
    """One folder for this test's desktop sessions, outside the folders it checks; gone at its end."""
    if not _SESSIONS:
        _SESSIONS.append(tempfile.mkdtemp(prefix="mero-sessions-"))
        atexit.register(shutil.rmtree, _SESSIONS[0], True)
    return _SESSIONS[0]


def run_program(program, work, name, script, cwd=None, timeout=400, quiet=False, args=(), **env_extra):
    """Runs PROGRAM (with ARGS) with SCRIPT as NAME.script in WORK (or CWD); its exit status and its
    log. QUIET keeps what the program writes on stderr in NAME.err in WORK rather than showing it."""
    path = os.path.join(work, name + ".script")
    log = os.path.join(work, name + ".log")
    with open(path, "w") as f:
        f.write(script)
    env = dict(os.environ, MERO_SCRIPT=path, MERO_LOG=log, QT_QPA_PLATFORM="offscreen")
    # A desktop session of the run's own unless the caller names one: the editor's single-instance
    # check must not see the editor of another test running at the same moment.
    if "XDG_RUNTIME_DIR" not in env_extra:
        env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="session-", dir=_sessions())
    env.update(env_extra)  # may name another offscreen screen
    errors = open(os.path.join(work, name + ".err"), "wb") if quiet else None
    try:
        status = subprocess.run([program] + list(args), cwd=cwd or work, env=env, timeout=timeout,
                                stderr=errors).returncode
    except subprocess.TimeoutExpired:
        status = "timeout"
    finally:
        if errors:
            errors.close()
    return status, open(log).read() if os.path.exists(log) else ""


def start_program(program, work, name, script, cwd, args=(), **env_extra):
    """Starts PROGRAM (with ARGS) in CWD with SCRIPT as NAME.script in WORK, in a desktop session of its
    own (its own runtime folder, so runs side by side do not see each other's single-instance lock);
    gives the process and its log's path, for finish_program."""
    path = os.path.join(work, name + ".script")
    log = os.path.join(work, name + ".log")
    session = os.path.join(work, "session-" + name)
    os.makedirs(session, exist_ok=True)
    os.chmod(session, 0o700)
    with open(path, "w") as f:
        f.write(script)
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, MERO_SCRIPT=path, MERO_LOG=log, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=session,
               MERO_NOW="2024-03-07 13:05:59")
    env.update(env_extra)
    return subprocess.Popen([program] + list(args), cwd=cwd, env=env, stderr=subprocess.DEVNULL), log


def finish_program(process, log, timeout=400):
    """The exit status ("timeout" when it ran away, then killed) and the log of a started run."""
    try:
        status = process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        status = "timeout"
    return status, open(log).read() if os.path.exists(log) else ""


# No step of a peer check takes more than a few seconds; a program that hangs fails the check.
STEP_SECONDS = 120


def run_step(cmd, **kw):
    """One step of a check, echoed before it runs; a step that hangs ends the check."""
    print("+", " ".join(cmd), flush=True)
    try:
        return subprocess.run(cmd, timeout=STEP_SECONDS, **kw)
    except subprocess.TimeoutExpired:
        sys.exit("%s did not end within %d s" % (cmd[0], STEP_SECONDS))


def find_any_case(folder, name):
    """The file of that name in FOLDER whatever its case (the converters write upper case); the check
    ends when there is none."""
    for entry in os.listdir(folder):
        if entry.upper() == name.upper():
            return os.path.join(folder, entry)
    sys.exit("%s not written in %s" % (name, folder))


def crlf_lines(path):
    """The lines of a text file the suite wrote, every one ended by CR LF."""
    return open(path, newline="").read().split("\r\n")


def write_crlf(path, text):
    """Writes TEXT with CR LF line ends, as the suite's own files have them."""
    with open(path, "w", newline="") as f:
        f.write(text.replace("\n", "\r\n"))


def field_path(path, cwd):
    """PATH as a program's file field should hold it: the fields take 64 characters, so a path in the
    program's start folder is given relative to it, wherever the checkout lies."""
    if os.path.isabs(path) and os.path.abspath(path).startswith(os.path.abspath(cwd) + os.sep):
        return os.path.relpath(path, cwd)
    return path


def quoted(text):
    """A script's double-quoted text."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, what, ok, detail=""):
        if not ok:
            self.failures.append("%s\n%s" % (what, detail))

    def finish(self, passed):
        """Prints the failures and exits 1, or prints PASSED."""
        if self.failures:
            print("\n\n".join(self.failures))
            sys.exit(1)
        print(passed)
