"""What a newcomer asks of the installed help, answered there and true of the programs: the checker's
resolution when a check file gives none, "Map Not Copied", the example check files beside the
programs, the progress display's legend, the extractor's Trace rows; and the help viewer's printed
manual and topics, whose words a PDF file carries.

usage: newcomer_e2e.py SUITE_FOLDER DEMO_FOLDER SOURCE_TREE WORK_FOLDER
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from scripted_program import Checks, quoted, run_program, write_crlf  # noqa: E402

SUITE, DEMO, SOURCE, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
checks = Checks()
expect = checks.expect


def help_topics(name):
    """{"Main/Secondary": text} of an installed help file, read as the viewer reads it."""
    data = open(os.path.join(SUITE, name), "rb").read()
    assert data.startswith(b"\xF0\xF0"), name
    topics, main, secondary = {}, None, None
    for line in data.decode("latin-1").split("\r\n")[1:]:
        if line and line[0] != " ":
            main, secondary = line, None
        elif len(line) > 2 and line[0] == " " and line[1] != " ":
            secondary = line[1:]
            topics[main + "/" + secondary] = ""
        elif secondary:
            topics[main + "/" + secondary] += line.strip() + "\n"
    # one text a topic, its line breaks as blanks: a phrase may run over two lines
    return {k: re.sub(r"\s+", " ", v) for k, v in topics.items()}


def drawing(name):
    """A copy of the demo drawing, as the Tutor is installed, with its settings file."""
    folder = os.path.join(WORK, name)
    shutil.copytree(DEMO, folder)
    write_crlf(os.path.join(folder, "CONSTS6.DBD"), "6.05\n20\num\n")
    return folder


def checker(folder, name, check_file, finish, extra="", boxes=1):
    """wmerodrc's Go in FOLDER over TOP's whole outline with CHECK_FILE, checks 1 to FINISH."""
    script = ('answer SETUP set 100 "TOP" set 101 %s set 103 "%d" %s press 119 press ok\ncommand 13\n%s'
              "command 14\nquit\n" % (quoted(check_file), finish, extra, "box ok\n" * boxes))
    return run_program(os.path.join(SUITE, "wmerodrc"), folder, name, script, MERO_NOW="2024-03-07 13:05:59")


def report(folder, name="MERODRC.RPT"):
    path = os.path.join(folder, name)
    return open(path, newline="").read().replace("\r\n", "\n") if os.path.exists(path) else ""


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
DRC = help_topics("MERODRC.HPV")
CKT = help_topics("MEROCKT.HPV")

# The help answers each question where a newcomer looks for it.
ANSWERS = [
    (DRC, "Setup/Sizes", ["gives no RESOLUTION runs at one database unit", "0.05 um in a drawing of 20 units a um",
                          "no DISTANCE measures a distance of 0"]),
    (DRC, "Check Files/Header Lines", ["first check without them runs at one database unit"]),
    (DRC, "Check Files/Report", ['"Map Not Copied"', "SCPY copies only a map that a DSP, DSPR or DSPS of the same "
                                 "area showed", "File Limit"]),
    (DRC, "Operators/Showing and Saving", ['no DSP before it, nothing ("Map Not Copied")']),
    (DRC, "Check Files/Example Files", ["DEMO.DRC", "SKY130.DRC", "beside the programs",
                                        "drawing folder's own file comes first"]),
    (DRC, "Running/Progress Display", ["red: the scan area being checked now", "Red is not a flag",
                                       "legend"]),
    (DRC, "Running/Flags", ['"Completed ... N Total Flags"', "MERODRC.lyrdb"]),
    (DRC, "Setup/Options", ["Enable SCPY lets checks save maps to files (on at first)", "(10 at first)"]),
    (CKT, "Trace Rows/Conductor Rows", ["separated by commas or blanks: 7, or 2,3, or 2 3", "from the top"]),
    (CKT, "Trace Rows/Contact Rows", ["Contact row In lies between conductor rows Cn and Cn+1"]),
    (CKT, "Trace Rows/Places Pair", ["first layer of Cn joins through In only the first layer of Cn+1",
                                     "C2 5,5", "never poly"]),
    (CKT, "Trace Rows/Capacitance", ["pF per square user unit"]),
    (CKT, "Setup/Checks", ['("Cell ... is Floating")', "Virtual (off)"]),
]
for topics, topic, phrases in ANSWERS:
    text = topics.get(topic, "")
    for phrase in phrases:
        expect("%s says %r" % (topic, phrase), phrase in text, text or sorted(topics))

# Each of those topics opens in the viewer by its name, as a program's F1 or a user's command line
# names it.
for name, topics in (("MERODRC.HPV", DRC), ("MEROCKT.HPV", CKT)):
    for topic in sorted({t for d, t, _ in ANSWERS if d is topics}):
        status, log = run_program(os.path.join(SUITE, "whpv"), WORK, "topic", "answer HELPER press 1\n",
                                  args=["C:\\MERO6\\" + name, topic])
        expect("whpv opens %s %s" % (name, topic), status == 0 and "dialog HELPER" in log and "box " not in log, log)

# The example check files stand beside the programs, as shipped.
for name in ("DEMO.DRC", "SKY130.DRC"):
    installed = os.path.join(SUITE, name)
    expect(name + " beside the programs", os.path.isfile(installed) and
           filecmp.cmp(installed, os.path.join(SOURCE, "drc", "examples", name), shallow=False))

# "DEMO" finds the example beside the programs in a drawing folder that has none; the run shows the
# legend, the picture's colours named, and ends as the help says.
tutor = drawing("tutor")
status, log = checker(tutor, "example", "demo", 4)
rpt = report(tutor)
expect("the example ran", status == 0 and re.search(r'box "MERODRC" "Completed \.\.\. \d+ Total Flags"', log) and
       "Check 1: Poly width at least 1.5 um" in rpt and "Check 4: Contacts inside active by 0.25 um" in rpt, log)
for line in ('item DISPLAY 504 "Scan Window"', 'item DISPLAY 505 "Area being Checked"',
             'item DISPLAY 506 "Flagged Areas are Listed in MERODRC.RPT"'):
    expect("legend: " + line, line in log.splitlines(), log)
expect("legend shown before the first area", log.find("item DISPLAY 504") < log.find("item DISPLAY 501"), log)
# The drawing folder's own file of that name comes first; the legend names the report set.
write_crlf(os.path.join(tutor, "demo.drc"), "TITLE=Own check\nRESOLUTION=0.5\nDISTANCE=1\nOPERATORS={\n  MAP,5\n"
           "  PUSH,5\n  GAGR\n  TESTR\n}\n")
status, log = checker(tutor, "own", "demo", 1, 'set 118 "MY.RPT"')
expect("the folder's own check file", status == 0 and "Check 1: Own check" in report(tutor, "MY.RPT") and
       'item DISPLAY 506 "Flagged Areas are Listed in MY.RPT"' in log, log)
# A bare name found nowhere is told missing under the name the user gave.
status, log = checker(tutor, "none", "nosuch", 1, boxes=2)
expect("a missing check file", status == 1 and 'box "MERODRC" "Check File is Missing"' in log, log)

# A check file without RESOLUTION runs at one database unit, the 0.05 um the help names; SCPY saves a
# map only where a DSP showed one, else the report says "Map Not Copied".
folder = drawing("defaults")
write_crlf(os.path.join(folder, "PLAIN.DRC"),
           "TITLE=No resolution, no display\nDISTANCE=2\nOPERATORS={\n  MAP,5\n  PUSH,5\n  GAGR\n  TESTR\n  SCPY\n}\n"
           "TITLE=Shown then copied\nOPERATORS={\n  MAP,5\n  PUSH,5\n  GAGR\n  TESTR\n  DSPR,R\n  SCPY\n}\n")
status, log = checker(folder, "plain", "plain", 2)
rpt = report(folder)
first, second = rpt.split("Check 2:")[0], "Check 2:" + rpt.split("Check 2:")[-1]
size = re.search(r"Resolution= ([0-9.]+)um", first)
expect("no RESOLUTION: one database unit", status == 0 and size and size.group(1) == "0.05" and
       ("%s um in a drawing of 20 units a um" % size.group(1)) in DRC["Setup/Sizes"], rpt)
expect("no DSP: every flagged area's map not copied", "Area= " in first and
       all(line.endswith("Map= Map Not Copied") for line in first.splitlines() if line.startswith("Area= ")), first)
expect("the second check keeps the first's resolution", "Resolution= 0.05um  Distance= 2um" in second, second)
copied = re.findall(r"Map= (\S+\.PCX)", second)
expect("a DSP before SCPY: its map saved and named", copied and
       all(os.path.isfile(os.path.join(folder, name)) for name in copied), second)

# The Trace rows as the help tells them: metal over a row of active and poly joins poly only when it
# stands in its row once for each of them. OUT names the metal; contacts join it to both. (A cell is
# traced when it places a cell: TOP places DEV, on a layer no row names.)
tlc = os.path.join(WORK, "trace-tlc")
os.makedirs(tlc)
shapes = [(5, 0, 0, 2000, 200), (4, 40, 40, 60, 60), (3, 0, 0, 100, 100), (4, 1840, 40, 1860, 60),
          (2, 1800, 0, 1900, 100)]
head = ["6.05", "6.05", "20", "um", "01/01/26", "12:00:00"]
top = ["=H", "TOP"] + head + ["2 0 0 1 0", "%d 1 2 1" % len(shapes), "=C", "DEV", "0 3000 3000 0"]
for b in shapes:
    top += ["=B", "%d %d %d %d %d" % b]
top += ["=T", "60 20 1 0", "1000 100", "OUT"]
write_crlf(os.path.join(tlc, "TOP.TLC"), "\n".join(top) + "\n")
write_crlf(os.path.join(tlc, "DEV.TLC"), "\n".join(["=H", "DEV"] + head + ["1 0 0 1 0", "1 0 0 0", "=B",
                                                                          "9 0 0 10 10"]) + "\n")
write_crlf(os.path.join(tlc, "CELLS.REF"), "2\nDEV\n1 0 0 1 0 1 0 0 0\nTOP\n2 0 0 1 0 %d 1 2 1\n\n" % len(shapes))
traced = os.path.join(WORK, "trace")
os.makedirs(traced)
status, log = run_program(os.path.join(SUITE, "wmero"), traced, "tlcin",
                          'answer CELL press cancel\nanswer SYSTEM press 3000 press 1015\n'
                          'answer TLCIN set 1057 "../trace-tlc" press ok\nbox ok\nbox ok\ncommand 13\nquit\n')
expect("the trace drawing made", status == 0 and "Conversion Complete ... 2 Cells" in log, log)
for metal, joined in (("5", False), ("5,5", True), ("5 5", True)):
    status, log = run_program(os.path.join(SUITE, "wmerockt"), traced, "trace",
                              'answer SETUP1 set 100 "TOP" check 110 0 check 112 1 press ok\n'
                              'answer TRACE set 300 %s set 301 "2,3" set 310 "4" check 320 0 press ok\n'
                              "command 13\nwait\ncommand 14\nwait\nbox ok\ncommand 16\nwait\nquit\n" % quoted(metal))
    rpt = open(os.path.join(traced, "MEROCKT.RPT"), newline="").read() if os.path.exists(
        os.path.join(traced, "MEROCKT.RPT")) else ""
    shorted = "Shorted" in rpt or "Virtual Node" in rpt
    expect("metal row %r over 2,3: poly %s" % (metal, "joined" if joined else "apart"),
           status == 0 and shorted != joined and ("Completed ... 0 Errors" in rpt) == joined, rpt + log)

# The printed manual: its words are in the PDF file, over pictures that look as they did.
manual = os.path.join(WORK, "manual")
os.makedirs(manual)
status, log = run_program(os.path.join(SUITE, "whpv"), manual, "manual",
                          "answer LISTER press cancel\nanswer PRINTDLG press 3\nanswer PRINTDLG press 1\nbox ok\n"
                          "command 13\nwait\nquit\n", args=["C:\\MERO6\\MERODRC.HPV"],
                          MERO_PRINTER="file:manual.pdf")
pdf = os.path.join(manual, "manual.pdf")
pages = int(re.search(r"(\d+) Pages will be Printed", log).group(1)) if "Pages will be Printed" in log else 0
text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
flat = re.sub(r"\s+", " ", text)
expect("manual printed", status == 0 and pages > 5, log)
for words in ["MERO HELP MANUAL", "Derived from: MERODRC.HPV", "Check Files/Example Files",
              "SCPY copies only a map that a DSP, DSPR or DSPS of the same area showed",
              "0.05 um in a drawing of 20 units a um", "Page %d" % (pages - 1)]:
    expect("pdftotext finds %r" % words, words in flat, text[:3000])
expect("every page has its words", text.count("\f") >= pages and all(p.strip() for p in text.split("\f")[:pages]),
       text[:2000])


def page_png(path, page, dpi):
    base = os.path.join(WORK, "page")
    subprocess.run(["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), "-png", path, base], check=True)
    made = [f for f in os.listdir(WORK) if f.startswith("page") and f.endswith(".png")][0]
    os.replace(os.path.join(WORK, made), os.path.join(WORK, "page-rendered.png"))
    return os.path.join(WORK, "page-rendered.png")


from PIL import Image, ImageFilter  # noqa: E402

# The words add no ink: page 2 rendered at the file's own 300 dpi is its picture, pixel for pixel.
subprocess.run(["pdfimages", "-f", "2", "-l", "2", "-png", pdf, os.path.join(WORK, "img")], check=True)
picture = Image.open(os.path.join(WORK, "img-000.png")).convert("L")
rendered = Image.open(page_png(pdf, 2, 300)).convert("L")
# (the page in points rounds up to a pixel more than the picture)
size_ok = 0 <= rendered.size[0] - picture.size[0] <= 1 and 0 <= rendered.size[1] - picture.size[1] <= 1
rendered = rendered.crop((0, 0) + picture.size)


def ink_apart(a, b):
    """Dark pixels of A with no dark pixel of B within one pixel (rendering may shift an edge by one)."""
    near = b.filter(ImageFilter.MinFilter(3))
    return sum(1 for p, q in zip(a.getdata(), near.getdata()) if p < 128 <= q)


apart = (ink_apart(rendered, picture), ink_apart(picture, rendered))
expect("the page looks as its picture", size_ok and apart == (0, 0), (picture.size, rendered.size, apart))
# And each word lies over its ink: the box pdftotext gives it holds dark pixels of the picture.
boxes = subprocess.run(["pdftotext", "-f", "2", "-l", "2", "-bbox", pdf, "-"], capture_output=True,
                       text=True).stdout
words = re.findall(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]+)<', boxes)
expect("page 2 has words", len(words) > 50, boxes[:1000])
scale = 300 / 72
missed = []
for x0, y0, x1, y1, word in words:
    area = picture.crop(tuple(int(float(v) * scale) for v in (x0, y0, x1, y1)))
    if area.size[0] == 0 or min(area.getdata()) > 128:
        missed.append(word)
expect("every word over its ink", not missed, missed[:20])

# A printed topic carries its words as well.
status, log = run_program(os.path.join(SUITE, "whpv"), manual, "topic-print",
                          "answer HELPER press 302\nanswer PRINTDLG press 1\nwait\nquit\n",
                          args=["C:\\MERO6\\MEROCKT.HPV", "Trace Rows/Places Pair"], MERO_PRINTER="file:topic.pdf")
topic = re.sub(r"\s+", " ", subprocess.run(["pdftotext", "-layout", os.path.join(manual, "topic.pdf"), "-"],
                                           capture_output=True, text=True).stdout)
expect("the printed topic's words", status == 0 and "Trace Rows/Places Pair" in topic and "C3 2,3" in topic and
       "Page 1" in topic, topic)

checks.finish("PASSED: the help answers a newcomer's questions, and its printed words can be found")
