/*
 * Drives the DXF importer end to end and checks what it writes. Each test builds DXF text with
 * DxfBuilder or from raw group lines. Run writes that text as IN.DXF in a scratch folder, reads
 * its layer table, types TLC layer numbers and calls ImportDxf under a recording UI. The resulting
 * .TLC files are read back as records, XCHIMP.RPT and CELLS.REF as plain text, and the message
 * lines from the recorder's item events 515-518. Fixture fields persist between the cases of one
 * test, so the looping tests reset ui and result before each Run, while settings, layers and asked
 * carry over.
 */
#include "convert/dxf/importer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/dxf/tests/dxf_test_util.h"
#include "platform/tell/recorder.h"
#include "utilib/tests/conversion_fixture.h"

namespace {

using dxftest::DxfBuilder;
using convtest::ReadFile;
using convtest::TlcRecords;
using convtest::WriteFile;
using Records = std::vector<std::string>;

// Shared state for every test: importer settings, the layer table, the last ImportResult, the
// recorded UI events and the names the importer asked to replace.
class DxfImportTest : public ::testing::Test {
 protected:
  // Pins the clock through MERO_NOW so the stamps in headers and the report are fixed and can be
  // compared exactly. Points main[0] and main[1] into the scratch folder, where TOP.TLC, CELLS.REF
  // and XCHIMP.RPT land, and sets the scale to 1000, so a DXF coordinate of 1.0 comes out as 1000.
  void SetUp() override {
    setenv("MERO_NOW", "2024-03-07 13:05:59", 1);
    dxf::SetImportDefaults(settings);
    settings.main[0] = folder / "in";
    settings.main[1] = folder / "top";
    settings.main[3] = "1000";
    // NormaliseImport rewrites fields (2e1 becomes 20, 2e becomes 2E), so the tests call it again
    // after every change to settings.main.
    dxf::NormaliseImport(settings, 0);
  }
  // Writes the file, reads its layer table as the Layers command does and types the numbers.
  int Run(const DxfBuilder& d, const std::vector<int>& numbers = {}) {
    // The input file is rewritten on each call, so one fixture can run several drawings in turn.
    WriteFile(folder / "IN.DXF", d.text);
    layers.names = dxf::ReadDxfLayerTable(d.text);
    // Numbers go to the table's layers in order. With table 0, METAL, POLY and numbers {9, 5, 7},
    // METAL takes 5, as LEAF's line shows. Slots beyond the given numbers keep what an earlier
    // case typed.
    for (std::size_t i = 0; i < numbers.size(); ++i) settings.layers[i] = std::to_string(numbers[i]);
    dxf::NormaliseImport(settings, 1);
    // A new Job for each run, under the program name that opens every message box ("XCHIMP").
    utilib::Job job(dxf::kImportProgram, ui);
    const int done = dxf::ImportDxf(job, settings, layers, ask, &result);
    // Closing the report is what lets the tests read XCHIMP.RPT afterwards.
    utilib::CloseReport(job);
    return done;
  }
  Records Cell(const std::string& name) { return TlcRecords(folder / (name + ".TLC")); }
  // The records of a cell without its header.
  Records Body(const std::string& name) {
    Records r = Cell(name);
    // Header records begin with "=H" and are written last, so dropping them leaves only the entity
    // and instance records in written order.
    r.erase(std::remove_if(r.begin(), r.end(), [](const std::string& s) { return s.rfind("=H", 0) == 0; }), r.end());
    return r;
  }
  // Collects the non-empty lines shown in the rotating message items. Each event reads like item
  // <id> "<text>": atoi after the five characters of "item " yields the id, and the text lies
  // between the first quote and the last character.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const std::string& e : ui.EventsOf("item")) {
      const int id = std::atoi(e.c_str() + 5);
      // Events holding "" are message lines being cleared, not messages, and are skipped.
      if (id >= 515 && id <= 518 && e.find("\"\"") == std::string::npos) {
        const std::size_t q = e.find('"');
        out.push_back(e.substr(q + 1, e.size() - q - 2));
      }
    }
    return out;
  }

  convtest::ScratchFolder folder;
  dxf::ImportSettings settings;
  dxf::DxfLayerMap layers;
  dxf::ImportResult result;
  tell::Recorder ui;
  std::vector<std::string> asked;
  // Stands in for the user asked for a new cell name. It records each rejected name and answers
  // RENAMED1, RENAMED2, ... by the count of questions so far, which never resets within a test.
  utilib::NewNameAsker ask = [this](std::string_view rejected) -> std::optional<std::string> {
    asked.emplace_back(rejected);
    return "RENAMED" + std::to_string(asked.size());
  };
};

// One drawing covers most paths: blocks, nested and arrayed inserts, missing blocks, mirrors,
// texts, polylines, arcs, lines on layer 0 and on no layer, and a kind with no conversion.
TEST_F(DxfImportTest, BlocksBecomeCellsAndTheEntitiesTheMainCell) {
  DxfBuilder d;
  d.Layers({"0", "METAL", "POLY"});
  d.Section("BLOCKS", [](DxfBuilder& b) {
    // The $MODEL_SPACE block makes no TLC file: the five counted are LEAF, EMPTYB, MID, GONE and
    // TOP.
    b.G(0, "BLOCK").G(8, "0").G(2, "$MODEL_SPACE").G(70, 0.0).G(10, 0.0).G(20, 0.0).G(0, "ENDBLK");
    b.G(0, "BLOCK").G(2, "LEAF").G(70, 0.0).G(10, 0.0).G(20, 0.0);
    b.G(0, "LINE").G(8, "METAL").G(10, 0.0).G(20, 0.0).G(11, 1.0).G(21, 0.0);
    // A SOLID's last two corners are taken in swapped order. Corners (0,0), (1,0), (0,1), (1,1)
    // come out as the closed outline 0 0, 1000 0, 1000 1000, 0 1000, 0 0, five points.
    b.G(0, "SOLID").G(8, "POLY").G(10, 0.0).G(20, 0.0).G(11, 1.0).G(21, 0.0).G(12, 0.0).G(22, 1.0).G(13, 1.0).G(23, 1.0);
    // The circle comes in as a 73-point polygon on METAL's layer, starting at its rightmost point
    // 6000 5000.
    b.G(0, "CIRCLE").G(8, "METAL").G(10, 5.0).G(20, 5.0).G(40, 1.0);
    b.G(0, "ENDBLK");
    // An empty block still becomes a cell, holding only the marker text <<EMPTY>>.
    b.G(0, "BLOCK").G(2, "emptyb").G(0, "ENDBLK");
    b.G(0, "BLOCK").G(2, "MID");
    // The name "leaf" finds LEAF regardless of case. Rotated 90 degrees, the 3 columns at spacing
    // 10 run along +y (0, 10000, 20000) and the 2 rows at spacing 20 run along -x (100000, 80000),
    // giving six instances with code 1.
    b.G(0, "INSERT").G(8, "0").G(2, "leaf").G(10, 100.0).G(20, 0.0).G(50, 90.0).G(70, 3.0).G(71, 2.0).G(44, 10.0).G(45, 20.0);
    // An insert of an undefined block inside a block still places an instance. GONE becomes a cell
    // of its own holding a <<GONE>> text, reported with N N.
    b.G(0, "INSERT").G(2, "GONE").G(10, 1.0).G(20, 1.0);
    b.G(0, "ENDBLK");
  });
  d.Section("ENTITIES", [](DxfBuilder& b) {
    // The mirror comes without a rotation: it must not be lost.
    b.G(0, "INSERT").G(8, "0").G(2, "MID").G(10, 0.0).G(20, 0.0).G(41, -1.0);
    // A y mirror together with a quarter turn comes in as code 5; the x mirror without rotation
    // above comes in as code 6.
    b.G(0, "INSERT").G(2, "EMPTYB").G(10, 0.0).G(20, 0.0).G(42, -1.0).G(50, 90.0);
    // An undefined block inserted from the main cell leaves only a marker text at its insertion
    // point (2000 3000), with no instance and no cell file, so the file count stays five.
    b.G(0, "INSERT").G(2, "NOWHERE").G(10, 2.0).G(20, 3.0);
    // The generation flags come after the rotation.
    b.G(0, "TEXT").G(8, "POLY").G(10, 1.0).G(20, 2.0).G(40, 0.5).G(1, "HI").G(50, 90.0).G(71, 2.0);
    // Width 0.1 becomes 100 at scale 1000.
    b.G(0, "POLYLINE").G(8, "METAL").G(66, 1.0).G(10, 0.0).G(20, 0.0).G(30, 0.0).G(70, 0.0).G(40, 0.1);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}})
      b.G(0, "VERTEX").G(8, "METAL").G(10, x).G(20, y);
    b.G(0, "SEQEND");
    b.G(0, "ARC").G(8, "METAL").G(10, 0.0).G(20, 0.0).G(40, 10.0).G(50, 350.0).G(51, 10.0);
    // Layer 0 maps to 9. The line below, with no layer group, lands on 64, which no table layer
    // was given.
    b.G(0, "LINE").G(8, "0").G(10, 0.0).G(20, 0.0).G(11, 1.0).G(21, 1.0);
    b.G(0, "LINE").G(8, "0").G(10, 0.0).G(20, 0.0).G(11, 2.0).G(21, 2.0);
    b.G(0, "LINE").G(10, 0.0).G(20, 0.0).G(11, 0.0).G(21, 3.0);
    // SPLINE has no conversion: it is left out and counted in the report.
    b.G(0, "SPLINE").G(8, "METAL");
  });
  d.Eof();
  // Numbers 9, 5, 7 are typed for layers 0, METAL and POLY in table order.
  ASSERT_EQ(Run(d, {9, 5, 7}), 1) << ::testing::PrintToString(ui.events);
  EXPECT_EQ(result.tlcFiles, 5);
  EXPECT_TRUE(ui.EventsOf("box").empty());
  EXPECT_TRUE(asked.empty());

  const Records leaf = Body("LEAF");
  ASSERT_EQ(leaf.size(), 3u);
  EXPECT_EQ(leaf[0], "=P|5 0 2|0 0 1000 0 ");
  EXPECT_EQ(leaf[1], "=P|7 0 5|0 0 1000 0 1000 1000 0 1000 0 0 ");
  EXPECT_EQ(leaf[2].substr(0, 25), "=P|5 0 73|6000 5000 5996 ");
  EXPECT_EQ(Body("EMPTYB"), (Records{"=T|64 75 3 0|0 0|<<EMPTY>>"}));
  EXPECT_EQ(Body("GONE"), (Records{"=T|64 75 2 0|0 0|<<GONE>>"}));
  // The array turns with the insert: columns run up, rows to the left.
  EXPECT_EQ(Body("MID"), (Records{"=C|LEAF|1 100000 0 0", "=C|LEAF|1 100000 10000 0", "=C|LEAF|1 100000 20000 0",
                                  "=C|LEAF|1 80000 0 0", "=C|LEAF|1 80000 10000 0", "=C|LEAF|1 80000 20000 0",
                                  "=C|GONE|0 1000 1000 0"}));
  const Records top = Body("TOP");
  ASSERT_EQ(top.size(), 9u);
  EXPECT_EQ(top[0], "=C|MID|6 0 0 0");
  EXPECT_EQ(top[1], "=C|EMPTYB|5 0 0 0");
  EXPECT_EQ(top[2], "=T|64 75 3 0|2000 3000|<<NOWHERE>>");
  EXPECT_EQ(top[3], "=T|7 495 2 7|1000 2000|HI");
  // An open polyline with a width stays open.
  EXPECT_EQ(top[4], "=P|5 100 3|0 0 10000 0 10000 10000 ");
  // The arc from 350 to 10 degrees in four chords, closed through its centre.
  EXPECT_EQ(top[5], "=P|5 0 7|9848 -1736 9962 -872 10000 0 9962 872 9848 1736 |0 0 9848 -1736 ");
  EXPECT_EQ(top[6], "=P|9 0 2|0 0 1000 1000 ");
  EXPECT_EQ(top[7], "=P|9 0 2|0 0 2000 2000 ");
  EXPECT_EQ(top[8], "=P|64 0 2|0 0 0 3000 ");

    // Headers come last, with the counts of what was written.
  EXPECT_EQ(Cell("TOP").back().substr(0, 41), "=H|TOP|6.0|6.0|1000|um|03/07/24|13:05:59|");
  EXPECT_EQ(Cell("MID").back(), "=H|MID|6.0|6.0|1000|um|03/07/24|13:05:59|2 0 0 1 0|0 0 0 7");

  // Ranks from the bottom up, the main cell one above the highest block; CELLS.REF in that order.
  const std::string ref = ReadFile(folder / "CELLS.REF");
  // CELLS.REF begins with the cell count, 5. LEAF and EMPTYB hold no instances and rank 1, MID
  // holds LEAF and ranks 2, TOP holds MID and ranks 3.
  EXPECT_EQ(ref.substr(0, ref.find("MID")), "5\r\nLEAF\r\n1 0 0 1000 0 0 3 80 0\r\nEMPTYB\r\n1 0 0 1000 0 0 1 3 0\r\n");
  EXPECT_NE(ref.find("MID\r\n2 0 0 1000 0 0 0 0 7\r\n"), std::string::npos) << ref;
  EXPECT_NE(ref.find("TOP\r\n3 0 0 1000 0 0 7 "), std::string::npos) << ref;

  const std::vector<std::string> lines = Lines();
  for (const char* told : {"Block GONE is Missing", "Block NOWHERE is Missing"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), told), lines.end()) << told;
  const std::string report = ReadFile(folder / "XCHIMP.RPT");
  EXPECT_NE(report.find("*** DXF to TLC Conversion Report  03/07/24  13:05:59 ***\r\n\r\nDXF File Name: "),
            std::string::npos);
  EXPECT_NE(report.find("MERO Scale: 1000 per 1um\r\n"), std::string::npos);
  EXPECT_NE(report.find("Cell                   Rank  DXF   TLC    Block\r\n"), std::string::npos);
  // GONE appears in the report, shown with N N, alongside the blocks the drawing defines.
  EXPECT_NE(report.find("GONE                    1     N     N     GONE"), std::string::npos);
  EXPECT_NE(report.find("SPLINE Entities not Converted: 1"), std::string::npos);
}

// Whatever the importer leaves out or places only roughly, the run does not end as if all came in:
// the final message counts it, the report names it, and what it converts still comes in.
TEST_F(DxfImportTest, EntitiesLeftOutOrApproximatedAreCountedAtTheEnd) {
  // A unit line from (0,0) to (1,0) with no layer group. Every case holds something convertible,
  // so what still comes in can be checked.
  const std::string line = "  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n";
  const std::string block = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nLEAF\n" + line + "  0\nENDBLK\n  0\nENDSEC\n";
  struct Case {
    const char* what;
    std::string blocks, entities;
    int leftOut, approximated;
    const char* completion;
    std::vector<std::string> reported;
  };
  // Case notes: a POLYLINE with flag 16 is reported as a POLYLINE MESH. Of three inserts, the one
  // scaled by 2 and the one turned 30 degrees are approximated, while 270 degrees is a quarter
  // turn and comes in as it is. In the last case the 1000 x 1000 array and the ELLIPSE are left
  // out and the insert scaled by 3 is approximated.
  const std::vector<Case> cases = {
      {"all converted", "", line, 0, 0, "Completed ... 1 TLC Files Made", {}},
      {"kinds without a conversion", "",
       line + "  0\nLWPOLYLINE\n 90\n2\n 10\n0\n 20\n0\n 10\n1\n 20\n1\n  0\nHATCH\n  0\nSPLINE\n  0\nSPLINE\n"
              "  0\nPOLYLINE\n 70\n16\n  0\nVERTEX\n 10\n0\n 20\n0\n  0\nSEQEND\n",
       5, 0, "Some Error Occurred ... 5 Entities not Converted ... Conversion may be Incorrect",
       {"HATCH Entities not Converted: 1", "LWPOLYLINE Entities not Converted: 1", "SPLINE Entities not Converted: 2",
        "POLYLINE MESH Entities not Converted: 1"}},
      {"entities refused with a message", "",
       line + "  0\nSOLID\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n", 1, 0,
       "Some Error Occurred ... 1 Entities not Converted ... Conversion may be Incorrect",
       {"Not Enough Points in Solid"}},
      {"scaled and turned inserts", block,
       "  0\nINSERT\n  2\nLEAF\n 41\n2\n 42\n2\n  0\nINSERT\n  2\nLEAF\n 50\n30\n  0\nINSERT\n  2\nLEAF\n 50\n270\n", 0, 2,
       "Some Error Occurred ... 2 Instances Approximated ... Conversion may be Incorrect",
       {"Non-orthogonal/scaled instance of LEAF approximated"}},
      {"both", block, "  0\nINSERT\n  2\nLEAF\n 41\n3\n  0\nINSERT\n  2\nLEAF\n 70\n1000\n 71\n1000\n  0\nELLIPSE\n", 2, 1,
       "Some Error Occurred ... 2 Entities not Converted ... 1 Instances Approximated ... Conversion may be Incorrect",
       {"Array of LEAF with 1000 x 1000 Instances not Converted", "ELLIPSE Entities not Converted: 1"}},
  };
  // ui and result are cleared before each case so counts and messages belong to that case alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = {};
    result = {};
    DxfBuilder d;
    // Any BLOCKS section is placed before the ENTITIES section, and the file ends with EOF so it
    // is taken as a whole drawing.
    d.text = c.blocks + "  0\nSECTION\n  2\nENTITIES\n" + c.entities + "  0\nENDSEC\n  0\nEOF\n";
    ASSERT_EQ(Run(d), 1);
    EXPECT_EQ(result.leftOut, c.leftOut);
    EXPECT_EQ(result.approximated, c.approximated);
    EXPECT_EQ(dxf::ImportCompletedText(result), c.completion);
    const std::string report = ReadFile(folder / "XCHIMP.RPT");
    for (const std::string& told : c.reported) EXPECT_NE(report.find(told), std::string::npos) << told << "\n" << report;
    // What has a conversion still comes in.
    const Records top = Body("TOP");
    // Without blocks the first TOP record is the line; with LEAF defined it is an instance of
    // LEAF.
    if (c.blocks.empty()) EXPECT_EQ(top.front(), "=P|64 0 2|0 0 1000 0 ");
    else EXPECT_EQ(top.front().substr(0, 8), "=C|LEAF|");
  }
}

// Entities of no size, entities of a block defined twice and coordinates held at the limit: each
// told and counted in the ending.
TEST_F(DxfImportTest, NoSizeTwiceDefinedAndHeldEntitiesAreCounted) {
  // Leads every case's ENTITIES section, so TOP always has a first record to check.
  const std::string line = "  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n";
  const std::string leaf = "  0\nBLOCK\n  2\nLEAF\n" + line + "  0\nENDBLK\n";
  struct Case {
    const char* what;
    std::string blocks, entities;
    int leftOut, changed;
    const char* completion;
    std::vector<std::string> reported;
  };
  // Case notes: even radius 0.0001, which is 0.1 at scale 1000, counts as no size. The block
  // "leaf" repeats LEAF regardless of case, so its two lines and polyline, 3 entities, are left
  // out. A second ENTITIES section counts as TOP defined twice. Held coordinates count as changed,
  // not left out.
  const std::vector<Case> cases = {
      {"circles of radius 0 and -1", "",
       "  0\nCIRCLE\n 10\n5\n 20\n5\n 40\n0\n  0\nCIRCLE\n 10\n5\n 20\n5\n 40\n-1\n"
       "  0\nCIRCLE\n 10\n5\n 20\n5\n 40\n0.0001\n",
       3, 0, "Some Error Occurred ... 3 Entities not Converted ... Conversion may be Incorrect",
       {"CIRCLE OF NO SIZE Entities not Converted: 3"}},
      {"an arc of radius 0", "", "  0\nARC\n 10\n5\n 20\n5\n 40\n0\n 50\n0\n 51\n90\n", 1, 0,
       "Some Error Occurred ... 1 Entities not Converted ... Conversion may be Incorrect",
       {"ARC OF NO SIZE Entities not Converted: 1"}},
      {"solids whose corners coincide or lie on a line", "",
       "  0\nSOLID\n 10\n1\n 20\n1\n 11\n1\n 21\n1\n 12\n1\n 22\n1\n 13\n1\n 23\n1\n"
       "  0\nSOLID\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n 12\n2\n 22\n0\n 13\n2\n 23\n0\n",
       2, 0, "Some Error Occurred ... 2 Entities not Converted ... Conversion may be Incorrect",
       {"SOLID OF NO SIZE Entities not Converted: 2"}},
      {"a text of height 0", "", "  0\nTEXT\n 10\n0\n 20\n0\n 40\n0\n  1\nNONE\n", 1, 0,
       "Some Error Occurred ... 1 Entities not Converted ... Conversion may be Incorrect",
       {"TEXT OF NO SIZE Entities not Converted: 1"}},
      {"a line of one point", "", "  0\nLINE\n 10\n2\n 20\n2\n 11\n2\n 21\n2\n", 1, 0,
       "Some Error Occurred ... 1 Entities not Converted ... Conversion may be Incorrect",
       {"LINE OF NO SIZE Entities not Converted: 1"}},
      {"a polyline of one vertex", "", "  0\nPOLYLINE\n 66\n1\n  0\nVERTEX\n 10\n3\n 20\n3\n  0\nSEQEND\n", 1, 0,
       "Some Error Occurred ... 1 Entities not Converted ... Conversion may be Incorrect",
       {"POLYLINE OF NO SIZE Entities not Converted: 1"}},
      {"a block defined twice", "  0\nSECTION\n  2\nBLOCKS\n" + leaf +
       "  0\nBLOCK\n  2\nleaf\n" + line + line +
       "  0\nPOLYLINE\n 66\n1\n  0\nVERTEX\n 10\n0\n 20\n0\n  0\nVERTEX\n 10\n1\n 20\n1\n  0\nSEQEND\n"
       "  0\nENDBLK\n  0\nENDSEC\n", "", 3, 0,
       "Some Error Occurred ... 3 Entities not Converted ... Conversion may be Incorrect",
       {"Block LEAF Defined Twice ... Second Skipped", "3 Entities of Block LEAF not Converted"}},
      {"a second ENTITIES section", "", "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + line + line, 2, 0,
       "Some Error Occurred ... 2 Entities not Converted ... Conversion may be Incorrect",
       {"Block TOP Defined Twice ... Second Skipped", "2 Entities of Block TOP not Converted"}},
      {"a line reaching beyond the TLC range", "", "  0\nLINE\n 10\n0\n 20\n0\n 11\n100000\n 21\n0\n", 0, 1,
       "Some Error Occurred ... 1 Entities Changed ... Conversion may be Incorrect",
       {"LINE in TOP beyond the TLC Range ... Held at the Limit ... 50 MERO Units per um would Fit",
        "Coordinates beyond the TLC Range ... 50 MERO Units per um would Fit"}},
      {"an insert beyond the range", "  0\nSECTION\n  2\nBLOCKS\n" + leaf + "  0\nENDSEC\n",
       "  0\nINSERT\n  2\nLEAF\n 10\n-20000\n 20\n0\n", 0, 1,
       "Some Error Occurred ... 1 Entities Changed ... Conversion may be Incorrect",
       {"INSERT in TOP beyond the TLC Range ... Held at the Limit ... 200 MERO Units per um would Fit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = {};
    result = {};
    DxfBuilder d;
    // The shared line comes before each case's entities, so it is always TOP's first record.
    d.text = c.blocks + "  0\nSECTION\n  2\nENTITIES\n" + line + c.entities + "  0\nENDSEC\n  0\nEOF\n";
    ASSERT_EQ(Run(d), 1);
    EXPECT_EQ(result.leftOut, c.leftOut);
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(dxf::ImportCompletedText(result), c.completion);
    const std::string report = ReadFile(folder / "XCHIMP.RPT");
    for (const std::string& told : c.reported) EXPECT_NE(report.find(told), std::string::npos) << told << "\n" << report;
    // Nothing of no size comes in: the drawing holds its first line and what has a size.
    const Records top = Body("TOP");
    EXPECT_EQ(top.front(), "=P|64 0 2|0 0 1000 0 ");
    // A record beginning =P|64 0 73| would be a circle's polygon, as in the first test; none of
    // the no-size circles may produce one.
    for (const std::string& r : top) EXPECT_EQ(r.find("=P|64 0 73|"), std::string::npos) << r;
  }
}

// A destination that cannot take the files is named with the system's reason, before anything is
// written.
TEST_F(DxfImportTest, ADestinationThatCannotBeWrittenIsNamed) {
  DxfBuilder d;
  d.Section("ENTITIES", [](DxfBuilder& b) { b.G(0, "LINE").G(10, 0.0).G(20, 0.0).G(11, 1.0).G(21, 0.0); }).Eof();
  // A destination inside folders that do not exist. The message names the folder uppercased,
  // followed by the system's reason.
  settings.main[1] = folder / "no/such/top";
  dxf::NormaliseImport(settings, 0);
  // The run fails with exactly one message box and reports no partial success.
  EXPECT_EQ(Run(d), 0);
  EXPECT_EQ(ui.EventsOf("box"), (std::vector<std::string>{"box \"XCHIMP\" \"Unable to Write TLC Files in " +
                                                          (folder / "NO/SUCH") +
                                                          " ... No such file or directory ... Can't Continue\""}));
}

// A scale written with an exponent is the scale written; one that cannot be read stops the Go with
// the field's name before anything is read or written.
TEST_F(DxfImportTest, NumbersWithExponentsAreReadAsWrittenOrRefused) {
  // Both fields written with exponents are rewritten to plain numbers by NormaliseImport.
  settings.main[3] = "2e1";
  settings.main[14] = "1.5E1";
  dxf::NormaliseImport(settings, 0);
  EXPECT_EQ(settings.main[3], "20");
  EXPECT_EQ(settings.main[14], "15");
  // An unreadable number is only uppercased here; it is refused later, when Go runs, with the
  // field's label.
  settings.main[3] = "2e";
  dxf::NormaliseImport(settings, 0);
  EXPECT_EQ(settings.main[3], "2E");
  DxfBuilder d;
  d.Section("ENTITIES", [](DxfBuilder& b) { b.G(0, "LINE").G(10, 0.0).G(20, 0.0).G(11, 1.0).G(21, 0.0); }).Eof();
  EXPECT_EQ(Run(d), 0);
  EXPECT_EQ(ui.EventsOf("box"), (std::vector<std::string>{
                                    "box \"XCHIMP\" \"MERO Units per Phys Unit: \\\"2E\\\" is not a Number ... Can't Continue\""}));
}

TEST_F(DxfImportTest, TextSizesAndMirrorsOfTexts) {
  // Scale 20: the default-size text at (1,1) is placed at 20 20.
  settings.main[3] = "20";
  dxf::NormaliseImport(settings, 0);
  DxfBuilder d;
  // $TEXTSIZE supplies the height for a TEXT with no 40 group.
  d.Section("HEADER", [](DxfBuilder& b) { b.G(9, "$TEXTSIZE").G(40, 2.5); });
  d.Section("ENTITIES", [](DxfBuilder& b) {
    b.G(0, "TEXT").G(10, 1.0).G(20, 1.0).G(1, "DEFAULT SIZE");
    // A text value beginning with = is written with a space in front (" =B").
    b.G(0, "TEXT").G(10, 0.0).G(20, 0.0).G(40, 0.1).G(71, 4.0).G(1, "=B");
    // An enormous height is held at 61440, and 80 characters are cut to 64.
    b.G(0, "TEXT").G(10, 0.0).G(20, 0.0).G(40, 1e9).G(71, 6.0).G(1, std::string(80, 'a'));
  });
  d.Eof();
  ASSERT_EQ(Run(d), 1);
  EXPECT_EQ(Body("TOP"), (Records{"=T|64 45 3 0|20 20|DEFAULT SIZE", "=T|64 15 2 4|0 0| =B",
                                  "=T|64 61440 9 2|0 0|" + std::string(64, 'a')}));
}

// A TLC text turns by quarters only: a TEXT at another angle comes in at the nearest quarter turn,
// told with its place and counted as changed, once however much else was changed of it.
TEST_F(DxfImportTest, TextsOffAQuarterTurnAreToldAndCounted) {
  // The TEXTs carry no layer group, so they land on layer 64, which the told lines show as L=64.
  DxfBuilder d;
  d.Section("ENTITIES", [](DxfBuilder& b) {
    auto text = [&](double x, double rotation, double flags, const std::string& value) {
      b.G(0, "TEXT").G(10, x).G(20, 2.0).G(40, 1.0).G(50, rotation).G(71, flags).G(1, value);
    };
    text(1, 90, 0, "UP");              // a quarter turn: as it is
    text(2, 90.05, 0, "NEAR");         // within 0.1 degree of one: that turn
    text(3, 30, 0, "THIRTY");          // nearest: none
    text(4, 60, 0, "SIXTY");           // nearest: one
    text(5, -30, 2, "BACK");           // mirrored in x, nearest none: code 6
    text(6, 30, 0, std::string(70, 'L'));  // turned and cut: counted once
  });
  d.Eof();
  ASSERT_EQ(Run(d), 1);
  const Records top = Body("TOP");
  ASSERT_EQ(top.size(), 6u);
  // Expected codes in order: a quarter turn and within 0.1 degree of one give 1, 30 degrees gives
  // 0, 60 gives 1, the mirrored -30 gives 6, and the cut text at 30 gives 0.
  const int orientations[] = {1, 1, 0, 1, 6, 0};
  for (std::size_t i = 0; i < top.size(); ++i) {
    int layer = 0, size = 0, count = 0, orientation = -1;
    ASSERT_EQ(std::sscanf(top[i].c_str(), "=T|%d %d %d %d|", &layer, &size, &count, &orientation), 4) << top[i];
    EXPECT_EQ(orientation, orientations[i]) << top[i];
  }
  const std::vector<std::string> lines = Lines();
  std::vector<std::string> turned;
  for (const std::string& l : lines)
    if (l.rfind("Text Turned to the Nearest Quarter", 0) == 0) turned.push_back(l);
  EXPECT_EQ(turned, (std::vector<std::string>{"Text Turned to the Nearest Quarter at X=3 Y=2 L=64",
                                              "Text Turned to the Nearest Quarter at X=4 Y=2 L=64",
                                              "Text Turned to the Nearest Quarter at X=5 Y=2 L=64",
                                              "Text Turned to the Nearest Quarter at X=6 Y=2 L=64"}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Text Cut to 64 Characters at X=6 Y=2 L=64"), lines.end());
  // Four changed: THIRTY, SIXTY, BACK and the long text, which is counted once though both turned
  // and cut. UP and NEAR are not counted.
  EXPECT_EQ(result.changed, 4);
  EXPECT_EQ(dxf::ImportCompletedText(result), "Some Error Occurred ... 4 Entities Changed ... Conversion may be Incorrect");
}

// By the convention of DXF, what stands on layer 0 inside a block stands on the layer of the block's
// insert. Where every insert of the block stands on one layer (through the inserts of the blocks
// around it, for an insert on layer 0), those entities go to that layer, told; where the inserts stand
// on several, they stay on layer 0's, told and counted as changed.
TEST_F(DxfImportTest, EntitiesOnLayer0OfABlockTakeTheLayerOfItsInserts) {
  // LEAF: a line and a text on layer 0, a line on C, and a polyline on layer 0.
  const std::string leaf =
      "  0\nBLOCK\n  2\nLEAF\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
      "  0\nLINE\n  8\nC\n 10\n0\n 20\n0\n 11\n0\n 21\n1\n"
      "  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n  1\nT\n"
      "  0\nPOLYLINE\n  8\n0\n 66\n1\n  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n  0\nVERTEX\n  8\n0\n 10\n2\n 20\n0\n"
      "  0\nSEQEND\n  0\nENDBLK\n";
  // A null layer writes no 8 group, leaving the insert on the drawing's layer 0.
  auto insert = [](const char* block, const char* layer) {
    std::string g = std::string("  0\nINSERT\n  2\n") + block + "\n";
    if (layer) g += std::string("  8\n") + layer + "\n";
    return g;
  };
  const std::string taken = "=P|5 0 2|0 0 1000 0 ", kept = "=P|9 0 2|0 0 1000 0 ";
  struct Case {
    const char* what;
    std::string blocks, entities;
    std::vector<int> numbers;  // TLC layers of 0, B, C
    int layer;                 // where LEAF's entities on layer 0 come in
    std::vector<std::string> told;
    int changed;
  };
  const std::vector<Case> cases = {
      {"inserted twice on B", leaf, insert("LEAF", "B") + insert("LEAF", "b"), {9, 5, 7}, 5,
       {"3 Entities on Layer 0 of Block LEAF Put on Layer B of its Inserts"}, 0},
      {"layer 0 needs no number then", leaf, insert("LEAF", "B"), {0, 5, 7}, 5,
       {"3 Entities on Layer 0 of Block LEAF Put on Layer B of its Inserts"}, 0},
      {"inserted on B inside MID, itself inserted on B", leaf + "  0\nBLOCK\n  2\nMID\n" + insert("LEAF", "0") +
       "  0\nENDBLK\n", insert("MID", "B"), {9, 5, 7}, 5,
       {"3 Entities on Layer 0 of Block LEAF Put on Layer B of its Inserts"}, 0},
      {"inserted on B and on C", leaf, insert("LEAF", "B") + insert("LEAF", "C"), {9, 5, 7}, 9,
       {"3 Entities on Layer 0 of Block LEAF Kept on Layer 0 ... its Inserts Stand on Layers B, C"}, 3},
      {"inserted on B and on layer 0 of the drawing", leaf, insert("LEAF", "B") + insert("LEAF", nullptr), {9, 5, 7}, 9,
       {"3 Entities on Layer 0 of Block LEAF Kept on Layer 0 ... its Inserts Stand on Layers B, 0"}, 3},
      {"inserted on layer 0 only", leaf, insert("LEAF", "0"), {9, 5, 7}, 9, {}, 0},
      {"inserted nowhere", leaf, "", {9, 5, 7}, 9, {}, 0},
      {"placed in a block placed nowhere", leaf + "  0\nBLOCK\n  2\nMID\n" + insert("LEAF", "0") + "  0\nENDBLK\n",
       "", {9, 5, 7}, 9, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = {};
    result = {};
    DxfBuilder d;
    // Each case builds the same layer table, 0, B and C, so the typed numbers map alike.
    d.Layers({"0", "B", "C"});
    d.text += "  0\nSECTION\n  2\nBLOCKS\n" + c.blocks + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + c.entities +
              "  0\nENDSEC\n  0\nEOF\n";
    // c.numbers types the TLC layers of 0, B and C. In "layer 0 needs no number then", layer 0
    // gets 0 and the run still completes because its entities all move to B.
    ASSERT_EQ(Run(d, c.numbers), 1) << ::testing::PrintToString(ui.events);
    const std::string n = std::to_string(c.layer);
    // The line on C keeps 7 in every case. The line, text and polyline on layer 0, counted as 3
    // entities although the polyline's vertices also name layer 0, take layer n.
    EXPECT_EQ(Body("LEAF"), (Records{"=P|" + n + " 0 2|0 0 1000 0 ", "=P|7 0 2|0 0 0 1000 ", "=T|" + n + " 1005 2 0|0 0|T",
                                     "=P|" + n + " 0 2|0 0 2000 0 "}));
    const std::vector<std::string> lines = Lines();
    std::vector<std::string> zero;
    for (const std::string& l : lines)
      if (l.find("on Layer 0 of Block") != std::string::npos) zero.push_back(l);
    EXPECT_EQ(zero, c.told);
    // Only the cases whose inserts stand on several layers count the 3 entities as changed; moving
    // them to a single layer does not.
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(dxf::ImportCompletedText(result),
              c.changed ? "Some Error Occurred ... 3 Entities Changed ... Conversion may be Incorrect"
                        : "Completed ... " + std::to_string(result.tlcFiles) + " TLC Files Made");
  }
}

TEST_F(DxfImportTest, PolylinesClosedCurvedAndCut) {
  DxfBuilder d;
  // Writes one POLYLINE with its flags and width. A bulge, when given, goes on the first vertex
  // only, so only the first segment is curved.
  auto polyline = [&](int flags, double width, const std::vector<std::pair<double, double>>& v, double bulge0 = 0) {
    d.G(0, "POLYLINE").G(66, 1.0).G(70, static_cast<double>(flags)).G(40, width);
    for (std::size_t i = 0; i < v.size(); ++i) {
      d.G(0, "VERTEX").G(10, v[i].first).G(20, v[i].second);
      if (i == 0 && bulge0 != 0) d.G(42, bulge0);
    }
    d.G(0, "SEQEND");
  };
  std::vector<std::pair<double, double>> staircase, wide, ring;
  // 300 steps make 600 points, too many for one record.
  for (int i = 0; i < 300; ++i) {
    staircase.push_back({i * 1.0, i % 2 * 1.0});
    staircase.push_back({i + 1.0, i % 2 * 1.0});
  }
  for (int i = 0; i < 300; ++i) wide.push_back({i * 1.0, i % 2 * 1.0});
  // 600 points at 0.6 degrees each make a full circle of radius 100. Closed, the polygon has 601
  // points.
  for (int i = 0; i < 600; ++i) ring.push_back({100 * std::cos(i * 0.6 * M_PI / 180), 100 * std::sin(i * 0.6 * M_PI / 180)});
  d.G(0, "SECTION").G(2, "ENTITIES");
  // Flag 0 with no width is closed by the default settings; the test below turns that off.
  polyline(0, 0, {{0, 0}, {10, 0}, {10, 10}}, 1);      // closed by the setting, with a half circle
  polyline(1, 0.5, {{0, 0}, {10, 0}, {10, 10}});       // closed wide: closed
  polyline(0, 0.5, {{0, 0}, {10, 0}});                 // open wide: open
  polyline(0, 0, staircase);                           // 600 points open... then closed by the setting
  // 300 points with a width split into pieces of 244 and 58. That is 302 points, because the
  // pieces share the segment from point 242 to point 243.
  polyline(0, 0.01, wide);                             // 300 points with a width: pieces of 244
  polyline(1, 0, ring);                                // a polygon of 601 points
  polyline(0, 0, {{0, 0}, {1, 0}, {2, 2}}, 5);         // over-wide bulge
  d.G(0, "ENDSEC").Eof();
  ASSERT_EQ(Run(d), 1);
  const Records r = Body("TOP");
  ASSERT_GE(r.size(), 7u);
  // Half circle from (0,0) to (10,0): 36 chords, 35 points between, passing (5,-5) below.
  EXPECT_EQ(r[0].substr(0, 12), "=P|64 0 39|0");
  EXPECT_NE(r[0].find("5000 -5000 "), std::string::npos);
  // Counted for the first record: start 0 0, 35 arc points, 10000 0, 10000 10000, and the closing
  // 0 0 give 39.
  EXPECT_EQ(r[0].substr(r[0].size() - 24), "10000 0 10000 10000 0 0 ");
  EXPECT_EQ(r[1], "=P|64 500 4|0 0 10000 0 10000 10000 0 0 ");
  EXPECT_EQ(r[2], "=P|64 500 2|0 0 10000 0 ");
  // The staircase is closed, then cut across: every piece is a closed polygon that fits a record.
  std::size_t i = 3;
  int polygons = 0;
  // Every record from index 3 that begins =P|64 0 belongs to the cut staircase. The count stops at
  // 20, so i lands on the wide polyline's first piece.
  for (; i < r.size() && r[i].rfind("=P|64 0 ", 0) == 0 && polygons < 20; ++i) ++polygons;
  EXPECT_GE(polygons, 2);
  const std::vector<std::string> lines = Lines();
  // The wide polyline in two pieces sharing a segment, so that the corner between keeps its join:
  // 244 and 58.
  ASSERT_LT(i + 1, r.size());
  EXPECT_EQ(r[i].substr(0, 14), "=P|64 10 244|0");
  EXPECT_EQ(r[i + 1].substr(0, 19), "=P|64 10 58|242000 ");
  // The first piece ends on points 242 and 243, and the second starts again at 242000.
  EXPECT_EQ(r[i].substr(r[i].size() - 21), "242000 0 243000 1000 ");
  // Changed: the over-wide bulge, limited, and the ring, whose cuts cross slanted edges off the grid
  // (the staircase's cuts fall on grid points: not changed).
  EXPECT_EQ(result.changed, 2);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("Polyline Broken into Pieces at X=", 0) == 0; }),
            1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Curve Fit Arc Exceeds 270 deg"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Polyline Broken into Pieces"), lines.end());
}

TEST_F(DxfImportTest, WithoutClosingOpenPolylinesStayOpen) {
  // These three fields set to N, with main[4] Y and main[14] 45 below, make up the configuration
  // under which open polylines stay open.
  settings.main[10] = "N";
  settings.main[11] = "N";
  settings.main[9] = "N";
  dxf::NormaliseImport(settings, 0);
  DxfBuilder d;
  d.Section("ENTITIES", [](DxfBuilder& b) {
    b.G(0, "POLYLINE").G(70, 0.0).G(0, "VERTEX").G(10, 0.0).G(20, 0.0).G(0, "VERTEX").G(10, 1.0).G(20, 0.0);
    b.G(0, "VERTEX").G(10, 1.0).G(20, 1.0).G(0, "SEQEND");
    b.G(0, "POLYLINE").G(70, 1.0).G(40, 1.0).G(0, "VERTEX").G(10, 0.0).G(20, 0.0).G(0, "VERTEX").G(10, 1.0);
    b.G(20, 0.0).G(0, "VERTEX").G(10, 1.0).G(20, 1.0).G(0, "SEQEND");
    // A closed polyline is closed whatever the setting.
    b.G(0, "POLYLINE").G(70, 1.0).G(0, "VERTEX").G(10, 0.0).G(20, 0.0).G(0, "VERTEX").G(10, 1.0).G(20, 0.0);
    b.G(0, "VERTEX").G(10, 1.0).G(20, 1.0).G(0, "SEQEND");
    b.G(0, "ARC").G(10, 0.0).G(20, 0.0).G(40, 1.0).G(50, 0.0).G(51, 90.0);
  });
  d.Eof();
  // NormaliseImport runs again after these later changes so that Run sees them normalised.
  settings.main[4] = "Y";
  settings.main[14] = "45";
  dxf::NormaliseImport(settings, 0);
  ASSERT_EQ(Run(d), 1);
  // Expected: the open polyline has 3 points and no closing. The wide one keeps width 1000 and
  // stays open. The closed one has 4 points. The quarter arc comes out open through 707 707 (cos
  // 45 × 1000), not closed through its centre as in the first test.
  EXPECT_EQ(Body("TOP"), (Records{"=P|64 0 3|0 0 1000 0 1000 1000 ", "=P|64 1000 3|0 0 1000 0 1000 1000 ",
                                  "=P|64 0 4|0 0 1000 0 1000 1000 0 0 ", "=P|64 0 3|1000 0 707 707 0 1000 "}));
}

TEST_F(DxfImportTest, SolidsLinesAndSwitchedOffKinds) {
  DxfBuilder d;
  d.Section("BLOCKS", [](DxfBuilder& b) {
    // The base point goes to the insertion point: the block's entities lie around it.
    b.G(0, "BLOCK").G(2, "BLK").G(10, 5.0).G(20, 5.0);
    b.G(0, "SOLID").G(10, 5.0).G(20, 5.0).G(11, 6.0).G(21, 5.0).G(12, 6.0).G(22, 6.0).G(13, 6.0).G(23, 6.0);
    // A SOLID with three corners is refused with the only message line of the run.
    b.G(0, "SOLID").G(10, 5.0).G(20, 5.0).G(11, 6.0).G(21, 5.0).G(12, 6.0).G(22, 6.0);
    b.G(0, "ENDBLK");
  });
  d.Section("ENTITIES", [](DxfBuilder& b) {
    b.G(0, "INSERT").G(2, "BLK").G(10, 5.0).G(20, 5.0);
    b.G(0, "CIRCLE").G(10, 0.0).G(20, 0.0).G(40, 1.0);
    b.G(0, "LINE").G(10, 0.0).G(20, 0.0).G(11, 1.0).G(21, 1.0);
    b.G(0, "TEXT").G(10, 0.0).G(20, 0.0).G(1, "T");
  });
  d.Eof();
  // These three fields set to N leave the circle, line and text out of TOP, and no message line
  // names them.
  settings.main[5] = "N";
  settings.main[6] = "N";
  settings.main[8] = "N";
  dxf::NormaliseImport(settings, 0);
  ASSERT_EQ(Run(d), 1);
  EXPECT_EQ(Body("BLK"), (Records{"=P|64 0 4|0 0 1000 0 1000 1000 0 0 "}));
  EXPECT_EQ(Body("TOP"), (Records{"=C|BLK|0 5000 5000 0"}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Not Enough Points in Solid"}));
}

// A name that cannot be a cell, and a block name that clashes with the main cell, are both put to
// the asker.
TEST_F(DxfImportTest, NamesThatCannotBeCellsAreAskedFor) {
  DxfBuilder d;
  d.Section("BLOCKS", [](DxfBuilder& b) {
    // *U1 is asked for first and becomes RENAMED1. The insert "*u1" below still finds it
    // regardless of case.
    b.G(0, "BLOCK").G(2, "*U1").G(0, "LINE").G(10, 0.0).G(20, 0.0).G(11, 1.0).G(21, 0.0).G(0, "ENDBLK");
    // Block "top" takes the name TOP, so the main cell, made last, is asked for a name and becomes
    // RENAMED2.
    b.G(0, "BLOCK").G(2, "top").G(0, "ENDBLK");
  });
  d.Section("ENTITIES", [](DxfBuilder& b) { b.G(0, "INSERT").G(2, "*u1").G(0, "INSERT").G(2, "TOP"); });
  d.Eof();
  ASSERT_EQ(Run(d), 1);
  // The ENTITIES cell comes last and finds its name taken by the block.
  EXPECT_EQ(asked, (std::vector<std::string>{"*U1", "TOP"}));
  EXPECT_EQ(Body("RENAMED2"), (Records{"=C|RENAMED1|0 0 0 0", "=C|TOP|0 0 0 0"}));
  EXPECT_TRUE(std::filesystem::exists(folder / "RENAMED1.TLC"));
}

TEST_F(DxfImportTest, FailuresStopTheRun) {
  // No file.
  utilib::Job job(dxf::kImportProgram, ui);
  EXPECT_EQ(dxf::ImportDxf(job, settings, layers, ask), 0);
  EXPECT_EQ(ui.EventsOf("box"), (std::vector<std::string>{"box \"XCHIMP\" \"DXF File is Missing ... Can't Continue\""}));

  // A layer not in the table stops the run whatever the answer: its entities are not left out unseen.
  for (tell::Answer answer : {tell::Answer::Ok, tell::Answer::Cancel}) {
    ui = {};
    // The recorder answers the layer box with Ok, then with Cancel. The run ends with 0 in both
    // cases.
    ui.boxAnswers = {answer};
    DxfBuilder d;
    d.Layers({"A"}).Section("ENTITIES", [](DxfBuilder& b) { b.G(0, "LINE").G(8, "B").G(0, "LINE").G(8, "A"); }).Eof();
    // Layer B is not in the table, which holds only A; the report names B.
    EXPECT_EQ(Run(d, {3}), 0);
    EXPECT_EQ(ui.EventsOf("box"), (std::vector<std::string>{"box \"XCHIMP\" \"Entity Layer Not in Layer Table\" okcancel"}));
    EXPECT_NE(ReadFile(folder / "XCHIMP.RPT").find("Entity Layer B Not in Layer Table"), std::string::npos);
  }

  // Blocks that insert each other: the ranks never settle.
  ui = {};
  DxfBuilder cycle;
  cycle.Section("BLOCKS", [](DxfBuilder& b) {
    // A inserts B and B inserts A, so no rank can be settled. The run stops with a single box
    // naming the 15-level limit.
    b.G(0, "BLOCK").G(2, "A").G(0, "INSERT").G(2, "B").G(0, "ENDBLK");
    b.G(0, "BLOCK").G(2, "B").G(0, "INSERT").G(2, "A").G(0, "ENDBLK");
  });
  cycle.Eof();
  EXPECT_EQ(Run(cycle), 0);
  ASSERT_EQ(ui.EventsOf("box").size(), 1u);
  EXPECT_NE(ui.EventsOf("box")[0].find("Hierarchy Deeper than 15 Levels at "), std::string::npos);
}

TEST_F(DxfImportTest, AtMost512Blocks) {
  DxfBuilder d;
  d.Section("BLOCKS", [](DxfBuilder& b) {
    // 520 blocks against a limit of 512. Blocks B512 onward are past it; B515 holds a line and
    // B519 is inserted.
    for (int i = 0; i < 520; ++i) {
      b.G(0, "BLOCK").G(2, "B" + std::to_string(i));
      if (i == 515) b.G(0, "LINE").G(10, 0.0).G(20, 0.0).G(11, 1.0).G(21, 0.0);
      b.G(0, "ENDBLK");
    }
  });
  d.Section("ENTITIES", [](DxfBuilder& b) { b.G(0, "INSERT").G(2, "B519"); });
  d.Eof();
  // main[12] is set to N for this run, and CELLS.REF is then not written.
  settings.main[12] = "N";
  dxf::NormaliseImport(settings, 0);
  // Too many blocks is shown in a box, yet the run completes. It makes 513 files: 512 blocks plus
  // TOP.
  ASSERT_EQ(Run(d), 1);
  EXPECT_EQ(ui.EventsOf("box"), (std::vector<std::string>{"box \"XCHIMP\" \"Too Many Blocks in DXF File\""}));
  EXPECT_EQ(result.tlcFiles, 513);
  // The insert of B519, a block past the limit, is treated as an undefined block and leaves only
  // its marker text.
  EXPECT_EQ(Body("TOP"), (Records{"=T|64 75 2 0|0 0|<<B519>>"}));
  EXPECT_FALSE(std::filesystem::exists(folder / "CELLS.REF"));
  // Left out: the line of a block past the limit, and the insert of one.
  EXPECT_EQ(result.leftOut, 2);
  const std::string report = ReadFile(folder / "XCHIMP.RPT");
  for (const char* told : {"Too Many Blocks in DXF File", "1 Entities of Block B515 not Converted", "Block B519 is Missing"})
    EXPECT_NE(report.find(told), std::string::npos) << told;
}

TEST_F(DxfImportTest, AbortAtAPause) {
  DxfBuilder d;
  d.Section("BLOCKS", [](DxfBuilder& b) { b.G(0, "BLOCK").G(2, "A").G(0, "ENDBLK"); }).Eof();
  // The recorder cancels at its first pause, which aborts the run and returns 0.
  ui.cancelAtPause = 0;
  EXPECT_EQ(Run(d), 0);
}

}  // namespace

namespace {

// Damaged and hostile files end with a message or a partial result, never a crash or a hang.
TEST_F(DxfImportTest, DamagedFilesEndCleanly) {
  // A closed POLYLINE opening an ENTITIES section. The cases below cut it short or give it many
  // vertices.
  const std::string poly = "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n 70\n1\n";
  std::string manyVertices = poly;
  for (int i = 0; i < 3000; ++i)
    manyVertices += "  0\nVERTEX\n 10\n" + std::to_string(i % 7) + "\n 20\n" + std::to_string(i % 5) + "\n 42\n1\n";
  // A single value line of 100000 characters.
  std::string longLines = "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  1\n" + std::string(100000, 'q') + "\n 40\n1\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"junk", std::string("\x01\xff\x00\x7f junk\n\n\n", 12)},
      {"a polyline cut short", poly + "  0\nVERTEX\n 10\n1\n 20\n"},
      {"a block never ended", "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB1\n  0\nLINE\n 10\n0\n"},
      {"a block inside a block", "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB1\n  0\nBLOCK\n  2\nB2\n  0\nENDBLK\n"
                                 "  0\nENDBLK\n  0\nENDSEC\n  0\nEOF\n"},
      {"numbers out of range", "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 10\nnan\n 20\n1e308\n 40\ninf\n"
                               "  0\nARC\n 10\n-1e300\n 40\n1e300\n 50\nnan\n 51\n-inf\n"
                               "  0\nTEXT\n 40\n1e308\n 50\nnan\n 71\n-7\n  1\nX\n"
                               "  0\nINSERT\n  2\nB\n 41\nnan\n 50\n1e308\n 70\n1e9\n 71\n1e9\n"
                               "  0\nSOLID\n 10\n1\n 20\n1\n 11\n1\n 21\n1\n 12\n1\n 22\n1\n 13\n1\n 23\n1\n"
                               "  0\nENDSEC\n  0\nEOF\n"},
      {"stray vertices and ends", "  0\nSECTION\n  2\nENTITIES\n  0\nVERTEX\n 10\n1\n  0\nSEQEND\n  0\nENDBLK\n"
                                  "  0\nENDSEC\n  0\nENDSEC\n"},
      {"many bulged vertices", manyVertices + "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n"},
      {"a long value line", longLines},
      {"an array too large", "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB\n  0\nENDBLK\n  0\nENDSEC\n"
                             "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  2\nB\n 70\n1000\n 71\n1000\n  0\nENDSEC\n"
                             "  0\nEOF\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui = {};
    DxfBuilder d;
    d.text = c.text;
    const int done = Run(d);
    // Each case must end with one of the two defined results. When the run completes, the main
    // cell file exists.
    EXPECT_TRUE(done == 0 || done == 1);
    if (done) {
      EXPECT_TRUE(std::filesystem::exists(folder / "TOP.TLC"));
    }
  }
  // ui is cleared before each case, so these are the messages of the last case, the oversized
  // array.
  const std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Array of B with 1000 x 1000 Instances not Converted"), lines.end());
}

// A file that ends before its EOF group, or that is no text DXF, is not taken for a whole drawing.
TEST_F(DxfImportTest, FilesCutShortOrNotInTextStop) {
  DxfBuilder whole;
  whole.Section("BLOCKS", [](DxfBuilder& b) {
    b.G(0, "BLOCK").G(2, "LEAF").G(0, "LINE").G(10, 0.0).G(20, 0.0).G(11, 1.0).G(21, 0.0).G(0, "ENDBLK");
  });
  whole.Section("ENTITIES", [](DxfBuilder& b) { b.G(0, "INSERT").G(2, "LEAF").G(10, 1.0).G(20, 1.0); }).Eof();
  std::string random;
  std::uint32_t seed = 7;
  // A fixed-seed linear congruential sequence taking the top 8 bits of each step, so the random
  // bytes are the same on every run.
  for (int i = 0; i < 4000; ++i) random += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"half a file", whole.text.substr(0, whole.text.size() / 2), "DXF File Ends before EOF ... Can't Continue"},
      {"no EOF group", whole.text.substr(0, whole.text.rfind("  0")), "DXF File Ends before EOF ... Can't Continue"},
      {"empty", "", "DXF File Ends before EOF ... Can't Continue"},
      {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION", 31), "IN.DXF is not a Text DXF ... Can't Continue"},
      {"random bytes", random, "IN.DXF is not a DXF Drawing ... Can't Continue"},
      {"a text of another kind", "DS 1 1 10;\n9 TOP;\nDF;\nE\n", "IN.DXF is not a DXF Drawing ... Can't Continue"},
      {"a GDSII stream", std::string("\0\x06\0\x02\0\x07\0\x1c", 8), "IN.DXF is not a DXF Drawing ... Can't Continue"},
      {"gzip", std::string("\x1f\x8b\x08\0\0\0\0\0", 8) + whole.text, "IN.DXF is Compressed (gzip) ... Uncompress it First"},
      {"zip", "PK\x03\x04" + whole.text, "IN.DXF is Compressed (zip) ... Uncompress it First"},
      {"a damaged code line", "  0\nSECTION\n  2\nENTITIES\nLINE\n  0\n  0\nENDSEC\n  0\nEOF\n",
       "DXF Group Code Expected at Line 5 ... Can't Continue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui = {};
    DxfBuilder d;
    d.text = c.text;
    EXPECT_EQ(Run(d), 0);
    EXPECT_EQ(ui.EventsOf("box"), (std::vector<std::string>{std::string("box \"XCHIMP\" \"") + c.message + "\""}));
  }
  ui = {};
  // The whole file, kept intact, still converts after all those refusals.
  ASSERT_EQ(Run(whole), 1);
  EXPECT_EQ(Body("TOP"), (Records{"=C|LEAF|0 1000 1000 0"}));
}

// Comment groups may stand anywhere, also between a SECTION or TABLE word and its name; numbers
// beyond the range of a double are clamped like any other overflow.
TEST_F(DxfImportTest, CommentsAnywhereAndHugeNumbers) {
  DxfBuilder d;
  // Group 999 is a comment. It appears before the first section, between SECTION or TABLE and
  // their names, inside a LAYER entry, between coordinates and after ENDSEC.
  d.G(999, "made by hand");
  d.G(0, "SECTION").G(999, "the tables").G(2, "TABLES");
  d.G(0, "TABLE").G(999, "layers").G(2, "LAYER").G(0, "LAYER").G(999, "one").G(2, "M").G(0, "ENDTAB");
  d.G(0, "ENDSEC");
  d.G(0, "SECTION").G(999, "drawing").G(2, "ENTITIES");
  // 1e400 and 1e30 are held at 8388607 and -1e400 at -8388607. 1e-400 comes in as 0.
  d.G(0, "LINE").G(8, "M").G(10, "1e400").G(20, "-1e400").G(999, "far").G(11, "1e30").G(21, "1e-400");
  d.G(0, "ENDSEC").G(999, "end").Eof();
  ASSERT_EQ(Run(d, {4}), 1) << ::testing::PrintToString(ui.events);
  // The layer table is read past the comments, yielding M alone; 4 is typed for it.
  EXPECT_EQ(layers.names, (std::vector<std::string>{"M"}));
  EXPECT_EQ(Body("TOP"), (Records{"=P|4 0 2|8388607 -8388607 8388607 0 "}));
}

}  // namespace
