/*
 * Drives both TLC conversions end to end in scratch folders: drawings written by the fixtures go
 * out as TLC files and come back, and hand-written TLC text is read into drawing folders. Every
 * run talks through a tell::Recorder, which logs set-up dialogs and message boxes and plays back
 * scripted answers, escapes and pause cancels. Said keeps only the dialog and box lines, so each
 * test lists, in order, exactly what a user would have seen. Folders wraps the scratch folder and
 * runs the converters with both setup flags on, and outcomes are checked as file bytes, listings,
 * run summaries and cells read back.
 */
#include <strings.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing_fixture.h"
#include "editor/db/form_file.h"
#include "editor/db/settings.h"
#include "editor/tlc/tlcin.h"
#include "editor/tlc/tlcout.h"
#include "platform/os/path.h"
#include "platform/os/tests/scratch.h"
#include "platform/os/textfile.h"
#include "platform/tell/recorder.h"

namespace {

using namespace tlc;
using tlctest::CellSpec;
using tlctest::PathSpec;
using tlctest::RefSpec;
using Boxes = std::vector<std::string>;
using tell::Answer;
using tell::Buttons;

// The expected lines come from the recorder's own formatter, so tests compare strings without
// depending on its layout; Told has no buttons, Asked names the button set.
std::string Told(std::string_view caption, std::string_view text) { return tell::Recorder::BoxLine(caption, text); }
std::string Asked(std::string_view caption, std::string_view text, Buttons buttons) {
  return tell::Recorder::BoxLine(caption, text, buttons);
}

// The set-up dialog as a user leaves it, noted in the run's record as "setup CAPTION".
SetupDialog Dialog(tell::Recorder& talk) {
  // Accepts every set-up unchanged: the lambda leaves the TlcSetup as built and returns true, so
  // the run goes on. A test that wants a refused dialog passes a lambda returning false.
  return [&talk](std::string_view caption, TlcSetup&) {
    talk.Note("setup " + std::string(caption));
    return true;
  };
}

// What the user was shown of a run: its set-up dialog and its boxes.
Boxes Said(const tell::Recorder& talk) {
  Boxes out;
  // rfind from position 0 is a prefix test; pauses and every other event are dropped, so counting
  // pauses never disturbs the box lists.
  for (const std::string& e : talk.events)
    if (e.rfind("setup ", 0) == 0 || e.rfind("box ", 0) == 0) out.push_back(e);
  return out;
}

// Conversion runs through the set-up dialog, with Global TLC on so both folders count.
struct Folders : ostest::Scratch {
  // The trailing separator makes each name a folder path as the converters take it; tests that
  // want a path without one call Path directly.
  std::string Dir(const std::string& name) const { return Path(name) + "/"; }
  // Case-blind, as the programs look for files.
  bool Exists(const std::string& rel) const { return os::FileExists(Path(rel)); }
  std::vector<std::string> List(const std::string& pattern) const {
    std::vector<std::string> names = os::ListFiles(Path(pattern));
    // Upper-casing makes a listing compare equal whatever case the converter chose for its file
    // names.
    for (std::string& n : names) n = UpperCase(n);
    return names;
  }

  TlcRunSummary Out(tell::Recorder& talk, const std::string& from, const std::string& to,
                    const std::string& name = "") const {
    // Source, destination, cell name (empty for all) and two flags; the slow runs below set the
    // fourth false, and the run writing into the current folder sets the fifth false.
    TlcSetup setup{from, to, name, true, true};
    TlcRunSummary summary;
    // false asks for a full run with its dialog and boxes; the quiet run in
    // UnusableRecordsAreRefused passes true. The summary is filled through the pointer and
    // returned whole.
    ConvertCellsToTlc(false, setup, talk, &summary, Dialog(talk));
    return summary;
  }
  TlcRunSummary In(tell::Recorder& talk, const std::string& from, const std::string& to,
                   const std::string& name = "") const {
    TlcSetup setup{from, to, name, true, true};
    TlcRunSummary summary;
    ConvertTlcToCells(false, setup, talk, &summary, Dialog(talk));
    return summary;
  }
};

// A text is a PathSpec marked as text: width carries its size and its one point the position, as
// the =T record's head and point lines hold them.
PathSpec Text(int layer, std::int32_t size, int orientation, std::int32_t x, std::int32_t y, std::string chars) {
  PathSpec p;
  p.layer = layer;
  p.width = size;
  p.text = true;
  p.orientation = orientation;
  p.points = {{x, y}};
  p.chars = std::move(chars);
  return p;
}

PathSpec Path(int layer, std::int32_t width, int n, std::int32_t step) {
  std::vector<std::pair<std::int32_t, std::int32_t>> points;
  // x steps by `step` and y cycles through 0, step and 2·step below -4194304; step 5 gives
  // (0,-4194304) (5,-4194299) (10,-4194294) (15,-4194304), the pairs expected in
  // FixtureFileMatchesExpectedBytes.
  for (int i = 0; i < n; ++i) points.push_back({i * step, (i % 3) * step - 8388608 / 2});
  return tlctest::Path(layer, width, points);
}

// Every record kind over three ranks, rows not in rank order, and an empty cell.
std::vector<CellSpec> ThreeRanks() {
  // Rows are given TOP first, against rank order, so the writers cannot rely on rows sorted by
  // rank.
  CellSpec top = tlctest::Cell("TOP", 3, -5000, -6000, 7000, 8000);
  // MID is placed twice and LEAF straight from rank 3, skipping MID's rank; coordinates reach
  // ±8388608.
  top.refs = {{"MID", 7, 100, -200}, {"LEAF", 2, -8388608, 8388608}, {"MID", 0, 0, 0}};
  // With the 12-point path these give TOP 4 paths and the 25 vertices CELLS.REF counts: 12, then 3
  // for "TOP LEVEL", 1 for "" and 9 for the 64 q's, one for each text's position and one for each
  // 8 characters begun.
  top.paths = {Path(5, 10, 12, 40), Text(64, 30, 3, 7, -7, "TOP LEVEL"), Text(1, 15, 0, 0, 0, ""),
               Text(2, 45, 6, 1, 2, std::string(64, 'q'))};
  CellSpec mid = tlctest::Cell("MID", 2, 0, 0, 3000, 3000);
  mid.refs = {{"LEAF", 0, 10, 10}, {"LEAF", 5, 2000, 10}};
  mid.boxes = {{3, -1, -2, 3, 4}};
  mid.paths = {Path(7, 0, 5, 100)};
  CellSpec leaf = tlctest::Cell("LEAF", 1, -10, -10, 500, 900);
  leaf.boxes = {{1, 0, 0, 100, 50}, {64, -8388608, -8388608, 8388608, 8388608}};
  // "=Px" starts like a keyword line and must come back as text; Path(9, 7, 0, 1) has no vertex
  // and Path(10, -20, 512, 3) has 512 and a negative width. LEAF's vertices: 5 + 6 + 512 path
  // points plus 2 for each short text make 527.
  leaf.paths = {Path(2, 0, 5, 10), Path(3, 25, 6, 10), Text(4, 75, 1, 5, 5, "ABCDEFGH"),
                Text(4, 75, 0, 0, 0, "=Px"), Path(9, 7, 0, 1), Path(10, -20, 512, 3)};
  // EMPTY holds no record and spans the full ±8388608 outline.
  CellSpec empty = tlctest::Cell("EMPTY", 1, -8388608, -8388608, 8388608, 8388608);
  return {top, mid, leaf, empty};
}

TEST(RoundTrip, ThreeRankFolderComesBackExactly) {
  Folders f;
  tlctest::WriteDrawingFolder(f.Dir("src"), ThreeRanks());
  tell::Recorder out;
  // With no scripted answer the OK/Cancel question lets the run go on, and all four cells are
  // written.
  TlcRunSummary o = f.Out(out, f.Dir("src"), f.Dir("tlc"));
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(Said(out), (Boxes{"setup TLCOUT", Asked("TLCOUT", "Any Old Cells will be Replaced ...", Buttons::OkCancel),
                              Told("TLCOUT", "Conversion Complete ... 4 Cells")}));
  // For each cell, its name and a line of rank and outline, then counts of boxes, paths, vertices
  // and references: LEAF is rank 1, outline -10 -10 500 900, 2 boxes, 6 paths, 527 vertices, no
  // reference. The file ends with an empty line.
  EXPECT_EQ(f.Read("tlc/CELLS.REF"),
            "4\r\nTOP\r\n3 -5000 -6000 7000 8000 0 4 25 3\r\nMID\r\n2 0 0 3000 3000 1 1 5 2\r\n"
            "LEAF\r\n1 -10 -10 500 900 2 6 527 0\r\nEMPTY\r\n1 -8388608 -8388608 8388608 8388608 0 0 0 0\r\n\r\n");
  // The layer lines come out as the fixture wrote them, case and comments included.
  EXPECT_EQ(f.Read("tlc/LAYERS.REF"), "LAYER=1 Metal1 ; first\r\nlayer=2 Poly\r\nLayer=64 Text\r\n");

  tlctest::WriteEmptyDrawingFolder(f.Dir("dst"));
  tell::Recorder in;
  TlcRunSummary i = f.In(in, f.Dir("tlc"), f.Dir("dst"));
  EXPECT_EQ(i.result, 1);
  EXPECT_EQ(Said(in), (Boxes{"setup TLCIN", Asked("TLCIN", "Any Old Cells will be Replaced ...", Buttons::OkCancel),
                             Told("TLCIN", "Conversion Complete ... 4 Cells")}));
  auto src = tlctest::ReadDrawingFolder(f.Dir("src"));
  auto dst = tlctest::ReadDrawingFolder(f.Dir("dst"));
  ASSERT_EQ(src.size(), 4u);
  ASSERT_EQ(dst.size(), 4u);
  // dst was checked to hold four cells, so each name looked up with operator[] finds its copy.
  for (const auto& [name, cell] : src) EXPECT_TRUE(tlctest::Same(dst[name], cell)) << name;
  EXPECT_EQ(dst["LEAF"].vertices.size(), 527u);
  EXPECT_EQ(dst["TOP"].refs.size(), 3u);
  // LEAF has rank 1, and a rank-1 cell gets no CL6.
  EXPECT_FALSE(f.Exists("dst/LEAF.CL6"));
}

// A full TLC file as the editor writes it, date and time fixed by MERO_NOW.
TEST(TlcOut, FixtureFileMatchesExpectedBytes) {
  Folders f;
  // The variable fixes the clock, which the header shows as its date and time lines.
  setenv("MERO_NOW", "2024-03-05 07:08:09", 1);
  CellSpec cell = tlctest::Cell("INV", 2, -1, -2, 30, 40);
  cell.refs = {{"PAD", 6, -5, 5}};
  cell.boxes = {{3, 0, 0, 10, 20}};
  cell.paths = {Path(2, 4, 7, 5), Text(8, 30, 1, 3, 4, "=P"), Text(8, 30, 0, 0, 0, "IN OUT 9")};
  CellSpec pad = tlctest::Cell("PAD", 1, 0, 0, 1, 1);
  // Scale 20 and unit "mil" become the header's fifth and sixth lines.
  tlctest::WriteDrawingFolder(f.Dir("src"), {cell, pad}, 20, "mil");
  tell::Recorder talk;
  // The one No to the lesser-cells question keeps PAD out, so only INV.TLC is written.
  talk.boxAnswers = {Answer::No};  // no lesser cells
  EXPECT_EQ(f.Out(talk, f.Dir("src"), f.Dir("out"), "inv").result, 1);
  // Header counts "1 3 11 1": one box, three paths, 11 vertices (7 path points plus 2 for each
  // text), one reference. Pairs wrap after five, each followed by a space; the =C line carries a 0
  // after orientation, x and y; the text "=P" is written with a leading space so no reader takes
  // it as a keyword line.
  EXPECT_EQ(f.Read("out/INV.TLC"),
            "=H\r\nINV\r\n6.05\r\n6.05\r\n20\r\nmil\r\n03/05/24\r\n07:08:09\r\n2 -1 -2 30 40\r\n1 3 11 1\r\n"
            "=C\r\nPAD\r\n6 -5 5 0\r\n"
            "=B\r\n3 0 0 10 20\r\n"
            "=P\r\n2 4 7\r\n0 -4194304 5 -4194299 10 -4194294 15 -4194304 20 -4194299 \r\n"
            "25 -4194294 30 -4194304 \r\n"
            "=T\r\n8 30 2 1\r\n3 4\r\n =P\r\n"
            "=T\r\n8 30 2 0\r\n0 0\r\nIN OUT 9\r\n");
  // A named run writes no CELLS.REF and no LAYERS.REF.
  EXPECT_FALSE(f.Has("out/PAD.TLC"));
  EXPECT_FALSE(f.Has("out/CELLS.REF"));
  EXPECT_FALSE(f.Has("out/LAYERS.REF"));
  unsetenv("MERO_NOW");
}

TEST(TlcOut, NamedWildcardLesserAndTokenCells) {
  struct Case {
    const char* name;
    const char* pattern;
    std::vector<Answer> answers;
    std::vector<const char*> written;
    Boxes boxes;
  };
  // Patterns match case-blind ("top" finds TOP) and on whole names only: LEAFY matches no cell, so
  // a token cell is made for it and the run reports an error.
  const Case cases[] = {
      {"pattern with lesser cells", "M*", {Answer::Yes}, {"MID", "LEAF"},
       {Asked("TLCOUT", "Named Conversion ... Add/Replace Lesser Cell TLC Files?", Buttons::YesNoCancel), Told("TLCOUT", "Conversion Complete ... 2 Cells")}},
      {"pattern without lesser cells", "M*", {Answer::No}, {"MID"},
       {Asked("TLCOUT", "Named Conversion ... Add/Replace Lesser Cell TLC Files?", Buttons::YesNoCancel), Told("TLCOUT", "Conversion Complete ... 1 Cells")}},
      {"lesser cells through two ranks", "top", {Answer::Yes}, {"TOP", "MID", "LEAF"},
       {Asked("TLCOUT", "Named Conversion ... Add/Replace Lesser Cell TLC Files?", Buttons::YesNoCancel), Told("TLCOUT", "Conversion Complete ... 3 Cells")}},
      {"cancelled", "TOP", {Answer::Cancel}, {},
       {Asked("TLCOUT", "Named Conversion ... Add/Replace Lesser Cell TLC Files?", Buttons::YesNoCancel), Told("TLCOUT", "Aborted ... Conversion may be Incomplete")}},
      {"nothing matches", "ZZ*", {}, {}, {Told("TLCOUT", "No Wildcard Cells Found!")}},
      {"whole names only", "LEAFY", {Answer::No}, {"LEAFY"},
       {Asked("TLCOUT", "Named Conversion ... Add/Replace Lesser Cell TLC Files?", Buttons::YesNoCancel),
        Told("TLCOUT", "LEAFY is Missing ... Token Cell will be Generated!"),
        Told("TLCOUT", "Some Error Occurred ... Conversion may be Incorrect")}},
  };
  // A fresh scratch folder for each case keeps one case's files out of the next.
  for (const Case& c : cases) {
    Folders f;
    tlctest::WriteDrawingFolder(f.Dir("src"), ThreeRanks());
    tell::Recorder talk;
    talk.boxAnswers.assign(c.answers.begin(), c.answers.end());
    f.Out(talk, f.Dir("src"), f.Dir("out"), c.pattern);
    const Boxes said = Said(talk);
    // The set-up line is the same in every case and is left out of the comparison.
    Boxes boxes(said.begin() + 1, said.end());
    EXPECT_EQ(boxes, c.boxes) << c.name;
    std::vector<std::string> files = f.List("out/*");
    std::vector<std::string> want;
    // The listing is compared with a sorted list of upper-case file names.
    for (const char* w : c.written) want.push_back(std::string(w) + ".TLC");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files, want) << c.name;
  }
  // The token cell of a missing cell: rank 1, no outline, the name as a text with the vertex
  // count of its 9 characters.
  Folders f;
  tlctest::WriteDrawingFolder(f.Dir("src"), ThreeRanks());
  tell::Recorder talk;
  talk.boxAnswers = {Answer::No};
  f.Out(talk, f.Dir("src"), f.Dir("out"), "LEAFY");
  const std::string token = f.Read("out/LEAFY.TLC");
  // "1 0 0 0 0" is rank 1 with a zero outline and "0 0 0 0" the counts; the text is on layer 64,
  // size 75, with vertex count 3 for the 9 characters of "<<LEAFY>>", where the 8-character "IN
  // OUT 9" above gets 2.
  EXPECT_NE(token.find("\r\n1 0 0 0 0\r\n0 0 0 0\r\n=T\r\n64 75 3 0\r\n0 0\r\n<<LEAFY>>\r\n"), std::string::npos);
}

TEST(TlcOut, DestinationFolderChecks) {
  Folders f;
  tlctest::WriteDrawingFolder(f.Dir("src"), ThreeRanks());
  // "old" exists before the run, so the run asks whether it may write into it; No ends it with
  // result 0 and nothing further shown.
  std::filesystem::create_directories(f.Path("old"));
  {
    tell::Recorder talk;
    talk.boxAnswers = {Answer::No};
    EXPECT_EQ(f.Out(talk, f.Dir("src"), f.Dir("old")).result, 0);
    EXPECT_EQ(Said(talk), (Boxes{"setup TLCOUT", Asked("TLCOUT", "Destination Folder " + f.Dir("old") + " Exists ... Continue?", Buttons::YesNo)}));
  }
  {
    tell::Recorder talk;
    // A path whose parents are missing is refused at once; the message adds a backslash to a
    // folder given without a final separator.
    EXPECT_EQ(f.Out(talk, f.Dir("src"), f.Path("no/such/place")).result, 0);
    EXPECT_EQ(Said(talk)[1], Told("TLCOUT", "Destination Folder " + f.Path("no/such/place") + "\\ is Invalid"));
  }
  {
    tell::Recorder talk;
    TlcSetup setup{f.Dir("src"), f.Dir("new"), "", true, true};
    // A dialog returning false ends the run with 0 before any folder is made; the summary pointer
    // may be null.
    EXPECT_EQ(ConvertCellsToTlc(false, setup, talk, nullptr, [](std::string_view, TlcSetup&) { return false; }), 0);
    EXPECT_FALSE(f.Has("new"));
  }
  {
    tell::Recorder talk;
    // A source without CELLS6.DBD gives result 3 and again creates no destination.
    EXPECT_EQ(f.Out(talk, f.Dir("nothing"), f.Dir("new")).result, 3);
    EXPECT_EQ(Said(talk).back(), Told("TLCOUT", "Source CELLS6.DBD File is Missing"));
    EXPECT_FALSE(f.Has("new"));
  }
  {
    // Cancel at the question leaves no folder, so the next run is not asked whether it may use it.
    tell::Recorder talk;
    // Cancel answers the OK/Cancel question, the only one asked while "new" does not exist.
    talk.boxAnswers = {Answer::Cancel};
    EXPECT_EQ(f.Out(talk, f.Dir("src"), f.Dir("new")).result, 0);
    EXPECT_EQ(Said(talk), (Boxes{"setup TLCOUT", Asked("TLCOUT", "Any Old Cells will be Replaced ...", Buttons::OkCancel)}));
    EXPECT_FALSE(f.Has("new"));
    tell::Recorder again;
    EXPECT_EQ(f.Out(again, f.Dir("src"), f.Dir("new")).result, 1);
    EXPECT_EQ(Said(again), (Boxes{"setup TLCOUT", Asked("TLCOUT", "Any Old Cells will be Replaced ...", Buttons::OkCancel),
                                  Told("TLCOUT", "Conversion Complete ... 4 Cells")}));
    EXPECT_TRUE(f.Exists("new/CELLS.REF"));
  }
  {
    // A file where the folder should be is no folder to write into.
    f.Write("plain", "x");
    tell::Recorder talk;
    // A plain file named like the folder gets the "is Invalid" message, here with the path's own
    // final separator.
    EXPECT_EQ(f.Out(talk, f.Dir("src"), f.Dir("plain")).result, 0);
    EXPECT_EQ(Said(talk)[1], Told("TLCOUT", "Destination Folder " + f.Dir("plain") + " is Invalid"));
  }
}

// The quiet copy of a cell save: the drawing folder itself, no dialog, no message.
TEST(TlcOut, QuietRunWritesTheCellSilently) {
  Folders f;
  tlctest::WriteDrawingFolder(f.Dir("draw"), ThreeRanks());
  std::filesystem::current_path(f.Path("draw"));
  tell::Recorder talk;
  // QuietTlcOut works in the current folder, which is why the test moves there; it writes the
  // named cell and none of the cells it places.
  EXPECT_EQ(QuietTlcOut("MID", talk), 1);
  EXPECT_EQ(talk.EventsExcept("pause"), Boxes{});  // no box, no display, no item
  EXPECT_TRUE(f.Exists("draw/MID.TLC"));
  EXPECT_FALSE(f.Exists("draw/LEAF.TLC"));
}

TEST(TlcOut, EscStopsTheCellAndLeavesItsFilePartial) {
  Folders f;
  tlctest::WriteDrawingFolder(f.Dir("src"), ThreeRanks());
  tell::Recorder talk;
  talk.escapeWaitingAt = 3;  // LEAF is written first; its fourth path is never written
  TlcRunSummary s = f.Out(talk, f.Dir("src"), f.Dir("out"));
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(Said(talk).back(), Told("TLCOUT", "Aborted ... Conversion may be Incomplete"));
  const std::string leaf = f.Read("out/LEAF.TLC");
  // "ABCDEFGH" is LEAF's third path and reached the file; "=Px", its fourth, did not.
  EXPECT_NE(leaf.find("ABCDEFGH"), std::string::npos);
  EXPECT_EQ(leaf.find("=Px"), std::string::npos);
  EXPECT_FALSE(f.Has("out/TOP.TLC"));
  // The stopped run neither reaches TOP nor writes the cell list.
  EXPECT_FALSE(f.Has("out/CELLS.REF"));
}

TEST(TlcOut, PauseCancelStopsAtTheNextCell) {
  Folders f;
  tlctest::WriteDrawingFolder(f.Dir("src"), ThreeRanks());
  tell::Recorder talk;
  // Slow run: two phase pauses, then one after each cell written.
  TlcSetup setup{f.Dir("src"), f.Dir("out"), "", false, true};
  talk.cancelAtPause = 3;  // after the second cell written
  TlcRunSummary s;
  ConvertCellsToTlc(false, setup, talk, &s, Dialog(talk));
  EXPECT_EQ(s.result, 0);
  // Two cells counted and two files listed: the cancel stops the run before the third.
  EXPECT_EQ(s.cells, 2);
  EXPECT_EQ(f.List("out/*").size(), 2u);
  EXPECT_EQ(Said(talk).back(), Told("TLCOUT", "Aborted ... Conversion may be Incomplete"));
}

// A disk that fills up shows at the flush or the close, naming the file and the reason, never as
// "Complete"; the old file stays.
TEST(TlcOut, WriteErrorsAreReported) {
  Folders f;
  std::vector<CellSpec> cells = ThreeRanks();
  // 3000 extra boxes push LEAF.TLC above the 20000-byte limit set below.
  for (int i = 0; i < 3000; ++i) cells[2].boxes.push_back({1, i, i, i + 1, i + 1});
  tlctest::WriteDrawingFolder(f.Dir("src"), cells);
  f.Write("out/LEAF.TLC", "old contents");
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
  // process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 20000;
  // Only the soft limit is lowered, so it can be raised back; it is restored right after the run
  // so the reads that follow are not cut short.
  setrlimit(RLIMIT_FSIZE, &small);
  tell::Recorder talk;
  TlcRunSummary s = f.Out(talk, f.Dir("src"), f.Dir("out"));
  setrlimit(RLIMIT_FSIZE, &saved);
  // Result 2 marks the write error; the Exists question is asked because f.Write already made the
  // out folder.
  EXPECT_EQ(s.result, 2);
  EXPECT_EQ(Said(talk), (Boxes{"setup TLCOUT", Asked("TLCOUT", "Destination Folder " + f.Dir("out") + " Exists ... Continue?", Buttons::YesNo),
                               Asked("TLCOUT", "Any Old Cells will be Replaced ...", Buttons::OkCancel),
                               Told("TLCOUT", "Unable to Write " + f.Path("out/LEAF.TLC") + " (" + std::strerror(EFBIG) +
                                                  ") ... Can't Continue"),
                               Told("TLCOUT", "Some Error Occurred ... Conversion may be Incorrect")}));
  // The failed write left the earlier LEAF.TLC as it was.
  EXPECT_EQ(f.Read("out/LEAF.TLC"), "old contents");
}

// A file that cannot take its place (a folder stands where it goes) is no full disk: the file and the
// reason are told, and the run stops there with what it wrote so far.
TEST(TlcOut, AFileThatCannotBeWrittenIsNamedWithItsReason) {
  Folders f;
  tlctest::WriteDrawingFolder(f.Dir("src"), ThreeRanks());
  // A folder named MID.TLC stands where MID's file goes, so writing it fails with EISDIR.
  std::filesystem::create_directories(f.Path("out/MID.TLC"));
  tell::Recorder talk;
  TlcRunSummary s = f.Out(talk, f.Dir("src"), f.Dir("out"));
  EXPECT_EQ(s.result, 2);
  const Boxes said = Said(talk);
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2], Told("TLCOUT", "Unable to Write " + f.Path("out/MID.TLC") + " (" +
                                                      std::strerror(EISDIR) + ") ... Can't Continue"));
  EXPECT_EQ(said.back(), Told("TLCOUT", "Some Error Occurred ... Conversion may be Incorrect"));
  EXPECT_FALSE(f.Exists("out/CELLS.REF")) << "a stopped run lists no cell";
}

// TLC files written by other tools: line ends, blank lines, wrapped pairs, headers last or missing.
TEST(TlcIn, ForeignFilesReadTheSame) {
  // One box and one three-point path at width 0, LF line ends, and a header outline "0 0 1 0" of
  // zero height.
  const std::string leaf =
      "=H\nLEAF\n6.0\n6.0\n1000\num\n01/01/01\n00:00:00\n1 0 0 1 0\n1 1 0 0\n"
      "=B\n1 0 0 100 50\n=P\n2 0 3\n0 0 10 0 10 10 \n";
  struct Case { const char* name; std::string text; };
  // Turns each LF into CR LF.
  auto crlf = [](std::string s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  // The blank-line case adds empty lines before, inside and after; the one-pair case replaces the
  // 15 characters of the pair line with three lines of one pair each; header-last needs the header
  // search to pass over records; the last case has no header at all.
  const Case cases[] = {
      {"LF", leaf},
      {"CR LF", crlf(leaf)},
      {"blank lines", "\n\n" + std::string(leaf).replace(leaf.find("=B"), 0, "\n\n") + "\n\n"},
      {"one pair a line", std::string(leaf).replace(leaf.find("0 0 10 0 10 10 "), 15, "0 0\n10 0\n10 10")},
      {"header last", "=B\n1 0 0 100 50\n=P\n2 0 3\n0 0 10 0\n10 10\n"
                      "=H\nLEAF\n6.0\n6.0\n1000\num\n01/01/01\n00:00:00\n1 0 0 1 0\n1 1 0 0\n"},
      {"no header", "=B\n1 0 0 100 50\n=P\n2 0 3\n0 0 10 0 10 10\n"},
  };
  std::map<std::string, tlctest::LoadedCell> first;
  for (const Case& c : cases) {
    Folders f;
    f.Write("tlc/LEAF.TLC", c.text);
    tlctest::WriteEmptyDrawingFolder(f.Dir("dst"));
    tell::Recorder talk;
    talk.boxAnswers = {Answer::Yes};
    // The lower-case name "leaf" still finds LEAF.TLC; Yes answers the question a named run asks
    // about lesser cells.
    EXPECT_EQ(f.In(talk, f.Dir("tlc"), f.Dir("dst"), "leaf").result, 1) << c.name;
    EXPECT_EQ(Said(talk).back(), Told("TLCIN", "Conversion Complete ... 1 Cells")) << c.name;
    auto got = tlctest::ReadDrawingFolder(f.Dir("dst"));
    ASSERT_EQ(got.size(), 1u) << c.name;
    // Outline from the geometry: the box and the path (half of width 0).
    const db::CellIndexEntry& row = got["LEAF"].row;
    // flags 1 is rank 1.
    EXPECT_EQ(row.flags, 1);
    // The expected outline is the box's, since the path's points lie inside it.
    EXPECT_EQ(std::vector<int>({row.left, row.bottom, row.right, row.top}), std::vector<int>({0, 0, 100, 50}))
        << c.name;
    // The first case's cell becomes the one every later case must equal.
    if (first.empty())
      first = got;
    else
      EXPECT_TRUE(tlctest::Same(first["LEAF"], got["LEAF"])) << c.name;
  }
}

TEST(TlcIn, MissingLesserCellsBecomePlaceholders) {
  Folders f;
  // TOP places "sub", for which there is no file, and HERE, which has one.
  f.Write("tlc/TOP.TLC", "=H\nTOP\n6.0\n6.0\n1000\num\nd\nt\n2 0 0 1 0\n0 0 0 2\n"
                         "=C\nsub\n0 10 20 0\n=C\nHERE\n1 0 0 0\n");
  f.Write("tlc/HERE.TLC", "=H\nHERE\n6.0\n6.0\n1000\num\nd\nt\n1 0 0 1 0\n1 0 0 0\n=B\n1 0 0 5 5\n");
  tlctest::WriteEmptyDrawingFolder(f.Dir("dst"));
  tell::Recorder talk;
  talk.boxAnswers = {Answer::No};
  // No keeps the existing lesser cells; SUB.TLC is still told missing.
  f.In(talk, f.Dir("tlc"), f.Dir("dst"), "TOP");
  EXPECT_EQ(Said(talk), (Boxes{"setup TLCIN", Asked("TLCIN", "Named Conversion ... Replace Lesser Cells", Buttons::YesNoCancel),
                               Told("TLCIN", "SUB.TLC is Missing"),
                               Told("TLCIN", "Some Error Occurred ... Conversion may be Incorrect")}));
  auto got = tlctest::ReadDrawingFolder(f.Dir("dst"));
  ASSERT_EQ(got.size(), 3u);
  const tlctest::LoadedCell& sub = got["SUB"];
  EXPECT_EQ(sub.row.flags, 1);
  ASSERT_EQ(sub.paths.size(), 1u);
  // The placeholder is one text on layer 64 at size 75, like the token cell TLCOUT writes.
  EXPECT_EQ(sub.paths[0].flags, db::kTextBit | 64);
  EXPECT_EQ(sub.paths[0].width, 75);
  ASSERT_EQ(sub.vertices.size(), 2u);
  // The 7 characters of "<<SUB>>" are packed four to a number, first character highest: x holds
  // "<<SU", y holds "B>>" and a zero byte; vertex 0 is the position.
  EXPECT_EQ(sub.vertices[1].x, ('<' << 24) | ('<' << 16) | ('S' << 8) | 'U');
  EXPECT_EQ(sub.vertices[1].y, ('B' << 24) | ('>' << 16) | ('>' << 8));
  // The lower-case reference found its cell.
  ASSERT_EQ(got["TOP"].refs.size(), 2u);
  // The reference "sub" is stored under SUB, the placeholder's name.
  EXPECT_EQ(got["TOP"].refs[0].first, "SUB");
  EXPECT_EQ(got["TOP"].refs[1].first, "HERE");
}

TEST(TlcIn, WildcardsAndTheReplaceLesserQuestion) {
  struct Case { Answer answer; bool leafReplaced; };
  for (Case c : {Case{Answer::Yes, true}, {Answer::No, false}}) {
    Folders f;
    // ALPHA places LEAF, which both folders hold: the destination's LEAF has its box on layer 5,
    // the source's on layer 2.
    f.Write("tlc/ALPHA.TLC", "=H\nALPHA\n6.0\n6.0\n1000\num\nd\nt\n2 0 0 1 0\n0 0 0 1\n=C\nLEAF\n0 0 0 0\n");
    f.Write("tlc/ab.tlc", "=H\nAB\n6.0\n6.0\n1000\num\nd\nt\n1 0 0 1 0\n1 0 0 0\n=B\n1 0 0 1 1\n");
    f.Write("tlc/BETA.TLC", "=H\nBETA\n6.0\n6.0\n1000\num\nd\nt\n1 0 0 1 0\n1 0 0 0\n=B\n1 0 0 1 1\n");
    f.Write("tlc/LEAF.TLC", "=H\nLEAF\n6.0\n6.0\n1000\num\nd\nt\n1 0 0 1 0\n1 0 0 0\n=B\n2 0 0 9 9\n");
    CellSpec old = tlctest::Cell("LEAF", 1);
    old.boxes = {{5, 1, 1, 2, 2}};
    tlctest::WriteDrawingFolder(f.Dir("dst"), {old});
    tell::Recorder talk;
    talk.boxAnswers = {c.answer};
    // "a*" matches ALPHA and the lower-case file ab.tlc, not BETA.
    f.In(talk, f.Dir("tlc"), f.Dir("dst"), "a*");
    auto got = tlctest::ReadDrawingFolder(f.Dir("dst"));
    EXPECT_EQ(got.size(), 3u);
    EXPECT_TRUE(got.count("AB") && got.count("ALPHA"));
    EXPECT_FALSE(got.count("BETA"));
    // Yes replaces LEAF from its TLC file (layer 2) and counts it, 3 cells; No keeps the old one
    // (layer 5), 2 cells.
    EXPECT_EQ(got["LEAF"].boxes.at(0).flags, c.leafReplaced ? 2 : 5);
    EXPECT_EQ(Said(talk).back(), c.leafReplaced ? Told("TLCIN", "Conversion Complete ... 3 Cells")
                                                : Told("TLCIN", "Conversion Complete ... 2 Cells"));
  }
  Folders f;
  tlctest::WriteEmptyDrawingFolder(f.Dir("dst"));
  std::filesystem::create_directories(f.Path("tlc"));
  tell::Recorder talk;
  // An empty source folder and a pattern give result 0 and the "No Wildcard" message.
  EXPECT_EQ(f.In(talk, f.Dir("tlc"), f.Dir("dst"), "Q*").result, 0);
  EXPECT_EQ(Said(talk), (Boxes{"setup TLCIN", Told("TLCIN", "No Wildcard TLC Files Found"),
                               Told("TLCIN", "Some Error Occurred ... Conversion may be Incorrect")}));
}

std::string SmallCell(const std::string& name) {
  // A rank-1 cell with one box, its header counts "1 0 0 0" agreeing with it.
  return "=H\n" + name + "\n6.0\n6.0\n1000\num\nd\nt\n1 0 0 1 0\n1 0 0 0\n=B\n1 0 0 1 1\n";
}

TEST(TlcIn, ListLimitsOfCellsRefAndTheIndex) {
  // 510 entries in CELLS.REF are converted; 511 are refused before any cell, and CELLS6.DBD is
  // never made.
  for (int n : {510, 511}) {
    Folders f;
    std::string ref = std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
      const std::string name = "C" + std::to_string(i);
      // Each entry is a name line and a line of rank 1 followed by eight zeros.
      ref += name + "\n1 0 0 0 0 0 0 0 0\n";
      f.Write("tlc/" + name + ".TLC", SmallCell(name));
    }
    f.Write("tlc/CELLS.REF", ref);
    tlctest::WriteEmptyDrawingFolder(f.Dir("dst"));
    tell::Recorder talk;
    TlcRunSummary s = f.In(talk, f.Dir("tlc"), f.Dir("dst"));
    if (n == 510) {
      EXPECT_EQ(s.cells, 510);
      EXPECT_EQ(Said(talk).back(), Told("TLCIN", "Conversion Complete ... 510 Cells"));
    } else {
      EXPECT_EQ(s.result, 0);
      EXPECT_EQ(Said(talk), (Boxes{"setup TLCIN", Asked("TLCIN", "Any Old Cells will be Replaced ...", Buttons::OkCancel),
                                   Told("TLCIN", "Too Many Cells in CELLS.REF"),
                                   Told("TLCIN", "Some Error Occurred ... Conversion may be Incorrect")}));
      EXPECT_FALSE(f.Exists("dst/CELLS6.DBD"));
    }
  }
  // A destination of 511 cells takes one more, then refuses without leaving a file behind.
  Folders f;
  std::vector<CellSpec> many;
  for (int i = 0; i < 511; ++i) many.push_back(tlctest::Cell("OLD" + std::to_string(i), 1));
  tlctest::WriteDrawingFolder(f.Dir("dst"), many);
  // Entries here carry the rank alone.
  f.Write("tlc/CELLS.REF", "2\nNEW1\n1\nNEW2\n1\n");
  f.Write("tlc/NEW1.TLC", SmallCell("NEW1"));
  f.Write("tlc/NEW2.TLC", SmallCell("NEW2"));
  tell::Recorder talk;
  TlcRunSummary s = f.In(talk, f.Dir("tlc"), f.Dir("dst"));
  EXPECT_EQ(s.cells, 1);
  // Said[2] follows the set-up and the question; NEW1 was written before the limit was met.
  EXPECT_EQ(Said(talk)[2], Told("TLCIN", "NEW2 ... Too Many Cells"));
  EXPECT_TRUE(f.Exists("dst/NEW1.BP6"));
  EXPECT_FALSE(f.Exists("dst/NEW2.BP6"));
  // 511 old cells and NEW1 make 512 rows.
  EXPECT_EQ(tlctest::ReadDrawingFolder(f.Dir("dst")).size(), 512u);
}

// Names become file names: anything that is not a cell name stays out of the folder.
TEST(TlcIn, NamesAreCheckedBeforeTheyBecomeFiles) {
  Folders f;
  // The list holds a name that climbs out of the folder, a reserved device name and a name with a
  // dot; GOOD is the only cell name.
  f.Write("tlc/CELLS.REF", "4\n..\\EVIL\n1\nCON\n1\nGOOD\n1\nA.B\n1\n");
  // GOOD places "../evil", which is refused as a cell record and counted as one dropped reference.
  f.Write("tlc/GOOD.TLC", SmallCell("GOOD") + "=C\n../evil\n0 0 0 0\n");
  // EVIL.TLC lies one folder above tlc, where "..\EVIL" leads, and the test checks that no
  // EVIL.BP6 appears beside it.
  f.Write("EVIL.TLC", SmallCell("EVIL"));
  tlctest::WriteEmptyDrawingFolder(f.Dir("dst"));
  tell::Recorder talk;
  f.In(talk, f.Dir("tlc"), f.Dir("dst"));
  EXPECT_EQ(Said(talk), (Boxes{"setup TLCIN", Asked("TLCIN", "Any Old Cells will be Replaced ...", Buttons::OkCancel),
                               Told("TLCIN", "..\\EVIL ... Not a Vaild Name"), Told("TLCIN", "CON ... Not a Vaild Name"),
                               Told("TLCIN", "A.B ... Not a Vaild Name"), Told("TLCIN", "Cell Record Read Error"),
                               Told("TLCIN", "Some Error Occurred ... 1 Cell References Dropped ... Conversion may be Incorrect")}));
  // Only GOOD.BP6 reaches dst.
  EXPECT_EQ(f.List("dst/*.BP6"), std::vector<std::string>{"GOOD.BP6"});
  EXPECT_FALSE(f.Exists("EVIL.BP6"));
}

// Records that would corrupt the cell files are refused with their record error; the rest stays.
TEST(TlcIn, UnusableRecordsAreRefused) {
  Folders f;
  f.Write("tlc/LEAF.TLC", SmallCell("LEAF"));
  // TOP's records in order: LEAF; a box on layer 0; GHOST, which the destination lacks; a text of
  // orientation 9; "leaf" at 3 3; a good box. The three bad ones give box, cell and text errors in
  // that order.
  f.Write("tlc/TOP.TLC", "=H\nTOP\n6.0\n6.0\n1000\num\nd\nt\n2 0 0 1 0\n0 0 0 0\n"
                         "=C\nLEAF\n0 1 1 0\n=B\n0 0 0 5 5\n=C\nGHOST\n0 2 2 0\n=T\n1 20 2 9\n0 0\nX\n"
                         "=C\nleaf\n3 3 3 0\n=B\n1 0 0 5 5\n");
  f.Write("tlc/FLAT.TLC", "=H\nFLAT\n6.0\n6.0\n1000\num\nd\nt\n1 0 0 1 0\n0 0 0 0\n=C\nLEAF\n0 1 1 0\n=B\n1 0 0 5 5\n");
  tlctest::WriteDrawingFolder(f.Dir("dst"), {tlctest::Cell("LEAF", 1)});
  // Quiet: no reference scan, so GHOST is never listed and stays unknown.
  for (const char* cell : {"TOP", "FLAT"}) {
    TlcSetup setup{f.Dir("tlc"), f.Dir("dst"), cell, true, true};
    tell::Recorder talk;
    // true makes the run quiet: no dialog and no question, only the error boxes.
    ConvertTlcToCells(true, setup, talk);
    if (std::string(cell) == "TOP")
      EXPECT_EQ(Said(talk), (Boxes{Told("TLCIN", "Box Record Read Error"), Told("TLCIN", "Cell Record Read Error"),
                                   Told("TLCIN", "Text Record Read Error"),
                                   Told("TLCIN", "Some Error Occurred ... 1 Cell References Dropped ... Conversion may be Incorrect")}));
    else
      EXPECT_EQ(Said(talk), (Boxes{Told("TLCIN", "Cell Record Read Error"),
                                   Told("TLCIN", "Some Error Occurred ... 1 Cell References Dropped ... Conversion may be Incorrect")}));
  }
  auto got = tlctest::ReadDrawingFolder(f.Dir("dst"));
  const tlctest::LoadedCell& top = got["TOP"];
  ASSERT_EQ(top.refs.size(), 2u);  // nothing stored as row 0, so nothing after it is lost
  EXPECT_EQ(top.refs[1].first, "LEAF");
  // The second kept reference is "leaf" at x 3, stored under LEAF.
  EXPECT_EQ(top.refs[1].second.x, 3);
  EXPECT_EQ(top.boxes.size(), 1u);
  // refCount counts the two stored references, not the four =C records.
  EXPECT_EQ(top.row.refCount, 2);
  // A rank-1 cell has no CL6, so its references are not counted either.
  EXPECT_EQ(got["FLAT"].row.refCount, 0);
  // FLAT is rank 1, so its reference to LEAF, also rank 1, is dropped with a cell record error.
  EXPECT_FALSE(got["FLAT"].hasCl6);
}

// A cell places only cells of lower rank: a reference that would make a loop is never stored, and
// the run says how many were dropped. The rank a cell gets in this very run is the one that counts.
TEST(TlcIn, ReferencesThatBreakTheRankRuleAreDropped) {
  // Builds a cell of the given rank with one box and one =C record per used name at x equal to its
  // index, so "@x" in the results tells which record was kept.
  auto cell = [](const std::string& name, int rank, const std::vector<std::string>& uses) {
    std::string text = "=H\n" + name + "\n6.0\n6.0\n1000\num\nd\nt\n" + std::to_string(rank) +
                       " 0 0 1 0\n1 0 0 0\n=B\n1 0 0 1 1\n";
    for (std::size_t i = 0; i < uses.size(); ++i) text += "=C\n" + uses[i] + "\n0 " + std::to_string(i) + " 0 0\n";
    return text;
  };
  Folders f;
  f.Write("tlc/LEAF.TLC", cell("LEAF", 1, {}));
  // MID places itself twice, as "MID" and "mid", and PEER, which has its rank.
  f.Write("tlc/MID.TLC", cell("MID", 2, {"LEAF", "MID", "mid", "PEER"}));
  f.Write("tlc/PEER.TLC", cell("PEER", 2, {"LEAF"}));
  f.Write("tlc/TOP.TLC", cell("TOP", 3, {"MID", "LEAF"}));
  // RISE is rank 1 in the destination but comes in at rank 3, above LOW that places it.
  f.Write("tlc/RISE.TLC", cell("RISE", 3, {"MID"}));
  f.Write("tlc/LOW.TLC", cell("LOW", 2, {"RISE", "LEAF"}));
  f.Write("tlc/CELLS.REF", "6\nLEAF\n1\nMID\n2\nPEER\n2\nTOP\n3\nRISE\n3\nLOW\n2\n");
  // The destination's RISE is rank 1; this run gives it rank 3 before LOW, rank 2, places it.
  tlctest::WriteDrawingFolder(f.Dir("dst"), {tlctest::Cell("RISE", 1)});
  tell::Recorder talk;
  TlcRunSummary s = f.In(talk, f.Dir("tlc"), f.Dir("dst"));
  EXPECT_EQ(s.cells, 6);
  // Four references are dropped but three boxes shown: MID's two self-references give one rank
  // message between them.
  EXPECT_EQ(Said(talk), (Boxes{"setup TLCIN", Asked("TLCIN", "Any Old Cells will be Replaced ...", Buttons::OkCancel),
                               Told("TLCIN", "MID in MID ... Cell Record Rank Error"),
                               // PEER, of MID's rank, is converted after it, so MID cannot find it yet
                               Told("TLCIN", "Cell Record Read Error"),
                               Told("TLCIN", "RISE in LOW ... Cell Record Rank Error"),
                               Told("TLCIN", "Some Error Occurred ... 4 Cell References Dropped ... Conversion may be Incorrect")}));
  auto got = tlctest::ReadDrawingFolder(f.Dir("dst"));
  auto names = [&](const std::string& name) {
    std::vector<std::string> used;
    for (const auto& [placed, ref] : got[name].refs) used.push_back(placed + "@" + std::to_string(ref.x));
    return used;
  };
  // MID keeps only LEAF, at x 0.
  EXPECT_EQ(names("MID"), (std::vector<std::string>{"LEAF@0"}));
  EXPECT_EQ(got["MID"].row.refCount, 1);
  EXPECT_EQ(names("PEER"), (std::vector<std::string>{"LEAF@0"}));
  EXPECT_EQ(names("TOP"), (std::vector<std::string>{"MID@0", "LEAF@1"}));
  EXPECT_EQ(names("LOW"), (std::vector<std::string>{"LEAF@1"}));
  // RISE, now rank 3, may place MID of rank 2.
  EXPECT_EQ(names("RISE"), (std::vector<std::string>{"MID@0"}));
  // flags 3 is the rank from this run, not the destination's 1.
  EXPECT_EQ(got["RISE"].row.flags, 3);
}

TEST(TlcIn, HeadersScalesAndFolders) {
  Folders f;
  // BIG's header rank 16 is a rank error and the cell is skipped; its "um" matches the drawing's
  // "UM" case-blind, so no scale message.
  f.Write("tlc/BIG.TLC", "=H\nBIG\n6.0\n6.0\n1000\num\nd\nt\n16 0 0 1 0\n0 0 0 0\n=B\n1 0 0 5 5\n");
  // ZERO is at 100 units per UM against the drawing's 1000; its scale message comes before its
  // rank error, so the scale is checked first.
  f.Write("tlc/ZERO.TLC", "=H\nZERO\n6.0\n6.0\n100\nUM\nd\nt\n0 -5 -5 5 5\n0 0 0 0\n");
  f.Write("tlc/OUTL.TLC", "=H\nOUTL\n6.0\n6.0\n1000\nUM\nd\nt\n1 -5 -5 5 5\n0 0 0 0\n");
  f.Write("tlc/NOHEAD.TLC", "=B\n1 0 0 5 5\n");
  // NOHEAD has no header, so its rank comes from its CELLS.REF line.
  f.Write("tlc/CELLS.REF", "4\nBIG\n1\nZERO\n1\nOUTL\n1\nNOHEAD\n18 0 0 0 0\n");
  tlctest::WriteEmptyDrawingFolder(f.Dir("dst"), 1000, "UM");
  tell::Recorder talk;
  TlcSetup setup{f.Path("tlc"), f.Path("dst"), "", true, true};  // no final separators
  ConvertTlcToCells(false, setup, talk, nullptr, Dialog(talk));
  // A folder given without a final separator gets a backslash added in the setup itself.
  EXPECT_EQ(setup.source, f.Path("tlc") + "\\");
  EXPECT_EQ(Said(talk), (Boxes{"setup TLCIN", Asked("TLCIN", "Any Old Cells will be Replaced ...", Buttons::OkCancel),
                               Told("TLCIN", "BIG ... Rank Error"),
                               Told("TLCIN", "Different Scales!  TLC=100/UM Internal=1000/UM"),
                               Told("TLCIN", "ZERO ... Rank Error"),
                               Told("TLCIN", "Some Error Occurred ... Conversion may be Incorrect")}));
  auto got = tlctest::ReadDrawingFolder(f.Dir("dst"));
  EXPECT_FALSE(got.count("BIG"));
  EXPECT_FALSE(got.count("ZERO"));  // rank 0 is no rank: the entry is skipped, never taken as 1
  EXPECT_EQ(got["OUTL"].row.left, -5);  // a header outline is taken as it stands
  EXPECT_EQ(got["NOHEAD"].row.flags, 2);  // rank from CELLS.REF
  // NOHEAD's outline comes from its box, 0 0 5 5.
  EXPECT_EQ(got["NOHEAD"].row.right, 5);
  // An empty cell without an outline gets a 256th of the whole range.
  f.Write("tlc/HOLLOW.TLC", "=H\nHOLLOW\n6.0\n6.0\n1000\num\nd\nt\n1 0 0 1 0\n0 0 0 0\n");
  tell::Recorder again;
  f.In(again, f.Dir("tlc"), f.Dir("dst"), "HOLLOW");
  const db::CellIndexEntry row = tlctest::ReadDrawingFolder(f.Dir("dst"))["HOLLOW"].row;
  // The range ±8388608 spans 16777216 units; a 256th of it is 65536, centred on 0 as ±32768.
  EXPECT_EQ(std::vector<int>({row.left, row.bottom, row.right, row.top}),
            std::vector<int>({-32768, -32768, 32768, 32768}));
}

TEST(TlcIn, AMissingSourceFolderIsToldBeforeAnyQuestion) {
  Folders f;
  tlctest::WriteEmptyDrawingFolder(f.Dir("dst"));
  // A whole run, one name and a pattern all stop at the missing source.
  for (const char* name : {"", "LEAF", "L*"}) {
    tell::Recorder talk;
    TlcRunSummary s = f.In(talk, f.Dir("nowhere"), f.Dir("dst"), name);
    EXPECT_EQ(s.result, 0) << name;
    EXPECT_EQ(Said(talk), (Boxes{"setup TLCIN", Told("TLCIN", "Source Folder " + f.Dir("nowhere") + " is Missing"),
                                 Told("TLCIN", "Some Error Occurred ... Conversion may be Incorrect")}))
        << name;
  }
  // None of the runs made the drawing's cell index.
  EXPECT_FALSE(f.Has("dst/CELLS6.DBD"));
}

// A file as the programs find it, whatever the case of its name.
std::string AnyCase(const Folders& f, const std::string& rel) {
  std::string bytes;
  os::ReadWholeFile(f.Path(rel), bytes);
  return bytes;
}

// A drawing whose settings are whole, as the editor makes them, at `scale` units per um.
void WriteNewDrawing(const Folders& f, const std::string& folder, double scale = 20) {
  std::filesystem::create_directories(f.Path(folder));
  // Default settings with the scale in um make the whole settings file a new drawing has.
  auto s = std::make_unique<db::Settings>();
  db::SetDefaultSettings(*s);
  db::TakeDrawingScale(*s, scale, "um");
  ASSERT_EQ(db::WriteSettingsFile(*s, f.Path(folder + "/CONSTS6.DBD")), 1);
  ASSERT_EQ(db::WriteDefaultFormFile(f.Path(folder + "/FORM.DBD")), 1);
}

std::string Cell1000(const std::string& name, double scale = 1000) {
  char head[200];
  // A rank-1 cell at `scale` units per um with a box on layer 3, a path on layer 7 and a text on
  // layer 12; every coordinate is a multiple of 500.
  std::snprintf(head, sizeof head, "=H\n%s\n6.05\n6.05\n%g\num\nd\nt\n1 0 0 1 0\n0 0 0 0\n", name.c_str(), scale);
  return std::string(head) + "=B\n3 0 0 500 500\n=P\n7 100 2\n0 0 1000 0\n=T\n12 75 0 1\n0 0\nHI\n";
}

// Cells drawn on a 5 nm grid at 1000 units a micrometre give a new drawing working and display grids
// of 5, 10, 25 ... 5000 units, the first its cells' own grid; grids the user set stay.
TEST(TlcIn, ANewDrawingsGridsFitItsCells) {
  // Each case gives the records of a rank-2 TOP and a rank-1 LEAF and the first grid expected
  // after the run.
  struct Case {
    const char* name;
    const char* top;       // the cells' records
    const char* leaf;
    bool userGrids;        // the drawing's grids were set before the run
    std::int32_t first;    // working and display grid 1 after the run
  } const cases[] = {
      {"5 nm cells", "=B\n3 -5 10 505 2715\n=C\nLEAF\n0 460 0 0\n=T\n12 105 0 1\n85 2375\nA\n",
       "=B\n3 0 0 460 2720\n", false, 5},
      {"1 um cells", "=B\n3 0 0 2000 1000\n", "=P\n4 -1000 2\n0 0 0 3000\n", false, 1000},
      {"empty cells", "", "", false, 1000},
      {"user grids", "=B\n3 -5 10 505 2715\n", "", true, 7},
  };
  for (const Case& c : cases) {
    Folders f;
    f.Write("tlc/TOP.TLC", std::string("=H\nTOP\n6.0\n6.0\n1000\num\nd\nt\n2 0 0 1 0\n0 0 0 0\n") + c.top);
    f.Write("tlc/LEAF.TLC", std::string("=H\nLEAF\n6.0\n6.0\n1000\num\nd\nt\n1 0 0 1 0\n0 0 0 0\n") + c.leaf);
    f.Write("tlc/CELLS.REF", "2\nLEAF\n1\nTOP\n2\n");
    std::filesystem::create_directories(f.Path("dst"));
    auto s = std::make_unique<db::Settings>();
    db::SetDefaultSettings(*s);
    // Grid 7 set beforehand stands for grids a user chose; the run leaves it.
    if (c.userGrids) s->workGrids[1] = s->dotGrids[1] = 7;
    ASSERT_EQ(db::WriteSettingsFile(*s, f.Path("dst/CONSTS6.DBD")), 1);
    ASSERT_EQ(db::WriteDefaultFormFile(f.Path("dst/FORM.DBD")), 1);
    tell::Recorder talk;
    const TlcRunSummary run = f.In(talk, f.Dir("tlc"), f.Dir("dst"));
    EXPECT_EQ(run.cells, 2) << c.name;
    // Even the case whose grids stay reports the drawing changed.
    EXPECT_TRUE(run.drawingChanged) << c.name;
    auto back = std::make_unique<db::Settings>();
    ASSERT_EQ(db::ReadSettingsFile(*back, f.Path("dst/CONSTS6.DBD")), 1) << c.name;
    EXPECT_EQ(back->scale, 1000) << c.name;
    EXPECT_EQ(back->workGrids[1], c.first) << c.name;
    EXPECT_EQ(back->dotGrids[1], c.first) << c.name;
    // In the first case coordinates such as 505, 2715 and 85 are multiples of 5 and not of 10, so
    // the grids start at 5 and go 5, 10, 25, 50 up to 5000.
    if (c.first == 5) {
      EXPECT_EQ(std::vector<std::int32_t>(back->workGrids.begin() + 1, back->workGrids.end()),
                (std::vector<std::int32_t>{5, 10, 25, 50, 100, 250, 500, 1000, 2500, 5000}));
    }
  }
}

TEST(TlcIn, ANewDrawingTakesTheScaleAndLayersOfItsCells) {
  struct Case {
    const char* name;
    bool holdsCell;         // the drawing has a cell before the run
    const char* layersRef;  // the source's LAYERS.REF, nullptr for none
    double drawingScale;
    std::vector<std::string> layerLines;  // FORM.DBD's layer lines after the run
  };
  const Case cases[] = {
      {"new drawing", false, nullptr, 20, {"LAYER=L3 3", "LAYER=L7 7", "LAYER=L12 12"}},
      {"new drawing with LAYERS.REF", false, "LAYER=met1 3 ; first metal\r\nlayer=VIA 4\r\n", 20,
       {"LAYER=met1 3 ; first metal", "layer=VIA 4", "LAYER=L7 7", "LAYER=L12 12"}},
      {"new drawing at the cells' scale already", false, nullptr, 1000, {"LAYER=L3 3", "LAYER=L7 7", "LAYER=L12 12"}},
      // Its cell at 20 units/um gave it its rows; LAYERS.REF comes too late.
      {"drawing with a cell", true, "LAYER=met1 3\r\n", 20, {"LAYER=L3 3", "LAYER=L7 7", "LAYER=L12 12"}},
  };
  for (const Case& c : cases) {
    Folders f;
    f.Write("tlc/AA.TLC", Cell1000("AA"));
    f.Write("tlc/BB.TLC", Cell1000("BB"));
    f.Write("tlc/CC.TLC", Cell1000("CC", 20));  // disagrees with the first: told, as ever
    f.Write("tlc/CELLS.REF", "3\nAA\n1\nBB\n1\nCC\n1\n");
    if (c.layersRef) f.Write("tlc/LAYERS.REF", c.layersRef);
    // A new drawing: settings and form file but no cell.
    WriteNewDrawing(f, "dst", c.drawingScale);
    // A cell converted first, at 20 units per um, makes the drawing no longer new.
    if (c.holdsCell) {
      f.Write("old/OLD.TLC", Cell1000("OLD", 20));
      tell::Recorder first;
      f.In(first, f.Dir("old"), f.Dir("dst"), "OLD");
    }
    const std::string form = AnyCase(f, "dst/FORM.DBD"), consts = AnyCase(f, "dst/CONSTS6.DBD");
    tell::Recorder talk;
    TlcRunSummary s = f.In(talk, f.Dir("tlc"), f.Dir("dst"));
    // A new drawing takes 1000 from AA, its first cell; one that held a cell keeps its own scale.
    const double expected = c.holdsCell ? c.drawingScale : 1000;
    Boxes boxes{"setup TLCIN", Asked("TLCIN", "Any Old Cells will be Replaced ...", Buttons::OkCancel)};
    // Against a drawing at 20, AA and BB each differ and CC agrees; a new drawing at 1000 differs
    // only from CC.
    if (c.holdsCell) {
      boxes.push_back(Told("TLCIN", "Different Scales!  TLC=1000/um Internal=20/um"));
      boxes.push_back(Told("TLCIN", "Different Scales!  TLC=1000/um Internal=20/um"));
    } else {
      boxes.push_back(Told("TLCIN", "Different Scales!  TLC=20/um Internal=1000/um"));
    }
    boxes.push_back(Told("TLCIN", "Some Error Occurred ... Conversion may be Incorrect"));
    EXPECT_EQ(Said(talk), boxes) << c.name;
    EXPECT_EQ(s.cells, 3) << c.name;

    db::DatabaseScale scale;
    ASSERT_EQ(db::ReadDatabaseScale(scale, f.Path("dst/CONSTS6.DBD")), 1);
    EXPECT_EQ(scale.scale, expected) << c.name;
    auto settings = std::make_unique<db::Settings>();
    EXPECT_EQ(db::ReadSettingsFile(*settings, f.Path("dst/CONSTS6.DBD")), 1) << c.name;
    // A new drawing's grids step from its cells' own grid (all on 0.5 um here); one with cells
    // keeps its 1 um.
    EXPECT_EQ(settings->workGrids[1], c.holdsCell ? static_cast<int>(expected) : 500) << c.name;
    std::vector<std::string> lines;
    ASSERT_TRUE(db::ReadLayerLines(f.Path("dst/FORM.DBD"), lines));
    // Without LAYERS.REF each layer used gets "LAYER=Ln n"; with it, its lines come first as
    // written and only layers 7 and 12, which it lacks, are added.
    EXPECT_EQ(lines, c.layerLines) << c.name;
    // Only what changed is written; the rest of FORM.DBD stays where it stood.
    EXPECT_EQ(s.drawingChanged, !c.holdsCell) << c.name;
    // A drawing that held a cell keeps both files byte for byte.
    if (c.holdsCell) EXPECT_EQ(AnyCase(f, "dst/CONSTS6.DBD"), consts) << c.name;
    if (c.holdsCell) EXPECT_EQ(AnyCase(f, "dst/FORM.DBD"), form) << c.name;
    // The form file still starts with "pool=", so the layer lines were replaced in place and the
    // lines before them stayed.
    EXPECT_EQ(AnyCase(f, "dst/FORM.DBD").rfind("pool=\r\n", 0), 0u) << c.name;
  }
}

TEST(TlcIn, ADrawingWithoutWholeSettingsKeepsThem) {
  // No CONSTS6.DBD: nothing to check against and nothing written. A damaged one: left alone and
  // checked against, as ever.
  for (bool damaged : {false, true}) {
    Folders f;
    f.Write("tlc/AA.TLC", Cell1000("AA"));
    f.Write("tlc/CELLS.REF", "1\nAA\n1\n");
    tlctest::WriteEmptyDrawingFolder(f.Dir("dst"), 20, "um");  // CONSTS6.DBD ends early
    // Removing the file leaves a drawing with no settings at all; the damaged case keeps the
    // early-ending file from the fixture.
    if (!damaged) std::filesystem::remove(f.Path("dst/CONSTS6.DBD"));
    const std::string consts = damaged ? f.Read("dst/CONSTS6.DBD") : "";
    tell::Recorder talk;
    f.In(talk, f.Dir("tlc"), f.Dir("dst"));
    // The run creates no settings file where none was and does not rewrite a damaged one.
    EXPECT_EQ(f.Has("dst/CONSTS6.DBD"), damaged);
    if (damaged) {
      EXPECT_EQ(f.Read("dst/CONSTS6.DBD"), consts);
      EXPECT_EQ(Said(talk)[2], Told("TLCIN", "Different Scales!  TLC=1000/um Internal=20/um"));
    }
  }
}

TEST(FormLayers, ReplacingTheLayerLinesKeepsEveryOtherLine) {
  Folders f;
  f.Write("FORM.DBD", "; process X\r\npool=\r\nlayer=none 1\r\nFKEY=Fit\r\nLAYER=two 2\r\nRES=1 2 3 4\r\n");
  // The new lines go where the first old layer line stood; "layer=" and "LAYER=" lines are both
  // removed, and every other line keeps its order.
  ASSERT_EQ(db::ReplaceLayerLines({"LAYER=MET1 3", "LAYER=L7 7"}, f.Path("FORM.DBD")), 1);
  EXPECT_EQ(f.Read("FORM.DBD"), "; process X\r\npool=\r\nLAYER=MET1 3\r\nLAYER=L7 7\r\nFKEY=Fit\r\nRES=1 2 3 4\r\n");
  f.Write("NOLAYERS.DBD", "pool=\n");
  // With no layer line the new ones are appended, and the LF line end comes back as CR LF.
  ASSERT_EQ(db::ReplaceLayerLines({"LAYER=A 1"}, f.Path("NOLAYERS.DBD")), 1);
  EXPECT_EQ(f.Read("NOLAYERS.DBD"), "pool=\r\nLAYER=A 1\r\n");
  // A missing file gives 0 and is not created.
  EXPECT_EQ(db::ReplaceLayerLines({"LAYER=A 1"}, f.Path("MISSING.DBD")), 0);
  EXPECT_FALSE(f.Has("MISSING.DBD"));
}

TEST(TlcIn, GlobalTlcOffWritesIntoTheDrawingFolder) {
  Folders f;
  f.Write("tlc/LEAF.TLC", SmallCell("LEAF"));
  tlctest::WriteEmptyDrawingFolder(f.Dir("draw"));
  tlctest::WriteEmptyDrawingFolder(f.Dir("elsewhere"));
  std::filesystem::current_path(f.Path("draw"));
  // The fifth flag false sends the cells to the current folder, whatever the destination says.
  TlcSetup setup{f.Dir("tlc"), f.Dir("elsewhere"), "LEAF", true, false};
  tell::Recorder talk;
  ConvertTlcToCells(false, setup, talk, nullptr, Dialog(talk));
  EXPECT_TRUE(f.Exists("draw/LEAF.BP6"));
  EXPECT_FALSE(f.Exists("elsewhere/LEAF.BP6"));
  // The setup's destination is rewritten to the current folder.
  EXPECT_EQ(setup.destination, ".\\");
}

TEST(TlcIn, StopLeavesWrittenCellsWithTheirRows) {
  Folders f;
  std::string ref = "4\n";
  for (const char* name : {"AA", "BB", "CC", "DD"}) {
    f.Write(std::string("tlc/") + name + ".TLC", SmallCell(name));
    ref += std::string(name) + "\n1\n";
  }
  f.Write("tlc/CELLS.REF", ref);
  tlctest::WriteEmptyDrawingFolder(f.Dir("dst"));
  tell::Recorder talk;
  // Slow run: 4 header pauses, 2 phase pauses, then one after each converted cell.
  TlcSetup setup{f.Dir("tlc"), f.Dir("dst"), "", false, true};
  // With the pauses counted as the comment above lists them, this cancel lets AA and BB be
  // converted and stops the run before CC.
  talk.cancelAtPause = 7;
  TlcRunSummary s;
  ConvertTlcToCells(false, setup, talk, &s, Dialog(talk));
  EXPECT_TRUE(s.stop);
  // Both converted cells keep their rows in the index.
  EXPECT_EQ(s.cells, 2);
  EXPECT_EQ(Said(talk).back(), Told("TLCIN", "Aborted ... Conversion may be Incomplete"));
  auto got = tlctest::ReadDrawingFolder(f.Dir("dst"));
  EXPECT_EQ(got.size(), 2u);
  EXPECT_TRUE(got.count("AA") && got.count("BB"));
  EXPECT_FALSE(f.Exists("dst/CC.BP6"));
}

}  // namespace

namespace {

// A file of the destination that cannot be written (here a file-size limit the cell's BP6 is over)
// is named with the system's reason; the run stops there, and the cell keeps the files and the row
// it had: none for a new cell, the old ones for a cell replaced.
TEST(TlcIn, AWriteThatFailsIsNamedAndStopsTheRunLeavingTheCellAsItWas) {
  // 3000 one-unit boxes make BIG's BP6 larger than the 20000-byte limit set below, while SMALL's
  // fits.
  std::string big = "=H\nBIG\n6.0\n6.0\n1000\num\nd\nt\n1 0 0 1 0\n1 0 0 0\n";
  for (int i = 0; i < 3000; ++i) big += "=B\n1 " + std::to_string(i) + " 0 " + std::to_string(i + 1) + " 1\n";
  struct Case {
    const char* what;
    const char* cellsRef;
    std::vector<std::string> rows;  // the destination's cells afterwards
  };
  // In the first case the oversized cell, BIG, is new; in the second it is LEAF, which would
  // replace the destination's own LEAF.
  for (const Case& c : {Case{"a new cell", "2\nSMALL\n1\nBIG\n1\n", {"LEAF", "SMALL"}},
                        Case{"a cell replaced", "2\nSMALL\n1\nLEAF\n1\n", {"LEAF", "SMALL"}}}) {
    SCOPED_TRACE(c.what);
    Folders f;
    f.Write("tlc/SMALL.TLC", SmallCell("SMALL"));
    f.Write("tlc/BIG.TLC", big);
    std::string leaf = big;
    // The same records under the name LEAF.
    leaf.replace(leaf.find("BIG"), 3, "LEAF");
    f.Write("tlc/LEAF.TLC", leaf);
    f.Write("tlc/CELLS.REF", c.cellsRef);
    CellSpec old = tlctest::Cell("LEAF", 1);
    old.boxes = {{5, 1, 1, 2, 2}};
    tlctest::WriteDrawingFolder(f.Dir("dst"), {old});
    const auto before = tlctest::ReadDrawingFolder(f.Dir("dst"));
    // The cell whose BP6 meets the limit.
    const std::string failed = std::string(c.what) == "a new cell" ? "BIG" : "LEAF";
    // As in WriteErrorsAreReported: the signal is ignored so the write fails with EFBIG, and the
    // soft limit is restored as soon as the run returns.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &small);
    tell::Recorder talk;
    TlcRunSummary s = f.In(talk, f.Dir("tlc"), f.Dir("dst"));
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(s.cells, 1);
    EXPECT_TRUE(s.error && s.stop);
    const Boxes said = Said(talk);
    // The set-up, the OK/Cancel question, the write failure and the closing error, nothing more.
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(said[1], Asked("TLCIN", "Any Old Cells will be Replaced ...", Buttons::OkCancel));
    const std::string told = said[2];
    const std::string expected = Told("TLCIN", "Unable to Write " + f.Path("dst/" + failed + ".BP6") + " (" +
                                                   std::strerror(EFBIG) + ") ... Can't Continue");
    // Compared case-blind, so the path may be told in another case.
    EXPECT_TRUE(strcasecmp(told.c_str(), expected.c_str()) == 0) << told;
    EXPECT_EQ(said[3], Told("TLCIN", "Some Error Occurred ... Conversion may be Incorrect"));
    auto got = tlctest::ReadDrawingFolder(f.Dir("dst"));
    std::vector<std::string> rows;
    for (const auto& [name, cell] : got) rows.push_back(name);
    // Either way the destination ends with LEAF and SMALL: SMALL is converted first, and BIG is
    // never added.
    EXPECT_EQ(rows, c.rows);
    // LEAF keeps its old box and row in both cases.
    EXPECT_TRUE(tlctest::Same(got["LEAF"], before.at("LEAF"))) << "LEAF's files and row as they were";
    EXPECT_FALSE(f.Exists("dst/BIG.BP6"));
  }
}

}  // namespace
