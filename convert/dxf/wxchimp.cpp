// Wxchimp: a DXF drawing exchange file into TLC files, one per block and one for the drawing, with
// CELLS.REF; DXF layers go to the TLC layers typed for them in the LAYERS dialog.
#include "convert/dxf/importer.h"
#include "utilib/frame/slot_dialog.h"
#include "platform/os/textfile.h"
#include "platform/ui/talk_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keys.h"
#include "utilib/frame/dialogs.h"
#include "utilib/frame/frame.h"

namespace {

// Shared by the Layers and Setup dialogs, the normalise hook, Go and the display title.
dxf::ImportSettings settings;
// Its names come from the Layers command; the layer numbers live in settings.layers.
dxf::DxfLayerMap layers;
bool layersRead = false;  // Go needs the names the Layers command read in this run
// Filled by Go and read by the completion text.
dxf::ImportResult result;

// Dialog control ids: the name of layer i is at 200 + i and its number at 250 + i, so the ranges
// stay apart only while kMaxDxfLayers is at most 50.
constexpr int kLayerNames = 200, kLayerNumbers = 250;

// An OK-only message box titled with the program name.
void Box(const char* text) {
  ui::TalkBox(utilib::UtilityWindow(), dxf::kImportProgram, text, tell::Buttons::Ok);
}

// The Layers command: the file's layer table, then the LAYERS dialog.
void Layers() {
  std::string text;
  // A missing file leaves layersRead unchanged, so Go stays blocked if it was not set before.
  if (!os::ReadWholeFile(settings.dxfFile, text)) {
    Box("DXF File is Missing ... Can't Continue");
    return;
  }
  // A file of another kind has no layers to map: said now, not after a LAYERS dialog of no names.
  if (const std::string problem = dxf::NotDxfMessage(text, settings.dxfFile); !problem.empty()) {
    Box(problem.c_str());
    return;
  }
  layers.names = dxf::ReadDxfLayerTable(text);
  // The names are kept and Go is unblocked before the dialog opens, so even Cancel allows Go.
  layersRead = true;
  ui::RunDialog("LAYERS", utilib::UtilityWindow(),
                [](ui::Wnd d, ui::Message m, ui::WParam wp, ui::LParam) -> ui::Result {
                  if (m == ui::msg::InitDialog) {
                    for (int i = 0; i < dxf::kMaxDxfLayers; ++i) {
                      const std::size_t n = static_cast<std::size_t>(i);
                      // Rows past the names read show an empty name, but each row still shows its
                      // stored number.
                      ui::SetItemText(d, kLayerNames + i, n < layers.names.size() ? layers.names[n] : "");
                      ui::SetItemText(d, kLayerNumbers + i, settings.layers[n]);
                    }
                    return 1;
                  }
                  if (m != ui::msg::Command) return 0;
                  if (ui::LowWord(wp) == ui::kIdOk) {
                    // OK takes every number field, each read up to kSlotLength characters.
                    for (int i = 0; i < dxf::kMaxDxfLayers; ++i)
                      settings.layers[static_cast<std::size_t>(i)] =
                          ui::ItemText(d, kLayerNumbers + i, utilib::kSlotLength);
                    // Group 1 is normalised, clamping the numbers as the tests show: 70 is held to
                    // 64 and -3 is raised to 0.
                    dxf::NormaliseImport(settings, 1);
                    ui::FinishDialog(d, 1);
                    return 1;
                  }
                  if (ui::LowWord(wp) == ui::kIdCancel) {
                    // Cancel keeps the numbers from before the dialog.
                    ui::FinishDialog(d, 0);
                    return 1;
                  }
                  return 0;
                });
}

bool Command(int id) {
  if (id == 12) {
    Layers();
    return true;
  }
  if (id == 13) {
    // Setup edits settings.main from control id 100 on, then normalises group 0.
    utilib::RunSlotDialog("SETUP", settings.main,
                       utilib::SlotRange(100, dxf::kImportSlots, {4, 5, 6, 7, 8, 9, 10, 11, 12}),
                       [] { dxf::NormaliseImport(settings, 0); });
    return true;
  }
  return false;
}

int Go(utilib::Job& job) {
  // Cleared first, so a refused run leaves no earlier completion text.
  result = {};
  if (!layersRead) {
    job.ui->Box(dxf::kImportProgram, "Layers Not Defined ... Can't Continue", tell::Buttons::Ok);
    // Returns 2 without importing when the Layers command has not read names in this run.
    return 2;
  }
  // The name dialog belongs to the utility window.
  return dxf::ImportDxf(job, settings, layers, utilib::NewNameDialog(utilib::UtilityWindow()), &result);
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults are set before RunUtility is handed the settings.
  dxf::SetImportDefaults(settings);
  utilib::UtilityProgram p;
  p.name = dxf::kImportProgram;
  p.templates = "wxchimp";
  p.setupFile = dxf::kImportSetupFile;
  p.version = dxf::kImportSetupVersion;
  p.helpFile = "XCHCONV.HPV";
  p.reportFile = dxf::kImportReport;
  p.credit = "XCHIMP 6.0\nDXF to TLC Converter";
  p.menu = {{10, "&Help"}, {11, "&Read"}, {12, "&Layers"}, {13, "&Setup"}, {14, "&Go"}};
  p.accelerators.entries = {{'H', ui::mod::Alt, 10}, {ui::key::F1, 0, 10}, {'R', ui::mod::Alt, 11},
                            {'L', ui::mod::Alt, 12}, {'S', ui::mod::Alt, 13}, {'G', ui::mod::Alt, 14}};
  p.toolbar = {{10, "Help"}, {11, "Read"}, {12, "Layers"}, {13, "Setup"}, {14, "Go"}};
  p.hint = "Setup, then Layers, then Go";
  // Both slot groups are handed to the frame, and NormaliseImportAll is its normalise hook.
  p.groups = {&settings.main, &settings.layers};
  p.normalise = [] { dxf::NormaliseImportAll(settings); };
  p.command = Command;
  // 14 is the Go entry of the menu and toolbar.
  p.goId = 14;
  p.go = Go;
  p.completion = [] { return dxf::ImportCompletedText(result); };
  // tlcFile is a field derived from the settings, like mainCell and tlcFolder in the tests.
  p.displayTitle = [] { return "Constructing " + settings.tlcFile + " ..."; };
  return utilib::RunUtility(p, argc, argv);
}
