// The checker's flags as places on the layout: each group of flag pixels an area's flags test finds
// becomes a box in layout coordinates, and a run's boxes are written beside the flag report as a
// marker database (the report database XML of klayout, ".lyrdb"), one category per check.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drc/bitmap.h"
#include "drc/rasteriser.h"

namespace drc {

// Database units.
struct FlagBox {
  double left = 0, bottom = 0, right = 0, top = 0;
};

// Appends a box around each group of set pixels (touching at a side or a corner) of `m` inside the
// guard window (as TestFlags looks at it), the pixels placed by `frame`.
void AppendFlagBoxes(const BitMap& m, int guardPixels, const AreaFrame& frame, std::vector<FlagBox>& boxes);

// The flags of one check of a run.
struct CheckMarkers {
  int number = 0;
  std::string title;
  std::vector<FlagBox> boxes;
};

class MarkerDatabase {
 public:
  // Adds the boxes of a flagged area to its check (checks keep the order they first come in).
  void Add(int check, std::string_view title, const std::vector<FlagBox>& boxes);
  const std::vector<CheckMarkers>& Checks() const { return checks_; }
  // The XML text: boxes in micrometres (`scale` database units per `unit`, "um" or "mil").
  std::string Text(std::string_view cell, double scale, std::string_view unit) const;
  // Takes the items of a marker file this class wrote (a stopped run's, to be carried on); false
  // when there is none.
  bool Read(std::string_view path, double scale, std::string_view unit);
  // Writes it (through a temporary file); false when it cannot be written. The text of many boxes is
  // made on up to `cores` cores.
  bool Write(std::string_view path, std::string_view cell, double scale, std::string_view unit, int cores = 1) const;

 private:
  // The text a part at a time: `take` gets each part (about kEmitChunk bytes, the last shorter) and
  // empties it.
  static constexpr std::size_t kEmitChunk = 1 << 20;
  void Emit(std::string_view cell, double scale, std::string_view unit, int cores,
            const std::function<void(std::string&)>& take) const;

  std::vector<CheckMarkers> checks_;
};

// The marker file beside a report: "MERODRC.RPT" gives "MERODRC.lyrdb".
std::string MarkerFileName(std::string_view reportFile);

}  // namespace drc
