// The GDSII layer map: which GDS layer/datatype pair is which TLC layer, one file for both directions.
// A line holds "LAYER/DATATYPE TLCLAYER [NAME]" (e.g. "68/20 8 MET1"); "#" starts a comment.
// Importing, an element (a text by its texttype) whose pair is listed goes to the TLC layer, whatever
// its numbers; a pair not listed is left out. Exporting, a TLC layer goes out as the first pair
// listed for it; a TLC layer no line names is left out.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gds {

struct LayerMapEntry {
  int gdsLayer = 0;     // 0..65535
  int gdsDataType = 0;  // 0..65535: datatype of shapes, texttype of texts
  int tlcLayer = 1;     // 1..64
  std::string name;     // may be empty
};

// One line of a map file. Lines with nothing but blanks or a comment are kEmpty; kWrong sets `why`.
enum class MapLine { kEntry, kEmpty, kWrong };
MapLine ParseLayerMapLine(std::string_view line, LayerMapEntry* entry, std::string* why);

class LayerMap {
 public:
  // The map from the bytes of a file, as text editors write it (a byte-order mark, UTF-16, any line
  // ending). "" when every line was read; else the message that names the first line that was not
  // (`file` is the name shown in it), with what is unprintable in it shown as \xNN.
  std::string Parse(std::string_view bytes, std::string_view file);
  // The same from a file; one that cannot be read is told as missing, a folder, too long, or with
  // the system's reason.
  std::string Load(std::string_view path);

  bool Empty() const { return entries_.empty(); }
  const std::vector<LayerMapEntry>& Entries() const { return entries_; }
  // The TLC layer of a pair, 0 when the map does not list it.
  int TlcLayerOf(unsigned gdsLayer, unsigned gdsDataType) const;
  // The first entry that maps to a TLC layer, nullptr when none does.
  const LayerMapEntry* PairOf(int tlcLayer) const;
  // "LAYER=NAME N" for every TLC layer that a line names, in the order of the map: the form a
  // FORM.DBD gives layer names in. Empty when no line gives a name.
  std::vector<std::string> LayerNameLines() const;

 private:
  std::vector<LayerMapEntry> entries_;
  std::map<std::uint32_t, int> byPair_;  // pair -> TLC layer
  int firstOf_[65] = {};                 // TLC layer -> 1 + index of its first entry
};

// The set-up slot that names a map file: blanks around it dropped, upper-cased as every file slot.
std::string NormaliseLayerMapSlot(std::string& slot);

// Loads the map a set-up names: as given, else (a bare file name) the one beside the programs in the
// suite folder. "" when loaded; else the message that stops the run.
std::string LoadLayerMap(LayerMap& map, const std::string& file);

// The pair text "68/20".
std::string PairText(unsigned gdsLayer, unsigned gdsDataType);

// Elements a map left out, by what they were: told in the report once each, with their count.
class LeftOutTally {
 public:
  void Add(unsigned key) { ++counts_[key]; ++total_; }
  int Total() const { return total_; }
  const std::map<unsigned, int>& Counts() const { return counts_; }

 private:
  std::map<unsigned, int> counts_;
  int total_ = 0;
};

}  // namespace gds
