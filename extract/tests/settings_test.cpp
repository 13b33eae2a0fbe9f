/*
 * Tests how NormaliseSettings cleans the slot group chosen by its second argument (0 the first
 * set-up, 1 the comparison set-up, 2 the trace rows, 3 the smash list). It also tests how
 * MakeRunSwitches turns the cleaned strings into numbers and switches, and how the four groups
 * round-trip through the set-up file.
 */
#include "extract/settings.h"

#include <gtest/gtest.h>

#include "platform/os/tests/scratch.h"
#include "utilib/setup_file.h"

namespace ext {
namespace {

TEST(Settings, NormalisedSlotsAndTheSwitchesTheyGive) {
  ExtractorSettings s;
  s.setup1[kCellName] = "top";
  s.setup1[kAliasFile] = "al.txt";
  s.setup1[kNamedLayer] = "0";
  s.setup1[kConnectorLayer] = "99";
  s.setup1[kDeviceLayer] = "12abc";
  s.setup1[kOpens] = "yes";
  s.setup1[kShorts] = "";
  s.setup1[kVirtual] = "y";
  s.setup1[kReportName] = "";
  // Names are upper-cased. A layer of 0 comes back as 1, 99 as 64, and 12abc keeps its leading 12.
  // "yes" is upper-cased but not shortened. An empty Shorts becomes N, and an empty report name
  // becomes the default.
  NormaliseSettings(s, 0);
  EXPECT_EQ(s.setup1, (std::vector<std::string>{"TOP", "AL.TXT", "", "", "1", "64", "12", "63", "YES", "N", "Y", "Y",
                                                "Y", "N", "VN", "MEROCKT.RPT"}));
  s.setup2 = {"a.nod", "inv", "b.nod", "keep", ""};
  NormaliseSettings(s, 1);
  // File names and the base name are upper-cased, slot 3 is left as typed, and an empty report
  // name becomes NODECOMP.ERR.
  EXPECT_EQ(s.setup2, (std::vector<std::string>{"A.NOD", "INV", "B.NOD", "keep", "NODECOMP.ERR"}));
  s.smash[0] = "via";
  NormaliseSettings(s, 3);
  EXPECT_EQ(s.smash[0], "VIA");

  const RunSwitches r = MakeRunSwitches(s);
  EXPECT_EQ(r.namedLayer, 1);
  EXPECT_EQ(r.connectorLayer, 64);
  EXPECT_TRUE(r.opens);
  EXPECT_FALSE(r.shorts);
  EXPECT_TRUE(r.virtuals);
  EXPECT_FALSE(r.counts);
  EXPECT_TRUE(r.capacitance) << "an empty Capacitance slot is on";
  EXPECT_EQ(r.smash[0], "VIA");
}

TEST(Settings, TraceRowsSplitAtBlanksAndCommas) {
  ExtractorSettings s;
  s.trace[kConductorSlot] = "1, 3  5,,7";
  s.trace[kConductorSlot + 1] = "1 2 3 4 5 6 7 8 9";
  s.trace[kCapacitanceSlot + 1] = "2.5e-4";
  s.trace[kInsulatorSlot] = "x 4";
  s.trace[kCapacitanceSwitch] = "yes";
  // Empty fields between commas take no place, the non-number x takes place 1 as 0, and the ninth
  // layer of a row is dropped because a row holds eight.
  NormaliseSettings(s, 2);
  const TraceTable& t = s.traceTable;
  EXPECT_EQ(t.conductors[0], (std::array<int, 8>{1, 3, 5, 7, 0, 0, 0, 0}));
  EXPECT_EQ(t.conductors[1], (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(t.insulators[0], (std::array<int, 8>{0, 4, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(t.insulators[4], (std::array<int, 8>{}));  // the default "Y" of row 5 is no layer
  EXPECT_DOUBLE_EQ(t.capacitance[1], 2.5e-4);
  EXPECT_EQ(s.trace[kCapacitanceSwitch], "YES");
  EXPECT_FALSE(s.refused.Any());
  // A capacitance whose exponent has no digits is no number: refused with its row, never 2.5.
  s.trace[kCapacitanceSlot + 2] = "2.5e-";
  NormaliseSettings(s, 2);
  EXPECT_EQ(s.traceTable.capacitance[2], 0);
  // C3 names the row: slot offset 2 counted from 1.
  EXPECT_EQ(s.refused.StopText(), "Capacitance C3: \"2.5e-\" is not a Number ... Can't Continue");
  s.trace[kCapacitanceSlot + 2] = "2.5e-3";
  // Each call rebuilds the table and its refusals, so mending the row clears refused again.
  NormaliseSettings(s, 2);
  EXPECT_FALSE(s.refused.Any());
}

TEST(Settings, SetupFileHoldsSixteenFiveSixteenAndEightSlots) {
  ostest::Scratch dir;
  ExtractorSettings s;
  s.smash[7] = "LAST";
  s.smashExtra[0] = "NEVER";
  utilib::ReaderLists readers;
  readers.SetDefaults(kReportDefault);
  const std::string path = dir.Path("Merockt.su6");
  utilib::SetupFile file{path, kSetupVersion, {&s.setup1, &s.setup2, &s.trace, &s.smash}, &readers};
  // The four groups are written in the order setup1, setup2, trace, smash; smashExtra is not among
  // them.
  ASSERT_EQ(file.Write(), 1);
  const std::string text = dir.Read("Merockt.su6");
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // One version line, 16 + 5 + 16 + 8 group slots, and 20 more lines; each line ends in CR LF, so
  // counting LF counts lines.
  EXPECT_EQ(lines, 1u + 16 + 5 + 16 + 8 + 20);
  EXPECT_EQ(text.substr(0, 6), "6.03\r\n");
  EXPECT_EQ(text.find("NEVER"), std::string::npos);
  ExtractorSettings back;
  utilib::SetupFile in{path, kSetupVersion, {&back.setup1, &back.setup2, &back.trace, &back.smash}, &readers};
  ASSERT_EQ(in.Read(), 1);
  EXPECT_EQ(back.smash[7], "LAST");
  // The default slots of s come back as they were written.
  EXPECT_EQ(back.trace[kInsulator5Slot], "Y");
  EXPECT_EQ(back.trace[kCapacitanceSlot], "0.");
}

}  // namespace
}  // namespace ext
