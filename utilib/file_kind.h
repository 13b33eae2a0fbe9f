// What a file an importer was given holds, told from its first bytes, so that a file of the wrong
// kind is refused with its own reason rather than with whatever the reader trips over first.
#pragma once
#include <string>
#include <string_view>

namespace utilib {

// The name of the compression whose signature `head` begins with ("gzip", "zip", "bzip2", "xz",
// "zstd", "7-Zip", "compress"); nullptr when it begins with none.
const char* CompressionOf(std::string_view head);

// The last part of a path (after the last "\" or "/"), for messages that name a file.
std::string_view FileNameOnly(std::string_view path);

// A file name with its extension made `extension` ("CHIP" and "CHIP.TXT" give "CHIP.DXF"): the name
// part from its first "." on is replaced.
std::string ReplaceExtension(std::string_view path, std::string_view extension);
// The name of the file an importer reads: a file that is there keeps the name typed, so that one of
// another kind is opened and told for what it is rather than turned into a missing file; any other
// name gets the importer's extension (ReplaceExtension).
std::string InputFileName(std::string_view path, std::string_view extension);

// What an importer says of a file of another kind, naming it by its last part:
// "NOTES.TXT is not a DXF Drawing ... Can't Continue", and of a compressed one:
// "CHIP.GDS is Compressed (gzip) ... Uncompress it First".
std::string NotOfKindText(std::string_view path, std::string_view kind);
std::string CompressedText(std::string_view path, std::string_view compression);

}  // namespace utilib
