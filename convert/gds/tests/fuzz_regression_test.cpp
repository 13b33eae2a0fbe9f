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
  // Maps as editors save them: a byte-order mark, UTF-16 either way (one with a lone surrogate and an
  // odd last byte), lines ended by CR alone.
  for (const std::string& text : std::vector<std::string>{"68/20 8 MET1\n67/44 7\n0/0 64\n", "68/20 8\n68/20 9\n",
                                 std::string("68/20 8 M\0T\n", 12), "65535/65535 64 ABCDEFGHIJ\n",
                                 "\xEF\xBB\xBF" "68/20 8 MET1\r\n", std::string("\xFF\xFE" "6\0" "8\0/\0" "2\0" "0\0 \0" "8\0", 16),
                                 std::string("\xFE\xFF\0" "6\0" "8\0/\0" "1\0 \0" "1\xD8\x00\x41", 17), "68/20 8\r67/44 7\r"})
    gds::FuzzOneLayerMapInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
