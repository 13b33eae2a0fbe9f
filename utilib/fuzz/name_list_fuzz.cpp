/*
 * A libFuzzer entry point that passes each input to the name-list check.
 */
#include <cstddef>
#include <cstdint>

#include "utilib/fuzz/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  utilib::FuzzOneNameListInput(data, size);
  return 0;
}
