#include "drc/settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "editor/db/cell_index.h"
#include "editor/db/helpers.h"
#include "editor/db/text_numbers.h"
#include "utilib/job.h"
#include "utilib/layer_filter.h"
#include "utilib/setup_file.h"

namespace drc {

namespace {

using utilib::UpperCase;

int Number(const std::string& text) { return db::LeadingInt(text); }

// A count that must be positive; its default otherwise.
int Count(std::string& slot, int fallback) {
  // The fallback is written back into the slot, so "0" or "-3" with fallback 10 both become "10"
  // and the text matches the value used.
  int n = Number(slot);
  if (n <= 0) {
    n = fallback;
    slot = std::to_string(fallback);
  }
  return n;
}

bool Switch(std::string& slot) {
  // Any text starting with y or Y is on; empty or any other text is off, and the slot is rewritten
  // to one letter.
  bool on = !slot.empty() && std::toupper(static_cast<unsigned char>(slot[0])) == 'Y';
  slot.assign(1, on ? 'Y' : 'N');
  return on;
}

}  // namespace

void SetDefaults(DrcSettings& s) {
  s.slots = {"???", "???.DRC", "1", "1", "1", "", "", "", "", "0.", "0.", "100.", "100.",
             "Y", "Y", "Y", "10", "5", kReportFile};
  s.editorWindow = false;
  s.resume.assign(kResumeCount, "");
}

std::vector<utilib::TypedSlot> DrcSettings::TypedSlots() const {
  std::vector<utilib::TypedSlot> typed;
  // The placeholder only stands for a typed name when NormaliseSettings parked one in unknownCell.
  if (!unknownCell.empty() && (*this)[kCell] == "???") typed.push_back({&(*this)[kCell], unknownCell});
  if (!missingCheckFile.empty() && (*this)[kCheckFile] == "???.DRC")
    typed.push_back({&(*this)[kCheckFile], missingCheckFile});
  return typed;
}

void DrcSettings::SetResumePoint(int lastMap) {
  resume = {(*this)[kStartCheck], (*this)[kAreaLeft], (*this)[kAreaBottom], std::to_string(lastMap)};
}

int DrcSettings::ResumedLastMap() const {
  // Clamped into 0..kMostMapNumber, so an edited resume entry cannot name a map out of range.
  return static_cast<int>(std::clamp<long long>(db::LeadingInt(resume[kResumeMap]), 0, kMostMapNumber));
}

Rounded RoundResolution(double resolution, double distance, double lambda, double scale) {
  Rounded r;
  const double unit = 1.0 / scale;
  // Example with lambda 1 and scale 20: resolution 0.12 gives 2.4, rounded to 2, so 0.1; distance
  // 0.33 is 3.3 steps, rounded to 3, so 0.3. The distance is thus always a whole number of
  // resolution steps.
  r.resolution = db::RoundHalfAway(lambda * scale * resolution) / scale;
  if (r.resolution < unit) r.resolution = unit;
  r.distance = db::RoundHalfAway(distance / r.resolution * lambda) * r.resolution;
  if (r.distance < r.resolution) r.distance = 0;
  return r;
}

void NormaliseSettings(DrcSettings& s, const DrawingUnits& drawing) {
  // A scale of zero or less falls back to 20, which keeps 1/u and 10/u finite.
  const double u = drawing.scale > 0 ? drawing.scale : 20.0;
  auto length = [&](double v) { return utilib::FormatLength(v, drawing.unit); };

  UpperCase(s[kCell]);
  UpperCase(s[kCheckFile]);
  if (s[kCheckFile].find('.') == std::string::npos) s[kCheckFile] += ".DRC";
  if (s[kCheckFile] != "???.DRC") s.missingCheckFile.clear();
  if (drawing.index && db::FindCell(*drawing.index, s[kCell]) == 0) {
    if (s[kCell] != "???") s.unknownCell = s[kCell];
    s[kCell] = "???";
  } else if (drawing.index) {
    s.unknownCell.clear();
  }

  Count(s[kStartCheck], 1);
  Count(s[kFinishCheck], 1);
  s.pauseSeconds = Count(s[kPauseTime], 1);
  s.fileLimit = Count(s[kFileLimit], 10);

  if (const std::optional<double> lambda = s.refused.Real("Lambda Size in um", s[kLambda])) {
    s.lambda = std::clamp(std::fabs(*lambda), 0.01, 100.0);
    s[kLambda] = utilib::Format("%g", s.lambda);
  }

  s.enablePause = Switch(s[kEnablePause]);
  s.enableScpy = Switch(s[kEnableScpy]);
  s.eraseReport = Switch(s[kEraseReport]);

  UpperCase(s[kReportName]);
  if (s[kReportName].empty()) s[kReportName] = kReportFile;

  // Without lambda: the run applies it once, to whatever resolution and distance it takes. An empty
  // field is no number to refuse.
  auto field = [&s](Setting f, const char* label) -> std::optional<double> {
    if (s[f].empty()) {
      s.refused.Drop(label);
      return std::nullopt;
    }
    return s.refused.Real(label, s[f]);
  };
  const std::optional<double> resolution = field(kResolution, "Resolution");
  const std::optional<double> distance = field(kDistance, "Distance");
  // Lambda is passed as 1 here; a missing resolution defaults to one drawing unit, 1/u.
  const Rounded r = RoundResolution(resolution ? std::fabs(*resolution) : 1.0 / u,
                                    distance ? std::fabs(*distance) : 0.0, 1.0, u);
  if (resolution) s[kResolution] = length(r.resolution);
  if (distance) s[kDistance] = length(r.distance);

  static const char* const kScanLabels[] = {"Scan Left", "Scan Bottom", "Scan Right", "Scan Top"};
  double* scan[] = {&s.scanLeft, &s.scanBottom, &s.scanRight, &s.scanTop};
  // The editor window replaces all four scan fields and clears their refusals; the flag is reset
  // so it applies once.
  if (s.editorWindow) {
    s.scanLeft = s.editorLeft, s.scanBottom = s.editorBottom;
    s.scanRight = s.editorRight, s.scanTop = s.editorTop;
    s.editorWindow = false;
    for (const char* label : kScanLabels) s.refused.Drop(label);
  } else {
    // A field refused keeps its text, and the window its value before.
    for (int i = 0; i < 4; ++i)
      if (const std::optional<double> v = s.refused.Real(kScanLabels[i], s.slots[std::size_t(kScanLeft + i)]))
        *scan[i] = *v;
  }
  // Corners given in reverse are swapped; an empty window is widened to 10 drawing units, 0.5 when
  // u is 20.
  if (s.scanRight < s.scanLeft) std::swap(s.scanLeft, s.scanRight);
  if (s.scanTop < s.scanBottom) std::swap(s.scanBottom, s.scanTop);
  if (!(s.scanRight > s.scanLeft)) s.scanRight = s.scanLeft + 10 / u;
  if (!(s.scanTop > s.scanBottom)) s.scanTop = s.scanBottom + 10 / u;
  if (const std::optional<double> v = field(kAreaLeft, "Area Left")) s[kAreaLeft] = length(*v);
  if (const std::optional<double> v = field(kAreaBottom, "Area Bottom")) s[kAreaBottom] = length(*v);
  for (int i = 0; i < 4; ++i)
    if (!s.refused.Holds(kScanLabels[i])) s.slots[std::size_t(kScanLeft + i)] = length(*scan[i]);
  for (std::string& slot : s.slots) slot = slot.substr(0, utilib::kSlotLength);
  s.nameListFile = utilib::NormaliseFileSlot(s.nameGroup[0]);
}

void ApplyCommandLine(DrcSettings& s, const DrawingUnits& drawing, const std::vector<std::string>& args) {
  if (args.empty() || !drawing.index) return;
  std::string name = args[0].substr(0, db::kMaxCellNameLength);
  UpperCase(name);
  // An unknown cell name drops the whole command line, window included.
  if (db::FindCell(*drawing.index, name) == 0) return;
  s[kCell] = name;
  if (args.size() >= 4) {
    const double x = utilib::ReadSettingReal(args[1]).value_or(0);
    const double y = utilib::ReadSettingReal(args[2]).value_or(0);
    const double w = utilib::ReadSettingReal(args[3]).value_or(0);
    s.editorWindow = true;
    // A window of width w centred on (x, y), with height 0.8 w.
    s.editorLeft = x - w / 2;
    s.editorRight = x + w / 2;
    s.editorBottom = y - 0.4 * w;
    s.editorTop = y + 0.4 * w;
  }
  NormaliseSettings(s, drawing);
}

}  // namespace drc
