/*
 * Runs two round-trip checks on a scratch drive. A fuzz input saved as a set-up file is read into
 * fresh slot groups and reader lists, written back and read again. A fuzz input saved as a name
 * list is loaded, parsed, checked line by line, written and reloaded. A broken expectation traps,
 * so the fuzzer keeps the input, while an input that fails to read or write just returns. Each
 * check first enters the scratch drive and keeps what Enter returns alive for the whole check.
 */
#include "utilib/fuzz/fuzz_entry.h"

#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz_support.h"
#include "utilib/name_list.h"
#include "utilib/setup_file.h"

namespace utilib {

namespace {

// The defaults differ from what a file would set: sixteen main slots of "?" and five layer slots
// of "1". File binds a SetupFile to this object's groups and readers, so the object must outlive
// the file it returns.
struct Settings {
  std::vector<std::string> main = std::vector<std::string>(16, "?");
  std::vector<std::string> layers = std::vector<std::string>(5, "1");
  ReaderLists readers;
  SetupFile File() {
    SetupFile f;
    f.name = "Fuzz.su6";
    f.version = "6.01";
    f.groups = {&main, &layers};
    f.readers = &readers;
    return f;
  }
};

// Equality covers both slot groups and both reader lists, which is everything the set-up file here
// holds.
bool operator==(const Settings& a, const Settings& b) {
  return a.main == b.main && a.layers == b.layers && a.readers.programs == b.readers.programs &&
         a.readers.files == b.readers.files;
}

}  // namespace

void FuzzOneSetupFileInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::ScratchDrive& drive = fuzzsupport::ScratchDrive::Get();
  const auto visit = drive.Enter();
  drive.Write("Fuzz.su6", std::string_view(reinterpret_cast<const char*>(data), size));
  Settings first;
  first.readers.SetDefaults("STRMEXP.RPT");
  // An input that does not read as a set-up file is not a finding.
  if (!first.File().Read()) return;
  // Every slot that was read must fit kSlotLength.
  for (const std::string& slot : first.main)
    if (slot.size() > kSlotLength) __builtin_trap();
  // Changing one reader pair before the write makes the round trip carry a value that the input
  // did not hold.
  first.readers.Choose("Notepad", "OTHER.RPT");
  // What a Go saves, the next start reads back as it was.
  if (!first.File().Write()) return;
  // second never gets SetDefaults, so only what the written file holds can make it equal first.
  Settings second;
  if (!second.File().Read() || !(second == first)) __builtin_trap();
}

void FuzzOneNameListInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::ScratchDrive& drive = fuzzsupport::ScratchDrive::Get();
  const auto visit = drive.Enter();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  drive.Write("Fuzz.nam", text);
  NameList file;
  const std::string loaded = file.Load("Fuzz.nam");
  // A failed load must leave the list empty and its message must contain " ... Can't Continue".
  if (!loaded.empty() && (!file.Empty() || loaded.find(" ... Can't Continue") == std::string::npos)) __builtin_trap();
  NameList list;
  // Parsing the same text must agree with loading it: a parse error leaves the list empty.
  if (!list.Parse(text, "Fuzz.nam").empty()) {
    if (!list.Empty()) __builtin_trap();
    return;
  }
  // What reads is what the importer could have written: every line gives its cell's structure, and
  // written again the list reads the same.
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t at = 0;
  for (int number = 1; at < text.size(); ++number) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The header is skipped only when it is the first line.
    if (number == 1 && line.substr(0, 24) == "Cell-Structure Name List") continue;
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::size_t blank = line.find(' ');
    const std::string* structure = list.StructureOf(line.substr(0, blank));
    if (!structure || line.substr(blank + 1) != *structure) __builtin_trap();
    pairs.emplace_back(std::string(line.substr(0, blank)), *structure);
  }
  // A duplicate name, or a name the parse added without a line of its own, makes these counts
  // differ.
  if (pairs.size() != list.Count()) __builtin_trap();
  os::TextWriter out;
  // Failing to open or commit the output file is a problem of the scratch drive, not a finding.
  if (!out.Open("Back.nam")) return;
  WriteNameList(out, "FUZZ", pairs);
  if (out.Commit() != 1) return;
  NameList back;
  // The rewritten file must load cleanly, with the same count and the same structure for every
  // name.
  if (!back.Load("Back.nam").empty() || back.Count() != list.Count()) __builtin_trap();
  for (const auto& [cell, structure] : pairs)
    if (!back.StructureOf(cell) || *back.StructureOf(cell) != structure) __builtin_trap();
}

}  // namespace utilib
