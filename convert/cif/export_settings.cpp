/*
 * Fills and normalises the CIF exporter's settings. SetExportDefaults loads one default text per
 * slot, then normalises. NormaliseExport upper-cases every slot and derives the file names, reads
 * each number field, clamps it and writes the clamped value back into its slot as text. A number
 * that cannot be read leaves its previous value and is recorded in refused, which a Go later
 * reports.
 */
#include "convert/cif/export_settings.h"

#include <cmath>

#include "convert/cif/text_template.h"
#include "utilib/layer_filter.h"
#include "editor/tlc/stream.h"
#include "utilib/cell_list.h"
#include "utilib/file_kind.h"
#include "utilib/job.h"
#include "utilib/layer_filter.h"

namespace cif {

namespace {

// There is one text per slot in ExportSlot order. The empty grid means the grid is taken from the
// TLC scale, and the empty layer file stays empty.
const char* const kDefaults[kExportSlots] = {
    "???.TLC", "", "???.CIF", "", "1.0", "Y", "Y", "N", "Y", kDefaultTemplate, "9", ".05", kExportReport};

}  // namespace

double BoundGrid(double grid) {
  // For example, -0.123 becomes 0.123 and then round(12.3) / 100 = 0.12; 25 becomes 10, and 0.004
  // is raised to 0.01.
  grid = std::fabs(grid);
  if (!(grid >= 0.01)) grid = 0.01;  // also NaN
  if (grid > 10) grid = 10;
  return std::round(grid * 100) / 100;
}

void SetExportDefaults(ExportSettings& s) {
  for (int i = 0; i < kExportSlots; ++i) s.slots[i] = kDefaults[i];
  s.templates = DefaultTemplates();
  // Normalising after the defaults makes the derived fields agree with the default slots.
  NormaliseExport(s);
}

void NormaliseExport(ExportSettings& s) {
  std::vector<std::string>& v = s.slots;
  for (std::string& slot : v) utilib::UpperCase(slot);
  // Resizing pads a short template list with empty texts or drops the extra ones.
  s.templates.resize(kTemplateCount);

  v[kExpMainTlc] = utilib::ReplaceExtension(v[kExpMainTlc], ".TLC");
  const utilib::MainFileName main = utilib::MainFileName::Split(v[kExpMainTlc]);
  s.mainFile = v[kExpMainTlc];
  s.tlcDrive = main.drive;
  s.tlcFolder = main.folder;
  s.mainCell = main.base;
  s.tlcExtension = main.extension;

  s.layerFile = v[kExpLayerFile];

  // An empty CIF name is built from the TLC drive, folder and main cell. A typed name only has its
  // extension forced to .CIF.
  if (v[kExpCifFile].empty())
    v[kExpCifFile] = s.tlcDrive + s.tlcFolder + s.mainCell + ".CIF";
  else
    v[kExpCifFile] = utilib::ReplaceExtension(v[kExpCifFile], ".CIF");
  s.cifFile = v[kExpCifFile];

  if (v[kExpGrid].empty()) {
    s.grid = 0;
  } else {
    // An unreadable grid leaves both s.grid and the slot text unchanged.
    if (const std::optional<double> grid = s.refused.Real("CIF Grid in um", v[kExpGrid])) {
      s.grid = BoundGrid(*grid);
      v[kExpGrid] = utilib::Format("%.7g", s.grid);
    }
  }

  const std::optional<double> typed =
      v[kExpLambda].empty() ? std::optional<double>(1.0) : s.refused.Real("Lambda Size in um", v[kExpLambda]);
  // An empty lambda counts as 1.0 without being read, and Drop clears a refusal of the field left
  // by an earlier normalise.
  if (v[kExpLambda].empty()) s.refused.Drop("Lambda Size in um");
  if (typed) {
    double lambda = std::fabs(*typed);
    // The lambda is held between 0.01 and 100; NaN fails the first test and becomes 0.01.
    if (!(lambda >= 0.01)) lambda = 0.01;
    if (lambda > 100) lambda = 100;
    s.lambda = lambda;
    v[kExpLambda] = utilib::Format("%.6g", lambda);
  }

  s.includeMeroText = utilib::IsSettingYes(v[kExpIncludeMeroText]);
  s.protocol = utilib::IsSettingYes(v[kExpProtocol]);
  s.pathsToPoly = utilib::IsSettingYes(v[kExpPathsToPoly]);
  s.intersections = utilib::IsSettingYes(v[kExpIntersections]);

  ForceLeadingDigit(v[kExpTemplate]);
  s.textTemplate = v[kExpTemplate];
  ForceLeadingDigit(v[kExpNameDigit]);
  // Only the first character is kept; an empty slot gives an empty nameDigit.
  s.nameDigit = v[kExpNameDigit].substr(0, 1);

  if (const std::optional<double> resolution = s.refused.Real("Resolution", v[kExpResolution])) {
    // Only the sign is removed here; the resolution is clamped in TLC units when the scales are
    // computed.
    s.resolution = std::fabs(*resolution);
    v[kExpResolution] = utilib::FormatG(s.resolution);
  }

  if (v[kExpReportFile].empty()) v[kExpReportFile] = kExportReport;
  s.reportFile = v[kExpReportFile];
}

}  // namespace cif
