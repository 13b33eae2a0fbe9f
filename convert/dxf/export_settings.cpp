/*
 * Fills the exporter's slot texts with defaults and derives the typed settings from them.
 * SetExportDefaults writes the slots and then normalises them. The derived fields are copies, so
 * NormaliseExport has to run again after any slot is changed.
 */
#include "convert/dxf/export_settings.h"

#include "editor/tlc/run.h"
#include "utilib/cell_list.h"
#include "utilib/file_kind.h"
#include "utilib/layer_filter.h"

namespace dxf {

namespace {

// In slot order these are the TLC file, the DXF file, the layer prefix, six Y/N switches matching
// the bool fields in order, and the report file.
const char* const kDefaults[kExportUsedSlots] = {"???.TLC", "???.CIF", "LAYER", "Y", "N",
                                                  "N",       "N",       "Y",     "Y", kExportReport};

}  // namespace

void SetExportDefaults(ExportSettings& s) {
  // Slots past the first ten are blanked.
  for (int i = 0; i < kExportSlots; ++i) s.slots[i] = i < kExportUsedSlots ? kDefaults[i] : "";
  NormaliseExport(s);
}

void NormaliseExport(ExportSettings& s) {
  // Every slot, the layer prefix included, goes out upper case.
  for (auto& slot : s.slots) slot = tlc::UpperCase(slot);

  s.slots[0] = utilib::ReplaceExtension(s.slots[0], ".TLC");
  const utilib::MainFileName main = utilib::MainFileName::Split(s.slots[0]);
  s.tlcDrive = main.drive;
  s.tlcFolder = main.folder;
  s.mainCell = main.base;
  s.mainFile = s.slots[0];

  std::string& dxfName = s.slots[1];
  // An empty DXF name is derived from the TLC file: "D:\WORK\TOP.TLC" gives "D:\WORK\TOP.DXF".
  dxfName = dxfName.empty() ? s.tlcDrive + s.tlcFolder + s.mainCell + ".DXF" : utilib::ReplaceExtension(dxfName, ".DXF");
  s.dxfFile = dxfName;

  s.prefix = s.slots[2];
  s.convertText = utilib::IsSettingYes(s.slots[3]);
  s.includeLastVertex = utilib::IsSettingYes(s.slots[4]);
  s.widthInVertex = utilib::IsSettingYes(s.slots[5]);
  s.pathsToPolygons = utilib::IsSettingYes(s.slots[6]);
  s.inlineEnds = utilib::IsSettingYes(s.slots[7]);
  s.properPolylines = utilib::IsSettingYes(s.slots[8]);

  // An empty report slot is written back with the default name, so the slot and reportFile agree.
  if (s.slots[9].empty()) s.slots[9] = kExportReport;
  s.reportFile = s.slots[9];
}

}  // namespace dxf
