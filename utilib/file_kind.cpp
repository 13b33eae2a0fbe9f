#include "utilib/file_kind.h"

namespace utilib {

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

}  // namespace utilib
