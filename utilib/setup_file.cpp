/*
 * Reads and writes a utility's set-up file one line at a time: a version line that must match,
 * each group's slots, the ten program/file reader pairs, then the later groups. Read and Write
 * walk the same group lists in the same order, so a slot's place in its list is its line in the
 * file. Write puts the text the user typed in place of what a slot shows, and leaves off trailing
 * groups that hold no text. MoveToFront keeps the reader lists with the most recent entry first.
 */
#include "utilib/setup_file.h"

#include <strings.h>

#include <cctype>

#include "editor/db/helpers.h"
#include "platform/os/textfile.h"
#include "utilib/job.h"

namespace utilib {

void ReaderLists::SetDefaults(std::string_view defaultFile) {
  Clean();
  programs[0] = "Notepad";
  files[0] = std::string(defaultFile);
}

void MoveToFront(std::span<std::string> list, std::string_view text) {
  if (text.empty() || list.empty()) return;
  std::string entry(text.substr(0, kSlotLength));
  // If no entry matches, k stays at the last index, so the shift below overwrites the last entry
  // with the one before it.
  std::size_t k = list.size() - 1;  // not found: the last entry drops out
  for (std::size_t i = 0; i < list.size(); ++i) {
    // A match needs equal length and equal letters without regard to case, so "NOTEPAD" finds
    // "Notepad" and the new spelling replaces it.
    if (list[i].size() == entry.size() && strncasecmp(list[i].data(), entry.data(), entry.size()) == 0) {
      k = i;
      break;
    }
  }
  // Shifts entries 0..k-1 down by one. For [A,B,C] and "b", k is 1 and the list becomes [b,A,C].
  for (std::size_t i = k; i > 0; --i) list[i] = list[i - 1];
  list[0] = entry;
}

void ReaderLists::Choose(std::string_view program, std::string_view file) {
  MoveToFront(programs, program);
  MoveToFront(files, file);
}

void ReaderLists::Clean() {
  for (auto& p : programs) p.clear();
  for (auto& f : files) f.clear();
}

namespace {

using Groups = std::vector<std::vector<std::string>*>;

// Each slot takes the next line, cut to kSlotLength. When ReadLine fails, as at the end of the
// file, the slot keeps its value.
void ReadGroups(os::TextReader& in, const Groups& groups) {
  std::string line;
  for (std::vector<std::string>* group : groups)
    for (std::string& slot : *group)
      if (in.ReadLine(line, kSlotLength)) slot = line;
}

// What the file keeps of a slot: the text typed there when the slot shows another.
const std::string& Typed(const std::string& slot, const std::vector<TypedSlot>& typed) {
  // Matches by address, not by text, so each TypedSlot must point at the very string held in a
  // group.
  for (const TypedSlot& t : typed)
    if (t.slot == &slot) return t.typed;
  return slot;
}

void WriteGroups(os::TextWriter& out, const Groups& groups, const std::vector<TypedSlot>& typed) {
  for (const std::vector<std::string>* group : groups)
    for (const std::string& slot : *group) out.Line(Typed(slot, typed).substr(0, kSlotLength));
}

}  // namespace

int SetupFile::Read() const {
  os::TextReader in;
  if (!in.Open(db::ProperCasePath(name))) return 0;
  std::string line;
  // The version line must equal `version` exactly. Otherwise nothing is read and every slot keeps
  // its value.
  if (!in.ReadLine(line, 63) || line != version) return 0;
  ReadGroups(in, groups);
  if (readers) {
    // The pairs alternate in the file: program, then file, for each of the entries.
    for (int i = 0; i < kReaderEntries; ++i) {
      if (in.ReadLine(line, kSlotLength)) readers->programs[i] = line;
      if (in.ReadLine(line, kSlotLength)) readers->files[i] = line;
    }
  }
  ReadGroups(in, afterReaders);
  ReadGroups(in, optionalTail);
  return 1;
}

std::string NormaliseFileSlot(std::string& slot) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  std::size_t a = 0, b = slot.size();
  while (a < b && blank(slot[a])) ++a;
  while (b > a && blank(slot[b - 1])) --b;
  // For example, "  layers.map\r" becomes "LAYERS.MAP".
  slot = slot.substr(a, b - a);
  for (char& c : slot) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return slot;
}

std::string FormatLength(double value, std::string_view unit) {
  // The unit is passed with an explicit length, so the string_view need not end in a zero. %g
  // turns 2.5 into "2.5um" and 1234567 into "1.23457e+06um".
  return Format("%g%.*s", value, static_cast<int>(unit.size()), unit.data());
}

int SetupFile::Write() const {
  os::TextWriter out;
  if (!out.Open(db::ProperCasePath(name))) return 0;
  out.Line(version);
  WriteGroups(out, groups, typed);
  if (readers)
    for (int i = 0; i < kReaderEntries; ++i) {
      out.Line(readers->programs[i]);
      out.Line(readers->files[i]);
    }
  // Trailing empty tail slots are dropped: tail slots "a","","" write only "a", and an all-empty
  // tail writes nothing.
  std::vector<const std::string*> tail;
  for (const std::vector<std::string>* group : optionalTail)
    for (const std::string& slot : *group) tail.push_back(&slot);
  while (!tail.empty() && tail.back()->empty()) tail.pop_back();
  // The afterReaders groups are written when afterReadersWhenSet is off, when any tail line
  // remains, or when one of their own slots holds text. This keeps every tail line after them in
  // its place.
  bool anySet = !afterReadersWhenSet || !tail.empty();
  for (const std::vector<std::string>* group : afterReaders)
    for (const std::string& slot : *group) anySet = anySet || !slot.empty();
  if (anySet) WriteGroups(out, afterReaders, typed);
  for (const std::string* slot : tail) out.Line(Typed(*slot, typed).substr(0, kSlotLength));
  // The result of Commit decides the return value.
  return out.Commit();
}

}  // namespace utilib
