/*
 * Reads and writes the cell-structure name list. Load collects a file into one text for Parse.
 * Parse fills structureOf_ under upper-case cell names and empties it on the first bad line, so a
 * refused list holds nothing. StructureOf upper-cases its argument in the same way, and
 * WriteNameList writes the layout Parse reads.
 */
#include "utilib/name_list.h"

#include <cstdio>
#include <unordered_set>

#include "editor/db/helpers.h"
#include "editor/tlc/run.h"

namespace utilib {

namespace {

constexpr std::string_view kHead = "Cell-Structure Name List";

// A message quotes at most 64 characters of a line, with control characters turned into blanks so
// the message stays one line.
std::string Shown(std::string_view line) {
  std::string shown(line.substr(0, 64));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return shown;
}

}  // namespace

std::string NameList::Parse(std::string_view text, std::string_view file) {
  structureOf_.clear();
  const std::string name(file);
  std::unordered_set<std::string> structures;
  std::size_t at = 0;
  int number = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1 && line.substr(0, kHead.size()) == kHead) continue;
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    auto wrong = [&](const char* why) {
      structureOf_.clear();
      return "Name List " + name + " Line " + std::to_string(number) + ": " + why + ": \"" + Shown(line) +
             "\" ... Can't Continue";
    };
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank + 1 >= line.size()) return wrong("No Structure Name");
    std::string cell(line.substr(0, blank));
    const std::string_view structure = line.substr(blank + 1);
    cell = tlc::UpperCase(cell);
    if (db::CheckCellName(cell, 0) != 0) return wrong("Cell Name not Valid");
    if (structure.size() > kMaxListedStructureName) return wrong("Structure Name Too Long");
    for (char c : structure)
      if (static_cast<unsigned char>(c) < 32) return wrong("Control Character in Structure Name");
    // Cells are compared after upper-casing, so "leaf" and "LEAF" on two lines are the same cell.
    if (structureOf_.count(cell)) return wrong("Cell Listed Twice");
    // Two cells going out as one structure would make one of them lose its place in the library.
    if (!structures.emplace(structure).second) return wrong("Structure Listed Twice");
    structureOf_.emplace(std::move(cell), std::string(structure));
  }
  return "";
}

// Each line read gets '\n' back so Parse sees the same line breaks. Over 1 << 24 (16777216)
// characters the list is refused.
std::string NameList::Load(std::string_view path) {
  os::TextReader in;
  structureOf_.clear();
  if (!in.Open(path)) return "Name List " + std::string(path) + " is Missing ... Can't Continue";
  std::string text, line;
  while (in.ReadLine(line)) {
    text += line;
    text += '\n';
    // No list is this long: rather than read part of it, refuse it.
    if (text.size() > (1u << 24)) return "Name List " + std::string(path) + " is Too Long ... Can't Continue";
  }
  return Parse(text, path);
}

const std::string* NameList::StructureOf(std::string_view cell) const {
  const auto it = structureOf_.find(tlc::UpperCase(cell));
  return it == structureOf_.end() ? nullptr : &it->second;
}

void WriteNameList(os::TextWriter& out, std::string_view base,
                   const std::vector<std::pair<std::string, std::string>>& cellAndStructure) {
  out.Printf("%.*s for %.*s\n", static_cast<int>(kHead.size()), kHead.data(), static_cast<int>(base.size()),
             base.data());
  for (const auto& [cell, structure] : cellAndStructure) out.Printf("%s %s\n", cell.c_str(), structure.c_str());
}

}  // namespace utilib
