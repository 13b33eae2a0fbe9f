// What a file an importer was given holds, told from its first bytes, so that a file of the wrong
// kind is refused with its own reason rather than with whatever the reader trips over first.
#pragma once
#include <string_view>

namespace utilib {

// The name of the compression whose signature `head` begins with ("gzip", "zip", "bzip2", "xz",
// "zstd", "7-Zip", "compress"); nullptr when it begins with none.
const char* CompressionOf(std::string_view head);

// The last part of a path (after the last "\" or "/"), for messages that name a file.
std::string_view FileNameOnly(std::string_view path);

}  // namespace utilib
