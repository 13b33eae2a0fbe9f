// The cell-structure name list (".NAM") an importer writes beside the TLC files it makes: for each
// cell it made, the name of the foreign cell (the GDSII structure) it came from, whole and in its
// own case. Read back, it lets a cell go out under its structure's name again, and lets a program
// name a cell as the kit's own files name it.
//
// "Cell-Structure Name List for BASE", then one line per cell: "CELL STRUCTURE" (the structure name
// is the rest of the line after one blank).
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/os/textfile.h"

namespace utilib {

// The longest structure name a list holds: what the GDSII importer reads of a name.
constexpr std::size_t kMaxListedStructureName = 512;

class NameList {
 public:
  // The list from the text of a file. "" when every line was read; else the message that names the
  // first line that was not (`file` is the name shown in it).
  std::string Parse(std::string_view text, std::string_view file);
  // The same from a file; one that cannot be opened is named as missing.
  std::string Load(std::string_view path);

  bool Empty() const { return structureOf_.empty(); }
  std::size_t Count() const { return structureOf_.size(); }
  // The structure name of a cell (the cell name compared without regard to case); nullptr when the
  // list does not hold the cell.
  const std::string* StructureOf(std::string_view cell) const;

 private:
  std::unordered_map<std::string, std::string> structureOf_;  // upper-case cell -> structure
};

// Writes the list's text: the head line, then "CELL STRUCTURE" for each pair in order.
void WriteNameList(os::TextWriter& out, std::string_view base,
                   const std::vector<std::pair<std::string, std::string>>& cellAndStructure);

}  // namespace utilib
