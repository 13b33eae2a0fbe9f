/*
 * Turns the exporter's set-up slots (17 main and 24 text fields, all held as text) into the
 * working values of ExportSettings, and writes each normalised value back into its slot so that
 * slots and fields agree after every call. SetExportDefaults fills the slots and runs both
 * normalisers. A number field that cannot be read is recorded in the settings' refused list, and
 * its field and slot are left as they were. ResolutionInDatabaseUnits is called once the TLC scale
 * is known; it makes the resolution a whole number of TLC units and rewrites its slot.
 */
#include "convert/gds/export_settings.h"

#include <cmath>

#include "convert/gds/layer_map.h"
#include "editor/tlc/stream.h"
#include "utilib/cell_list.h"

namespace gds {

using utilib::FormatD;
using utilib::FormatG;
using utilib::UpperCase;

namespace {

// Defaults of the main slots, in slot order: slot 9 "-" is the layer list, slots 10 to 14 are the
// Y/N switches, slot 15 is the resolution and slot 16 the report file.
const char* const kMainDefaults[kExportMainSlots] = {
    "???.TLC", "???.GDS", "DEFAULT.DB", "0", "1.0", "1000", "0", "0", "0",
    "-",       "Y",       "N",          "Y", "Y",   "Y",    ".05", kExportReport};

// Each row holds six fields, laid out in s.text at 6 * row + field: size, font, text type, MAG,
// width, justification.
const char* const kTextDefaults[4][6] = {
    {"1", "0", "0", "1", "0", "B"},
    {"2", "0", "0", "1", "0", "B"},
    {"4", "0", "0", "1", "0", "B"},
    {"8", "0", "0", "1", "0", "B"},
};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The file-name part of a path: where an extension may begin.
std::size_t NameStart(const std::string& path) {
  // Example: for "D:\A.B\CELL.X" this gives the position after the last backslash, so the dot in
  // "A.B" is never taken for an extension.
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

void SetExportDefaults(ExportSettings& s) {
  for (int i = 0; i < kExportMainSlots; ++i) s.main[i] = kMainDefaults[i];
  for (int r = 0; r < 4; ++r)
    for (int f = 0; f < 6; ++f) s.text[6 * r + f] = kTextDefaults[r][f];
  // Cleared so that a default set-up has neither a layer map nor a name list.
  s.mapGroup[0].clear();
  s.nameGroup[0].clear();
  s.lambda = 1.0;
  // Normalising at once fills the derived fields, so they match the slots without a separate call.
  NormaliseExportMain(s);
  NormaliseExportText(s);
}

void NormaliseExportMain(ExportSettings& s) {
  // Upper-casing first makes the later tests for ".GDS", "T" and "C" blind to case.
  for (auto& slot : s.main) UpperCase(slot);

  std::string& tlc = s.main[0];
  // Any extension the user typed is replaced: "D:\WORK\CHIP.OLD" becomes "D:\WORK\CHIP.TLC" before
  // it is split into drive, folder, cell and extension.
  const std::size_t dot = tlc.find('.', NameStart(tlc));
  if (dot != std::string::npos) tlc.resize(dot);
  tlc += ".TLC";
  const utilib::MainFileName main = utilib::MainFileName::Split(tlc);
  s.tlcDrive = main.drive;
  s.tlcFolder = main.folder;
  s.mainCell = main.base;
  s.tlcExtension = main.extension;

  std::string& gdsName = s.main[1];
  // An empty GDS name is built beside the TLC file from its cell name. A name with neither ".GDS"
  // nor a dot in its file-name part gets ".GDS" added, so "OUT" becomes "OUT.GDS" while "OUT.STR"
  // is kept as it is.
  if (gdsName.empty()) {
    gdsName = s.tlcDrive + s.tlcFolder + s.mainCell + ".GDS";
  } else if (gdsName.find(".GDS") == std::string::npos &&
             gdsName.find('.', NameStart(gdsName)) == std::string::npos) {
    gdsName += ".GDS";
  }
  s.gdsFile = gdsName;

  // An empty library name becomes the GDS file's base name, cut to 8 characters, plus ".DB".
  if (s.main[2].empty()) s.main[2] = utilib::MainFileName::Split(s.gdsFile).base.substr(0, 8) + ".DB";
  s.libraryName = s.main[2];

  s.correction = tlc::ToInt(s.main[3]);
  s.main[3] = FormatD(s.correction);

  if (!s.main[4].empty()) {
    // A lambda that cannot be read is left to the refused list. One that can be read is taken as
    // its magnitude and held within 0.01 to 100, so "-250" becomes 100.
    if (const std::optional<double> typed = s.refused.Real("Lambda Size in um", s.main[4])) {
      double lambda = std::fabs(*typed);
      if (lambda > 100) lambda = 100;
      if (lambda < 0.01) lambda = 0.01;
      s.lambda = lambda;
      s.main[4] = FormatG(s.lambda);
    }
  } else {
    // An empty slot is filled with the lambda already held rather than staying blank.
    s.main[4] = FormatG(s.lambda);
  }

  if (const std::optional<std::int32_t> g = s.refused.Whole("GDS Units per Phys Unit", s.main[5])) {
    // Zero becomes 1 and a negative count becomes its magnitude; INT32_MIN, whose negation would
    // overflow, becomes INT32_MAX.
    s.gdsUnits = *g == 0 ? 1 : (*g < 0 ? (*g == INT32_MIN ? INT32_MAX : -*g) : *g);
    s.main[5] = FormatD(s.gdsUnits);
  }

  // Out-of-range data types and layer-64 targets are clamped, not refused: 70 becomes 63 and -3
  // becomes 0.
  s.dataType = Clamp(tlc::ToInt(s.main[6]), 0, 63);
  s.main[6] = FormatD(s.dataType);
  s.layer64To = Clamp(tlc::ToInt(s.main[7]), 0, 63);
  s.main[7] = FormatD(s.layer64To);

  // A width of 0 stays 0: it is how the user says open polygons must not become paths.
  if (const std::optional<double> typed = s.refused.Real("Default Path Width", s.main[8])) {
    double width = std::fabs(*typed);
    if (width != 0) {
      // The bounds depend on gdsUnits, so this step must follow gdsUnits' normalising. With G
      // 1000, a nonzero width stays within 0.002 to 10 physical units.
      const double lo = 2.0 / s.gdsUnits, hi = 10000.0 / s.gdsUnits;
      width = width < lo ? lo : (width > hi ? hi : width);
    }
    s.defaultPathWidth = width;
    s.main[8] = FormatG(width);
  }

  if (s.main[9].empty()) s.main[9] = "-";
  // The list is read as one-based layer numbers; an empty slot is first set to "-".
  s.layers.zeroBased = false;
  s.layers.ParseLayerList(s.main[9]);

  s.ascending = utilib::IsSettingYes(s.main[10]);
  s.lowercase = utilib::IsSettingYes(s.main[11]);
  s.convertText = utilib::IsSettingYes(s.main[12]);
  s.protocol = utilib::IsSettingYes(s.main[13]);
  s.intersections = utilib::IsSettingYes(s.main[14]);

  // Only the magnitude is kept here; ResolutionInDatabaseUnits later makes it whole in TLC units.
  if (const std::optional<double> typed = s.refused.Real("Resolution", s.main[15])) {
    s.resolution = std::fabs(*typed);
    s.main[15] = FormatG(s.resolution);
  }

  if (s.main[16].empty()) s.main[16] = kExportReport;
  s.reportFile = s.main[16];
  // The names these return decide whether Run loads a layer map or a name list: an empty name
  // means none.
  s.layerMapFile = NormaliseLayerMapSlot(s.mapGroup[0]);
  s.nameListFile = NormaliseLayerMapSlot(s.nameGroup[0]);
}

void NormaliseExportText(ExportSettings& s) {
  for (auto& slot : s.text) UpperCase(slot);
  for (int r = 0; r < 4; ++r) {
    // f points at this row's six fields in s.text.
    std::string* f = &s.text[6 * r];
    ExportTextRow& row = s.rows[r];
    // The label names the field in the refused list, for example "Text Row 2 Width".
    const std::string label = "Text Row " + std::to_string(r + 1);
    if (const std::optional<double> size = s.refused.Real(label + " Size", f[0])) {
      row.size = std::fabs(*size);
      f[0] = FormatG(row.size);
    }
    row.font = Clamp(tlc::ToInt(f[1]), 0, 3);
    f[1] = FormatD(row.font);
    row.textType = Clamp(tlc::ToInt(f[2]), 0, 63);
    f[2] = FormatD(row.textType);
    if (const std::optional<double> typed = s.refused.Real(label + " Mag", f[3])) {
      // MAG is clamped, not made positive: a negative or zero value becomes 0.001, and anything
      // above 1000 becomes 1000.
      const double mag = *typed > 1000 ? 1000 : (*typed < 0.001 ? 0.001 : *typed);
      row.mag = mag;
      f[3] = FormatG(mag);
    }
    if (const std::optional<double> typed = s.refused.Real(label + " Width", f[4])) {
      double width = std::fabs(*typed);
      // Width is held to the row's size, which is why the size is normalised first. If the size
      // was refused, the row.size held from before is the bound.
      if (width > row.size) width = row.size;
      row.width = width;
      f[4] = FormatG(width);
    }
    // Only the first letter counts: "TOP" gives 0 and "CENTRE" gives 4. Anything else, empty
    // included, becomes bottom, 8.
    if (!f[5].empty() && f[5][0] == 'T') {
      row.justification = 0;
      f[5] = "T";
    } else if (!f[5].empty() && f[5][0] == 'C') {
      row.justification = 4;
      f[5] = "C";
    } else {
      row.justification = 8;
      f[5] = "B";
    }
  }
}

std::int32_t ResolutionInDatabaseUnits(ExportSettings& s, double tlcScale) {
  // Example: a resolution of 0.05 at scale 100 gives 5 units and stays 0.05. At scale 10 it
  // truncates to 0, is raised to 1, and the slot becomes 0.1.
  double units = std::trunc(s.resolution * tlcScale);
  // Written with ! so that a NaN product also becomes 1.
  if (!(units >= 1)) units = 1;
  // The cap is 8388608, which is 2^23 units.
  if (units > 8388608) units = 8388608;
  s.resolution = units / tlcScale;
  s.main[15] = FormatG(s.resolution);
  return static_cast<std::int32_t>(units);
}

}  // namespace gds
