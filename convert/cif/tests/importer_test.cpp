/*
 * Runs the CIF-to-TLC importer end to end on CIF texts written into a scratch folder. The TLC
 * files made in its tlc subfolder are read back as records, with the lines of each joined by "|"
 * in the expected values and with the header mostly left out. MERO_NOW fixes the clock, layers
 * come from the CIF file's own comments unless a test names a layer file, and every name question
 * is answered "RENAMED" with a count. The tests cover scaling, boxes, polygons and wires, call
 * transforms, the counts of what was left out or changed, files of the wrong kind, layers and
 * texts, names, ranks, resolution and damaged input.
 */
#include "convert/cif/importer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "convert/cif/text_template.h"
#include "platform/tell/recorder.h"
#include "utilib/tests/conversion_fixture.h"

namespace {

using convtest::ReadFile;
using convtest::TlcRecords;
using convtest::WriteFile;
using Records = std::vector<std::string>;

// Every CR is dropped, wherever it stands.
std::string Unix(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// The records of a TLC file without the header, whose date and counts the tests check apart.
Records Body(const std::string& path) {
  // rfind with start 0 can match only at position 0, so this is a starts-with test.
  Records out;
  for (const std::string& r : TlcRecords(path))
    if (r.rfind("=H", 0) != 0) out.push_back(r);
  return out;
}

class ImporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("MERO_NOW", "2024-03-07 13:05:59", 1);
    cif::SetImportDefaults(settings);
    settings.slots[cif::kImpCifFile] = folder / "in.cif";
    settings.slots[cif::kImpTlcFolder] = folder / "tlc";
    settings.slots[cif::kImpReportFile] = folder / "calimp.rpt";
    settings.slots[cif::kImpLayerFile] = "";  // the layer comments of the CIF file itself
    std::filesystem::create_directory(folder / "tlc");
    Normalise();
  }
  void Normalise() { cif::NormaliseImport(settings); }
  int Run(const std::string& cif) {
    WriteFile(folder / "IN.CIF", cif);
    return Run();
  }
  int Run() {
    utilib::Job job(cif::kImportProgram, ui);
    const int done = cif::ImportCif(job, settings, ask, &result);
    utilib::CloseReport(job);
    return done;
  }
  std::string Tlc(const std::string& cell) { return folder / ("tlc/" + cell + ".TLC"); }
  std::string LastBox() {
    const std::vector<std::string> boxes = ui.EventsOf("box");
    return boxes.empty() ? "" : boxes.back();
  }
  std::string Report() { return Unix(ReadFile(folder / "CALIMP.RPT")); }

  convtest::ScratchFolder folder;
  cif::ImportSettings settings;
  cif::ImportResult result;
  tell::Recorder ui;
  std::vector<std::string> asked;
  // Each rejected name is recorded, and the answer's number is the count of questions so far:
  // RENAMED1, RENAMED2, and so on.
  utilib::NewNameAsker ask = [this](std::string_view rejected) -> std::optional<std::string> {
    asked.emplace_back(rejected);
    return "RENAMED" + std::to_string(asked.size());
  };
};

// The leaf's name is written in lower case, and its layers are given both with and without a blank
// after L. TOP calls the leaf three times with different transforms. "DS n 2 2" gives the scale
// 2/2, one CIF unit per 0.01 um.
const char* const kTwoSymbols =
    "(LAYER 1 CIF=\"CM1\");\n(LAYER 2 CIF=\"CPG\");\n"
    "DS 1 2 2;\n9 leaf;\nL CM1;\nB 100 50 500 0;\nLCPG;\nP 0 0 500 0 500 500 0 0;\n"
    "W 10 0 0 100 0 100 100;\n94 VDD 100 200 CM1;\nDF;\n"
    "DS 2 2 2;\n9 TOP;\nC 1 MY R0 1 T500 -100;\nC1 MX T 0 0;\nC 1 T 100 0 R 0 1;\nDF;\n"
    "C 2;\nE\n";

// A factor of 20/100 takes "B 100 50 500 0" (centre 500,0) to 90,-5 .. 110,5, and the wire of
// width 10 to a path of width -2. In the third call, T100 0 is turned by R0 1 into 0,100, which
// becomes 0,20.
TEST_F(ImporterTest, SymbolsBecomeTlcFiles) {
  ASSERT_EQ(Run(kTwoSymbols), 1) << ::testing::PrintToString(ui.events);
  EXPECT_EQ(result.tlcFiles, 2);
  EXPECT_EQ(cif::ImportCompletedText(result), "Completed ... 2 TLC Files Made");
  // C = 100 CIF units per micrometre, S = 20: a CIF coordinate of 500 becomes 100.
  EXPECT_EQ(Body(Tlc("LEAF")),
            (Records{"=B|1 90 -5 110 5", "=P|2 0 4|0 0 100 0 100 100 0 0 ", "=P|2 -2 3|0 0 20 0 20 20 ",
                     "=T|1 195 2 0|20 40|VDD"}));
  // Transforms apply in the order written: a translation before a turn is turned too.
  EXPECT_EQ(Body(Tlc("TOP")), (Records{"=C|LEAF|5 100 -20 0", "=C|LEAF|6 0 0 0", "=C|LEAF|1 0 20 0"}));
  const std::string leaf = Unix(ReadFile(Tlc("LEAF")));
  // After the scale 20 and the date come the rank line and a line of four counts, which reads 1 3
  // 9 0 for LEAF here and 0 0 0 3 for TOP.
  EXPECT_NE(leaf.find("=H\nLEAF\n6.0\n6.0\n20\num\n03/07/24\n13:05:59\n1 0 0 1 0\n1 3 9 0\n"), std::string::npos)
      << leaf;
  EXPECT_NE(Unix(ReadFile(Tlc("TOP"))).find("\n2 0 0 1 0\n0 0 0 3\n"), std::string::npos);
  // CELLS.REF starts with the cell count, then gives each cell's name and a line with its rank,
  // the scale 20 and the header's four counts.
  EXPECT_EQ(Unix(ReadFile(folder / "tlc/CELLS.REF")),
            "2\nLEAF\n1 0 0 20 0 1 3 9 0\nTOP\n2 0 0 20 0 0 0 0 3\n");

  const std::string report = Report();
  EXPECT_NE(report.find("*** CIF to TLC Conversion Report  03/07/24  13:05:59 ***\n\nCIF File Name: "),
            std::string::npos);
  EXPECT_NE(report.find("MERO Scale Units: 20units/um\n\nLayer List:\nNo.  Name\n---------\n 1   CM1\n 2   CPG\n\n"
                        "Cell                   Rank Boxes   Paths   Text  (Vertex)  Cells\n" +
                        std::string(66, '-') +
                        "\nLEAF                    1    1       2       1       9       0       \n"
                        "TOP                     2    0       0       0       0       3       \n"
                        "\nMin Feature=0.1um\nScales: CIF=0.01um/unit  TLC=20units/um\n"),
            std::string::npos)
      << report;
}

TEST_F(ImporterTest, BoxesPolygonsAndWires) {
  settings.slots[cif::kImpScale] = "";  // S from each symbol's scale: one TLC unit per CIF unit
  // No L command comes first, so all geometry lands on layer 64. With closeOpen, a polygon whose
  // last point differs from its first gains the first point again. Without inline paths, a wire
  // keeps its points and is written with a negative width. With them, it is pushed out by half its
  // width at both ends, and 11/2 gives 6. "98 0" makes wires flush until "98 2".
  const struct {
    const char* commands;
    bool closeOpen, inlinePaths;
    Records records;
  } cases[] = {
      {"B 3 5 0 0;", false, false, {"=B|64 -1 -2 2 3"}},           // an odd box keeps its size
      {"B 100 50 0 0 5 0;", false, false, {"=B|64 -50 -25 50 25"}},  // along +x it stays a box
      {"B 100 50 0 0 0 1;", false, false, {"=P|64 0 5|25 -50 25 50 -25 50 -25 -50 25 -50 "}},
      {"B 100 50 10 10 -1 1;", false, false,
       {"=P|64 0 5|63 -7 -7 63 -43 27 27 -43 63 -7 "}},
      {"B 1 2 3;", false, false, {}},  // too few numbers
      {"P 0 0 10 0 10 10 0 10;", false, false, {"=P|64 0 4|0 0 10 0 10 10 0 10 "}},
      {"P 0 0 10 0 10 10 0 10;", true, false, {"=P|64 0 5|0 0 10 0 10 10 0 10 0 0 "}},
      {"P 0 0 10 0 10 10 0 0;", true, false, {"=P|64 0 4|0 0 10 0 10 10 0 0 "}},
      {"W 10 0 0 100 0;", false, false, {"=P|64 -10 2|0 0 100 0 "}},
      {"W 10 0 0 100 0;", false, true, {"=P|64 10 2|-5 0 105 0 "}},
      {"W 11 0 0 0 100 50 100;", false, true, {"=P|64 11 3|0 -6 0 100 56 100 "}},
      {"98 0;W 10 0 0 100 0;", false, true, {"=P|64 10 2|0 0 100 0 "}},  // flush wires stay flush
      {"98 0;W 10 0 0 100 0;98 2;W 10 0 0 100 0;", false, false,
       {"=P|64 10 2|0 0 100 0 ", "=P|64 -10 2|0 0 100 0 "}},
      {"W 10 5 5;P 1 1;", false, false, {}},  // single points are dropped
      {"R 10 0 0;", false, false, {}},
  };
  for (const auto& c : cases) {
    settings.slots[cif::kImpCloseOpenPoly] = c.closeOpen ? "Y" : "N";
    settings.slots[cif::kImpInlinePaths] = c.inlinePaths ? "Y" : "N";
    Normalise();
    ui = {};
    // One layer and one symbol named C, with the case's commands as its whole body.
    ASSERT_EQ(Run(std::string("(LAYER 1 CIF=A);DS 1;9 C;") + c.commands + "DF;E"), 1) << c.commands;
    EXPECT_EQ(Body(Tlc("C")), c.records) << c.commands;
  }
  const std::string report = Report();
  EXPECT_NE(report.find("Round Flash not Converted at X=0 Y=0 L=64"), std::string::npos) << report;
  ui = {};
  settings.slots[cif::kImpInlinePaths] = "Y";
  Normalise();
  // The repeated point 0,0 of the wire is reported as a vertex coincidence.
  ASSERT_EQ(Run("(LAYER 1 CIF=A);DS 1;9 C;W 10 0 0 0 0 100 0;DF;E"), 1);
  EXPECT_NE(Report().find("Vertex Coincidence at X=0 Y=0 L=64"), std::string::npos);
}

TEST_F(ImporterTest, CallTransforms) {
  settings.slots[cif::kImpScale] = "";
  Normalise();
  // Each call becomes an orientation code and an offset: MX gives 6, MY gives 4, and MY then R0 1
  // gives 5, as does R0 1 then MX. Only the direction of R counts (R0 -5 gives 3), and MX twice
  // cancels out. Transforms apply in their written order, so T10 0 then MY then R0 1 moves the
  // offset to 0,10.
  const struct {
    const char* call;
    const char* record;
  } cases[] = {
      {"C 1;", "0 0 0"},
      {"C 1 MX;", "6 0 0"},
      {"C 1 MY;", "4 0 0"},
      {"C 1 MY R0 1 T3 4;", "5 3 4"},
      {"C 1 R0 1 MX;", "5 0 0"},
      {"C 1 R -1 0 T 7 -8;", "2 7 -8"},
      {"C 1 R 0 -5;", "3 0 0"},
      {"C 1 MX MX;", "0 0 0"},
      {"C1 T10 0 MY R0 1;", "5 0 10"},
      {"C1 R1,1 T5,5;", "0 5 5"},  // a slanted turn is left out and reported
  };
  for (const auto& c : cases) {
    ui = {};
    ASSERT_EQ(Run(std::string("(LAYER 1 CIF=A);DS 1;9 AA;DF;DS 2;9 BB;") + c.call + "DF;E"), 1) << c.call;
    EXPECT_EQ(Body(Tlc("BB")), (Records{std::string("=C|AA|") + c.record + " 0"})) << c.call;
  }
  EXPECT_NE(Report().find("Non-orthogonal/scaled instance of AA approximated"), std::string::npos);
}

// Commands refused or left without a cell, and calls placed only roughly, end the run "Some Error
// Occurred" with their counts; the report tells each, and the rest comes in.
TEST_F(ImporterTest, CommandsLeftOutOrApproximatedAreCountedAtTheEnd) {
  const struct {
    const char* what;
    std::string cif;
    int leftOut, approximated;
    const char* completion;
    const char* reported;
  } cases[] = {
      {"all converted", "DS 1;9 AA;L A;B 10 10 5 5;DF;C 1;E", 0, 0, "Completed ... 1 TLC Files Made", ""},
      {"refused", "DS 1;9 AA;L A;B 10 10;R 10 0 0;C 7;B 10 10 5 5;DF;E", 3, 0,
       "Some Error Occurred ... 3 Commands not Converted ... Conversion may be Incorrect",
       "Box Command with 2 Numbers Skipped"},
      {"outside every symbol", "L A;B 10 10 5 5;P 0 0 1 1 1 0;DS 1;9 AA;L A;B 10 10 5 5;DF;E", 2, 0,
       "Some Error Occurred ... 2 Commands not Converted ... Conversion may be Incorrect",
       "Geometry outside Symbols Ignored"},
      {"defined twice", "DS 1;9 AA;L A;B 10 10 5 5;DF;DS 1;9 AA;L A;B 1 1 0 0;W 2 0 0 1 1;DF;E", 2, 0,
       "Some Error Occurred ... 2 Commands not Converted ... Conversion may be Incorrect",
       "Symbol #1 Defined Twice ... Second Skipped"},
      {"slanted call", "DS 1;9 AA;L A;B 10 10 5 5;DF;DS 2;9 BB;C 1 R 1 1;C 1;DF;E", 0, 1,
       "Some Error Occurred ... 1 Instances Approximated ... Conversion may be Incorrect",
       "Non-orthogonal/scaled instance of AA approximated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui = {};
    result = {};
    ASSERT_EQ(Run(std::string("(LAYER 1 CIF=A);") + c.cif), 1) << ::testing::PrintToString(ui.events);
    EXPECT_EQ(result.leftOut, c.leftOut);
    EXPECT_EQ(result.approximated, c.approximated);
    EXPECT_EQ(cif::ImportCompletedText(result), c.completion);
    EXPECT_NE(Report().find(c.reported), std::string::npos) << Report();
    // AA's first record is always the box of its first definition, so whatever was refused did not
    // displace it.
    EXPECT_EQ(Body(Tlc("AA")).front().substr(0, 5), "=B|1 ");
  }
}

// Each command that comes in changed or not at all is told on a report line and counted in the
// ending, what was not converted apart from what came in changed; layer names taken by their first
// four characters are told, and labels take the current layer. One symbol with a layer list, each
// symbol's own scale (one TLC unit a CIF unit).
TEST_F(ImporterTest, ChangesAreToldAndCounted) {
  settings.slots[cif::kImpScale] = "";
  Normalise();
  // ABCNX matches no whole name, so it falls to ABCN1, the first listed layer that shares its four
  // characters. Each line of that kind is told once per name, but every command on the guessed
  // layer counts as changed. A label that names its layer (M1) is not changed. 20000000 CIF units
  // overrun the range and are held at 8388607 either side. Round wire ends are counted per wire
  // until "98 2", and repeated user-command numbers are told once.
  const struct {
    const char* what;
    std::string commands;
    Records records;
    int leftOut, changed;
    const char* ending;  // "" for "Completed ..."
    std::vector<std::string> told;
  } cases[] = {
      {"a one-point wire, a box of three numbers, an odd polygon",
       "L M1;W 10 5 5;B 1 2 3;P 0 0 10 0 10 10 0;",
       {"=P|3 0 3|0 0 10 0 10 10 "},
       2, 1, "Some Error Occurred ... 2 Commands not Converted ... 1 Commands Changed ... Conversion may be Incorrect",
       {"Wire of 1 Point Skipped", "Box Command with 3 Numbers Skipped",
        "Polygon with an Odd Number of Coordinates ... Last Number Left out at X=0 Y=0 L=3"}},
      {"empty commands", "L M1;W;P;C;P 4 4;", {}, 4, 0,
       "Some Error Occurred ... 4 Commands not Converted ... Conversion may be Incorrect",
       {"Wire of 0 Points Skipped", "Polygon of 0 Points Skipped", "Call without a Symbol Number Skipped",
        "Polygon of 1 Point Skipped"}},
      {"layers told apart by the whole name", "L ABCN1;B 10 10 5,5;L abcn2;B 10 10 25,5;",
       {"=B|1 0 0 10 10", "=B|2 20 0 30 10"}, 0, 0, "", {}},
      {"a longer name taken by its first four characters: told once, and what lies on it counted",
       "L ABCNX;B 10 10 5,5;L M1;L ABCNX;B 2 2 1 1;94 A 0 0;94 B 0 0 M1;94 C 0 0 abcn9;L M2;B 2 2 1 1;",
       {"=B|1 0 0 10 10", "=B|1 0 0 2 2", "=T|1 1005 2 0|0 0|A", "=T|3 1005 2 0|0 0|B", "=T|1 1005 2 0|0 0|C",
        "=B|4 0 0 2 2"},
       0, 4, "Some Error Occurred ... 4 Commands Changed ... Conversion may be Incorrect",
       {"CIF Layer ABCNX Taken as ABCN1 (Layer 1) by its First 4 Characters",
        "CIF Layer abcn9 Taken as ABCN1 (Layer 1) by its First 4 Characters"}},
      {"a name of four characters is the short form of a longer one", "L ABCN;B 10 10 5,5;",
       {"=B|1 0 0 10 10"}, 0, 0, "", {"CIF Layer ABCN Taken as ABCN1 (Layer 1) by its First 4 Characters"}},
      {"labels on the current layer", "L M1;B 100 100 50,50;L M2;B 100 100 250,50;94 VDD 250,50 0.1;94 GND 1 2 M1;",
       {"=B|3 0 0 100 100", "=B|4 200 0 300 100", "=T|4 1005 2 0|250 50|VDD", "=T|3 1005 2 0|1 2|GND"}, 0, 0, "",
       {}},
      {"quoted labels", "L M1;94 'Hello world' 50,50 0.1;94 'a;b \\'c\\'' 1 2;",
       {"=T|3 1005 3 0|50 50|Hello world", "=T|3 1005 2 0|1 2|a;b 'c'"}, 0, 0, "", {}},
      {"coordinates beyond the TLC range", "L M1;B 20000000 10 0 0;P 0 0 9000000 0 9000000 10;B 2 2 1 1;",
       {"=B|3 -8388607 -5 8388607 5", "=P|3 0 3|0 0 8388607 0 8388607 10 ", "=B|3 0 0 2 2"}, 0, 2,
       "Some Error Occurred ... 2 Commands Changed ... Conversion may be Incorrect",
       {"Box in C beyond the TLC Range ... Held at the Limit", "Polygon in C beyond the TLC Range ... Held at the Limit",
        "Coordinates beyond the TLC Range ... 50 MERO Units per um would Fit"}},
      // Beyond 32 bits: held at the limit and told with the scale the file's value needs.
      {"coordinates beyond 32 bits", "L M1;B 20 10 1000000000000 0;",
       {"=B|3 8388607 -5 8388607 5"}, 0, 1,
       "Some Error Occurred ... 1 Commands Changed ... Conversion may be Incorrect",
       {"Box in C beyond the TLC Range ... Held at the Limit",
        "Coordinates beyond the TLC Range ... 0.0005 MERO Units per um would Fit"}},
      {"round wire ends, told once and each counted", "L M1;98 1;W 10 0 0 100 0;W 10 0 0 0 100;98 2;W 10 0 0 1 0;",
       {"=P|3 -10 2|0 0 100 0 ", "=P|3 -10 2|0 0 0 100 ", "=P|3 -10 2|0 0 1 0 "}, 0, 2,
       "Some Error Occurred ... 2 Commands Changed ... Conversion may be Incorrect",
       {"Round Wire Ends Made Square at X=0 Y=0 L=3"}},
      {"other writers' user commands, told once a number", "L M1;95 AREA 10 10 5 5 M1;95 B 1 1 0 0;9 C;4A 1 2;99 3 15 0 0 0 X;",
       {}, 3, 0, "Some Error Occurred ... 3 Commands not Converted ... Conversion may be Incorrect",
       {"User Command 95 not Converted", "User Command 4 not Converted"}},
      {"a long text", "L M1;94 " + std::string(70, 'x') + " 0 0;",
       {"=T|3 1005 9 0|0 0|" + std::string(64, 'x')}, 0, 1,
       "Some Error Occurred ... 1 Commands Changed ... Conversion may be Incorrect",
       {"Text Cut to 64 Characters at X=0 Y=0 L=3"}},
      {"a box refused and a polygon changed on a guessed layer: each counts once, as what it is",
       "L ABCNX;B 1 2;P 0 0 10 0 10 10 0;",
       {"=P|1 0 3|0 0 10 0 10 10 "}, 1, 1,
       "Some Error Occurred ... 1 Commands not Converted ... 1 Commands Changed ... Conversion may be Incorrect",
       {"Box Command with 2 Numbers Skipped"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui = {};
    result = {};
    // Every case runs in one symbol C with scale 2/2 over four layers: ABCN1, ABCN2, M1 (3) and M2
    // (4).
    ASSERT_EQ(Run(std::string("(LAYER 1 CIF=\"ABCN1\");(LAYER 2 CIF=\"ABCN2\");(LAYER 3 CIF=M1);(LAYER 4 CIF=M2);"
                              "DS 1 2 2;9 C;") +
                  c.commands + "DF;E"),
              1)
        << ::testing::PrintToString(ui.events);
    EXPECT_EQ(Body(Tlc("C")), c.records);
    EXPECT_EQ(result.leftOut, c.leftOut);
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(cif::ImportCompletedText(result), *c.ending ? c.ending : "Completed ... 1 TLC Files Made");
    const std::string report = Report();
    for (const std::string& line : c.told) {
      EXPECT_NE(report.find(line + "\n"), std::string::npos) << line << "\n" << report;
      // find equal to rfind means that the line stands in the report exactly once.
      EXPECT_EQ(report.find(line + "\n"), report.rfind(line + "\n")) << line << " told twice";
    }
  }
}

// A file cut short, compressed or of another kind is refused before anything is written.
TEST_F(ImporterTest, FilesOfTheWrongKindAreRefusedWhole) {
  const std::string whole = kTwoSymbols;
  const std::size_t end = whole.rfind('E');
  const std::string compressed("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {compressed + "rest", "IN.CIF is Compressed (gzip) ... Uncompress it First"},
      {"PK\x03\x04zip", "IN.CIF is Compressed (zip) ... Uncompress it First"},
      {"This note tells how the chip was made.\nEnd of note; Each line; E\nE\n", "IN.CIF is not a CIF File ... Can't Continue"},
      {"Each layer;\n", "IN.CIF is not a CIF File ... Can't Continue"},
      {"(LAYER 1 CIF=A);DS 1;9 A;Box 1 2 3 4;DF;E;E", "IN.CIF is not a CIF File ... Can't Continue"},
      {std::string("DS 1;\0\0\0;E", 11), "IN.CIF is not a CIF File ... Can't Continue"},
      {"(LAYER 1 CIF=A);DS 1;9 A;DF;E;E", "CIF File has Too Many End Commands ... Break Up File"},
      // Nothing but what a note is read as in CIF: lower-case letters (blanks), numbered user
      // commands, comments; or nothing at all.
      {"notes: the chip has 3 layers and 2 pads\n(see the drawing)\n", "IN.CIF is not a CIF File ... Can't Continue"},
      {"", "IN.CIF is not a CIF File ... Can't Continue"},
      {"94 A 1 2;\n", "IN.CIF is not a CIF File ... Can't Continue"},
  };
  for (const auto& c : cases) {
    ui = {};
    EXPECT_EQ(Run(c.text), 0) << c.text;
    EXPECT_EQ(LastBox(), std::string("box \"CALIMP\" \"") + c.message + "\"") << c.text;
  }
  // Cut anywhere before its end command, the file is refused and the folder stays empty; cut inside
  // its first comment it holds nothing of CIF.
  const std::size_t first = whole.find(';');
  // The text is cut at every seventh position up to the end command. Cuts up to the first ";"
  // leave no CIF at all, and later ones leave a file without its end, and in both cases nothing
  // reaches the tlc folder.
  for (std::size_t cut = 1; cut < end; cut += 7) {
    ui = {};
    EXPECT_EQ(Run(whole.substr(0, cut)), 0) << cut;
    EXPECT_EQ(LastBox(), cut <= first ? "box \"CALIMP\" \"IN.CIF is not a CIF File ... Can't Continue\""
                                      : "box \"CALIMP\" \"CIF File Ends before its End Command ... Can't Continue\"")
        << cut;
    EXPECT_TRUE(std::filesystem::is_empty(folder / "tlc")) << cut;
  }
  // A writer that spells the end "End" is read.
  ui = {};
  EXPECT_EQ(Run("(LAYER 1 CIF=A);DS 1;9 A;L A;B 2 2 1 1;DF;C 1;\nEnd\n"), 1) << ::testing::PrintToString(ui.events);
}

TEST_F(ImporterTest, LayersAndTexts) {
  settings.slots[cif::kImpLayerFile] = folder / "layers.lyr";
  settings.slots[cif::kImpScale] = "";
  Normalise();
  // Names match whole and whatever their case: "pc" finds Pc (9), and XYZ finds nothing and goes
  // to 64.
  WriteFile(folder / "LAYERS.LYR", "(LAYER 3 CIF=METAL1)(LAYER 4 CIF=METAL2)(LAYER 9 CIF=Pc)");
  ASSERT_EQ(Run("DS 1;9 C;L METAL2;B 2 2 0 0;L pc;B 2 2 0 0;L XYZ;B 2 2 0 0;"
                "94 lbl 100,200 0;94 VDD 1 2 PC;94 GND 1 2 METAL2;94;91 other 1 2 PC;DF;E"),
            1);
  // The whole name decides, case-blind; a name of none gives layer 64. Texts take the current layer
  // (64 after XYZ; a number where the layer name stands is no name) and the default size, 10 um at
  // S = 100.
  EXPECT_EQ(Body(Tlc("C")), (Records{"=B|4 -1 -1 1 1", "=B|9 -1 -1 1 1", "=B|64 -1 -1 1 1",
                                       "=T|64 1005 2 0|100 200|lbl", "=T|9 1005 2 0|1 2|VDD",
                                       "=T|4 1005 2 0|1 2|GND", "=T|64 1005 2 0|0 0|NONE"}));
  EXPECT_NE(Report().find("CIF Layer XYZ is not in the Layer List ... Put on Layer 64"), std::string::npos);

  settings.slots[cif::kImpTemplate] = cif::kMeroTemplate;
  settings.slots[cif::kImpTextSize] = "0.01";
  Normalise();
  // Under the MERO template, the first label keeps layer 5, size 300, orientation 6 and its inner
  // and trailing blanks. The second, with layer 0, size 1 and orientation 9, is written as 1, 15
  // and 1, and its 70 characters are cut to 64.
  ASSERT_EQ(Run("DS 1 2 2;9 C;99 5 300 6 -1 2 two  words ;99 0 1 9 0 0 " + std::string(70, 'x') + ";DF;E"), 1);
  EXPECT_EQ(Body(Tlc("C")), (Records{"=T|5 300 3 6|-1 2|two  words ", "=T|1 15 9 1|0 0|" + std::string(64, 'x')}));
  EXPECT_NE(Report().find("Text Cut to 64 Characters"), std::string::npos);
}

TEST_F(ImporterTest, NamesFromACellFileOrTheCifFile) {
  settings.slots[cif::kImpCellFile] = folder / "cells.cif";
  Normalise();
  WriteFile(folder / "CELLS.CIF", "(#1 LEAF);\n(#2 TOP);\n(LAYER 1 CIF=A);\n(#0 ZERO);");
  // The symbols have no name commands, so their names come from the "(#n NAME)" comments of
  // CELLS.CIF.
  ASSERT_EQ(Run("(LAYER 1 CIF=A);DS 1 2 2;DF;DS 2 2 2;C 1;DF;E"), 1);
  EXPECT_EQ(Body(Tlc("TOP")), (Records{"=C|LEAF|0 0 0 0"}));

  // Without a cell file: the command right after DS with the name digit, "NONAME" when empty.
  settings.slots[cif::kImpCellFile] = "";
  settings.slots[cif::kImpNameDigit] = "7";
  Normalise();
  // "7 ;" is an empty name, so symbol 1 becomes NONAME and its file is made. "70 X" is not the
  // bare digit 7, so symbol 2 has no name and the run stops there.
  ASSERT_EQ(Run("(LAYER 1 CIF=A);DS 1;7 ;DF;DS 2;70 X;DF;DS 3;L A;7 LATE;DF;E"), 0);
  EXPECT_EQ(LastBox(), "box \"CALIMP\" \"Symbol #2 Name is Missing ... Can't Continue\"");
  EXPECT_TRUE(std::filesystem::exists(Tlc("NONAME")));

  // Names that are no legal cell names, or clash, are asked for.
  ASSERT_EQ(Run("(LAYER 1 CIF=A);DS 1;7 ..\\up;DF;DS 2;7 Same;DF;DS 3;7 SAME;C 2;C 9;DF;E"), 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"..\\UP", "SAME"}));
  EXPECT_TRUE(std::filesystem::exists(Tlc("RENAMED1")));
  EXPECT_EQ(Body(Tlc("RENAMED2")), (Records{"=C|SAME|0 0 0 0"}));
  EXPECT_NE(Report().find("Call of Unnamed Symbol #9 Dropped"), std::string::npos);

  // An asker that gives no name makes an illegal name stop the run.
  ask = [](std::string_view) { return std::nullopt; };
  ASSERT_EQ(Run("(LAYER 1 CIF=A);DS 1;7 a.b;DF;E"), 0);
}

TEST_F(ImporterTest, RanksAndEnds) {
  // Written top down: passes raise the ranks until they hold.
  std::string chain = "(LAYER 1 CIF=A);";
  // Each Ci calls C(i+1), and the file is written from the top down. The fifteen levels are the
  // most allowed, giving C1 rank 15 and C15 rank 1.
  for (int i = 1; i <= 15; ++i)
    chain += "DS " + std::to_string(i) + ";9 C" + std::to_string(i) + ";" +
             (i < 15 ? "C " + std::to_string(i + 1) + ";" : "") + "DF;";
  ASSERT_EQ(Run(chain + "E"), 1) << ::testing::PrintToString(ui.EventsOf("box"));
  EXPECT_NE(Unix(ReadFile(Tlc("C1"))).find("\n15 0 0 1 0\n"), std::string::npos);
  EXPECT_NE(Unix(ReadFile(Tlc("C15"))).find("\n1 0 0 1 0\n"), std::string::npos);

  // A and B call each other, so the ranks never settle and the loop is reported as too deep. A
  // second E, a symbol without a name, and a layer comment without a number each stop the run with
  // their own message.
  const struct {
    std::string cif;
    const char* message;
  } stops[] = {
      {"(LAYER 1 CIF=A);DS 1;9 A;C 2;DF;DS 2;9 B;C 1;DF;E", "Hierarchy Deeper than 15 Levels at A ... Can't Continue"},
      {"(LAYER 1 CIF=A);DS 1;9 A;DF;E;E", "CIF File has Too Many End Commands ... Break Up File"},
      {"(LAYER 1 CIF=A);DS 1;DF;E", "Cell Info is Incorrect or Missing"},
      {"(LAYER CIF=A);DS 1;9 A;DF;E", "Layer Info is Incorrect or Missing"},
  };
  for (const auto& s : stops) {
    ui = {};
    EXPECT_EQ(Run(s.cif), 0) << s.cif;
    EXPECT_EQ(LastBox(), std::string("box \"CALIMP\" \"") + s.message + "\"") << s.cif;
  }
  // A destination that cannot take the files.
  settings.slots[cif::kImpTlcFolder] = folder / "no/such/folder";
  Normalise();
  // Both settings of the reference file are tried against the same missing folder.
  for (const char* makeRef : {"Y", "N"}) {
    settings.slots[cif::kImpMakeRef] = makeRef;
    Normalise();
    ui = {};
    EXPECT_EQ(Run("(LAYER 1 CIF=A);DS 1;9 A;DF;E"), 0);
    // The folder and the system's reason, whether a CELLS.REF is made or not.
    EXPECT_EQ(LastBox(), "box \"CALIMP\" \"Unable to Write TLC Files in " + (folder / "NO/SUCH/FOLDER") +
                             " ... No such file or directory ... Can't Continue\"");
  }
  settings.slots[cif::kImpTlcFolder] = folder / "tlc";
  Normalise();

  // An "E" inside a command is no end command.
  ui = {};
  EXPECT_EQ(Run("(LAYER 1 CIF=A; E);DS 1;9 ENDCELL;L E;DF;E"), 1);
  std::filesystem::remove(folder / "IN.CIF");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(LastBox(), "box \"CALIMP\" \"CIF File is Missing ... Can't Continue\"");

  // A file of another kind is read under the name given, not taken for a missing CHIP.CIF; a
  // name that is not there still gets ".CIF".
  WriteFile(folder / "chip.gds", std::string("\0\6\0\2\0\x58\0\4\4\0", 10));
  settings.slots[cif::kImpCifFile] = folder / "chip.gds";
  Normalise();
  EXPECT_TRUE(settings.cifFile.ends_with("CHIP.GDS")) << settings.cifFile;
  ui = {};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(LastBox(), "box \"CALIMP\" \"CHIP.GDS is not a CIF File ... Can't Continue\"");
  settings.slots[cif::kImpCifFile] = folder / "none.gds";
  Normalise();
  EXPECT_TRUE(settings.cifFile.ends_with("NONE.CIF")) << settings.cifFile;
}

TEST_F(ImporterTest, ResolutionAndScales) {
  // S = 20 per micrometre against CIF in hundredths: a feature of 0.01 um cannot be kept.
  ASSERT_EQ(Run("(LAYER 1 CIF=A);DS 1 2 2;9 A;B 1 3 0 0;DF;E"), 1);
  // At S = 20 one TLC unit is 0.05 um, so the 1-unit (0.01 um) side of the box cannot be kept.
  EXPECT_EQ(ui.items[cif::kImpResolution], "Resolution Lost ... MERO Units must be Multiple of 100");
  EXPECT_EQ(ui.items[cif::kImpMinFeature], "Min Feature=0.01um   Scales: CIF=0.01um/unit  TLC=20units/um");
  ui = {};
  // Sides of 10 CIF units (0.1 um) are whole TLC units, so no resolution message is shown.
  ASSERT_EQ(Run("(LAYER 1 CIF=A);DS 1 2 2;9 A;B 10 10 0 0;DF;E"), 1);
  EXPECT_EQ(ui.items.count(cif::kImpResolution), 0u);

  // An empty scale slot takes each symbol's own: DS 1 1 10 has 1000 units per micrometre.
  settings.slots[cif::kImpScale] = "";
  Normalise();
  ASSERT_EQ(Run("(LAYER 1 CIF=A);DS 1 1 10;9 A;B 10 10 0 0;DF;E"), 1);
  EXPECT_NE(Unix(ReadFile(Tlc("A"))).find("\nA\n6.0\n6.0\n1000\num\n"), std::string::npos);
  EXPECT_NE(Report().find("MERO Scale Units per CIF Defintion\n\n"), std::string::npos);
}

TEST_F(ImporterTest, DamagedFilesEndCleanly) {
  settings.slots[cif::kImpScale] = "";
  Normalise();
  // The polygon has 600 points whose x alternates 0 and 1000, more than one TLC record holds.
  std::string big = "(LAYER 1 CIF=A);DS 1;9 A;P";
  for (int i = 0; i < 600; ++i) big += " " + std::to_string(i % 2 ? 1000 : 0) + " " + std::to_string(i);
  // The inputs are an unclosed comment, a file cut inside DS, numbers beyond 32 bits and commands
  // missing their numbers, a symbol opened inside another, geometry outside symbols with a DD,
  // incomplete transforms, and bytes outside ASCII. Each must only end with 0 or 1.
  const std::string inputs[] = {
      "(LAYER 1 CIF=A);DS 1;9 A;(never closed",
      "(LAYER 1 CIF=A);DS",
      "(LAYER 1 CIF=A);DS 1 0 -4;9 A;B 99999999999 -5 -99999999999 7;W;P 1;C;C 1 T;94;DF;DF;E",
      "(LAYER 1 CIF=A);DS 1;9 A;DS 2;9 B;B 2 2 0 0",
      "(LAYER 1 CIF=A);B 2 2 0 0;94 X 1 2;DS 1;9 A;DD 1;DF;C 1;E",
      "(LAYER 1 CIF=A);DS 1;9 A;C 1 M;C 1 R;C 1 TTT;C 1 M Q T 5;DF;E",
      "\x01\xff(LAYER 1 CIF=A)\x80;DS 1;9 \xc3\xa9;DF;E",
      big + ";DF;E",
  };
  for (const std::string& in : inputs) {
    ui = {};
    const int done = Run(in);
    EXPECT_TRUE(done == 0 || done == 1) << in.substr(0, 60);
  }
  // The long polygon was cut into pieces that each fit a TLC record.
  const Records pieces = Body(Tlc("A"));
  EXPECT_GT(pieces.size(), 1u);
  EXPECT_NE(Report().find("Poly of 600 Vertices Cut into"), std::string::npos);

  // More than 999 symbols.
  std::string many = "(LAYER 1 CIF=A);";
  // A thousand symbols exceed the number of cells that one file may hold.
  for (int i = 1; i <= 1000; ++i) many += "DS " + std::to_string(i) + ";9 S" + std::to_string(i) + ";DF;";
  ui = {};
  EXPECT_EQ(Run(many + "E"), 0);
  EXPECT_EQ(LastBox(), "box \"CALIMP\" \"Too Many Cells in CIF File\"");
}

TEST(ImportSettings, Normalised) {
  cif::ImportSettings s;
  cif::SetImportDefaults(s);
  EXPECT_EQ(s.slots, (std::vector<std::string>{"???.CIF", "", "???", "", "20", "9", "N", "N", "Y",
                                                "94 <TEXT> <X> <Y> <LNAME>", "10", "CALIMP.RPT"}));
  // The CIF name is cut at its first dot before ".CIF" is added, and the folder gains a trailing
  // backslash unless it is empty. The scale loses its sign, is held to 0.01..100 and is rounded to
  // seven significant digits. The text size is held to 0.1..100, and a name digit that is not a
  // digit becomes 9.
  const struct {
    int slot;
    const char* in;
    const char* out;
  } cases[] = {
      {cif::kImpCifFile, "chip", "CHIP.CIF"},         {cif::kImpCifFile, "a.b.c", "A.CIF"},
      {cif::kImpTlcFolder, "out", "OUT\\"},           {cif::kImpTlcFolder, "", ""},
      {cif::kImpScale, "-1000", "100"},               {cif::kImpScale, "0.001", "0.01"},
      {cif::kImpScale, "12.3456789", "12.34568"},     {cif::kImpScale, "", ""},
      {cif::kImpNameDigit, "x", "9"},                 {cif::kImpTextSize, "0", "0.1"},
      {cif::kImpTextSize, "500", "100"},              {cif::kImpMakeRef, "no", "N"},
      {cif::kImpReportFile, "", "CALIMP.RPT"},
  };
  for (const auto& c : cases) {
    cif::SetImportDefaults(s);
    s.slots[c.slot] = c.in;
    cif::NormaliseImport(s);
    EXPECT_EQ(s.slots[c.slot], c.out) << c.in;
  }
  // With an empty layer-file slot, the CIF file itself is read for the layer comments. The folder
  // slot is left at its default, which gives ".\\".
  cif::SetImportDefaults(s);
  s.slots[cif::kImpLayerFile] = "";
  s.slots[cif::kImpCifFile] = "chip.cif";
  cif::NormaliseImport(s);
  EXPECT_EQ(s.layerFile, "CHIP.CIF");
  EXPECT_EQ(s.tlcFolder, ".\\");

  // Exponents are read as written; a number that cannot be read keeps its text and stops the Go.
  cif::SetImportDefaults(s);
  s.slots[cif::kImpScale] = "1e1";
  s.slots[cif::kImpTextSize] = "1e+";
  cif::NormaliseImport(s);
  EXPECT_EQ(s.slots[cif::kImpScale], "10");
  EXPECT_EQ(s.slots[cif::kImpTextSize], "1E+");
  EXPECT_EQ(s.refused.StopText(), "Default Text Size: \"1E+\" is not a Number ... Can't Continue");
}

}  // namespace
