// One fuzz input through the GDSII reading code, or through the layer map's reader and both
// converters with the map it gives. The libFuzzer targets and the regression tests over the saved
// findings call them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace gds {
void FuzzOneGdsInput(const std::uint8_t* data, std::size_t size);
void FuzzOneLayerMapInput(const std::uint8_t* data, std::size_t size);
}
