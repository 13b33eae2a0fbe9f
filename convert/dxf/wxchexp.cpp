// Wxchexp: a main TLC file and the cells it uses into one DXF drawing exchange file.
#include "convert/dxf/exporter.h"
#include "utilib/frame/slot_dialog.h"
#include "platform/ui/keys.h"
#include "utilib/frame/frame.h"

namespace {

// Shared by the Setup dialog, the normalise hook, Go and the display title.
dxf::ExportSettings settings;
// Filled by Go and read by the completion text.
dxf::ExportResult result;

bool Command(int id) {
  // Only Setup (12) is handled here; false leaves every other id to the caller.
  if (id != 12) return false;
  // The dialog edits settings.slots from control id 100 on, with NormaliseExport as its callback.
  utilib::RunSlotDialog("SETUP", settings.slots, utilib::SlotRange(100, dxf::kExportUsedSlots, {3, 4, 5, 6, 7, 8}),
                     [] { dxf::NormaliseExport(settings); });
  return true;
}

int Go(utilib::Job& job) {
  // Cleared so the completion text reports this run only.
  result = {};
  return dxf::ExportDxf(job, settings, &result);
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults are set before RunUtility is handed the settings.
  dxf::SetExportDefaults(settings);
  utilib::UtilityProgram p;
  p.name = dxf::kExportProgram;
  p.templates = "wxchexp";
  p.setupFile = dxf::kExportSetupFile;
  p.version = dxf::kExportSetupVersion;
  p.helpFile = "XCHCONV.HPV";
  p.reportFile = dxf::kExportReport;
  p.credit = "XCHEXP 6.0\nTLC to DXF Converter";
  p.menu = {{10, "&Help"}, {11, "&Read"}, {12, "&Setup"}, {13, "&Go"}};
  p.accelerators.entries = {{'H', ui::mod::Alt, 10}, {ui::key::F1, 0, 10}, {'R', ui::mod::Alt, 11},
                            {'S', ui::mod::Alt, 12}, {'G', ui::mod::Alt, 13}};
  p.toolbarTemplate = "TOOLDLG";
  p.toolbar = {{10, "Help"}, {11, "Read"}, {12, "Setup"}, {13, "Go"}};
  p.hint = "Setup, then Go";
  p.groups = {&settings.slots};
  p.normalise = [] { dxf::NormaliseExport(settings); };
  p.command = Command;
  // 13 is the Go entry of the menu and toolbar.
  p.goId = 13;
  p.go = Go;
  p.completion = [] { return dxf::ExportCompletedText(result); };
  // dxfFile is a field that NormaliseExport derives from slot 1.
  p.displayTitle = [] { return "Constructing " + settings.dxfFile + " ..."; };
  return utilib::RunUtility(p, argc, argv);
}
