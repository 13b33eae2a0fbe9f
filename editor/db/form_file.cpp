/*
 * Reads and writes FORM.DBD and loads stroke-font tables. ReadFormFile cleans each line and picks
 * out keyed lines, handing layer and resistance lines to small parsers. It fills a FormFile after
 * resetting the parts its flags name. The layer-line helpers read or rewrite only the LAYER= lines
 * and keep every other line as it stands. LoadFontFile reads a whole font table from the form's
 * current path and falls back to the default path.
 */
#include "editor/db/form_file.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/db/file_names.h"
#include "editor/db/message_table.h"
#include "editor/db/text_numbers.h"
#include "platform/os/path.h"
#include "platform/os/textfile.h"

namespace db {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Cut to what counts, at the comment, and without trailing white space.
std::string CleanLine(std::string line) {
  // The length cut comes first, so a semicolon past the 75th character is already gone. White
  // space is trimmed after the comment cut, so "POOL=X ; note" gives "POOL=X".
  if (line.size() > kFormLineLength) line.resize(kFormLineLength);
  std::size_t semicolon = line.find(';');
  if (semicolon != std::string::npos) line.resize(semicolon);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

// A run of separators counts as one, and leading or trailing ones give no part, so "a,, b" split
// on " ," gives "a" and "b". The views point into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && separators.find(text[i]) != std::string_view::npos) ++i;
    std::size_t start = i;
    while (i < text.size() && separators.find(text[i]) == std::string_view::npos) ++i;
    if (i > start) parts.push_back(text.substr(start, i - start));
  }
  return parts;
}

// Needs a name and a number from 1 to kMaxLayerRows; a line with a name only reads number 0 and is
// dropped. The name keeps its first four characters, so "METAL 3" gives "META" and 3.
void TakeLayer(FormFile& form, std::string_view rest) {
  std::vector<std::string_view> words = Split(rest, " \t");
  if (words.empty()) return;
  int number = words.size() > 1 ? LeadingInt(words[1]) : 0;
  if (number < 1 || number > kMaxLayerRows) return;
  LayerRow row;
  row.name = std::string(words[0].substr(0, 4));
  row.number = number;
  form.layers.push_back(row);
}

void TakeResSet(FormFile& form, std::string_view rest) {
  std::vector<std::string_view> words = Split(rest, " \t,");
  double v[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < 4 && i < words.size(); ++i) v[i] = LeadingDouble(words[i]);
  // The file gives ohms, end, corner, width, so the third and fourth values are swapped into the
  // struct's order. Missing values stay 0.
  form.resSets.push_back({v[0], v[1], v[3], v[2]});
}

}  // namespace

int ReadFormFile(FormFile& form, int flags, std::string_view suiteDrive, std::string_view path) {
  // Only the parts named in flags are reset and read. The popup option, resistance sets and font
  // list are reset on every call.
  if (flags & kReadPool) form.poolFolder.clear();
  if (flags & kReadLayers) form.layers.clear();
  if (flags & kReadMacros) form.macros.clear();
  form.noCellPopup = 0;
  form.resSets.clear();
  form.fonts.clear();
  for (const char* table : {"TFF.DBD", "TFF2.DBD", "TFF3.DBD"})
    form.fonts.push_back(std::string(suiteDrive) + "\\MERO6\\" + table);
  // The defaults are set before the file is opened, so a missing file still leaves the three suite
  // tables and a usable font path.
  form.defaultFontPath = form.fonts[0];
  form.currentFontPath = form.fonts[0];

  os::TextReader reader;
  if (!reader.Open(path)) return 0;
  std::string raw;
  while (reader.ReadLine(raw)) {
    std::string line = CleanLine(std::move(raw));
    // Macros are taken before the line is upper-cased, so their text keeps its case, but their key
    // must be written "FKEY=" exactly. Every other key matches in any case, and its value comes
    // out upper-cased.
    if ((flags & kReadMacros) && form.macros.size() < kMaxMacros && StartsWith(line, "FKEY=")) {
      form.macros.push_back(line.substr(5));
    }
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string_view l = line;
    if ((flags & kReadLayers) && form.layers.size() < kMaxLayerRows && StartsWith(l, "LAYER=")) {
      TakeLayer(form, l.substr(6));
    } else if (StartsWith(l, "FONT=") && l.size() > 5 && form.fonts.size() < kMaxFonts) {
      form.fonts.push_back(std::string(l.substr(5, kMaxFontPathLength)));
    } else if ((flags & kReadPool) && StartsWith(l, "POOL=")) {
      form.poolFolder = std::string(l.substr(5));
    } else if (StartsWith(l, "MISC=")) {
      if (l.substr(5) == "NOCELLPOPUP") form.noCellPopup = 1;
    } else if (StartsWith(l, "RES=") && form.resSets.size() < kMaxResSets) {
      TakeResSet(form, l.substr(4));
    }
  }
  // Makes a non-empty pool folder end in a backslash so file names can be appended directly.
  if (!form.poolFolder.empty() && form.poolFolder.back() != '\\') form.poolFolder += '\\';
  return 1;
}

int WriteDefaultFormFile(std::string_view path) {
  os::TextWriter out;
  if (!out.Open(FileNameForWrite(path))) return 0;
  out.Write("pool=\nlayer=none 1\n");
  return out.Commit();
}

bool IsLayerLine(std::string_view line) {
  constexpr std::string_view kKey = "LAYER=";
  // Compares in place, upper-casing one character at a time, without copying the line.
  if (line.size() < kKey.size()) return false;
  for (std::size_t i = 0; i < kKey.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != kKey[i]) return false;
  return true;
}

bool ReadLayerLines(std::string_view path, std::vector<std::string>& lines) {
  lines.clear();
  os::TextReader in;
  if (!in.Open(path)) return false;
  std::string line;
  while (in.ReadLine(line))
    if (IsLayerLine(line)) lines.push_back(line);
  // Failed tells a read error apart from the end of the file, so a file that breaks off gives
  // false.
  return !in.Failed();
}

int ReplaceLayerLines(const std::vector<std::string>& lines, std::string_view path) {
  os::TextReader in;
  if (!in.Open(path)) return 0;
  std::string text, line;
  bool placed = false;
  // Example: lines A, LAYER=1, B, LAYER=2 with new rows N1 and N2 become A, N1, N2, B. Every later
  // layer line is dropped, and an empty list removes all layer lines.
  auto place = [&] {
    for (const std::string& l : lines) text += l + "\n";
    placed = true;
  };
  while (in.ReadLine(line)) {
    if (!IsLayerLine(line)) {
      text += line + "\n";
    } else if (!placed) {
      place();
    }
  }
  // The whole new text is held in memory, and the reader is closed before the same path is opened
  // for writing.
  if (in.Failed()) return 0;
  in.Close();
  if (!placed) place();
  os::TextWriter out;
  if (!out.Open(FileNameForWrite(path))) return 0;
  out.Write(text);
  return out.Commit();
}

int LoadFontFile(FormFile& form, FontTable& font, tell::Talk* talk) {
  std::FILE* f = os::OpenFile(form.currentFontPath, "rb");
  if (!f) {
    // After message 23 the default path is tried once; a second failure returns 0 with the current
    // path already set to the default.
    TellMessage(talk, 23);
    form.currentFontPath = form.defaultFontPath;
    f = os::OpenFile(form.currentFontPath, "rb");
    if (!f) return 0;
  }
  // Read aside: a short file must not leave half of one font mixed into another.
  std::array<unsigned char, kFontTableBytes> bytes;
  std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // A short read leaves font untouched and points the current path back at the default for the
  // next load.
  if (got < bytes.size()) {
    form.currentFontPath = form.defaultFontPath;
    return 0;
  }
  font.bytes = bytes;
  return 1;
}

}  // namespace db
