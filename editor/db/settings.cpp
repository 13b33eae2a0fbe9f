/*
 * Reads and writes CONSTS6.DBD, the editor's per-drawing settings, together with the layer color
 * letters and default grids that go with them. ReadSettingsFile pulls values in a fixed order
 * through SettingsLines, and each reader keeps the old value when a line is missing or refused.
 * SettingsFileText writes the same order back, padding reserved slots so both sides keep step. The
 * Write helpers read the file over defaults, change the scale or grids, and write the whole file
 * again.
 */
#include "editor/db/settings.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <memory>
#include <optional>

#include "editor/db/file_names.h"
#include "editor/db/text_numbers.h"
#include "platform/os/textfile.h"

namespace db {

namespace {

constexpr std::string_view kDefaultLetters = "royegtcabpmvw";

// Pairs a color letter with the palette index stored per layer. Lookups run both ways over this
// table, and a letter or index not in it is never stored.
struct LetterIndex {
  char letter;
  int palette;
};
constexpr LetterIndex kLetters[] = {{'r', 12}, {'b', 9},  {'g', 10}, {'m', 13}, {'y', 14},
                                    {'c', 11}, {'w', 7},  {'o', 16}, {'l', 17}, {'t', 18},
                                    {'a', 19}, {'v', 20}, {'p', 21}};

constexpr std::uint32_t kDefaultPrintRgb[kPrintColors] = {
    0x000000, 0x0000c0, 0x00c000, 0x00c0c0, 0xc00000, 0xc000c0, 0xc08000, 0xc0c0c0,
    0x808080, 0x0000ff, 0x00ff00, 0x00ffff, 0xff0000, 0xff00ff, 0xffff00, 0xffffff,
    0xff8000, 0x80ff00, 0x00ff80, 0x0080ff, 0xff0080, 0x8000ff};

std::string Cut(const std::string& text, std::size_t width) { return text.substr(0, width); }

// A text value is one line of the file; a line break inside it would shift every later value.
std::string OneLine(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

// The lines of CONSTS6.DBD in file order. Section lines are skipped where the file has them, so a
// value that happens to begin with "*" (a reader pattern such as "*.RPT") stays a value. Once the
// file has ended, every further value keeps what it was and the last line stands for the next read.
class SettingsLines {
 public:
  bool Open(std::string_view path) { return reader_.Open(path); }

  // One line is fetched. A line starting with "*" is dropped; any other line is held in pending_
  // and returned by the next Value.
  void Section() {
    std::string line;
    if (!Fetch(line)) return;
    if (line.empty() || line[0] != '*') pending_ = std::move(line);
  }

  std::optional<std::string> Value() {
    std::string line;
    if (!Fetch(line)) return std::nullopt;
    return line;
  }

  // The line after the last value: the file's own line, or the last one again at the end.
  std::string Closing() {
    std::string line;
    // Once the file has ended this returns last_, so an "end" line already taken as a value still
    // counts as the closing line.
    return Fetch(line) ? line : last_;
  }

 private:
  // A held-back line comes first. ended_ stays set after the first failed read, so the reader is
  // never asked again, and last_ keeps each line taken from the file.
  bool Fetch(std::string& line) {
    if (pending_) {
      line = std::move(*pending_);
      pending_.reset();
      return true;
    }
    if (ended_ || !reader_.ReadLine(line)) {
      ended_ = true;
      return false;
    }
    last_ = line;
    return true;
  }

  os::TextReader reader_;
  std::optional<std::string> pending_;
  std::string last_;
  bool ended_ = false;
};

// Readers of one value each; `accept` keeps out values the program cannot work with.
void ReadInt(SettingsLines& in, int& target, bool (*accept)(int) = nullptr) {
  // A missing line, or a value that accept refuses, leaves target as it was, which is normally its
  // default.
  if (auto line = in.Value()) {
    int v = LeadingInt(*line);
    if (!accept || accept(v)) target = v;
  }
}
void ReadDouble(SettingsLines& in, double& target) {
  if (auto line = in.Value()) target = LeadingDouble(*line);
}
void ReadText(SettingsLines& in, std::string& target, std::size_t width) {
  if (auto line = in.Value()) target = Cut(*line, width);
}
void Skip(SettingsLines& in, int lines) {
  for (int i = 0; i < lines; ++i) in.Value();
}

// Lines 1 to 3, for ReadDatabaseScale and ReadSettingsFile alike.
void ReadHead(SettingsLines& in, DatabaseScale& head) {
  // A missing or out-of-range scale marks the head damaged and is replaced by kDefaultScale, so
  // callers always get a usable scale.
  head = DatabaseScale();
  ReadText(in, head.version, kVersionLength);
  if (auto line = in.Value()) head.scale = LeadingDouble(*line);
  else head.scale = 0;
  head.damaged = !UsableScale(head.scale);
  if (head.damaged) head.scale = kDefaultScale;
  ReadText(in, head.unit, kUnitNameLength);
}

bool Positive(int v) { return v >= 1; }
bool GridIndex(int v) { return v >= 0 && v <= kGridSlots; }
bool DashStyle(int v) { return v >= 0 && v <= 4; }
bool LayerNumber(int v) { return v >= 1 && v <= 64; }
bool ResSetNumber(int v) { return v >= 1 && v <= 9; }

}  // namespace

std::string Settings::DefaultColorLetters() {
  std::string letters = "x";
  // Index 0 holds the placeholder "x", so colorLetters[layer] serves layers 1 to 64. The letters
  // repeat every 13 layers, so layers 1 and 14 both take the first letter.
  for (int layer = 0; layer < 64; ++layer) letters += kDefaultLetters[layer % kDefaultLetters.size()];
  return letters;
}

std::array<std::int32_t, kGridSlots + 1> Settings::DefaultGrids(double scale) {
  std::array<std::int32_t, kGridSlots + 1> grids{};
  // Slot k holds k times the scale, truncated, so scale 1000 gives 1000, 2000 and on up to 10000.
  // Slot 0 copies slot 1.
  for (int k = 1; k <= kGridSlots; ++k) grids[k] = static_cast<std::int32_t>(k * scale);
  grids[0] = grids[1];
  return grids;
}

std::array<ReaderEntry, kReaderPairs> Settings::DefaultReaders() {
  std::array<ReaderEntry, kReaderPairs> readers;
  readers[0].program = "Notepad";
  return readers;
}

std::array<std::uint32_t, kPrintColors> Settings::DefaultPrintColors() {
  std::array<std::uint32_t, kPrintColors> colors{};
  for (int i = 0; i < kPrintColors; ++i) {
    std::uint32_t rgb = kDefaultPrintRgb[i];
    // Moves the table's high byte to the low byte and the low byte to the high one, so 0x123456 is
    // stored as 0x563412.
    colors[i] = ((rgb >> 16) & 0xFF) + 256 * ((rgb >> 8) & 0xFF) + 65536 * (rgb & 0xFF);
  }
  return colors;
}

void SetDefaultSettings(Settings& s) {
  // The layer palette survives the reset; every other field returns to its default.
  auto palette = s.layerPalette;
  s = Settings();
  s.layerPalette = palette;
}

int PaletteOfLetter(char letter) {
  for (const LetterIndex& l : kLetters)
    if (l.letter == letter) return l.palette;
  return -1;
}

char GetLayerColorLetter(const Settings& s, int layer) {
  // A layer outside 1..64, or a palette index that no letter names, reads as 'w'.
  if (layer < 1 || layer > 64) return 'w';
  for (const LetterIndex& l : kLetters)
    if (l.palette == s.layerPalette[layer - 1]) return l.letter;
  return 'w';
}

void SetLayerColorByLetter(Settings& s, char letter, int layer) {
  if (layer < 1 || layer > 64) return;
  int palette = PaletteOfLetter(letter);
  // An unknown letter leaves the layer's palette unchanged; this includes the 0 that
  // ApplyColorLetters passes when the string is short.
  if (palette >= 0) s.layerPalette[layer - 1] = palette;
}

void ApplyColorLetters(Settings& s) {
  for (int layer = 1; layer <= 64; ++layer) {
    // Reads index layer, so a string of 65 or more characters covers every layer; a shorter one
    // leaves the layers past its end as they are.
    char letter = static_cast<std::size_t>(layer) < s.colorLetters.size() ? s.colorLetters[layer] : 0;
    SetLayerColorByLetter(s, letter, layer);
  }
}

void StoreColorLetters(Settings& s) {
  std::string letters = "x";
  // Rebuilds the letters from the palette, replacing whatever colorLetters held before.
  for (int layer = 1; layer <= 64; ++layer) letters += GetLayerColorLetter(s, layer);
  s.colorLetters = letters;
}

bool UsableScale(double scale) { return scale >= kMinScale && scale <= kMaxScale; }

int ReadDatabaseScale(DatabaseScale& out, std::string_view path) {
  SettingsLines in;
  if (!in.Open(path)) return 0;
  ReadHead(in, out);
  return 1;
}

// Returns 0 when the file cannot be opened, 1 when its closing line reads "end", and -1 otherwise.
// Values read before a short file ended are still kept in s.
int ReadSettingsFile(Settings& s, std::string_view path, bool* scaleDamaged) {
  SettingsLines in;
  if (!in.Open(path)) return 0;

  DatabaseScale head;
  ReadHead(in, head);
  s.version = head.version;
  s.scale = head.scale;
  s.unitName = head.unit;
  if (scaleDamaged) *scaleDamaged = head.damaged;
  ReadText(in, s.colorLetters, kColorLettersLength);

  // The sections follow in a fixed order. Once the file ends, every later read keeps the value
  // already in s.
  in.Section();
  for (int& f : s.layerFills) ReadInt(in, f);
  in.Section();
  for (int& d : s.layerDashes) ReadInt(in, d, DashStyle);
  in.Section();
  for (int k = 1; k <= kGridSlots; ++k) ReadInt(in, s.workGrids[k]);
  in.Section();
  for (int k = 1; k <= kGridSlots; ++k) ReadInt(in, s.dotGrids[k]);

  in.Section();
  for (int rank = 1; rank <= kRanks; ++rank) {
    RankView& v = s.rankViews[rank];
    ReadInt(in, v.workGrid, GridIndex);
    ReadInt(in, v.dotGrid, GridIndex);
    ReadInt(in, v.dotShown);
    ReadInt(in, v.width, Positive);
    ReadInt(in, v.centreX);
    ReadInt(in, v.centreY);
  }

  in.Section();
  ReadInt(in, s.pathWidth);
  ReadInt(in, s.textSize);
  ReadInt(in, s.cWidth);
  ReadInt(in, s.cSize);
  ReadInt(in, s.layer, LayerNumber);
  ReadInt(in, s.textLayer, LayerNumber);
  ReadInt(in, s.resolution, Positive);
  ReadInt(in, s.arcSegments, Positive);
  ReadInt(in, s.tlcOnSave);
  ReadInt(in, s.modeWord);
  ReadInt(in, s.depth);
  ReadInt(in, s.layerSelectionByTable);
  ReadInt(in, s.resSet, ResSetNumber);
  // The block holds sixteen integers. The three reserved ones, written as zeros, are read and
  // dropped to stay in step; the 8 and 5 skipped below do the same for the doubles and strings.
  Skip(in, 3);

  in.Section();
  for (SavedWindow& w : s.savedWindows) {
    ReadDouble(in, w.width);
    ReadDouble(in, w.centreX);
    ReadDouble(in, w.centreY);
  }

  in.Section();
  for (double* d : {&s.resizeFactor, &s.rotAngle, &s.oversize, &s.resOhms, &s.capPf, &s.printScale,
                    &s.printShiftX, &s.printShiftY})
    ReadDouble(in, *d);
  Skip(in, 8);

  in.Section();
  for (int rank = 1; rank <= kRanks; ++rank) {
    ReadText(in, s.rankViews[rank].viewList, kLayerListLength);
    ReadText(in, s.rankViews[rank].openList, kLayerListLength);
  }
  in.Section();
  for (int rank = 1; rank <= kRanks; ++rank) {
    if (auto line = in.Value()) s.rankViews[rank].viewMask = LeadingUint64(*line);
    if (auto line = in.Value()) s.rankViews[rank].openMask = LeadingUint64(*line);
  }

  in.Section();
  ReadText(in, s.addKind, kObjectKindLength);
  ReadText(in, s.arcDirection, kArcDirectionLength);
  ReadText(in, s.thirdText, kThirdTextLength);
  Skip(in, 5);

  in.Section();
  for (ReaderEntry& r : s.readers) {
    ReadText(in, r.program, kReaderEntryLength);
    ReadText(in, r.file, kReaderEntryLength);
  }
  in.Section();
  for (std::string& c : s.commands) ReadText(in, c, kCommandLineLength);

  in.Section();
  for (std::uint32_t& color : s.printColors) {
    auto line = in.Value();
    // An "end" line is never stored as a color, and stored colors keep only their low 24 bits.
    // Example: with 20 colors and then "end", the 21st read takes "end" and the 22nd finds the
    // file ended, so Closing returns the kept "end" and the result is 1.
    if (line && *line != "end") color = static_cast<std::uint32_t>(LeadingInt(*line)) & 0xFFFFFF;
  }
  return in.Closing() == "end" ? 1 : -1;
}

namespace {

// Collects the text of CONSTS6.DBD as the file writer would take it.
class TextOut {
 public:
  void Write(std::string_view t) { text.append(t); }
  // Formats into a fixed buffer first. When the result is longer, it formats again from the copied
  // argument list into a string of the right size, because the first list is spent by the first
  // vsnprintf.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    char buffer[512];
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof buffer) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n >= 0) {
      std::string big(static_cast<std::size_t>(n) + 1, '\0');
      std::vsnprintf(big.data(), big.size(), format, again);
      text.append(big.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    va_end(args);
  }
  std::string text;
};

}  // namespace

void TakeDrawingScale(Settings& s, double scale, std::string_view unit) {
  // Both grid sets are checked against the old scale before it changes. A set still at its
  // defaults follows the new scale, and a set the user changed stays.
  if (GridsAreDefault(s.workGrids, s.scale)) s.workGrids = Settings::DefaultGrids(scale);
  if (GridsAreDefault(s.dotGrids, s.scale)) s.dotGrids = Settings::DefaultGrids(scale);
  s.scale = scale;
  s.unitName = std::string(unit.substr(0, kUnitNameLength));
}

int WriteDrawingScale(std::string_view path, double scale, std::string_view unit) {
  auto s = std::make_unique<Settings>();
  // Defaults come before the read, so a missing file (read 0) still yields a complete file with
  // the new scale.
  SetDefaultSettings(*s);
  ApplyColorLetters(*s);
  const int read = ReadSettingsFile(*s, path);
  if (read < 0) return -1;
  // The letters are applied again after the read because SettingsFileText rebuilds them from the
  // palette; without this call the file's own letters would be replaced by the defaults.
  ApplyColorLetters(*s);
  TakeDrawingScale(*s, scale, unit);
  return WriteSettingsFile(*s, path);
}

bool GridsAreDefault(const std::array<std::int32_t, kGridSlots + 1>& grids, double scale) {
  const auto defaults = Settings::DefaultGrids(scale);
  // Slot 0 is left out, so only slots 1 to 10 decide.
  return std::equal(grids.begin() + 1, grids.end(), defaults.begin() + 1);
}

bool FitDrawingGrids(Settings& s, std::int64_t cellGrid) {
  // cellGrid must be positive and below the scale. Only grid sets still at their defaults for the
  // current scale are changed, and false means neither was.
  if (cellGrid <= 0 || !(static_cast<double>(cellGrid) < s.scale)) return false;
  const bool work = GridsAreDefault(s.workGrids, s.scale), dots = GridsAreDefault(s.dotGrids, s.scale);
  if (!work && !dots) return false;
  static constexpr int kSteps[kGridSlots] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  std::array<std::int32_t, kGridSlots + 1> grids{};
  for (int k = 1; k <= kGridSlots; ++k)
    grids[k] = static_cast<std::int32_t>(std::min<std::int64_t>(cellGrid * kSteps[k - 1], 2147483647));
  grids[0] = grids[1];
  if (work) s.workGrids = grids;
  if (dots) s.dotGrids = grids;
  return true;
}

int WriteFittedGrids(std::string_view path, std::int64_t cellGrid) {
  auto s = std::make_unique<Settings>();
  SetDefaultSettings(*s);
  ApplyColorLetters(*s);
  const int read = ReadSettingsFile(*s, path);
  if (read < 0) return -1;
  ApplyColorLetters(*s);
  // 2 tells the caller nothing needed changing, and the file is left untouched.
  if (!FitDrawingGrids(*s, cellGrid)) return 2;
  return WriteSettingsFile(*s, path);
}

int WriteSettingsFile(Settings& s, std::string_view path) {
  // The text is built before the file is opened, and the result is the commit's.
  const std::string text = SettingsFileText(s);
  os::TextWriter out;
  if (!out.Open(FileNameForWrite(path))) return 0;
  out.Write(text);
  return out.Commit();
}

std::string SettingsFileText(Settings& s) {
  // StoreColorLetters rewrites s.colorLetters from the palette, which is why s is not const.
  StoreColorLetters(s);
  TextOut out;
  // The version line is always written as 6.05, whatever the file held before.
  out.Printf("6.05\n%g\n%s\n%s\n", s.scale, OneLine(s.unitName).c_str(), OneLine(s.colorLetters).c_str());
  out.Write("*64 fills\n");
  for (int f : s.layerFills) out.Printf("%d\n", f);
  out.Write("*64 dashes\n");
  for (int d : s.layerDashes) out.Printf("%d\n", d);
  out.Write("*10 wgrds\n");
  for (int k = 1; k <= kGridSlots; ++k) out.Printf("%d\n", s.workGrids[k]);
  out.Write("*10 dgrds\n");
  for (int k = 1; k <= kGridSlots; ++k) out.Printf("%d\n", s.dotGrids[k]);
  out.Write("*15 windows\n");
  for (int rank = 1; rank <= kRanks; ++rank) {
    const RankView& v = s.rankViews[rank];
    out.Printf("%d\n%d\n%d\n%d\n%d\n%d\n", v.workGrid, v.dotGrid, v.dotShown, v.width, v.centreX,
               v.centreY);
  }
  out.Write("*16 ints\n");
  // The three trailing zeros fill the reserved slots that ReadSettingsFile skips, keeping the
  // block at sixteen values; the eight zero doubles below do the same.
  for (int v : {s.pathWidth, s.textSize, s.cWidth, s.cSize, s.layer, s.textLayer, s.resolution,
                s.arcSegments, s.tlcOnSave, s.modeWord, s.depth, s.layerSelectionByTable, s.resSet,
                0, 0, 0})
    out.Printf("%d\n", v);
  out.Write("*10 saved windows\n");
  for (const SavedWindow& w : s.savedWindows)
    out.Printf("%g\n%g\n%g\n", w.width, w.centreX, w.centreY);
  out.Write("*16 doubles\n");
  for (double v : {s.resizeFactor, s.rotAngle, s.oversize, s.resOhms, s.capPf, s.printScale,
                   s.printShiftX, s.printShiftY, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0})
    out.Printf("%g\n", v);
  out.Write("*15 view/open strings\n");
  for (int rank = 1; rank <= kRanks; ++rank)
    out.Printf("%s\n%s\n", OneLine(s.rankViews[rank].viewList).c_str(),
               OneLine(s.rankViews[rank].openList).c_str());
  out.Write("*15 v/o bitmaps\n");
  for (int rank = 1; rank <= kRanks; ++rank)
    out.Printf("%" PRIu64 "\n%" PRIu64 "\n", s.rankViews[rank].viewMask, s.rankViews[rank].openMask);
  out.Write("*8 strings\n");
  for (const std::string* t : {&s.addKind, &s.arcDirection, &s.thirdText})
    out.Printf("%s\n", OneLine(*t).c_str());
  // Five placeholder lines fill the reserved strings that the reader skips.
  for (int i = 0; i < 5; ++i) out.Write("mt\n");
  out.Write("*readers\n");
  for (const ReaderEntry& r : s.readers)
    out.Printf("%s\n%s\n", OneLine(r.program).c_str(), OneLine(r.file).c_str());
  out.Write("*macros\n");
  for (const std::string& c : s.commands) out.Printf("%s\n", OneLine(c).c_str());
  out.Write("*print colors\n");
  // Colors go out as signed decimals; values under 2^24 read back unchanged through the reader's
  // mask.
  for (std::uint32_t c : s.printColors) out.Printf("%d\n", static_cast<int>(c));
  out.Write("end\n");
  return std::move(out.text);
}

}  // namespace db
