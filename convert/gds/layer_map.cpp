/*
 * Reads a GDSII layer map text file into a table from GDS layer/datatype pairs to TLC layers
 * 1..64, and back again. Load reads the whole file, with a size cap, and passes the bytes to
 * Parse. Parse normalises the encoding and line endings with EditorText, splits the text into
 * lines and checks each one with ParseLayerMapLine. It fills three views that must agree: entries_
 * in file order, byPair_ keyed by the packed pair, and firstOf_ holding one plus the index of each
 * TLC layer's first entry. A wrong line, a repeated pair or an empty map clears all three and
 * returns a message, with its text passed through Shown.
 */
#include "convert/gds/layer_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os/path.h"
#include "platform/os/textfile.h"
#include "utilib/setup_file.h"

namespace gds {

namespace {

// The six bytes the C locale's isspace takes as blank, tested here without any locale.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A whole number of at most `most`, all digits; false otherwise.
bool Number(std::string_view text, long most, int* value) {
  // An empty text is no number. More than six digits is refused before the loop, so v stays below
  // 1000000 and cannot overflow a long.
  if (text.empty() || text.size() > 6) return false;
  long v = 0;
  for (char c : text) {
    // A sign, a blank or any other non-digit refuses the text, so "+5" and "5 " both fail.
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // Leading zeros pass, so "0008" gives 8; "65536" against most 65535 is refused.
  if (v > most) return false;
  *value = static_cast<int>(v);
  return true;
}

// Splits a line at runs of Blank bytes, so leading, trailing and repeated blanks give no empty
// word. The views point into line, so line must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !Blank(line[i])) ++i;
    // Only a run of trailing blanks leaves i equal to start here.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Packs a pair with the layer in the high 16 bits and the type in the low 16. For pairs in
// 0..65535 each pair gets its own key; for example, 68/20 gives 0x00440014.
std::uint32_t Key(unsigned layer, unsigned type) { return (layer << 16) | (type & 0xFFFF); }

// No map is this long: rather than read part of one, it is refused.
constexpr std::size_t kMaxMapBytes = std::size_t{1} << 24;

// What a message shows of a line or a name: a blank for a tab; every control byte, and every byte
// that is no part of a whole UTF-8 character, as \xNN, so that nothing unprintable reaches a box or
// the log.
std::string Shown(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Writes four characters for one byte; for example, 0x1B becomes \x1B.
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      out += ' ';
      ++i;
      continue;
    }
    // Printable ASCII is kept as it is. 127 falls through, gets n = 0 below, and is escaped.
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole character of two to four bytes (no C1 control, no surrogate, no longer form than it
    // needs) is shown as it is.
    const std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // The lead byte fixes the length. Lead bytes 0x80..0xC1 and 0xF5..0xFF give n = 0 and are
    // escaped. A character cut off by the end of the text is not whole.
    bool whole = n > 0 && i + n <= text.size();
    // Each following byte must have the form 10xxxxxx.
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (whole) {
      const unsigned char second = static_cast<unsigned char>(text[i + 1]);
      // These second-byte bounds reject the cases that need a second byte to spot: C2 below A0 is
      // U+0080..U+009F, E0 below A0 and F0 below 90 are overlong, ED from A0 is a surrogate, and
      // F4 from 90 lies above U+10FFFF.
      whole = !(c == 0xC2 && second < 0xA0) && !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0) &&
              !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90);
    }
    if (whole) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      // Only the lead byte is escaped; the bytes after it are looked at afresh. For example, C3
      // followed by "A" becomes \xC3A.
      escape(c);
      ++i;
    }
  }
  return out;
}

// Writes one code point as one to four UTF-8 bytes. EditorText passes it at most 0x10FFFF and no
// surrogate. For example, U+00E9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
void PutUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The text of a map file as text editors save it: a UTF-8 byte-order mark dropped, UTF-16 with its
// mark (either byte order) made UTF-8, every line ending (CR LF, LF, CR) made LF, and the file ended
// at a 0x1A as every text file of the suite is.
std::string EditorText(std::string_view bytes) {
  std::string text;
  // A mark needs both of its bytes, so a file of one byte matches neither order.
  const bool little = bytes.substr(0, 2) == "\xFF\xFE", big = bytes.substr(0, 2) == "\xFE\xFF";
  if (little || big) {
    std::uint32_t high = 0;  // a high surrogate waiting for its low half
    // A stray last byte of an odd-length file is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const std::uint32_t a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      // For example, FF FE 41 00 is little-endian and gives unit 0x0041.
      const std::uint32_t unit = little ? (b << 8 | a) : (a << 8 | b);
      // A high half is written only together with the low half that follows it.
      if (unit >= 0xD800 && unit < 0xDC00) {
        high = unit;
        continue;
      }
      // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      if (unit >= 0xDC00 && unit < 0xE000 && high) PutUtf8(text, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
      else PutUtf8(text, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
      high = 0;
    }
  } else {
    // Any other bytes are copied as they are, minus a leading UTF-8 mark; nothing checks that they
    // are valid UTF-8.
    text.assign(bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0));
  }
  // The cut comes after decoding, so in a UTF-16 file the unit 0x001A ends the text too.
  if (const std::size_t end = text.find('\x1A'); end != std::string::npos) text.resize(end);
  std::string lines;
  lines.reserve(text.size());
  // In CR LF the CR is dropped and the LF kept; a lone CR becomes LF. For example, "a\r\rb\r\n"
  // becomes "a\n\nb\n".
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') lines += text[i];
    else if (i + 1 >= text.size() || text[i + 1] != '\n') lines += '\n';
  }
  return lines;
}

}  // namespace

std::string PairText(unsigned gdsLayer, unsigned gdsDataType) {
  // 32 bytes hold two unsigned numbers of up to ten digits each, the slash and the terminator.
  char b[32];
  std::snprintf(b, sizeof b, "%u/%u", gdsLayer, gdsDataType);
  return b;
}

// Cuts the line at its first '#' and requires two or three words: the pair, the TLC layer and an
// optional name. The entry is built in a local and written to *entry only on success, so a wrong
// line leaves *entry as it was; entry and why may each be null. For example, "68/20 8 met1 # x"
// gives 68, 20, 8 and "MET1".
MapLine ParseLayerMapLine(std::string_view line, LayerMapEntry* entry, std::string* why) {
  const std::size_t hash = line.find('#');
  // Because of this cut, a '#' inside a name starts a comment instead.
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return MapLine::kEmpty;
  auto wrong = [why](const char* text) {
    if (why) *why = text;
    return MapLine::kWrong;
  };
  if (words.size() < 2) return wrong("No TLC Layer");
  if (words.size() > 3) return wrong("Too Many Words");
  const std::string_view pair = words[0];
  // Only the first slash splits the pair; in "1/2/3" the datatype text "2/3" fails Number.
  const std::size_t slash = pair.find('/');
  if (slash == std::string_view::npos) return wrong("No Layer/Datatype");
  LayerMapEntry e;
  if (!Number(pair.substr(0, slash), 65535, &e.gdsLayer)) return wrong("GDS Layer not 0..65535");
  if (!Number(pair.substr(slash + 1), 65535, &e.gdsDataType)) return wrong("GDS Datatype not 0..65535");
  // Number takes 0..64, so layer 0 is refused by the test after it.
  if (!Number(words[1], 64, &e.tlcLayer) || e.tlcLayer < 1) return wrong("TLC Layer not 1..64");
  if (words.size() == 3) {
    // Every byte of a name must be printable ASCII other than ';' and '='.
    for (char c : words[2])
      if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126 || c == ';' || c == '=')
        return wrong("Layer Name not Printable");
    e.name = std::string(words[2]);
    // Upper-cased here, so "met1" and "MET1" give the same name.
    for (char& c : e.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (entry) *entry = std::move(e);
  return MapLine::kEntry;
}

// Starts from an empty map, so no entry from an earlier call survives. Lines are counted from 1
// over the LF-split text, blank and comment lines included.
std::string LayerMap::Parse(std::string_view bytes, std::string_view file) {
  *this = LayerMap{};
  const std::string name = Shown(file);
  const std::string whole = EditorText(bytes);
  const std::string_view text = whole;
  int number = 0;
  std::size_t at = 0;
  // The test is <= rather than <, so text after a final LF is still seen as one more line, which
  // ends the loop below when it is empty.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    // For example, "1/0 1\n" gives one line, not two. An empty text breaks here at once.
    if (end == text.size() && line.empty()) break;
    LayerMapEntry e;
    std::string why;
    const MapLine kind = ParseLayerMapLine(line, &e, &why);
    if (kind == MapLine::kEmpty) continue;
    // Only the first 64 bytes are shown. A UTF-8 character cut at that point has its lead byte
    // escaped by Shown.
    const std::string shown = Shown(line.substr(0, 64));
    if (kind == MapLine::kWrong) {
      *this = LayerMap{};
      return "Layer Map " + name + " Line " + std::to_string(number) + ": " + why + ": \"" + shown +
             "\" ... Can't Continue";
    }
    const std::uint32_t key = Key(static_cast<unsigned>(e.gdsLayer), static_cast<unsigned>(e.gdsDataType));
    // A repeated pair is refused even when it names the same TLC layer. Different pairs may share
    // one TLC layer; firstOf_ keeps the first of them.
    if (byPair_.count(key)) {
      *this = LayerMap{};
      return "Layer Map " + name + " Line " + std::to_string(number) + ": Pair Given Twice: \"" + shown +
             "\" ... Can't Continue";
    }
    byPair_.emplace(key, e.tlcLayer);
    entries_.push_back(std::move(e));
    // The stored value is the index plus 1, so 0 means no entry yet. tlcLayer is 1..64, which fits
    // the 65 slots.
    if (firstOf_[entries_.back().tlcLayer] == 0) firstOf_[entries_.back().tlcLayer] = static_cast<int>(entries_.size());
  }
  // A file of nothing but blank and comment lines is refused here.
  if (entries_.empty()) return "Layer Map " + name + " Holds No Layers ... Can't Continue";
  return "";
}

// Clears the map first, so every failure leaves it empty. Messages name the path as Shown gives
// it.
std::string LayerMap::Load(std::string_view path) {
  *this = LayerMap{};
  const std::string named = "Layer Map " + Shown(path);
  // Each way a map cannot be had is told by its own reason: a folder or a loop of links is no
  // missing file, and an empty read is no empty map.
  const std::string native = os::NativePath(path);
  // An empty native path is told as missing. O_CLOEXEC keeps the descriptor out of child
  // processes.
  const int fd = native.empty() ? -1 : open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT counts as missing; any other errno is reported with the system's own text.
    if (native.empty() || errno == ENOENT) return named + " is Missing ... Can't Continue";
    return named + " Cannot be Read (" + std::strerror(errno) + ") ... Can't Continue";
  }
  struct stat st;
  // Opening a directory read-only can succeed, so a folder is caught here. If fstat itself fails,
  // the code goes on to read.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return named + " is a Folder ... Can't Continue";
  }
  std::string bytes;
  char block[65536];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The reason is copied before close, which may change errno.
      const std::string reason = std::strerror(errno);
      close(fd);
      return named + " Cannot be Read (" + reason + ") ... Can't Continue";
    }
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
    // The check is strictly greater, so a file of exactly 1 << 24 bytes is still parsed.
    if (bytes.size() > kMaxMapBytes) {
      close(fd);
      return named + " is Too Long ... Can't Continue";
    }
  }
  close(fd);
  // Parse gets the raw path and applies Shown to it itself.
  return Parse(bytes, path);
}

std::string NormaliseLayerMapSlot(std::string& slot) { return utilib::NormaliseFileSlot(slot); }

std::string LoadLayerMap(LayerMap& map, const std::string& file) {
  // The loaded path may differ from the one the user gave.
  const std::string found = os::HereOrBesideSuite(file);
  std::string message = map.Load(found);
  // Named as the user gave it.
  if (found != file && !message.empty()) {
    const std::string shown = Shown(found);
    const std::size_t at = message.find(shown);
    if (at != std::string::npos) message.replace(at, shown.size(), Shown(file));
  }
  return message;
}

int LayerMap::TlcLayerOf(unsigned gdsLayer, unsigned gdsDataType) const {
  const auto it = byPair_.find(Key(gdsLayer, gdsDataType));
  // 0 is a safe "not listed" value, since no TLC layer is 0.
  return it == byPair_.end() ? 0 : it->second;
}

const LayerMapEntry* LayerMap::PairOf(int tlcLayer) const {
  // The range is checked before firstOf_ is indexed.
  if (tlcLayer < 1 || tlcLayer > 64 || firstOf_[tlcLayer] == 0) return nullptr;
  return &entries_[static_cast<std::size_t>(firstOf_[tlcLayer] - 1)];
}

std::vector<std::string> LayerMap::LayerNameLines() const {
  std::vector<std::string> lines;
  // Indexed by TLC layer 1..64. In map order, the first name given for a layer wins; for example,
  // "1/0 5 A" then "2/0 5 B" yields only "LAYER=A 5".
  bool named[65] = {};
  for (const LayerMapEntry& e : entries_) {
    if (e.name.empty() || named[e.tlcLayer]) continue;
    named[e.tlcLayer] = true;
    lines.push_back("LAYER=" + e.name + " " + std::to_string(e.tlcLayer));
  }
  return lines;
}

}  // namespace gds
