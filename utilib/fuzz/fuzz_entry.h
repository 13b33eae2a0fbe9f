// One fuzz input as a utility's set-up file: read into the groups of slots and the reader lists,
// written back, and read again. The libFuzzer target and the regression test over the saved
// findings both call it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace utilib {
void FuzzOneSetupFileInput(const std::uint8_t* data, std::size_t size);
// One input as a cell-structure name list: read from a file, and when it reads, every name it holds
// written and read back the same.
void FuzzOneNameListInput(const std::uint8_t* data, std::size_t size);
}
