"""Every dialog template as the programs load it: no text shows an escape as typed ("\\n" where a line
break was meant), and a label without word wrap is tall enough for its lines, so nothing a template
says is lost on screen. Dialogs whose status lines stay empty until a command runs begin with their
buttons, not with an empty band.

usage: templates_e2e.py TEMPLATE_FOLDER
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from scripted_program import Checks  # noqa: E402

FOLDER = sys.argv[1]
checks = Checks()
expect = checks.expect
# What a C or Python string would have turned into another character. "Path\Name" is a text of
# its own (the backslash of a path), so a backslash before anything else is not counted.
ESCAPE = re.compile(r'\\[ntr0"\\]|\\x[0-9a-fA-F]{2}')
# The lowest line a label's text takes on screen (13-pixel face and its leading).
LINE_PIXELS = 15


def labels(root):
    """(name, text, height, word wrap) of every label of a template."""
    for widget in root.iter("widget"):
        if widget.get("class") != "QLabel":
            continue
        props = {p.get("name"): p for p in widget.findall("property")}
        text = props.get("text")
        if text is None or text.find("string") is None:
            continue
        rect = props.get("geometry")
        height = int(rect.find("rect/height").text) if rect is not None else None
        wrap = props.get("wordWrap") is not None and props["wordWrap"].find("bool").text == "true"
        yield widget.get("name"), text.find("string").text or "", height, wrap


count = 0
for folder, _, names in sorted(os.walk(FOLDER)):
    for name in sorted(names):
        if not name.endswith(".ui"):
            continue
        count += 1
        path = os.path.join(folder, name)
        where = os.path.relpath(path, FOLDER)
        root = ElementTree.parse(path).getroot()
        for string in root.iter("string"):
            text = string.text or ""
            expect("%s: no escape shown as typed" % where, not ESCAPE.search(text), repr(text))
        for label, text, height, wrap in labels(root):
            lines = text.count("\n") + 1
            if height is not None and not wrap:
                expect("%s: label %s holds its %d lines" % (where, label, lines), lines * LINE_PIXELS <= height,
                       "height %d: %r" % (height, text))
expect("templates were found", count > 50, "%d in %s" % (count, FOLDER))

# Status lines that only a command fills (System Mode's stage and result) stand below the buttons.
for where in ["wmero/SYSTEM.ui"]:
    dialog = ElementTree.parse(os.path.join(FOLDER, where)).getroot().find("widget")
    placed = []
    for widget in dialog.findall("widget"):
        rect = widget.find("property[@name='geometry']/rect")
        text = widget.find("property[@name='text']/string")
        placed.append((int(rect.find("y").text), widget.get("class"), (text.text or "") if text is not None else ""))
    first_button = min(y for y, kind, _ in placed if kind == "QPushButton")
    empty_above = [y for y, kind, text in placed if kind == "QLabel" and not text and y < first_button]
    expect("%s begins with its buttons" % where, first_button <= 20 and not empty_above,
           "first button at %d, empty labels at %s" % (first_button, empty_above))
checks.finish("%d templates checked" % count)
