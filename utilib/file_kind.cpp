/*
 * Recognises compressed input from its first bytes and builds the file names and refusal messages
 * that importers use. Most of the helpers are pure string operations. InputFileName is the only
 * one that checks the file system, keeping a path that exists as it is.
 */
#include "utilib/file_kind.h"

#include "platform/os/path.h"

namespace utilib {

// The first signature that matches wins. A `head` shorter than a signature never matches, because
// substr yields the shorter view.
const char* CompressionOf(std::string_view head) {
  static constexpr struct {
    std::string_view magic;
    const char* name;
  } kSignatures[] = {
      {"\x1f\x8b", "gzip"},
      {"PK\x03\x04", "zip"},
      {"BZh", "bzip2"},
      {std::string_view("\xfd" "7zXZ\0", 6), "xz"},
      {"\x28\xb5\x2f\xfd", "zstd"},
      {"7z\xbc\xaf\x27\x1c", "7-Zip"},
      {"\x1f\x9d", "compress"},
  };
  for (const auto& s : kSignatures)
    if (head.substr(0, s.magic.size()) == s.magic) return s.name;
  return nullptr;
}

std::string_view FileNameOnly(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// ":" counts as a separator, so a drive prefix or a dotted folder never supplies the extension. A
// name without a dot keeps all of it.
std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.find_last_of("\\/:");
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = path.find('.', nameStart);
  return std::string(path.substr(0, dot)) + std::string(extension);
}

std::string InputFileName(std::string_view path, std::string_view extension) {
  // An empty path always takes the extension path.
  if (!path.empty() && os::FileExists(path)) return std::string(path);
  return ReplaceExtension(path, extension);
}

std::string NotOfKindText(std::string_view path, std::string_view kind) {
  return std::string(FileNameOnly(path)) + " is not " + std::string(kind) + " ... Can't Continue";
}

std::string CompressedText(std::string_view path, std::string_view compression) {
  return std::string(FileNameOnly(path)) + " is Compressed (" + std::string(compression) + ") ... Uncompress it First";
}

}  // namespace utilib
