// The GDSII layer map: its lines, and both converters with one.
#include "convert/gds/layer_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/gds/exporter.h"
#include "convert/gds/importer.h"
#include "convert/gds/record_writer.h"
#include "convert/gds/tests/converter_fixtures.h"
#include "convert/gds/tests/gds_test_util.h"
#include "platform/tell/recorder.h"
#include "utilib/setup_file.h"

namespace {

using convtest::ReadFile;
using convtest::TlcRecords;
using convtest::WriteFile;
using P = gds::GdsPoint;

// Each row is parsed on its own. Fields are compared only when both the expected and the actual
// kind are kEntry, so a wrong kind fails once and not again for every field. Rows two and five
// show that names come back upper-cased, and that a trailing "#" comment or CR is dropped.
TEST(LayerMapLine, ATableOfGoodAndBadLines) {
  struct Case {
    const char* line;
    gds::MapLine kind;
    // Expected GDS layer, datatype and TLC layer for kEntry rows; for kEmpty and kWrong rows they
    // are zero and never read.
    int layer, type, tlc;
    // For kEntry rows this is the expected name, empty when the line gives none; for kWrong rows
    // it is the exact reason text.
    const char* nameOrWhy;
  };
  using gds::MapLine;
  // Rows sit on each edge of the ranges: 0 and 65535 for GDS numbers, 1 and 64 for the TLC layer,
  // with 65536, 0 and 65 just outside. A twenty-digit datatype must be refused rather than wrap.
  // "68/20 MET1 8" shows word order counts, because the second word must be the number.
  const Case cases[] = {
      {"68/20 8 MET1", MapLine::kEntry, 68, 20, 8, "MET1"},
      {"  68/20\t8   met1   # met1 drawing", MapLine::kEntry, 68, 20, 8, "MET1"},
      {"0/0 64", MapLine::kEntry, 0, 0, 64, ""},
      {"65535/65535 1 X", MapLine::kEntry, 65535, 65535, 1, "X"},
      {"235/4 40 PRBND\r", MapLine::kEntry, 235, 4, 40, "PRBND"},
      {"", MapLine::kEmpty, 0, 0, 0, ""},
      {"   \t ", MapLine::kEmpty, 0, 0, 0, ""},
      {"# 68/20 8 MET1", MapLine::kEmpty, 0, 0, 0, ""},
      {"68/20", MapLine::kWrong, 0, 0, 0, "No TLC Layer"},
      {"68 8 MET1", MapLine::kWrong, 0, 0, 0, "No Layer/Datatype"},
      {"68/20 8 MET1 EXTRA", MapLine::kWrong, 0, 0, 0, "Too Many Words"},
      {"65536/0 1", MapLine::kWrong, 0, 0, 0, "GDS Layer not 0..65535"},
      {"-1/0 1", MapLine::kWrong, 0, 0, 0, "GDS Layer not 0..65535"},
      {"/0 1", MapLine::kWrong, 0, 0, 0, "GDS Layer not 0..65535"},
      {"68/ 1", MapLine::kWrong, 0, 0, 0, "GDS Datatype not 0..65535"},
      {"68/20/3 1", MapLine::kWrong, 0, 0, 0, "GDS Datatype not 0..65535"},
      {"68/2x 1", MapLine::kWrong, 0, 0, 0, "GDS Datatype not 0..65535"},
      {"68/99999999999999999999 1", MapLine::kWrong, 0, 0, 0, "GDS Datatype not 0..65535"},
      {"68/20 0 MET1", MapLine::kWrong, 0, 0, 0, "TLC Layer not 1..64"},
      {"68/20 65 MET1", MapLine::kWrong, 0, 0, 0, "TLC Layer not 1..64"},
      {"68/20 8.5 MET1", MapLine::kWrong, 0, 0, 0, "TLC Layer not 1..64"},
      {"68/20 MET1 8", MapLine::kWrong, 0, 0, 0, "TLC Layer not 1..64"},
      {"68/20 8 ME;T1", MapLine::kWrong, 0, 0, 0, "Layer Name not Printable"},
      {"68/20 8 M\x01", MapLine::kWrong, 0, 0, 0, "Layer Name not Printable"},
  };
  for (const Case& c : cases) {
    gds::LayerMapEntry e;
    std::string why;
    // why is filled only for kWrong results, so it is compared only for those rows.
    const MapLine kind = gds::ParseLayerMapLine(c.line, &e, &why);
    EXPECT_EQ(kind, c.kind) << c.line;
    if (kind == MapLine::kEntry && c.kind == MapLine::kEntry) {
      EXPECT_EQ(e.gdsLayer, c.layer) << c.line;
      EXPECT_EQ(e.gdsDataType, c.type) << c.line;
      EXPECT_EQ(e.tlcLayer, c.tlc) << c.line;
      EXPECT_EQ(e.name, c.nameOrWhy) << c.line;
    }
    if (c.kind == MapLine::kWrong) EXPECT_EQ(why, c.nameOrWhy) << c.line;
  }
}

TEST(LayerMap, BothDirectionsAndTheLineThatStopsIt) {
  gds::LayerMap map;
  // Five entries are given, but "68/5 10" and "70/20 8" carry no name, so only three LAYER= lines
  // come back, in line order.
  EXPECT_EQ(map.Parse("# sky130\n68/20 8 MET1\n68/16 9 M1PN\n68/5 10\n67/44 7 MCON\n70/20 8\n", "T.MAP"), "");
  EXPECT_EQ(map.TlcLayerOf(68, 20), 8);
  // Pair to layer is many-to-one. A pair not listed, or the listed numbers swapped, gives 0.
  EXPECT_EQ(map.TlcLayerOf(70, 20), 8);  // two pairs onto one layer
  EXPECT_EQ(map.TlcLayerOf(68, 0), 0);
  EXPECT_EQ(map.TlcLayerOf(20, 68), 0);
  ASSERT_NE(map.PairOf(8), nullptr);
  // The reverse lookup keeps the first line that named layer 8, so the later 70/20 line does not
  // replace 68/20.
  EXPECT_EQ(map.PairOf(8)->gdsDataType, 20);  // the first line for it
  EXPECT_EQ(map.PairOf(11), nullptr);
  // Layer numbers outside 1..64 give null rather than failing.
  EXPECT_EQ(map.PairOf(0), nullptr);
  EXPECT_EQ(map.PairOf(65), nullptr);
  EXPECT_EQ(map.LayerNameLines(), (std::vector<std::string>{"LAYER=MET1 8", "LAYER=M1PN 9", "LAYER=MCON 7"}));

  struct Bad {
    const char* text;
    const char* message;
  };
  const Bad bad[] = {
      {"68/20 8\n\n68/16 99 PIN\n", "Layer Map T.MAP Line 3: TLC Layer not 1..64: \"68/16 99 PIN\" ... Can't Continue"},
      {"68/20 8\r\n68/20 9\r\n", "Layer Map T.MAP Line 2: Pair Given Twice: \"68/20 9\" ... Can't Continue"},
      {"# nothing\n\n", "Layer Map T.MAP Holds No Layers ... Can't Continue"},
      {"", "Layer Map T.MAP Holds No Layers ... Can't Continue"},
  };
  // The map filled by the good parse above is reused, so each failed Parse must also clear what an
  // earlier call loaded.
  for (const Bad& b : bad) {
    EXPECT_EQ(map.Parse(b.text, "T.MAP"), b.message) << b.text;
    EXPECT_TRUE(map.Empty());
  }
  EXPECT_EQ(map.Load("NO-SUCH.MAP"), "Layer Map NO-SUCH.MAP is Missing ... Can't Continue");
  {
    convtest::ScratchFolder folder;
    // 17 << 20 bytes of '#' after one good line. The text would parse, since it is all comment, so
    // the refusal comes from its length alone.
    WriteFile(folder / "BIG.MAP", "68/20 8 MET1\n" + std::string(17 << 20, '#'));
    EXPECT_EQ(map.Load(folder / "BIG.MAP"), "Layer Map " + folder / "BIG.MAP" + " is Too Long ... Can't Continue");
    EXPECT_TRUE(map.Empty());
  }
}

// A map as text editors save it comes in whole; what cannot be read is named by its reason, and a
// line refused is shown with what is unprintable in it escaped, never raw.
TEST(LayerMap, TakesWhatEditorsWriteAndNamesWhatItRefuses) {
  // Builds UTF-16 from ASCII: the two-byte mark for the chosen byte order, then each character
  // with a zero byte after it (low byte first) or before it (high byte first).
  auto utf16 = [](const std::string& ascii, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  // Every accepted row carries this same text, so each must give the same lookup and the same two
  // name lines.
  const std::string two = "# map\n68/20 8 MET1\n67/44 7 MCON\n";
  // CR-only line ends must still split lines, even with no final line end. Trailing end marks
  // after the last CR LF must be dropped rather than read as a line.
  const struct {
    const char* what;
    std::string text;
  } taken[] = {
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + two},
      {"UTF-16, low byte first", utf16(two, true)},
      {"UTF-16, high byte first", utf16(two, false)},
      {"CR line ends", "# map\r68/20 8 MET1\r67/44 7 MCON"},
      {"CR LF line ends and the end mark", "# map\r\n68/20 8 MET1\r\n67/44 7 MCON\r\n\x1A\x1A"},
  };
  for (const auto& t : taken) {
    // Names the row in any failure, since the map text itself is not printable.
    SCOPED_TRACE(t.what);
    gds::LayerMap map;
    EXPECT_EQ(map.Parse(t.text, "T.MAP"), "");
    EXPECT_EQ(map.TlcLayerOf(68, 20), 8);
    EXPECT_EQ(map.LayerNameLines(), (std::vector<std::string>{"LAYER=MET1 8", "LAYER=MCON 7"}));
  }
  // The refused line is echoed with unprintable bytes as upper-case \xNN and a tab shown as a
  // space. The file name is escaped the same way. The first row is built with an explicit length
  // so its zero byte stays inside the string and spoils the datatype word.
  const struct {
    std::string text, file;
    const char* message;
  } refused[] = {
      {std::string("68/20\0 8\n", 10), "T.MAP",
       "Layer Map T.MAP Line 1: GDS Datatype not 0..65535: \"68/20\\x00 8\" ... Can't Continue"},
      {"68/20 8 M\x1b[31m\x7f\t#\n", "T.MAP",
       "Layer Map T.MAP Line 1: Layer Name not Printable: \"68/20 8 M\\x1B[31m\\x7F #\" ... Can't Continue"},
      // A whole UTF-8 letter as it is; a stray byte, a C1 control and a surrogate escaped.
      {"68/20 8 M\xC3\x89T\xFF\xC2\x85\xED\xA0\x80\n", "T.MAP",
       "Layer Map T.MAP Line 1: Layer Name not Printable: \"68/20 8 M\xC3\x89T\\xFF\\xC2\\x85\\xED\\xA0\\x80\" ... "
       "Can't Continue"},
      {"\n", "A\nB.MAP", "Layer Map A\\x0AB.MAP Holds No Layers ... Can't Continue"},
  };
  // A fresh map for each row, as only the message is checked here.
  for (const auto& r : refused) {
    gds::LayerMap map;
    EXPECT_EQ(map.Parse(r.text, r.file), r.message);
  }

  // A folder, a link to itself and a link to nothing exercise Load's error paths. The dangling
  // link reads as missing, while the loop reports the system's error text in brackets.
  convtest::ScratchFolder folder;
  std::filesystem::create_directory(folder / "DIR.MAP");
  std::filesystem::create_symlink(folder / "LOOP.MAP", folder / "LOOP.MAP");
  std::filesystem::create_symlink(folder / "NOWHERE", folder / "BROKEN.MAP");
  WriteFile(folder / "BOM.MAP", "\xEF\xBB\xBF" + two);
  const struct {
    std::string path, message;
  } files[] = {
      {folder / "BOM.MAP", ""},
      {folder / "DIR.MAP", "Layer Map " + folder / "DIR.MAP" + " is a Folder ... Can't Continue"},
      {folder / "LOOP.MAP",
       "Layer Map " + folder / "LOOP.MAP" + " Cannot be Read (Too many levels of symbolic links) ... Can't Continue"},
      {folder / "BROKEN.MAP", "Layer Map " + folder / "BROKEN.MAP" + " is Missing ... Can't Continue"},
  };
  for (const auto& f : files) {
    gds::LayerMap map;
    EXPECT_EQ(map.Load(f.path), f.message) << f.path;
    // Emptiness is the opposite of success: the good file fills the map and each failure leaves it
    // empty.
    EXPECT_EQ(map.Empty(), !f.message.empty()) << f.path;
  }
}

// A library on sky130's pairs: met1 and its pin and label, mcon cuts on the same layer number as li1,
// and pairs the map does not list.
std::string Sky130Library() {
  // Writes a whole GDSII library in memory with one structure, "cell", and returns its bytes for
  // the import fixture to read.
  gds::GdsWriter w;
  std::tm t{};
  // Only tm_year is set and every other field stays zero, so both stamps are the same on every
  // run.
  t.tm_year = 124;
  w.WriteHeaderRecord();
  w.WriteBgnLib(t, t);
  w.WriteLibName("LIB");
  w.WriteUnits(0.001, 1e-9);
  w.WriteBgnStr(t, t);
  w.WriteStrName("cell");
  // A closed rectangle of five points, the first repeated at the end, drawn counter-clockwise from
  // the lower left.
  auto box = [&](int layer, int type, int l, int b, int r, int top) {
    const std::vector<P> pts = {{l, b}, {r, b}, {r, top}, {l, top}, {l, b}};
    w.WriteBoundaryElement(layer, type, pts.data(), pts.size());
  };
  // One TEXT element at 5,5 carrying the given string on the given layer and text type.
  auto text = [&](int layer, int type, const char* s) {
    w.WriteText();
    w.WriteLayer(layer);
    w.WriteTextType(type);
    w.WritePresentation(8);
    const P at{5, 5};
    w.WriteXy(&at, 1);
    w.WriteString(s);
    w.WriteEndEl();
  };
  box(68, 20, 0, 0, 100, 10);   // met1
  box(68, 16, 0, 0, 10, 10);    // met1 pin
  box(67, 20, 0, 0, 50, 50);    // li1
  box(67, 44, 10, 10, 20, 20);  // mcon
  // These three boxes and the 67/5 text fall on pairs kMap lacks, which makes the four elements
  // the import test expects to be reported.
  box(235, 4, 0, 0, 200, 200);  // not in the map
  box(235, 4, 0, 0, 20, 20);    // not in the map
  box(81, 4, 0, 0, 20, 20);     // not in the map
  text(68, 5, "A");             // met1 label
  text(68, 20, "B");            // a text on a drawing pair goes with it
  text(67, 5, "Y");             // not in the map
  w.WriteEndStr();
  w.WriteEndLib();
  return std::string(w.Buffer().begin(), w.Buffer().end());
}

// Gives TLC layers 2 to 6, numbers unlike any of the GDS numbers, so a mapped element is easy to
// tell in the output. Every line is named, so all five reach LAYERS.REF.
const char* const kMap =
    "# test map\n"
    "67/20 2 LI1\n"
    "67/44 3 MCON\n"
    "68/20 4 MET1   # drawing\n"
    "68/16 5 M1PN\n"
    "68/5 6 M1LB\n";

class MapImportTest : public gdstest::ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    // The map is written and named in mapGroup[0] before Normalise runs on the settings.
    WriteFile(folder / "sky.map", kMap);
    settings.mapGroup[0] = folder / "sky.map";
    Normalise();
  }
};

TEST_F(MapImportTest, PairsGoToTheirLayersAndTheRestIsToldAndCounted) {
  // Unmapped elements are counted and reported, not fatal, so the run still returns 1.
  ASSERT_EQ(Run(Sky130Library()), 1) << ::testing::PrintToString(ui.EventsOf("box"));
  std::vector<std::string> body;
  for (const std::string& r : TlcRecords(folder / "out/CELL.TLC"))
    if (r.rfind("=H", 0) != 0) body.push_back(r);
  // Elements keep their order with kMap's layers: 68/20 to 4, 68/16 to 5, 67/20 to 2, 67/44 to 3.
  // The texts on 68/5 and 68/20 go to 6 and 4.
  EXPECT_EQ(body, (std::vector<std::string>{"=B|4 0 0 100 10", "=B|5 0 0 10 10", "=B|2 0 0 50 50",
                                            "=B|3 10 10 20 20", "=T|6 1005 2 0|5 5|A", "=T|4 1005 2 0|5 5|B"}));
  // Four is the two 235/4 boxes, the 81/4 box and the 67/5 text.
  EXPECT_EQ(result.changedElements, 4);
  EXPECT_EQ(gds::ImportCompletedText(result),
            "Some Error Occurred ... 4 Elements Changed or not Converted ... Conversion may be Incorrect");
  const std::string report = ReadFile(folder / "STRMIMP.RPT");
  EXPECT_NE(report.find("Layer Map: /"), std::string::npos) << report;
  // Unmapped elements are grouped per pair, each group with its own count.
  EXPECT_NE(report.find("GDS Layer/Datatype 67/5 not in the Layer Map ... 1 Elements not Converted"), std::string::npos);
  EXPECT_NE(report.find("GDS Layer/Datatype 81/4 not in the Layer Map ... 1 Elements not Converted"), std::string::npos);
  EXPECT_NE(report.find("GDS Layer/Datatype 235/4 not in the Layer Map ... 2 Elements not Converted"), std::string::npos);
  EXPECT_NE(report.find("Elements Changed or not Converted (Told Above): 4"), std::string::npos);
  EXPECT_EQ(report.find("above 63"), std::string::npos);
  // The names the map gives, in the form a FORM.DBD holds them.
  EXPECT_EQ(ReadFile(folder / "out/LAYERS.REF"),
            "LAYER=LI1 2\r\nLAYER=MCON 3\r\nLAYER=MET1 4\r\nLAYER=M1PN 5\r\nLAYER=M1LB 6\r\n");
}

TEST_F(MapImportTest, AMapLineThatCannotBeReadStopsBeforeAnythingIsWritten) {
  WriteFile(folder / "sky.map", "67/20 2 LI1\n68/20 four MET1\n");
  EXPECT_EQ(Run(Sky130Library()), 0);
  EXPECT_TRUE(Told("Line 2: TLC Layer not 1..64: \\\"68/20 four MET1\\\" ... Can't Continue"))
      << ::testing::PrintToString(ui.events);
  // None of the outputs exist, so the map is read whole before anything is written.
  EXPECT_FALSE(std::filesystem::exists(folder / "out/CELL.TLC"));
  EXPECT_FALSE(std::filesystem::exists(folder / "out/CELLS.REF"));
  EXPECT_FALSE(std::filesystem::exists(folder / "STRMIMP.RPT"));

  std::filesystem::remove(folder / "sky.map");
  // The same fixture with the map removed: a missing map stops the run as well.
  EXPECT_EQ(Run(Sky130Library()), 0);
  EXPECT_TRUE(Told("is Missing ... Can't Continue"));
  EXPECT_FALSE(std::filesystem::exists(folder / "out/CELL.TLC"));
}

TEST_F(MapImportTest, NoNamesNoLayersRef) {
  // No line gives a name: the import succeeds and writes CELLS.REF, but not LAYERS.REF.
  WriteFile(folder / "sky.map", "67/20 2\n68/20 4\n");
  ASSERT_EQ(Run(Sky130Library()), 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "out/LAYERS.REF"));
  EXPECT_TRUE(std::filesystem::exists(folder / "out/CELLS.REF"));
}

class MapExportTest : public gdstest::ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    WriteFile(folder / "sky.map", kMap);
    settings.mapGroup[0] = folder / "sky.map";
    gds::NormaliseExportMain(settings);
    // The TLC text uses CR LF. After the header come boxes on layers 4, 3, 9 and 9, a polygon on
    // 2, and texts on 6 and 64.
    WriteFile(folder / "TOP.TLC",
              "=H\r\nTOP\r\n6.0\r\n6.0\r\n1000\r\num\r\n01/02/24\r\n03:04:05\r\n1 0 0 1 0\r\n0 0 0 0\r\n"
              "=B\r\n4 0 0 100 10\r\n=B\r\n3 10 10 20 20\r\n=B\r\n9 0 0 5 5\r\n=B\r\n9 0 0 6 6\r\n"
              "=P\r\n2 0 5\r\n0 0 100 0 100 100 0 100 0 0 \r\n"
              "=T\r\n6 15 0 0\r\n5 5\r\nA\r\n=T\r\n64 15 0 0\r\n5 5\r\nZ\r\n");
  }
};

TEST_F(MapExportTest, LayersGoOutAsTheirFirstPairAndUnnamedOnesAreLeftOut) {
  ASSERT_EQ(Run(), 1) << ::testing::PrintToString(ui.events);
  // Layer 4 leaves as 68/20 and 3 as 67/44. The polygon on 2 becomes a BOUNDARY on 67/20, and the
  // text on 6 goes out as layer 68, texttype 5. Each TLC layer leaves as the pair kMap gives it.
  const std::vector<std::string> expected = {
      "BOUNDARY; LAYER 68; DATATYPE 20; XY 0 0 100 0 100 10 0 10 0 0; ENDEL",
      "BOUNDARY; LAYER 67; DATATYPE 44; XY 10 10 20 10 20 20 10 20 10 10; ENDEL",
      "BOUNDARY; LAYER 67; DATATYPE 20; XY 0 0 100 0 100 100 0 100 0 0; ENDEL",
      "TEXT; LAYER 68; TEXTTYPE 5; PRESENTATION 8; WIDTH 0; STRANS 0; MAG 1; ANGLE 0; XY 5 5; STRING A; ENDEL",
  };
  EXPECT_EQ(gdstest::GdsElements(ReadFile(folder / "OUT.GDS")), expected);
  // Three is the two boxes on layer 9 and the text on 64, neither layer being in kMap.
  EXPECT_EQ(result.leftOut, 3);
  EXPECT_EQ(gds::ExportCompletedText(result),
            "Some Error Occurred ... 3 Elements not Converted ... " + std::to_string(result.bytes) +
                " Bytes in GDS File");
  const std::string report = ReadFile(folder / "STRMEXP.RPT");
  EXPECT_NE(report.find("TLC Layer 9 not in the Layer Map ... 2 Elements not Converted"), std::string::npos) << report;
  EXPECT_NE(report.find("TLC Layer 64 not in the Layer Map ... 1 Elements not Converted"), std::string::npos);
  EXPECT_NE(report.find("Elements not Converted (Told Above): 3"), std::string::npos);
}

TEST_F(MapExportTest, AMapLineThatCannotBeReadStopsBeforeAnythingIsWritten) {
  WriteFile(folder / "sky.map", "67/20 2 LI1\n68/20 4 MET1 X\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "OUT.GDS"));
  EXPECT_FALSE(std::filesystem::exists(folder / "STRMEXP.RPT"));
}

// Without a map the set-up file is the one older versions wrote; with one, the map's name follows
// the reader pairs, where older versions stop reading.
TEST(LayerMapSetup, TheFieldIsWrittenOnlyWhenSet) {
  convtest::ScratchFolder folder;
  gds::ImportSettings s;
  gds::SetImportDefaults(s);
  utilib::ReaderLists readers;
  readers.SetDefaults("STRMIMP.RPT");
  // Old.su6 is written without the map group. New.su6 is written with it and the extra flag, and
  // while mapGroup is empty both files must match byte for byte.
  utilib::SetupFile plain{"Old.su6", "6.01", {&s.main, &s.text, &s.omit}, &readers};
  ASSERT_EQ(plain.Write(), 1);
  utilib::SetupFile file{"New.su6", "6.01", {&s.main, &s.text, &s.omit}, &readers, {&s.mapGroup}, true};
  ASSERT_EQ(file.Write(), 1);
  EXPECT_EQ(ReadFile(folder / "New.su6"), ReadFile(folder / "Old.su6"));

  s.mapGroup[0] = "SKY130.MAP";
  ASSERT_EQ(file.Write(), 1);
  // Once a map is named, its name and a CR LF are added after everything the plain file holds.
  EXPECT_EQ(ReadFile(folder / "New.su6"), ReadFile(folder / "Old.su6") + "SKY130.MAP\r\n");
  // Read back by this version, and by one that stops at the reader pairs.
  gds::ImportSettings back;
  gds::SetImportDefaults(back);
  utilib::SetupFile reread{"New.su6", "6.01", {&back.main, &back.text, &back.omit}, &readers, {&back.mapGroup}, true};
  ASSERT_EQ(reread.Read(), 1);
  // NormaliseImportAll carries mapGroup[0] into layerMapFile.
  gds::NormaliseImportAll(back);
  EXPECT_EQ(back.layerMapFile, "SKY130.MAP");
  EXPECT_EQ(back.main, s.main);
  // An old file leaves the map empty.
  gds::ImportSettings old;
  gds::SetImportDefaults(old);
  utilib::SetupFile oldRead{"Old.su6", "6.01", {&old.main, &old.text, &old.omit}, &readers, {&old.mapGroup}, true};
  // The plain file ends where the map name would follow, and reading it with the map group listed
  // still succeeds.
  ASSERT_EQ(oldRead.Read(), 1);
  gds::NormaliseImportAll(old);
  EXPECT_EQ(old.layerMapFile, "");
}

}  // namespace

namespace {

// The maps shipped beside the programs read whole, sky130's with the pairs its cells are drawn on.
TEST(ShippedLayerMaps, EveryMapReadsAndSky130HoldsItsCorePairs) {
  // Each map under MERO_MAPS_DIR must load with no error and give at least one name line.
  for (const char* name : {"SKY130.MAP", "GF180MCU.MAP", "SG13G2.MAP"}) {
    gds::LayerMap map;
    EXPECT_EQ(map.Load(std::string(MERO_MAPS_DIR) + "/" + name), "") << name;
    EXPECT_FALSE(map.LayerNameLines().empty()) << name;
  }
  gds::LayerMap sky;
  ASSERT_EQ(sky.Load(std::string(MERO_MAPS_DIR) + "/SKY130.MAP"), "");
  // Sixteen pairs that must each be mapped on the SKY130 map.
  const int core[][2] = {{64, 20}, {65, 20}, {65, 44}, {66, 20}, {66, 44}, {67, 20}, {67, 44}, {68, 20},
                         {68, 44}, {69, 20}, {69, 44}, {70, 20}, {70, 44}, {71, 20}, {71, 44}, {72, 20}};
  std::vector<int> layers;
  for (const auto& p : core) {
    const int tlc = sky.TlcLayerOf(p[0], p[1]);
    EXPECT_NE(tlc, 0) << p[0] << "/" << p[1];
    // Each its own layer, so that cuts and metals stay apart, and back out as the same pair.
    EXPECT_EQ(std::count(layers.begin(), layers.end(), tlc), 0);
    layers.push_back(tlc);
    ASSERT_NE(sky.PairOf(tlc), nullptr);
    EXPECT_EQ(sky.PairOf(tlc)->gdsLayer, p[0]);
    EXPECT_EQ(sky.PairOf(tlc)->gdsDataType, p[1]);
  }
  // 68/20 must land on layer 8, as in the first test's hand-written map.
  EXPECT_EQ(sky.TlcLayerOf(68, 20), 8);
  // For GDS layers 67 to 72, datatypes 16 and 5 must also be mapped.
  for (int metal = 67; metal <= 72; ++metal) {
    EXPECT_NE(sky.TlcLayerOf(metal, 16), 0);  // pins
    EXPECT_NE(sky.TlcLayerOf(metal, 5), 0);   // labels
  }
}

}  // namespace
