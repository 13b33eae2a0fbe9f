// Every input the fuzzer once found a fault with goes through the same code again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/gds/fuzz/fuzz_entry.h"
#include "tests/fuzz_support.h"

TEST(GdsFuzzRegression, SavedFindingsRunCleanly) {
  fuzzsupport::ReplayFolder(std::filesystem::path(MERO_SOURCE_DIR) / "convert/gds/fuzz/regressions", gds::FuzzOneGdsInput);
}

TEST(GdsLayerMapFuzzRegression, SavedFindingsAndSeedsRunCleanly) {
  fuzzsupport::ReplayFolder(std::filesystem::path(MERO_SOURCE_DIR) / "convert/gds/fuzz/regressions/gds_layer_map_fuzz",
                            gds::FuzzOneLayerMapInput);
  // Maps that read, and lines the reader refuses, through both converters.
  for (const std::string& text : std::vector<std::string>{"68/20 8 MET1\n67/44 7\n0/0 64\n", "68/20 8\n68/20 9\n",
                                 std::string("68/20 8 M\0T\n", 12), "65535/65535 64 ABCDEFGHIJ\n"})
    gds::FuzzOneLayerMapInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
