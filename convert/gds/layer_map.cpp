#include "convert/gds/layer_map.h"

#include <cctype>
#include <cstdio>

#include "platform/os/path.h"
#include "platform/os/textfile.h"
#include "utilib/setup_file.h"

namespace gds {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A whole number of at most `most`, all digits; false otherwise.
bool Number(std::string_view text, long most, int* value) {
  if (text.empty() || text.size() > 6) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > most) return false;
  *value = static_cast<int>(v);
  return true;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !Blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::uint32_t Key(unsigned layer, unsigned type) { return (layer << 16) | (type & 0xFFFF); }

}  // namespace

std::string PairText(unsigned gdsLayer, unsigned gdsDataType) {
  char b[32];
  std::snprintf(b, sizeof b, "%u/%u", gdsLayer, gdsDataType);
  return b;
}

MapLine ParseLayerMapLine(std::string_view line, LayerMapEntry* entry, std::string* why) {
  const std::size_t hash = line.find('#');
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
  const std::size_t slash = pair.find('/');
  if (slash == std::string_view::npos) return wrong("No Layer/Datatype");
  LayerMapEntry e;
  if (!Number(pair.substr(0, slash), 65535, &e.gdsLayer)) return wrong("GDS Layer not 0..65535");
  if (!Number(pair.substr(slash + 1), 65535, &e.gdsDataType)) return wrong("GDS Datatype not 0..65535");
  if (!Number(words[1], 64, &e.tlcLayer) || e.tlcLayer < 1) return wrong("TLC Layer not 1..64");
  if (words.size() == 3) {
    for (char c : words[2])
      if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126 || c == ';' || c == '=')
        return wrong("Layer Name not Printable");
    e.name = std::string(words[2]);
    for (char& c : e.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (entry) *entry = std::move(e);
  return MapLine::kEntry;
}

std::string LayerMap::Parse(std::string_view text, std::string_view file) {
  *this = LayerMap{};
  const std::string name(file);
  int number = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    ++number;
    if (end == text.size() && line.empty()) break;
    LayerMapEntry e;
    std::string why;
    const MapLine kind = ParseLayerMapLine(line, &e, &why);
    if (kind == MapLine::kEmpty) continue;
    const std::string shown(line.substr(0, 64));
    if (kind == MapLine::kWrong) {
      *this = LayerMap{};
      return "Layer Map " + name + " Line " + std::to_string(number) + ": " + why + ": \"" + shown +
             "\" ... Can't Continue";
    }
    const std::uint32_t key = Key(static_cast<unsigned>(e.gdsLayer), static_cast<unsigned>(e.gdsDataType));
    if (byPair_.count(key)) {
      *this = LayerMap{};
      return "Layer Map " + name + " Line " + std::to_string(number) + ": Pair Given Twice: \"" + shown +
             "\" ... Can't Continue";
    }
    byPair_.emplace(key, e.tlcLayer);
    entries_.push_back(std::move(e));
    if (firstOf_[entries_.back().tlcLayer] == 0) firstOf_[entries_.back().tlcLayer] = static_cast<int>(entries_.size());
  }
  if (entries_.empty()) return "Layer Map " + name + " Holds No Layers ... Can't Continue";
  return "";
}

std::string LayerMap::Load(std::string_view path) {
  os::TextReader in;
  if (!in.Open(path)) {
    *this = LayerMap{};
    return "Layer Map " + std::string(path) + " is Missing ... Can't Continue";
  }
  std::string text, line;
  while (in.ReadLine(line)) {
    text += line;
    text += '\n';
    // No map is this long: rather than read part of it, refuse it.
    if (text.size() > (1u << 24)) {
      *this = LayerMap{};
      return "Layer Map " + std::string(path) + " is Too Long ... Can't Continue";
    }
  }
  return Parse(text, path);
}

std::string NormaliseLayerMapSlot(std::string& slot) { return utilib::NormaliseFileSlot(slot); }

std::string LoadLayerMap(LayerMap& map, const std::string& file) {
  const std::string found = os::HereOrBesideSuite(file);
  std::string message = map.Load(found);
  // Named as the user gave it.
  if (found != file && !message.empty()) {
    const std::size_t at = message.find(found);
    if (at != std::string::npos) message.replace(at, found.size(), file);
  }
  return message;
}

int LayerMap::TlcLayerOf(unsigned gdsLayer, unsigned gdsDataType) const {
  const auto it = byPair_.find(Key(gdsLayer, gdsDataType));
  return it == byPair_.end() ? 0 : it->second;
}

const LayerMapEntry* LayerMap::PairOf(int tlcLayer) const {
  if (tlcLayer < 1 || tlcLayer > 64 || firstOf_[tlcLayer] == 0) return nullptr;
  return &entries_[static_cast<std::size_t>(firstOf_[tlcLayer] - 1)];
}

std::vector<std::string> LayerMap::LayerNameLines() const {
  std::vector<std::string> lines;
  bool named[65] = {};
  for (const LayerMapEntry& e : entries_) {
    if (e.name.empty() || named[e.tlcLayer]) continue;
    named[e.tlcLayer] = true;
    lines.push_back("LAYER=" + e.name + " " + std::to_string(e.tlcLayer));
  }
  return lines;
}

}  // namespace gds
