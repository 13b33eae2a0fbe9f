/*
 * Tests the name list that pairs cell names with structure names. The first case writes a list
 * with WriteNameList, commits it and loads it back with Load, checking the head line and each
 * pair. The second feeds text straight to Parse and checks the exact stop message for each kind of
 * bad line. A failed Load or Parse is expected to leave the list empty.
 */
#include "utilib/name_list.h"

#include <gtest/gtest.h>

#include "platform/os/tests/scratch.h"

namespace utilib {
namespace {

// What the importer writes reads back: each cell names its structure, whole and in its own case.
TEST(NameList, WhatIsWrittenReadsBack) {
  ostest::Scratch dir;
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"SKY130_FD_SC_HD__LPFLOW_CLKBUFKA", "sky130_fd_sc_hd__lpflow_clkbufkapwr_1"},
      {"RENAMED1", "sky130_fd_sc_hd__lpflow_clkbufkapwr_2"},
      {"TOP", "Top Cell"}};
  os::TextWriter out;
  ASSERT_TRUE(out.Open(dir.Path("LIB.NAM")));
  WriteNameList(out, "LIB", pairs);
  // Commit is expected to return 1 once the file is on disk, and only then is the file read.
  ASSERT_EQ(out.Commit(), 1);
  // The first 34 characters are exactly the head line: 32 characters of text for LIB plus the CR
  // LF pair.
  EXPECT_EQ(dir.Read("LIB.NAM").substr(0, 34), "Cell-Structure Name List for LIB\r\n");

  NameList list;
  ASSERT_EQ(list.Load(dir.Path("LIB.NAM")), "");
  EXPECT_EQ(list.Count(), 3u);
  for (const auto& [cell, structure] : pairs) {
    // The pointer is asserted first so the next line never dereferences a null result.
    ASSERT_NE(list.StructureOf(cell), nullptr) << cell;
    EXPECT_EQ(*list.StructureOf(cell), structure);
  }
  ASSERT_NE(list.StructureOf("renamed1"), nullptr);  // cells compare without regard to case
  EXPECT_EQ(list.StructureOf("OTHER"), nullptr);
  EXPECT_EQ(list.Load(dir.Path("NONE.NAM")), "Name List " + dir.Path("NONE.NAM") + " is Missing ... Can't Continue");
  EXPECT_TRUE(list.Empty());
}

TEST(NameList, ALineThatCannotBeReadStopsItNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;  // "" when the list reads
  } const cases[] = {
      {"Cell-Structure Name List for X\r\nA a\r\n\r\nC c\r\n", ""},
      {"A a\nC c", ""},  // no head line, no final line end
      {"", ""},
      {"Cell-Structure Name List for X\nA\n", "Name List T.NAM Line 2: No Structure Name: \"A\" ... Can't Continue"},
      {"A \n", "Name List T.NAM Line 1: No Structure Name: \"A \" ... Can't Continue"},
      {"A.B x\n", "Name List T.NAM Line 1: Cell Name not Valid: \"A.B x\" ... Can't Continue"},
      {"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABC x\n",
       "Name List T.NAM Line 1: Cell Name not Valid: \"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABC x\" ... Can't Continue"},
      {"A x\na y\n", "Name List T.NAM Line 2: Cell Listed Twice: \"a y\" ... Can't Continue"},
      {"A x\nC x\n", "Name List T.NAM Line 2: Structure Listed Twice: \"C x\" ... Can't Continue"},
      {"A x\tb\n", "Name List T.NAM Line 1: Control Character in Structure Name: \"A x b\" ... Can't Continue"},
  };
  // Each case gets a fresh list, so pairs from an earlier case cannot turn a later line into a
  // Listed Twice stop.
  for (const Case& c : cases) {
    NameList list;
    EXPECT_EQ(list.Parse(c.text, "T.NAM"), c.message) << c.text;
    // An empty message means success, tested by its first character; only failing cases must leave
    // the list empty.
    if (*c.message) EXPECT_TRUE(list.Empty()) << c.text;
  }
  NameList list;
  // A structure name of exactly kMaxListedStructureName characters is taken, and one character
  // more gives the Too Long stop.
  const std::string longest = "A " + std::string(kMaxListedStructureName, 's');
  EXPECT_EQ(list.Parse(longest, "T.NAM"), "");
  EXPECT_NE(list.Parse(longest + "s", "T.NAM").find("Structure Name Too Long"), std::string::npos);
}

}  // namespace
}  // namespace utilib
