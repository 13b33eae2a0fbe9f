// Every input the set-up file's fuzz target once failed on goes through the same code again.
#include <gtest/gtest.h>

#include "tests/fuzz_support.h"
#include "utilib/fuzz/fuzz_entry.h"

// Each file in the regressions folder is fed to the set-up file fuzz entry. The test passes if
// every call returns.
TEST(SetupFileFuzzRegression, SavedFindingsRunCleanly) {
  fuzzsupport::ReplayFolder(std::filesystem::path(MERO_SOURCE_DIR) / "utilib/fuzz/regressions",
                            utilib::FuzzOneSetupFileInput);
}

TEST(NameListFuzzRegression, SavedFindingsAndSeedsRunCleanly) {
  fuzzsupport::ReplayFolder(std::filesystem::path(MERO_SOURCE_DIR) / "utilib/fuzz/regressions/name_list_fuzz",
                            utilib::FuzzOneNameListInput);
  // Fixed inputs run after the saved ones: a titled list with CRLF endings, a lone name, a
  // repeated name, an embedded zero byte (built with length 6 so it stays), and blank lines.
  for (const std::string& text : std::vector<std::string>{
           "Cell-Structure Name List for L\r\nA a\r\nRENAMED1 Two Words\r\n", "A\n", "A x\nA y\n",
           std::string("A x\0y\n", 6), "a b\r\n\r\n \r\n"})
    utilib::FuzzOneNameListInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
