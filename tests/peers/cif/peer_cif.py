"""Peer checks of the CIF converters against klayout and gdspy.

usage: peer_cif.py CASE WORK_FOLDER SUITE_FOLDER

CASE export:  the TLC fixture of cif_fixture.py goes through wcalexp; klayout reads the CIF, and its
              layout is compared with the same layout built by gdspy.
CASE klayout: a layout that klayout writes as CIF goes through wcalimp into TLC and through wstrmexp
              into GDSII; klayout compares that with the same layout as it writes it in GDSII.
CASE constructs: the CIF texts of CONSTRUCTS, and a file klayout writes, each through wcalimp into TLC
              and back through wcalexp; klayout compares the top cells flattened, as it reads the
              construct (or the form the construct should come in as) and the file that came back:
              equal, or every layer that differs is one the import report names a cause for, and a
              run that changed or left out anything ends "Some Error Occurred".
The programs run headless from scripts, with the GDSII converters' peer helpers and comparison.
Exit status 0 when every check passes.
"""
import importlib.util
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
_spec = importlib.util.spec_from_file_location("peer_gds", os.path.join(HERE, "..", "gds", "peer_gds.py"))
peer = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(peer)

UPRIGHT_TEXTS = "94 <text> <x> <y>"  # the form klayout reads: no layer name after the point


class Args:
    def __init__(self, programs):
        self.programs = programs
        self.batch = None


def layer_map(pairs):
    return ",".join("%s:%d" % (name, number) for number, name in pairs)


def check_export(conv, work):
    sys.path.insert(0, HERE)
    import cif_fixture
    tlc, layers = os.path.join(work, "tlc"), os.path.join(work, "layers.lyr")
    expected = os.path.join(work, "expected.gds")
    if peer.run([PYTHON, os.path.join(HERE, "cif_fixture.py"), tlc, layers, expected]).returncode != 0:
        sys.exit("fixture not made")
    conv.run_program("wcalexp", {0: os.path.join(tlc, "TOP.TLC"), 1: layers, 2: os.path.join(work, "out.cif"),
                                 6: "N", 8: "N", 9: UPRIGHT_TEXTS}, {5, 6, 7, 8}, 13)
    read = os.path.join(work, "read.gds")
    if peer.klayout(os.path.join(HERE, "cif_to_gds.py"), cif=peer.find(work, "out.cif"), gds=read,
                    layers=layer_map(cif_fixture.CIF_LAYERS)) != 0:
        sys.exit("klayout could not read the CIF file")
    if peer.klayout("compare.py", a=expected, b=read, top="TOP") != 0:
        sys.exit("the exported layout differs from gdspy's")


def check_klayout(conv, work):
    cif, gds = os.path.join(work, "in.cif"), os.path.join(work, "in.gds")
    if peer.klayout(os.path.join(HERE, "klayout_cif_library.py"), cif=cif, gds=gds) != 0:
        sys.exit("klayout layout not made")
    layers = os.path.join(work, "layers.lyr")
    with open(layers, "w") as f:
        for number, name in [(1, "CM1"), (2, "CPG"), (3, "CAA"), (4, "CMF"), (6, "CWN"), (7, "CVA"), (64, "TXT")]:
            f.write("(LAYER %d CIF=%s);\n" % (number, name))
    tlc = os.path.join(work, "tlc")
    os.makedirs(tlc)
    # Each symbol's own scale (1000 units per um in klayout's file); open polygons closed; texts with
    # klayout's height after the point.
    conv.run_program("wcalimp", {0: cif, 2: layers, 3: tlc, 4: "", 6: "Y", 9: UPRIGHT_TEXTS}, {6, 7, 8}, 13)
    back = os.path.join(work, "back.gds")
    conv.run_program("wstrmexp", {0: peer.find(tlc, "KTOP.TLC"), 1: back, 13: "N", 14: "N"},
                     {10, 11, 12, 13, 14}, 14)
    # Round wire ends (layer 7) come back square: the difference may only lie at the path ends.
    if peer.klayout("compare.py", a=gds, b=peer.find(work, "back.gds"), top="KTOP", loose_layers="7") != 0:
        sys.exit("the layout that came back differs from klayout's")


CONSTRUCT_LAYERS = [(1, "ABCN1"), (2, "ABCN2"), (3, "M1"), (4, "M2"), (5, "METAL1"), (6, "METAL2"), (7, "METAL3"),
                    (8, "METAL4"), (9, "METAL5")]

# Each construct: its CIF text; the form it should come in as, where that differs (what klayout
# would read had the changes been made in the file); the layers that may differ; the report lines;
# and whether the run must end "Some Error Occurred".
CONSTRUCTS = {
    "left_out": dict(
        cif="DS 1 2 2;\n9 TOP;\nL M1;\nB 100 100 50,50;\nW 10 5 5;\nB 1 2 3;\nP 0 0 100 0 100 100 0;\nDF;\nC 1;\nE\n",
        expected="DS 1 2 2;\n9 TOP;\nL M1;\nB 100 100 50,50;\nP 0 0 100 0 100 100;\nDF;\nC 1;\nE\n",
        told=["Wire of 1 Point Skipped", "Box Command with 3 Numbers Skipped",
              "Polygon with an Odd Number of Coordinates ... Last Number Left out",
              "Some Error Occurred ... 2 Commands not Converted ... 1 Commands Changed ... Conversion may be "
              "Incorrect"], changed=True),
    "whole_names": dict(
        cif="DS 1 2 2; 9 TOP; L ABCN1; B 10 10 5,5; L ABCN2; B 10 10 25,5; DF; C 1; E\n"),
    "prefix_names": dict(
        cif="DS 1 2 2;\n9 TOP;\nL METAL1;\nB 100 100 50,50;\nL METAL3;\nB 100 100 250,50;\nL METAL6;\n"
            "B 10 10 500 500;\nDF;\nC 1;\nE\n",
        expected="DS 1 2 2;\n9 TOP;\nL METAL1;\nB 100 100 50,50;\nL METAL3;\nB 100 100 250,50;\nL METAL1;\n"
                 "B 10 10 500 500;\nDF;\nC 1;\nE\n",
        told=["CIF Layer METAL6 Taken as METAL1 (Layer 5) by its First 4 Characters",
              "Some Error Occurred ... 1 Commands Changed ... Conversion may be Incorrect"], changed=True),
    "labels": dict(
        cif="DS 1 2 2;\n9 TOP;\nL M1; B 100 100 50,50; L M2; B 100 100 250,50; 94 VDD 250,50 0.1;\nDF;\nC 1;\nE\n"),
    "quoted": dict(
        cif="DS 1 2 2;\n9 TOP;\nL M1;\nB 100 100 50,50;\n94 'Hello world' 50,50 0.1;\n94 'a;b \\'c\\'' 10,10;\n"
            "L M2;\n94 plain 20,20;\nDF;\nC 1;\nE\n"),
    "beyond": dict(
        cif="DS 1 2 2;\n9 TOP;\nL M1;\nP 0 0 100000000 0 100000000 100000000 0 100000000;\nL M2;\nB 100 100 50,50;\n"
            "DF;\nC 1;\nE\n",
        layers={3},
        told=["Polygon in TOP beyond the TLC Range ... Held at the Limit",
              "Coordinates beyond the TLC Range ... 5 MERO Units per um would Fit",
              "Some Error Occurred ... 1 Commands Changed ... Conversion may be Incorrect"], changed=True),
    "klayout": dict(script="klayout_constructs.py"),
}


def check_construct(conv, work, name, c):
    folder = os.path.join(work, name)
    tlc = os.path.join(folder, "tlc")
    os.makedirs(tlc)
    cif, expected = os.path.join(folder, "in.cif"), os.path.join(folder, "expected.cif")
    if "script" in c:
        if peer.klayout(os.path.join(HERE, c["script"]), cif=cif) != 0:
            return ["%s: klayout did not write the file" % name]
        shutil.copy(cif, expected)
    else:
        with open(cif, "w") as f:
            f.write(c["cif"])
        with open(expected, "w") as f:
            f.write(c.get("expected", c["cif"]))
    layers = os.path.join(folder, "layers.lyr")
    with open(layers, "w") as f:
        f.write("".join('(LAYER %d CIF="%s");\n' % pair for pair in CONSTRUCT_LAYERS))
    # Each symbol's own scale; the default template, whose layer name klayout's height may fill.
    conv.run_program("wcalimp", {0: cif, 2: layers, 3: tlc, 4: "", 6: "N", 9: "94 <text> <x> <y> <lname>",
                                 11: os.path.join(folder, "import.rpt")}, {6, 7, 8}, 13)
    report = open(peer.find(folder, "import.rpt"), errors="replace").read()
    back = os.path.join(folder, "back.cif")
    conv.run_program("wcalexp", {0: peer.find(tlc, "TOP.TLC"), 1: layers, 2: back, 3: "", 5: "N", 6: "N", 8: "N",
                                 9: UPRIGHT_TEXTS, 12: os.path.join(folder, "export.rpt")}, {5, 6, 7, 8}, 13)
    gds = {}
    for which, path in (("expected", expected), ("back", peer.find(folder, "back.cif"))):
        gds[which] = os.path.join(folder, which + ".gds")
        if peer.klayout(os.path.join(HERE, "cif_to_gds.py"), cif=path, gds=gds[which],
                        layers=layer_map(CONSTRUCT_LAYERS)) != 0:
            return ["%s: klayout could not read %s" % (name, os.path.basename(path))]
    return peer.judge(name, gds["expected"], gds["back"], "TOP", report, c)


def check_constructs(conv, work):
    problems = []
    for name, c in CONSTRUCTS.items():
        problems += check_construct(conv, work, name, c)
    if problems:
        sys.exit("\n".join(problems))


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("export", "klayout", "constructs"):
        sys.exit(__doc__)
    work = os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    conv = peer.Converter(Args(os.path.abspath(sys.argv[3])), work)
    if sys.argv[1] == "export":
        check_export(conv, work)
    elif sys.argv[1] == "constructs":
        check_constructs(conv, work)
    else:
        check_klayout(conv, work)
    print("ok")


if __name__ == "__main__":
    main()
