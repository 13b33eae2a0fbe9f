"""A new user's first hour, through the programs, headless: a refused job names its reason (a cell the
drawing lacks, a folder that cannot be written) before "Aborted ...", and exits 1 within seconds; a
drawing made from nothing by TLCin shows every layer of its cells at Fit and takes the scale of TLC
files written at 1000 units/um; TLCin from a missing folder says so before it asks; a TLCout cancelled
at its question leaves no folder behind. Then: every program ends when its main window is closed under
its dialog; a set-up file keeps the cell typed where the field shows ???; `wmero NOSUCH` names the
cell in its Cell dialog; a file of another kind is named and told so; reports and outputs are written
under the names the programs show.

usage: first_hour_e2e.py SUITE_FOLDER SOURCE_TREE DEMO_DRAWING WORK_FOLDER
"""
import os
import shutil
import stat
import subprocess
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from scripted_program import Checks, crlf_lines, find_any_case, run_program  # noqa: E402

SUITE, SOURCE, DEMO, WORK = sys.argv[1], sys.argv[2], sys.argv[3], os.path.abspath(sys.argv[4])
checks = Checks()
expect = checks.expect
# Its own folder for the single-instance lock, so editors of other tests running meanwhile do not count.
ENV = {"MERO_NOW": "2024-03-07 13:05:59", "XDG_RUNTIME_DIR": WORK}
SECONDS = 120  # every run here ends in a few seconds; one that hangs fails


def boxes(log):
    return [line for line in log.splitlines() if line.startswith("box ")]


def drawing(name, scale_lines=True):
    """A copy of the demo drawing with the example check file and the lines of CONSTS6.DBD the
    utilities read (the editor makes the whole file itself)."""
    folder = os.path.join(WORK, name)
    shutil.copytree(DEMO, folder)
    shutil.copy(os.path.join(SOURCE, "drc", "examples", "DEMO.DRC"), folder)
    if scale_lines:
        os.remove(os.path.join(folder, "Consts6.dbd"))  # the demo's whole file, one name for it only
        with open(os.path.join(folder, "CONSTS6.DBD"), "wb") as f:
            f.write(b"6.05\r\n20\r\num\r\n")
    return folder


def run(program, folder, name, script, args=(), work=None, prefix=(), **env):
    env = dict(ENV, **env)
    if prefix:
        return run_program(prefix[0], work or folder, name, script, cwd=folder, timeout=SECONDS, quiet=True,
                           args=list(prefix[1:]) + [os.path.join(SUITE, program)] + list(args), **env)
    return run_program(os.path.join(SUITE, program), work or folder, name, script, cwd=folder, timeout=SECONDS,
                       quiet=True, args=args, **env)


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)

# 1. A cell the drawing lacks: each program names it, then aborts; the run exits 1.
DRC = ('answer SETUP set 100 "NOSUCH" set 101 "demo" set 103 "9" set 109 "-40" set 110 "-30" set 111 "150" '
       'set 112 "80" press ok\ncommand 13\nbox ok\nbox ok\ncommand 14\nquit\n')
LL = ('answer SETUP set 1000 "%s" set 1001 "out" set 1005 "0.05" check 1052 1 press ok\n'
      'command 12\nwait\nbox ok\nbox ok\ncommand 13\nwait\nquit\n')
PLANER = 'answer SETUP set 100 "NOSUCH" check 103 0 press ok\ncommand 12\nwait\nbox ok\nbox ok\ncommand 13\nwait\nquit\n'
CKT = ('answer SETUP1 set 100 "NOSUCH" press ok\n'
       'answer TRACE set 300 "7" set 301 "5" set 302 "2,3" set 310 "6" set 311 "4" check 320 0 press ok\n'
       'command 13\nwait\ncommand 14\nwait\nbox ok\nbox ok\ncommand 16\nwait\nquit\n')
SETUP_FILES = {"wmerodrc": "Merodrc.su6", "wmeroll": "Meroll.su6", "wplaner": "Planer.su6", "wmerockt": "Merockt.su6"}
# Go again without Setup, in a new run of the program.
AGAIN = {"wmerodrc": "box ok\nbox ok\ncommand 14\nquit\n", "wmeroll": "box ok\nbox ok\ncommand 13\nwait\nquit\n",
         "wplaner": "box ok\nbox ok\ncommand 13\nwait\nquit\n", "wmerockt": "box ok\nbox ok\ncommand 16\nwait\nquit\n"}
for program, script, aborted in [("wmerodrc", DRC, "Aborted ... DRC may be Incomplete"),
                                 ("wmeroll", LL % "NOSUCH", "Aborted ... TLC File may be Incomplete"),
                                 ("wplaner", PLANER, "Aborted ... Files may be Incomplete"),
                                 ("wmerockt", CKT, "Aborted ... Files may be Incomplete")]:
    folder = drawing("nosuch-" + program)
    status, log = run(program, folder, "job", script)
    said = [b.split('" "', 1)[1] for b in boxes(log)]
    expect("%s on a missing cell exits 1" % program, status == 1, "exit %s\n%s" % (status, log))
    expect("%s names the cell, then aborts" % program,
           said == ['NOSUCH is not in CELLS6.DBD"', aborted + '"'], log)
    # The set-up file keeps the name typed (the field shows "???" where the Part has it), so the next
    # run is told the same name, not "???".
    setup = crlf_lines(find_any_case(folder, SETUP_FILES[program]))
    expect("%s keeps the cell typed in its set-up file" % program, setup[1] == "NOSUCH", "\n".join(setup[:3]))
    status, log = run(program, folder, "again", AGAIN[program])
    expect("%s started again names the cell typed" % program,
           status == 1 and [b.split('" "', 1)[1] for b in boxes(log)][:1] == ['NOSUCH is not in CELLS6.DBD"'],
           "exit %s\n%s" % (status, log))

# A check file a Go cannot open: the field shows "???.DRC", the set-up file keeps the name typed.
folder = drawing("missing-check-file")
status, log = run("wmerodrc", folder, "job", DRC.replace('"NOSUCH"', '"TOP"').replace('"demo"', '"RULES"')
                  .replace("quit\n", "answer SETUP press ok\ncommand 13\nquit\n"))
setup = crlf_lines(find_any_case(folder, "Merodrc.su6"))
expect("a missing check file is told", 'box "MERODRC" "Check File is Missing"' in log, log)
expect("the field shows ???.DRC", 'item SETUP 101 "???.DRC"' in log, log)
expect("the set-up file keeps the check file typed", setup[2] == "RULES.DRC", "\n".join(setup[:3]))

# 2. Layer logic in a folder it cannot write: the file, its folder and the system's reason.
folder = drawing("read-only")
logs = os.path.join(WORK, "read-only-logs")
os.makedirs(logs)
os.chmod(logs, 0o777)
prefix = ()
if os.geteuid() == 0:
    # Permissions do not bind root: the program runs as nobody, when nobody can reach it and the folder.
    prefix = (shutil.which("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups")
    if prefix[0] and subprocess.run(list(prefix) + ["test", "-x", os.path.join(SUITE, "wmeroll"), "-a", "-r",
                                                    os.path.join(folder, "DEMO.DRC")]).returncode != 0:
        prefix = (None,)
if os.geteuid() != 0 or prefix[0]:
    for root, dirs, names in os.walk(folder):
        for n in names:
            os.chmod(os.path.join(root, n), 0o644)
    os.chmod(folder, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
    status, log = run("wmeroll", folder, "job", LL % "TOP", work=logs, prefix=prefix, HOME=logs)
    os.chmod(folder, 0o755)
    want = 'box "MEROLL" "Unable to Write %s/OUT.TLC (Permission denied)"' % folder
    expect("layer logic in a read-only folder exits 1", status == 1, "exit %s\n%s" % (status, log))
    expect("layer logic names the file it cannot write and why", boxes(log)[:1] == [want], log)
else:
    print("read-only folder: skipped, no other user to run the program as")

# 3. README's TLCin into an empty folder, then the editor on the new drawing at Fit.
TLCIN = ('answer CELL press cancel\nanswer SYSTEM press 3000 press 1015\nanswer TLCIN set 1057 "../tlc" press ok\n'
         "box ok\nbox ok\ncommand 13\nquit\n")
FIT = "wait\ncommand 22\nwait\nsnapshot fit.png\nquit\n"


def new_drawing(name, tlc_files):
    root = os.path.join(WORK, name)
    shutil.copytree(tlc_files, os.path.join(root, "tlc"))
    os.makedirs(os.path.join(root, "new"))
    return root, os.path.join(root, "new")


def drawn_colours(png):
    """The colours of the drawing area at Fit (the panel on the right and the bars left out), with the
    number of pixels of each."""
    image = Image.open(png).convert("RGB")
    w, h = image.size
    counts = {}
    for colour in image.crop((0, 30, w - 100, h - 50)).getdata():
        counts[colour] = counts.get(colour, 0) + 1
    counts.pop((0, 0, 0), None)
    return counts


root, new = new_drawing("readme", os.path.join(SOURCE, "resources", "demo"))
status, log = run("wmero", new, "tlcin", TLCIN)
expect("README TLCin exits 0", status == 0, "exit %s\n%s" % (status, log))
expect("README TLCin ends Conversion Complete", boxes(log)[-1:] == ['box "TLCIN" "Conversion Complete ... 5 Cells"'], log)
layers = [line for line in crlf_lines(find_any_case(new, "FORM.DBD")) if line.upper().startswith("LAYER=")]
expect("the new drawing names the layers of LAYERS.REF",
       [line.upper() for line in layers] == ["LAYER=NWEL 1", "LAYER=ACTV 2", "LAYER=POLY 3", "LAYER=CONT 4",
                                             "LAYER=MET1 5", "LAYER=VIA1 6", "LAYER=MET2 7", "LAYER=TEXT 8",
                                             "LAYER=PAD 9"], "\n".join(layers))
status, log = run("wmero", new, "fit", FIT, args=["TOP"])
colours = drawn_colours(os.path.join(new, "fit.png"))
expect("the new drawing opens at Fit, exit 0", status == 0, "exit %s\n%s" % (status, log))
expect("Layr offers the first named layer", "Layr=NWEL" in log, log)
expect("every layer of the new drawing is drawn: 6 colours or more, thousands of pixels",
       len(colours) >= 6 and sum(colours.values()) > 5000, repr(sorted(colours.items(), key=lambda c: -c[1])[:12]))

# 4. TLC files written at 1000 units/um, without LAYERS.REF, into an empty folder; the cell opened in
# the same session and the editor quitting, which saves the settings whole.
thousand = os.path.join(WORK, "tlc-1000")
shutil.copytree(os.path.join(SOURCE, "resources", "demo"), thousand)
os.remove(os.path.join(thousand, "LAYERS.REF"))
for name in os.listdir(thousand):
    if name.upper().endswith(".TLC"):
        path = os.path.join(thousand, name)
        lines = open(path, newline="").read().split("\r\n")
        lines[lines.index("=H") + 4] = "1000"
        open(path, "w", newline="").write("\r\n".join(lines))
root, new = new_drawing("scale-1000", thousand)
status, log = run("wmero", new, "tlcin", TLCIN.replace("quit\n", 'answer CELL set 1001 "top" press ok\ncommand 15\n'
                                                                 "wait\ncommand 22\nwait\nsnapshot fit.png\nquit\n"))
expect("TLCin of 1000 units/um cells exits 0", status == 0, "exit %s\n%s" % (status, log))
expect("no Different Scales! box", not any("Different Scales" in b for b in boxes(log)), log)
expect("TLCin of 1000 units/um cells completes", 'box "TLCIN" "Conversion Complete ... 5 Cells"' in boxes(log), log)
consts = crlf_lines(find_any_case(new, "CONSTS6.DBD"))
expect("the drawing keeps 1000 units/um after the editor saved", consts[1:3] == ["1000", "um"], "\n".join(consts[:3]))
layers = [line for line in crlf_lines(find_any_case(new, "FORM.DBD")) if line.upper().startswith("LAYER=")]
expect("every used layer has a row", layers == ["LAYER=L%d %d" % (n, n) for n in range(1, 10)], "\n".join(layers))
colours = drawn_colours(os.path.join(new, "fit.png"))
expect("the cell opened after TLCin is drawn on all its layers", len(colours) >= 6,
       repr(sorted(colours.items(), key=lambda c: -c[1])[:12]))
# A later TLCin at another scale into this drawing, which now holds cells, is told as ever.
shutil.copytree(os.path.join(SOURCE, "resources", "demo"), os.path.join(root, "tlc-20"))
status, log = run("wmero", new, "again", TLCIN.replace("../tlc", "../tlc-20")
                  .replace("box ok\nbox ok\n", "box ok\n" + "box ok\n" * 5 + "box ok\n"))
expect("TLCin at 20 units/um into it shows Different Scales! for each cell",
       sum("Different Scales!  TLC=20/um Internal=1000/um" in b for b in boxes(log)) == 5, log)

# 5. TLCin from a folder that is not there: told first, no question.
root, new = new_drawing("missing-source", os.path.join(SOURCE, "resources", "demo"))
status, log = run("wmero", new, "tlcin", TLCIN.replace("../tlc", "../nowhere"))
expect("TLCin from a missing folder exits 1", status == 1, "exit %s\n%s" % (status, log))
expect("TLCin from a missing folder says so before any question",
       boxes(log) == ['box "TLCIN" "Source Folder ../nowhere\\ is Missing"',
                      'box "TLCIN" "Some Error Occurred ... Conversion may be Incorrect"'], log)

# 6. TLCout cancelled at its question leaves no folder; README's TLCout then runs as written.
folder = drawing("tlcout", scale_lines=False)
TLCOUT = ('answer CELL press cancel\nanswer SYSTEM press 3001 press 1015\nanswer TLCOUT set 1055 "TLC" press ok\n'
          "%scommand 13\nquit\n")
status, log = run("wmero", folder, "cancel", TLCOUT % "box cancel\n")
expect("TLCout cancelled exits 0", status == 0, "exit %s\n%s" % (status, log))
expect("TLCout cancelled leaves no folder", not os.path.exists(os.path.join(folder, "TLC")), log)
status, log = run("wmero", folder, "out", TLCOUT % "box ok\nbox ok\n")
expect("README TLCout after a cancel runs as written",
       status == 0 and boxes(log)[-1:] == ['box "TLCOUT" "Conversion Complete ... 5 Cells"'], "exit %s\n%s" % (status, log))

# 7. The main window's close box, pressed while the program's dialog waits: every program ends at once,
# with status 0, without meeting that dialog again.
folder = drawing("closed")
for program, template, command, args in [
        ("wmero", "CELL", None, ()), ("setup", "README", None, ()), ("whpv", "LISTER", None, ("MERO60.HPV",)),
        ("wglyphmk", "TFFDLG", None, ()), ("wstrmexp", "SETUP", 12, ()), ("wstrmimp", "SETUP", 12, ()),
        ("wcalexp", "SETUP", 12, ()), ("wcalimp", "SETUP", 12, ()), ("wxchexp", "SETUP", 12, ()),
        ("wxchimp", "SETUP", 13, ()), ("wmerodrc", "SETUP", 13, ()), ("wmeroll", "SETUP", 12, ()),
        ("wmerockt", "SETUP1", 13, ()), ("wplaner", "SETUP", 12, ()), ("wmerouue", "SETUP", 11, ())]:
    script = ("box ok\n" if program == "setup" else "") + "answer %s close main\n" % template
    script += ("command %d\n" % command if command else "") + "command 10\nwait\nquit\n"
    # The editor makes its own settings file; the installer is told there are no menu items to make.
    where = drawing("closed-editor", scale_lines=False) if program == "wmero" else folder
    status, log = run(program, where, "closed-" + program, script, args=args, XDG_DATA_HOME=os.path.join(WORK, "none"))
    expect("%s ends with status 0 when its main window is closed under %s" % (program, template),
           status == 0 and log.splitlines().count("dialog " + template) == 1 and "unanswered" not in log,
           "exit %s\n%s" % (status, log[-2000:]))

# 8. `wmero NOSUCH`: the Cell dialog holds the name typed and says the drawing lacks it; Esc at
# "Creating New Cell" is told as the user's own step, not as an error; OK then makes the cell.
folder = drawing("nosuch-editor", scale_lines=False)
status, log = run("wmero", folder, "esc", "answer CELL press ok\nanswer NEWCELL key Esc\nbox ok\n"
                  "answer CELL press cancel\nwait\nquit\n", args=["nosuch"])
expect("the Cell dialog holds the cell typed and says why it asks",
       'item CELL 1001 "NOSUCH"' in log and 'item CELL 1002 "NOSUCH is not in CELLS6.DBD"' in log, log)
expect("Esc at Creating New Cell is no box captioned Error", boxes(log) == ['box "MERO" "New Cell Aborted"'], log)
expect("the Cell dialog asks again, without the note", log.count("dialog CELL") == 2 and log.count("item CELL 1002") == 1,
       log)
status, log = run("wmero", folder, "make", "answer CELL press ok\nanswer NEWCELL press ok\nwait\nquit\n",
                  args=["NOSUCH"])
expect("OK on the name shown makes the cell", status == 0 and "Cell: NOSUCH" in log, "exit %s\n%s" % (status, log))
status, log = run("wmero", folder, "none", "answer CELL press cancel\nwait\nquit\n")
expect("without a name the Cell dialog opens empty as ever", "item CELL 1001" not in log and "item CELL 1002" not in log,
       log)

# 9. A file that is not of the program's kind is named and told so, under the name typed (a text file
# given to the DXF importer stays NOTES.TXT, not a missing NOTES.DXF).
kinds = os.path.join(WORK, "kinds")
os.makedirs(os.path.join(kinds, "tlc"))
NOTE = "notes: the chip has 3 layers and 2 pads, see the drawing\n"
for name in ("notes.txt", "CHIP.CIF", "TOP.TLC", "CHAR.TLC"):
    with open(os.path.join(kinds, name), "w") as f:
        f.write(NOTE)
shutil.copytree(os.path.join(SOURCE, "resources", "demo"), os.path.join(kinds, "tlc"), dirs_exist_ok=True)
with open(os.path.join(kinds, "tlc", "CONTACT.TLC"), "w") as f:
    f.write(NOTE)
os.makedirs(os.path.join(kinds, "out"))
os.makedirs(os.path.join(kinds, "new"))
for program, script, told in [
        ("wxchimp", 'answer SETUP set 100 "notes.txt" set 101 "out/TOP.TLC" press ok\ncommand 13\nbox ok\ncommand 12\n'
                    "wait\nquit\n", "NOTES.TXT is not a DXF Drawing ... Can't Continue"),
        ("wcalimp", 'answer SETUP set 100 "chip.cif" set 102 "" set 103 "out" press ok\ncommand 12\nbox ok\nbox ok\n'
                    "command 13\nwait\nquit\n", "CHIP.CIF is not a CIF File ... Can't Continue"),
        ("wstrmimp", 'answer SETUP set 100 "notes.txt" set 101 "out" press ok\ncommand 12\nbox ok\nbox ok\n'
                     "command 15\nwait\nquit\n", "NOTES.TXT is not a GDSII Stream ... Can't Continue"),
        ("wstrmexp", 'answer SETUP set 100 "TOP.TLC" set 101 "OUT.GDS" press ok\ncommand 12\nbox ok\nbox ok\n'
                     "command 14\nwait\nquit\n", "TOP.TLC is not a TLC File ... Can't Continue"),
        ("wcalexp", 'answer SETUP set 100 "TOP.TLC" set 102 "OUT.CIF" press ok\ncommand 12\nbox ok\nbox ok\n'
                    "command 13\nwait\nquit\n", "TOP.TLC is not a TLC File ... Can't Continue"),
        ("wxchexp", 'answer SETUP set 100 "TOP.TLC" set 101 "OUT.DXF" press ok\ncommand 12\nbox ok\nbox ok\n'
                    "command 13\nwait\nquit\n", "TOP.TLC is not a TLC File ... Can't Continue"),
        ("wglyphmk", 'box ok\nanswer TFFDLG set 1000 "NEW.DBD" set 1001 "char.tlc" set 1005 "A" press ok\nbox ok\n'
                     "answer TFFDLG press 1003\n", "CHAR.TLC is not a TLC File ... Can't Continue")]:
    status, log = run(program, kinds, "kind-" + program, script)
    told_boxes = [b for b in boxes(log) if b.endswith(' "%s"' % told)]
    expect("%s names a file of another kind and says so" % program,
           status == 1 and told_boxes and "is Missing ... Can't Continue" not in log and "Completed" not in log,
           "exit %s\n%s" % (status, log))
expect("the DXF file's name stays as typed", crlf_lines(find_any_case(kinds, "Xchimp.su6"))[1] == "NOTES.TXT",
       "\n".join(crlf_lines(find_any_case(kinds, "Xchimp.su6"))[:3]))
expect("no LAYERS dialog for a file with no layers",
       "dialog LAYERS" not in open(os.path.join(kinds, "kind-wxchimp.log")).read())
status, log = run("wmero", os.path.join(kinds, "new"), "kind-tlcin", TLCIN.replace("box ok\nbox ok\n", "box ok\n" * 4))
expect("TLCin names a cell file of another kind and says so",
       'box "TLCIN" "CONTACT.TLC is not a TLC File"' in log and "CONTACT.TLC is Empty" not in log, log)

# 10. The reports and outputs are written under the names the programs show (the SETUP fields, the
# READER's file, the pages): MEROCKT.RPT, not Merockt.rpt.
folder = drawing("names")
for program, script in [("wmeroll", LL % "TOP"), ("wmerockt", CKT.replace('"NOSUCH"', '"TOP"')),
                        ("wmerodrc", DRC.replace('"NOSUCH"', '"TOP"').replace("box ok\nbox ok\n", "box ok\n"))]:
    status, log = run(program, folder, "names-" + program, script)
    expect("%s on TOP runs" % program, status == 0, "exit %s\n%s" % (status, log))
written = set(os.listdir(folder))
for name in ("MEROLL.RPT", "OUT.TLC", "MEROCKT.RPT", "TOP.NOD", "TOP.CIR", "DIAGFILE.TXT", "MERODRC.RPT"):
    expect("%s written under the name shown" % name, name in written and
           not any(n.upper() == name and n != name for n in written), sorted(written))

checks.finish("first hour PASSED")
