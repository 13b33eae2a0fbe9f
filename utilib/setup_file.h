// A utility's set-up file ("Strmexp.su6" in the current folder): the program's version line, its
// setting slots group by group, then the ten remembered reader programs and files, then any groups
// that came after them.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace utilib {

constexpr std::size_t kSlotLength = 64;
constexpr int kReaderEntries = 10;

// The READER dialog's two remembered lists, most recent first; entry 0 is what Read starts.
struct ReaderLists {
  std::array<std::string, kReaderEntries> programs;
  std::array<std::string, kReaderEntries> files;

  // "Notepad" and the default file (the editor's "FORM.DBD", a utility's report name).
  void SetDefaults(std::string_view defaultFile);
  // Puts the chosen texts first in their lists; an empty text leaves its list alone.
  void Choose(std::string_view program, std::string_view file);
  // Empties all 20 entries.
  void Clean();
};

// A remembered list, most recent first: the text (cut to a slot) goes to the top; an entry equal to
// it without regard to case leaves its place, else the last entry drops out. Empty text: no change.
void MoveToFront(std::span<std::string> list, std::string_view text);

// A set-up slot that names a file (a layer map, a name list): blanks around it dropped, upper-cased
// as every file slot is (files are found without regard to case). Returns the slot.
std::string NormaliseFileSlot(std::string& slot);

// A length as set-up files keep it: six significant digits and the drawing's unit name ("2.5um").
std::string FormatLength(double value, std::string_view unit);

// A slot the normaliser shows otherwise than it was typed ("???" for a cell the drawing lacks), and
// the text typed there, which the set-up file keeps: the next run starts from what the user typed.
struct TypedSlot {
  const std::string* slot = nullptr;
  std::string typed;
};

struct SetupFile {
  std::string name;     // "Strmexp.su6"
  std::string version;  // "6.01"
  // The program's groups of slots, in file order.
  std::vector<std::vector<std::string>*> groups;
  ReaderLists* readers = nullptr;
  // Groups after the reader pairs: a version of the program that reads only up to the pairs still
  // reads the file. Lines missing from the file leave their slots as they were.
  std::vector<std::vector<std::string>*> afterReaders = {};
  // When set, the groups after the reader pairs are written only while one of their slots holds
  // text: a file whose added settings are all empty stays as older versions wrote it.
  bool afterReadersWhenSet = false;
  // Groups after those, written only up to their last slot that holds text (the groups before them
  // then too): a file in which they are all empty stays as older versions wrote it.
  std::vector<std::vector<std::string>*> optionalTail = {};
  // Written in place of what those slots show.
  std::vector<TypedSlot> typed = {};

  // 1 when the file was read; 0 when it is missing or of another version (the values stay as they
  // were). The caller normalises its groups afterwards either way.
  int Read() const;
  // 1 when written. A file that cannot be written leaves the old one as it was.
  int Write() const;
};

}  // namespace utilib
