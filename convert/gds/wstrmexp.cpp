// Wstrmexp: a main TLC file and the cells it uses into one GDSII stream file.
#include "convert/gds/exporter.h"
#include "utilib/frame/slot_dialog.h"
#include "platform/ui/keys.h"
#include "utilib/frame/frame.h"

namespace {

// File-scope state shared by main (defaults), the dialogs in Command, Go and the frame, which
// reaches the groups through the pointers main hands it.
gds::ExportSettings settings;
// Cleared at each Go and read by the completion text, so it describes the last run.
gds::ExportResult result;

// Main slots first, then text rows; given to the frame as its normalise step.
void Normalise() {
  gds::NormaliseExportMain(settings);
  gds::NormaliseExportText(settings);
}

// Setup (12) and Text (13) open slot dialogs; any other id returns false.
bool Command(int id) {
  if (id == 12) {
    // The layer map's field (117) and the name list's (118) edit the slots kept after the reader
    // pairs.
    std::vector<std::string> slots = settings.main;
    slots.push_back(settings.mapGroup[0]);
    slots.push_back(settings.nameGroup[0]);
    utilib::RunSlotDialog("SETUP", slots, utilib::SlotRange(100, gds::kExportMainSlots + 2, {10, 11, 12, 13, 14}),
                       [&slots] {
                         // Popped in the reverse of the push order; taking the map first would
                         // swap the map and name-list files, and skipping the pops would grow main
                         // by two.
                         settings.nameGroup[0] = slots.back();
                         slots.pop_back();
                         settings.mapGroup[0] = slots.back();
                         slots.pop_back();
                         settings.main = slots;
                         gds::NormaliseExportMain(settings);
                       });
    return true;
  }
  if (id == 13) {
    utilib::RunSlotDialog("TEXT", settings.text, utilib::SlotRange(200, gds::kExportTextSlots),
                       [] { gds::NormaliseExportText(settings); });
    return true;
  }
  return false;
}

// Resets result first so a run that stops early does not report the previous run's result.
int Go(utilib::Job& job) {
  result = {};
  return gds::ExportGds(job, settings, &result);
}

}  // namespace

int main(int argc, char** argv) {
  gds::SetExportDefaults(settings);
  utilib::UtilityProgram p;
  p.name = gds::kExportProgram;
  p.templates = "wstrmexp";
  p.setupFile = gds::kExportSetupFile;
  p.version = gds::kExportSetupVersion;
  p.helpFile = "STRMCONV.HPV";
  p.reportFile = gds::kExportReport;
  p.credit = "STRMEXP 6.0\nTLC to GDSII Stream Converter";
  p.menu = {{10, "&Help"}, {11, "&Read"}, {12, "&Setup"}, {13, "&Text"}, {14, "&Go"}};
  p.accelerators.entries = {{'H', ui::mod::Alt, 10}, {ui::key::F1, 0, 10}, {'R', ui::mod::Alt, 11},
                            {'S', ui::mod::Alt, 12}, {'T', ui::mod::Alt, 13}, {'G', ui::mod::Alt, 14}};
  p.toolbar = {{10, "Help"}, {11, "Read"}, {12, "Setup"}, {13, "Text"}, {14, "Go"}};
  p.hint = "Setup, then Go";
  // Passed as pointers, so the frame and the dialogs work on the same file-scope settings; the map
  // group is kept after the reader pairs and the name group as an optional tail.
  p.groups = {&settings.main, &settings.text};
  p.groupsAfterReaders = {&settings.mapGroup};
  p.groupsAfterReadersWhenSet = true;
  p.groupsOptionalTail = {&settings.nameGroup};
  p.normalise = Normalise;
  p.command = Command;
  // Must match the Go entry (14) in the menu, the toolbar and the Alt+G accelerator.
  p.goId = 14;
  p.go = Go;
  p.completion = [] { return gds::ExportCompletedText(result); };
  p.displayTitle = [] { return "Constructing " + settings.gdsFile + " ..."; };
  p.heldItems = {gds::kExpPercent};
  return utilib::RunUtility(p, argc, argv);
}
