#include "layerlogic/settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/db/helpers.h"
#include "editor/tlc/run.h"
#include "editor/tlc/stream.h"
#include "utilib/job.h"
#include "utilib/layer_filter.h"
#include "utilib/setup_file.h"

namespace layerlogic {

namespace {

// One default text per slot, in slot order.
const char* const kDefaults[kSlots] = {
    "???", "???.TLC", "1", "2", "3", "1.", "0.", "1.", "0", "0", "100.", "100.", "0", kReportFile,
    "0",   "N",       "N", "N", "N", "N"};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Index just past the last "\", "/" or ":", or 0 when there is none: "C:\OUT\A.TLC" gives 7.
std::size_t NameStart(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? 0 : cut + 1;
}

// Whole database units, at least one; far beyond any drawing is held at 2^23.
std::int32_t WholeUnits(double scale, double value) {
  // The sign is dropped, and a NaN falls to the limit as well. With scale 1000, a value of 0.0004
  // gives 0.4, which rounds to 0 and is raised to 1.
  double v = std::fabs(scale * value);
  if (!(v < db::kCoordinateLimit)) v = db::kCoordinateLimit;
  const std::int32_t n = db::RoundHalfAway(v);
  return n < 1 ? 1 : n;
}

}  // namespace

Resolution ComputeResolution(double scale, double mapResolution, double maxSegSize, double minBoxSize) {
  Resolution r;
  // A tile of 1024 pixels then still spans no more than the coordinates can hold.
  r.pixel = std::min(WholeUnits(scale, mapResolution), kMaxPixel);
  const std::int32_t polygon = WholeUnits(scale, maxSegSize);
  // Integer division truncates. With scale 1000, a map resolution of 1.0 and a segment of 2.5 give
  // pixel 1000 and ratio 2, so the segment shown back becomes 2.0.
  r.ratio = Clamp(polygon / r.pixel, 1, 100);
  double m = std::fabs(scale * minBoxSize);
  if (!(m < db::kCoordinateLimit)) m = db::kCoordinateLimit;
  // Unlike the other two lengths, this one may round to 0.
  r.minBox = db::RoundHalfAway(m);
  return r;
}

// Drops the folder, then cuts at the first dot: "C:\OUT\AB.X.TLC" gives "AB".
std::string OutputCellName(std::string_view path) {
  std::string p(path);
  std::string name = p.substr(NameStart(p));
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::vector<utilib::TypedSlot> Settings::TypedSlots() const {
  if (unknownCell.empty() || slots.size() <= std::size_t(kCell) || slots[kCell] != "???") return {};
  return {{&slots[kCell], unknownCell}};
}

void SetDefaults(Settings& s) {
  s.slots.assign(kDefaults, kDefaults + kSlots);
  s.fit.reset();
}

void Normalise(Settings& s, const Drawing& d) {
  auto& v = s.slots;
  // A short slot list is padded, so every slot index below is valid.
  v.resize(kSlots);
  const double u = d.scale > 0 ? d.scale : 1.0;

  v[kCell] = tlc::UpperCase(v[kCell]);
  // With no hasCell check, every cell is refused, but the name is only remembered when it could be
  // checked.
  if (!d.hasCell || !d.hasCell(v[kCell])) {
    if (d.hasCell && v[kCell] != "???") s.unknownCell = v[kCell];
    v[kCell] = "???";
  } else {
    s.unknownCell.clear();
  }

  std::string& out = v[kOutput];
  out = tlc::UpperCase(out);
  const std::size_t start = NameStart(out);
  // The dot search starts at the name, so dots in folder names do not count. This append also
  // guarantees that out[start] below exists.
  if (out.find('.', start) == std::string::npos) out += ".TLC";
  if (out[start] == '.') out.insert(start, "???");

  s.layerA = Clamp(tlc::ToInt(v[kLayerA]), 1, 64);
  // Layer B alone may be 0.
  s.layerB = Clamp(tlc::ToInt(v[kLayerB]), 0, 64);
  s.layerOut = Clamp(tlc::ToInt(v[kLayerOut]), 1, 64);
  v[kLayerA] = std::to_string(s.layerA);
  v[kLayerB] = std::to_string(s.layerB);
  v[kLayerOut] = std::to_string(s.layerOut);

  // The three lengths make one resolution: while one of them is refused, all three keep their text.
  const std::optional<double> pixel = s.refused.Real("Map Resolution", v[kMapResolution]);
  const std::optional<double> segment = s.refused.Real("Max Seg Size", v[kMaxSegSize]);
  const std::optional<double> box = s.refused.Real("Min Box Size", v[kMinBoxSize]);
  // A resolution is computed only when all three lengths parse.
  if (pixel && segment && box) {
    s.resolution = ComputeResolution(u, *pixel, *segment, *box);
    const Resolution& r = s.resolution;
    v[kMapResolution] = utilib::FormatLength(r.pixel / u, d.unit);
    v[kMinBoxSize] = utilib::FormatLength(r.minBox / u, d.unit);
    v[kMaxSegSize] = utilib::FormatLength(static_cast<double>(r.ratio) * r.pixel / u, d.unit);
  }

  static const char* const kWindowLabels[] = {"Window Left", "Window Bottom", "Window Right", "Window Top"};
  static const int kWindowSlots[] = {kLeft, kBottom, kRight, kTop};
  Window w = s.window;
  double* sides[] = {&w.left, &w.bottom, &w.right, &w.top};
  // A fit replaces the whole window and clears any refusals on its four sides.
  if (s.fit) {
    w = *s.fit;
    s.fit.reset();
    for (const char* label : kWindowLabels) s.refused.Drop(label);
  } else {
    // A side refused keeps its text, and the window its value before.
    for (int i = 0; i < 4; ++i)
      if (const std::optional<double> side = s.refused.Real(kWindowLabels[i], v[kWindowSlots[i]])) *sides[i] = *side;
  }
  // Reversed sides are swapped, so right and top end up the larger.
  if (!(w.right > w.left)) std::swap(w.left, w.right);
  if (!(w.top > w.bottom)) std::swap(w.bottom, w.top);
  s.window = w;
  // sides point into w, whose values s.window now holds.
  for (int i = 0; i < 4; ++i)
    if (!s.refused.Holds(kWindowLabels[i])) v[kWindowSlots[i]] = utilib::FormatLength(*sides[i], d.unit);

  int seconds = tlc::ToInt(v[kShowTime]);
  if (seconds < 0) seconds = 0;
  if (seconds > 2000000) seconds = 2000000;  // held where milliseconds still fit
  v[kShowTime] = std::to_string(seconds);
  s.showTimeMs = seconds * 1000;

  v[kReport] = tlc::UpperCase(v[kReport]);
  // An emptied report name falls back to the default.
  if (v[kReport].empty()) v[kReport] = kReportFile;

  // Only an edited set-up file can hold another operation; it is taken as AND.
  int op = tlc::ToInt(v[kOperation]);
  if (op < 0 || op > 2) op = 0;
  v[kOperation] = std::to_string(op);
  s.operation = static_cast<Operation>(op);

  // Each flag slot is rewritten as a single "Y" or "N".
  auto yes = [&v](int slot) {
    const bool y = utilib::IsSettingYes(v[slot]);
    v[slot].assign(1, y ? 'Y' : 'N');
    return y;
  };
  s.notA = yes(kNotA);
  s.notB = yes(kNotB);
  s.notOut = yes(kNotOut);
  s.convertToPoly = yes(kConvertToPoly);
  s.reduceVertices = yes(kReduceVertices);
}

}  // namespace layerlogic
