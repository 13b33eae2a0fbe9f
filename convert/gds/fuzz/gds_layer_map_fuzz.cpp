/*
 * Hands each libFuzzer input to the layer map fuzz routine.
 */
#include <cstddef>
#include <cstdint>

#include "convert/gds/fuzz/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gds::FuzzOneLayerMapInput(data, size);
  return 0;
}
