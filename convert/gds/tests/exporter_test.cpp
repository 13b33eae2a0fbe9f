/*
 * Tests the TLC-to-GDSII exporter end to end. Each test writes TLC cell files into the scratch
 * folder and runs the exporter through ExportFixture. It then reads the stream back as text with
 * GdsStructures, GdsElements and DumpGds and checks it, together with the report file, the
 * recorder's boxes and its items. The cases cover element kinds, settings slots, rescaling,
 * stopping errors, name lists, text rows, cancel and slot normalisation. kLeafBody and kTopBody
 * give a two-cell hierarchy in which TOP places LEAF twice.
 */
#include "convert/gds/exporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/gds/tests/converter_fixtures.h"
#include "convert/gds/tests/gds_test_util.h"
#include "platform/tell/recorder.h"

namespace {

using gdstest::GdsElements;
using gdstest::GdsStructures;
using convtest::ReadFile;
using convtest::WriteFile;

// Builds a cell header of CR LF lines: the name, two fixed lines, the scale, the unit, a date and
// a time, then a line that starts with the rank. Tests vary only the name, rank, scale and unit.
std::string Header(const std::string& name, int rank, const std::string& scale = "1000",
                   const std::string& unit = "um") {
  return "=H\r\n" + name + "\r\n6.0\r\n6.0\r\n" + scale + "\r\n" + unit +
         "\r\n01/02/24\r\n03:04:05\r\n" + std::to_string(rank) + " 0 0 1 0\r\n0 0 0 0\r\n";
}

// LEAF holds a box on layer 64, a path, a polygon and two texts. The last text's string " =B"
// starts like a record mark but must stay text, as "STRING  =B" below shows.
const char* const kLeafBody =
    "=B\r\n64 0 0 10 20\r\n"
    "=P\r\n3 -200 3\r\n0 0 0 1000 500 1000 \r\n"
    "=P\r\n2 0 5\r\n0 0 100 0 100 100 0 100 0 0 \r\n"
    "=T\r\n5 3000 2 0\r\n1 2\r\nHELLO\r\n"
    "=T\r\n5 500 2 6\r\n7 8\r\n =B\r\n";
// TOP places LEAF twice, once turned and once plain, and adds a box on layer 1.
const char* const kTopBody =
    "=C\r\nLEAF\r\n5 100 200 0\r\n"
    "=C\r\nLEAF\r\n0 0 0 0\r\n"
    "=B\r\n1 -5 -5 5 5\r\n";

class ExporterTest : public gdstest::ExportFixture {
 protected:
  void WriteCells(const std::string& topHeader, const std::string& leafHeader) {
    WriteFile(folder / "TOP.TLC", topHeader + kTopBody);
    WriteFile(folder / "LEAF.TLC", leafHeader + kLeafBody);
  }
  // Read as OUT.GDS because the exporter stores output names upper-cased.
  std::string Gds() { return ReadFile(folder / "OUT.GDS"); }
};

// By default the lower-ranked LEAF goes out first.
TEST_F(ExporterTest, WritesEveryElementKindAsTheStreamHasIt) {
  WriteCells(Header("TOP", 2), Header("LEAF", 1));
  ASSERT_EQ(Run(), 1) << ::testing::PrintToString(ui.events);
  const std::string gds = Gds();
  EXPECT_EQ(result.bytes, static_cast<std::int64_t>(gds.size()));
  EXPECT_EQ(result.structures, 2);
  EXPECT_EQ(GdsStructures(gds), (std::vector<std::string>{"LEAF", "TOP"}));
  // The box becomes a closed five-point BOUNDARY, and layer 64 goes out as 0. The path given as
  // -200 goes out as PATHTYPE 2 with WIDTH 200. Text orientation 6 becomes STRANS 32768 with ANGLE
  // 180, and the turned reference STRANS 32768 with ANGLE 90.
  const std::vector<std::string> expected = {
      "BOUNDARY; LAYER 0; DATATYPE 0; XY 0 0 10 0 10 20 0 20 0 0; ENDEL",
      "PATH; LAYER 3; DATATYPE 0; PATHTYPE 2; WIDTH 200; XY 0 0 0 1000 500 1000; ENDEL",
      "BOUNDARY; LAYER 2; DATATYPE 0; XY 0 0 100 0 100 100 0 100 0 0; ENDEL",
      "TEXT; LAYER 5; TEXTTYPE 0; PRESENTATION 8; WIDTH 0; STRANS 0; MAG 1; ANGLE 0; XY 1 2; "
      "STRING HELLO; ENDEL",
      "TEXT; LAYER 5; TEXTTYPE 0; PRESENTATION 8; WIDTH 0; STRANS 32768; MAG 1; ANGLE 180; XY 7 8; "
      "STRING  =B; ENDEL",
      "SREF; SNAME LEAF; STRANS 32768; MAG 1; ANGLE 90; XY 100 200; ENDEL",
      "SREF; SNAME LEAF; STRANS 0; MAG 1; ANGLE 0; XY 0 0; ENDEL",
      "BOUNDARY; LAYER 1; DATATYPE 0; XY -5 -5 5 -5 5 5 -5 5 -5 -5; ENDEL",
  };
  EXPECT_EQ(GdsElements(gds), expected);
  const auto dump = gdstest::DumpGds(gds);
  ASSERT_GE(dump.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(dump.begin(), dump.begin() + 5),
            (std::vector<std::string>{"HEADER 3", "BGNLIB", "LIBNAME DEFAULT.DB", "GENERATIONS 3",
                                      "UNITS 0.001 1e-09"}));
  EXPECT_EQ(dump.back(), "ENDLIB");
  const std::string report = ReadFile(folder / "STRMEXP.RPT");
  EXPECT_NE(report.find("*** TLC to GDS Conversion Report  03/07/24  13:05:59 ***\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("Rescale Ratio: 1\r\n"), std::string::npos);
  // These rows match the element counts of each cell: LEAF's two boundaries (its box included),
  // one path and two texts, and TOP's box and two references.
  EXPECT_NE(report.find("LEAF                    2           1           2           0           \r\n"),
            std::string::npos);
  EXPECT_NE(report.find("TOP                     1           0           0           2           \r\n"),
            std::string::npos);
  EXPECT_EQ(ui.items[gds::kExpMaxima + 0], "2");
  EXPECT_EQ(ui.items[gds::kExpScales],
            "Scales: TLC=1000units/um  GDS=1000units/um   Rescale Ratio: 1   Lambda: 1um");
  EXPECT_EQ(gds::ExportCompletedText(result),
            "Completed ... " + std::to_string(gds.size()) + " Bytes in GDS File");
}

TEST_F(ExporterTest, SettingsShapeTheStream) {
  WriteCells(Header("TOP", 2), Header("LEAF", 1));
  settings.main[10] = "N";  // descending: the main cell first
  settings.main[11] = "Y";  // lower case names
  settings.main[7] = "9";   // layer 64 goes out as 9
  settings.main[6] = "4";   // data type
  settings.main[9] = "1-5";
  settings.main[12] = "N";  // no texts
  settings.main[3] = "1";   // last-bit correction
  gds::NormaliseExportMain(settings);
  ASSERT_EQ(Run(), 1);
  const std::string gds = Gds();
  EXPECT_EQ(GdsStructures(gds), (std::vector<std::string>{"top", "leaf"}));
  const auto elements = GdsElements(gds);
  // Five elements remain: TOP's three and LEAF's path and polygon, once its two texts and its
  // layer-64 box are dropped.
  ASSERT_EQ(elements.size(), 5u);  // no texts; layer 64 is filtered out
  EXPECT_EQ(elements[0], "SREF; SNAME leaf; STRANS 32768; MAG 1; ANGLE 90; XY 100 200; ENDEL");
  EXPECT_EQ(elements[2], "BOUNDARY; LAYER 1; DATATYPE 4; XY -5 -5 5 -5 5 5 -5 5 -5 -5; ENDEL");
  const std::size_t units = gds.find(std::string("\x00\x14\x03\x05", 4));
  ASSERT_NE(units, std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(gds[units + 11]), 0xF0);  // 3E 41 89 37 4B C6 A7 EF + 1
}

// Without the protocol check nothing else stops a polygon of too few points: a BOUNDARY of fewer
// than four is no closed figure, and readers drop it.
TEST_F(ExporterTest, NoBoundaryOfFewerThanFourPoints) {
  // Polygons of two, three and four points. The two-point one is reported and dropped; the
  // three-point one gains a closing point, so both remaining ones go out with four points.
  WriteFile(folder / "TOP.TLC", Header("TOP", 1) +
                                    "=P\r\n1 0 2\r\n0 0 100 0 \r\n"
                                    "=P\r\n2 0 3\r\n0 0 100 0 0 100 \r\n"
                                    "=P\r\n3 0 4\r\n0 0 100 0 0 100 0 0 \r\n");
  settings.main[13] = "N";
  gds::NormaliseExportMain(settings);
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(GdsElements(Gds()),
            (std::vector<std::string>{
                "BOUNDARY; LAYER 2; DATATYPE 0; XY 0 0 100 0 0 100 0 0; ENDEL",
                "BOUNDARY; LAYER 3; DATATYPE 0; XY 0 0 100 0 0 100 0 0; ENDEL"}));
  EXPECT_NE(ReadFile(folder / "STRMEXP.RPT").find("Poly Line Segment not Converted at X=0 Y=0 L=1"),
            std::string::npos);
}

TEST_F(ExporterTest, LayerSixtyFourAndTextRowsFollowTheSettings) {
  WriteCells(Header("TOP", 2), Header("LEAF", 1));
  settings.main[7] = "9";
  // Each text row takes six slots, numbered row times 6 plus a field: size, font, texttype, mag,
  // width, justification.
  settings.text[6 * 1 + 1] = "2";   // row 2: font 2
  settings.text[6 * 1 + 2] = "7";   // texttype 7
  settings.text[6 * 1 + 3] = "2.5"; // mag
  // At 1000 units per um, 0.5 um gives WIDTH 500.
  settings.text[6 * 1 + 4] = "0.5"; // width in um
  settings.text[6 * 1 + 5] = "t";   // top
  gds::NormaliseExportMain(settings);
  gds::NormaliseExportText(settings);
  ASSERT_EQ(Run(), 1);
  const auto elements = GdsElements(Gds());
  ASSERT_EQ(elements.size(), 8u);
  EXPECT_EQ(elements[0], "BOUNDARY; LAYER 9; DATATYPE 0; XY 0 0 10 0 10 20 0 20 0 0; ENDEL");
  // Size 3000 takes row 2 (2 um); size 500 is below every row and takes row 1.
  EXPECT_EQ(elements[3],
            "TEXT; LAYER 5; TEXTTYPE 7; PRESENTATION 32; WIDTH 500; STRANS 0; MAG 2.5; ANGLE 0; "
            "XY 1 2; STRING HELLO; ENDEL");
  // The size-500 text takes row 1, which keeps the default presentation 8 and width 0.
  EXPECT_NE(elements[4].find("PRESENTATION 8; WIDTH 0;"), std::string::npos);
}

TEST_F(ExporterTest, RescalesCoordinatesAndUnits) {
  struct Case {
    const char* scale;
    const char* unit;
    const char* gdsUnits;
    const char* lambda;
    const char* box;
    const char* units;
    bool lossBox;
  };
  // The coordinate ratio is GDS units times lambda divided by the TLC scale. 1000 × 1 / 100 = 10
  // turns ±5 into ±50. 1000 × 0.5 / 1000 = 0.5 turns ±5 into ±2 on both signs and raises the loss
  // box. 2000 / 1000 = 2 gives ±10. MIL changes only the database unit.
  const Case cases[] = {
      {"100", "um", "1000", "1", "XY -50 -50 50 -50 50 50 -50 50 -50 -50", "UNITS 0.001 1e-09", false},
      {"1000", "um", "1000", "0.5", "XY -2 -2 2 -2 2 2 -2 2 -2 -2", "UNITS 0.001 1e-09", true},
      {"1000", "MIL", "1000", "1", "XY -5 -5 5 -5 5 5 -5 5 -5 -5", "UNITS 0.001 2.54e-08", false},
      {"1000", "um", "2000", "1", "XY -10 -10 10 -10 10 10 -10 10 -10 -10", "UNITS 0.0005 5e-10",
       false},
  };
  for (const Case& c : cases) {
    // The recorder is cleared for each case; settings carry over, but each case sets both slots it
    // uses.
    ui = {};
    settings.main[5] = c.gdsUnits;
    settings.main[4] = c.lambda;
    gds::NormaliseExportMain(settings);
    WriteCells(Header("TOP", 2, c.scale, c.unit), Header("LEAF", 1, c.scale, c.unit));
    ASSERT_EQ(Run(), 1) << c.scale;
    const std::string gds = Gds();
    EXPECT_EQ(GdsElements(gds).back(), std::string("BOUNDARY; LAYER 1; DATATYPE 0; ") + c.box +
                                           "; ENDEL") << c.scale << " " << c.lambda;
    EXPECT_EQ(gdstest::DumpGds(gds)[4], c.units);
    const auto boxes = ui.EventsOf("box");
    const bool loss = std::find(boxes.begin(), boxes.end(),
                                "box \"STRMEXP\" \"Resolution may be Lost ... Rescale Ratio is not "
                                "Integral\"") != boxes.end();
    EXPECT_EQ(loss, c.lossBox) << c.scale << " " << c.lambda;
  }
}

TEST_F(ExporterTest, StoppingFailuresNameTheirCause) {
  struct Case {
    const char* name;
    std::string top;
    std::string leaf;  // empty: no LEAF.TLC
    const char* message;
  };
  const Case cases[] = {
      {"no main file", "", "", "Main TLC file is Missing ... Can't Continue"},
      {"no scale", Header("TOP", 2, "0") + kTopBody, Header("LEAF", 1) + kLeafBody,
       "TLC Scale is Missing ... Can't Continue"},
      {"no header", kTopBody, Header("LEAF", 1) + kLeafBody, "TLC Scale is Missing ... Can't Continue"},
      {"no sub-cell", Header("TOP", 2) + kTopBody, "", "LEAF.TLC File is Missing ... Can't Continue"},
      {"rank 0", Header("TOP", 2) + kTopBody, Header("LEAF", 0) + kLeafBody,
       "LEAF Rank is Incorrect ... Can't Continue"},
      {"rank 16", Header("TOP", 16) + kTopBody, Header("LEAF", 1) + kLeafBody,
       "TOP Rank is Incorrect ... Can't Continue"},
      {"bad box", Header("TOP", 2) + "=B\r\n1 2 3\r\n", Header("LEAF", 1),
       "Box Record Read Error ... Can't Continue"},
      {"bad reference", Header("TOP", 2) + "=C\r\nLEAF\r\n=B\r\n", Header("LEAF", 1),
       "Cell Record Read Error ... Can't Continue"},
  };
  for (const Case& c : cases) {
    ui = {};
    // Both files are removed first, so no case sees files left by the case before.
    std::remove((folder / "TOP.TLC").c_str());
    std::remove((folder / "LEAF.TLC").c_str());
    if (!c.top.empty()) WriteFile(folder / "TOP.TLC", c.top);
    if (!c.leaf.empty()) WriteFile(folder / "LEAF.TLC", c.leaf);
    EXPECT_EQ(Run(), 0) << c.name;
    const auto boxes = ui.EventsOf("box");
    ASSERT_FALSE(boxes.empty()) << c.name;
    EXPECT_EQ(boxes.back(), std::string("box \"STRMEXP\" \"") + c.message + "\"") << c.name;
  }
}

TEST_F(ExporterTest, ReferencesNeverReadFilesOutsideTheMainFolder) {
  std::filesystem::create_directory(folder / "sub");
  // The reference is looked for in the main cell's folder, so ../LEAF is reported missing even
  // though folder/LEAF.TLC exists.
  WriteFile(folder / "sub/TOP.TLC", Header("TOP", 2) + "=C\r\n../LEAF\r\n0 0 0 0\r\n");
  WriteFile(folder / "LEAF.TLC", Header("LEAF", 1) + kLeafBody);
  settings.main[0] = folder / "sub/top";
  gds::NormaliseExportMain(settings);
  EXPECT_EQ(Run(), 0);
  const auto boxes = ui.EventsOf("box");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "box \"STRMEXP\" \"../LEAF.TLC File is Missing ... Can't Continue\"");
}

TEST_F(ExporterTest, RankFailureStillClosesTheStructure) {
  WriteCells(Header("TOP", 2), Header("LEAF", 0));
  EXPECT_EQ(Run(), 0);
  const auto dump = gdstest::DumpGds(Gds());
  // The bad structure is opened and closed; the library ends there, as far as it was written.
  const std::vector<std::string> tail(dump.end() - 4, dump.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"BGNSTR", "STRNAME LEAF", "ENDSTR",
                                            "ERROR GDS File Ends before ENDLIB ... Can't Continue"}));
}

// With a name list, every cell it holds goes out under its structure's own name, case and length
// kept, and so do the instances of it and the report's rows; an empty field writes the bytes it
// always wrote.
TEST_F(ExporterTest, ANameListGivesCellsTheirStructuresNames) {
  WriteCells(Header("TOP", 2), Header("LEAF", 1));
  // This first run without a list is the baseline the last part compares against byte for byte.
  ASSERT_EQ(Run(), 1);
  const std::string plain = Gds();
  const std::string longName = "sky130_fd_sc_hd__lpflow_clkbufkapwr_16";
  WriteFile(folder / "LIB.NAM", "Cell-Structure Name List for LIB\r\nLEAF " + longName + "\r\nOTHER other\r\n");
  // Blanks around the path and a lower-case name must be accepted by normalisation.
  settings.nameGroup[0] = " " + (folder / "lib.nam") + " ";
  gds::NormaliseExportMain(settings);
  ASSERT_EQ(Run(), 1) << ::testing::PrintToString(ui.events);
  const std::string named = Gds();
  EXPECT_EQ(GdsStructures(named), (std::vector<std::string>{longName, "TOP"}));
  const auto elements = GdsElements(named);
  EXPECT_EQ(elements[5], "SREF; SNAME " + longName + "; STRANS 32768; MAG 1; ANGLE 90; XY 100 200; ENDEL");
  const std::string report = ReadFile(folder / "STRMEXP.RPT");
  EXPECT_NE(report.find("Name List: " + settings.nameGroup[0] + "\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find(longName + " 2           1           2           0"), std::string::npos) << report;
  EXPECT_EQ(ui.items[gds::kExpStructure], "TOP");
  // The lower-case switch names only the cells the list does not hold.
  settings.main[11] = "Y";
  gds::NormaliseExportMain(settings);
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(GdsStructures(Gds()), (std::vector<std::string>{longName, "top"}));

  settings.main[11] = "N";
  settings.nameGroup[0] = "";
  gds::NormaliseExportMain(settings);
  ASSERT_EQ(Run(), 1);
  // Clearing the field must give exactly the bytes of the baseline run.
  EXPECT_EQ(Gds(), plain);
  EXPECT_EQ(ReadFile(folder / "STRMEXP.RPT").find("Name List"), std::string::npos);
}

TEST_F(ExporterTest, ANameListThatCannotBeUsedStopsBeforeTheFileIsMade) {
  WriteCells(Header("TOP", 2), Header("LEAF", 1));
  settings.nameGroup[0] = folder / "LIB.NAM";
  gds::NormaliseExportMain(settings);
  const std::string list = settings.nameListFile;  // as the field shows it, upper-cased
  struct Case {
    const char* list;  // nullptr: no file
    std::string message;  // as the recorder logs it
  } const cases[] = {
      {nullptr, "Name List " + list + " is Missing ... Can't Continue"},
      {"LEAF x\nTOP x\n", "Name List " + list + " Line 2: Structure Listed Twice: \\\"TOP x\\\" ... Can't Continue"},
      // LEAF would take the name TOP keeps.
      {"LEAF TOP\n", "Cells LEAF and TOP would both be Structure TOP ... Can't Continue"},
  };
  for (const Case& c : cases) {
    ui = {};
    std::filesystem::remove(folder / "LIB.NAM");
    // OUT.GDS is removed each time, so its absence afterwards shows that nothing was written.
    std::filesystem::remove(folder / "OUT.GDS");
    if (c.list) WriteFile(folder / "LIB.NAM", c.list);
    EXPECT_EQ(Run(), 0) << c.message;
    const auto boxes = ui.EventsOf("box");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "box \"STRMEXP\" \"" + c.message + "\"");
    EXPECT_FALSE(std::filesystem::exists(folder / "OUT.GDS")) << c.message;
  }
}

// The units field takes a whole number however it is written; one it cannot read stops the Go with
// the field's name, never taken for its leading digits.
TEST_F(ExporterTest, UnitsWrittenWithAnExponentAreReadAsWritten) {
  WriteCells(Header("TOP", 2), Header("LEAF", 1));
  settings.main[5] = "1e+06";
  gds::NormaliseExportMain(settings);
  // The exponent form is stored as a plain whole number.
  EXPECT_EQ(settings.main[5], "1000000");
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(gdstest::DumpGds(Gds())[4], "UNITS 1e-06 1e-12");
  // The ratio is 1000000 × 1 / 1000 = 1000, so ±5 becomes ±5000.
  EXPECT_EQ(GdsElements(Gds()).back(), "BOUNDARY; LAYER 1; DATATYPE 0; XY -5000 -5000 5000 -5000 5000 5000 -5000 5000 -5000 -5000; ENDEL");
  EXPECT_TRUE(ui.EventsOf("box").empty());  // a whole rescale ratio
  EXPECT_NE(ReadFile(folder / "STRMEXP.RPT").find("GDS Scale: 1e+06 per um\r\nMERO Scale: 1000 per um\r\nRescale Ratio: 1000\r\n"),
            std::string::npos);

  // Each of these forms is refused with the field's name rather than read as its leading digits.
  for (const char* typed : {"1e", "1e-3", "1e999"}) {
    ui = {};
    std::filesystem::remove(folder / "OUT.GDS");
    settings.main[5] = typed;
    gds::NormaliseExportMain(settings);
    EXPECT_EQ(Run(), 0) << typed;
    const auto boxes = ui.EventsOf("box");
    ASSERT_FALSE(boxes.empty()) << typed;
    EXPECT_EQ(boxes.front().find("box \"STRMEXP\" \"GDS Units per Phys Unit: "), 0u) << boxes.front();
    EXPECT_FALSE(std::filesystem::exists(folder / "OUT.GDS")) << typed;
  }
  settings.main[5] = "2000";
  gds::NormaliseExportMain(settings);
  // A readable value clears the refusals left by the failed cases.
  EXPECT_FALSE(settings.refused.Any());
}

// A text goes out with its row's MAG: sizes rows hold come back at their height; a size no row
// holds is told once, with the row it went out as.
TEST_F(ExporterTest, TextSizesTheRowsCannotHoldAreTold) {
  // At 1000 units per um, sizes 105, 120 and 300 are 0.105, 0.12 and 0.3 um. The two texts of size
  // 300 must give only one report line.
  WriteFile(folder / "TOP.TLC", Header("TOP", 1) +
                                    "=T\r\n5 105 2 0\r\n0 0\r\nA\r\n"
                                    "=T\r\n5 120 2 0\r\n0 0\r\nB\r\n"
                                    "=T\r\n5 300 2 0\r\n0 0\r\nC\r\n"
                                    "=T\r\n5 300 2 0\r\n0 0\r\nD\r\n");
  // Two rows of six slots: row 1 has size 0.1 and MAG 0.1, row 2 size 0.12 and MAG 0.125, both
  // centred.
  const char* rows[] = {"0.1", "0", "0", "0.1", "0", "C", "0.12", "0", "0", "0.125", "0", "C"};
  for (int i = 0; i < 12; ++i) settings.text[i] = rows[i];
  gds::NormaliseExportText(settings);
  ASSERT_EQ(Run(), 1);
  const auto elements = GdsElements(Gds());
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_NE(elements[0].find("PRESENTATION 4; WIDTH 0; STRANS 0; MAG 0.1;"), std::string::npos) << elements[0];
  EXPECT_NE(elements[1].find("MAG 0.125;"), std::string::npos) << elements[1];
  EXPECT_NE(elements[2].find("MAG 0.125;"), std::string::npos) << elements[2];
  const std::string report = ReadFile(folder / "STRMEXP.RPT");
  const std::string told = "Texts of Size 0.3um Sent as Text Row 2: Size 0.12um, MAG 0.125\r\n";
  EXPECT_NE(report.find(told), std::string::npos) << report;
  // A second search from just past the first match must find nothing, proving the line appears
  // once.
  EXPECT_EQ(report.find(told, report.find(told) + 1), std::string::npos);
  EXPECT_EQ(report.find("Texts of Size 0.105um"), std::string::npos);
  EXPECT_EQ(report.find("Texts of Size 0.12um"), std::string::npos);
  EXPECT_EQ(gds::ExportCompletedText(result).find("Completed ..."), 0u);
}

TEST_F(ExporterTest, CancelAtAPauseLeavesWhatWasWritten) {
  WriteCells(Header("TOP", 2), Header("LEAF", 1));
  ui.cancelAtPause = 2;  // two 200 ms pauses of the cell list, then the first structure's
  EXPECT_EQ(Run(), 0);
  // Only LEAF had been written when the cancel came, and the file keeps it.
  EXPECT_EQ(GdsStructures(Gds()), (std::vector<std::string>{"LEAF"}));
}

TEST(ExportSettings, NormaliseTheSlots) {
  struct Case {
    int slot;
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {0, "d:\\work\\top.v2", "D:\\WORK\\TOP.TLC"},
      {0, "d:\\work.v2\\top", "D:\\WORK.V2\\TOP.TLC"},
      {1, "", "D:\\WORK.V2\\TOP.GDS"},
      {1, "out", "OUT.GDS"},
      {1, "out.str", "OUT.STR"},
      {2, "", "OUT.DB"},
      {3, "-2x", "-2"},
      {4, "500", "100"},
      {4, "0.001", "0.01"},
      {4, "-2.5", "2.5"},
      {5, "0", "1"},
      {5, "-5", "5"},
      {6, "70", "63"},
      {6, "-1", "0"},
      {7, "64", "63"},
      {5, "1000", "1000"},
      {8, "0", "0"},
      {8, "0.0001", "0.002"},
      {8, "50", "10"},
      {9, "", "-"},
      {10, "yes", "YES"},
      {11, "true", "N"},
      {15, "-.1", "0.1"},
      {16, "", "STRMEXP.RPT"},
  };
  gds::ExportSettings s;
  gds::SetExportDefaults(s);
  // The settings carry over from case to case, so order matters. For example, an empty slot 1
  // takes its name from the slot 0 set just before, and an empty slot 2 takes OUT.DB from
  // "out.str".
  for (const Case& c : cases) {
    s.main[c.slot] = c.typed;
    gds::NormaliseExportMain(s);
    EXPECT_EQ(s.main[c.slot], c.stored) << c.slot << " " << c.typed;
  }
  s.main[4] = "";
  gds::NormaliseExportMain(s);
  EXPECT_EQ(s.main[4], "2.5");  // an empty lambda keeps the one before
  EXPECT_EQ(s.mainCell, "TOP");
  // The drive and folder come from the last slot-0 value.
  EXPECT_EQ(s.tlcDrive + s.tlcFolder, "D:\\WORK.V2\\");

  // Slots 0..5 are row 1's fields and slot 11 is row 2's justification; numbers out of range are
  // clamped and unknown letters replaced.
  const Case rows[] = {{0, "-3", "3"}, {1, "7", "3"},  {2, "99", "63"}, {3, "5000", "1000"},
                       {3, "0", "0.001"}, {4, "9", "3"}, {5, "c", "C"},  {5, "x", "B"},
                       {11, "top", "T"}};
  for (const Case& c : rows) {
    s.text[c.slot] = c.typed;
    gds::NormaliseExportText(s);
    EXPECT_EQ(s.text[c.slot], c.stored) << c.slot << " " << c.typed;
  }
  // The justification letters stored above are also checked as the rows' codes.
  EXPECT_EQ(s.rows[0].justification, 8);
  EXPECT_EQ(s.rows[1].justification, 0);
}

}  // namespace
