#!/usr/bin/env python3
"""Writes set-up files as the starting corpus of the set-up file's fuzz target: a whole file as a
utility saves it, one cut short, one of another version, one with over-long and CR LF lines.

For name_list_fuzz it writes cell-structure name lists instead: as the importer writes them, and
lines of every kind the reader refuses.

usage: make_corpus.py OUTDIR [TARGETNAME]  (setup_file_fuzz, the default, or name_list_fuzz)
"""
import os
import sys


def setup(version, slots, readers, eol="\r\n"):
    return (eol.join([version] + slots + readers) + eol).encode("latin-1")


def main(folder):
    os.makedirs(folder, exist_ok=True)
    slots = ["C:\\WORK\\CHIP.GDS", "C:\\WORK\\", "TOP", "1000", "Y", "N", "", "0.001um"] + ["?"] * 8 + \
        ["1", "2", "3", "4", "5"]
    readers = [x for i in range(10) for x in ("Notepad" if i == 0 else "", "STRMEXP.RPT" if i == 0 else "")]
    seeds = {
        "whole.su6": setup("6.01", slots, readers),
        "cut.su6": setup("6.01", slots[:5], []),
        "other.su6": setup("6.00", slots, readers),
        "long.su6": setup("6.01", ["X" * 200, "\tTAB", " lead"] + slots, readers, "\n"),
        "empty.su6": b"",
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def name_lists(folder):
    os.makedirs(folder, exist_ok=True)
    head = "Cell-Structure Name List for LIB\r\n"
    seeds = {
        "written.nam": head + "SKY130_FD_SC_HD__LPFLOW_CLKBUFKA sky130_fd_sc_hd__lpflow_clkbufkapwr_1\r\n"
                              "RENAMED1 sky130_fd_sc_hd__lpflow_clkbufkapwr_2\r\nTOP top\r\n",
        "bare.nam": "A a\nB2 b c\n",
        "no-structure.nam": head + "A\r\n",
        "bad-cell.nam": head + "A.B x\r\n" + "C" * 40 + " y\r\n",
        "twice.nam": head + "A x\r\nA y\r\nC x\r\n",
        "control.nam": head + "A x\ty\r\n",
        "long.nam": head + "A " + "s" * 600 + "\r\n",
        "empty.nam": "",
    }
    for name, text in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text.encode("latin-1"))


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[2] == "name_list_fuzz":
        name_lists(sys.argv[1])
    else:
        main(sys.argv[1])
