// Makes the demo drawing folder from its TLC files: FORM.DBD copied, the settings file CONSTS6.DBD as
// the editor makes it, every cell of CELLS.REF read in by the editor's own TLCIN (which gives the
// drawing the scale of its cells). Used by the build and packed as the tutorial drawing, so every
// program opens it complete, not only the editor.
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/db/settings.h"
#include "editor/tlc/tlcin.h"
#include "platform/os/process.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TLC-FOLDER DRAWING-FOLDER\n", argv[0]);
    return 2;
  }
  os::InitProcess(argc, argv);
  namespace fs = std::filesystem;
  const fs::path source = fs::absolute(argv[1]);
  const fs::path destination = fs::absolute(argv[2]);
  std::error_code ec;
  fs::remove_all(destination, ec);
  fs::create_directories(destination, ec);
  fs::copy_file(source / "FORM.DBD", destination / "FORM.DBD", ec);
  if (ec) {
    std::fprintf(stderr, "cannot copy FORM.DBD: %s\n", ec.message().c_str());
    return 1;
  }
  // TLCIN reads its source under that folder's lock: a copy in the build tree takes it, so the
  // build never leaves a lock file in the source tree.
  const fs::path copy = destination.string() + ".tlc";
  fs::remove_all(copy, ec);
  fs::create_directories(copy, ec);
  for (const fs::directory_entry& e : fs::directory_iterator(source, ec)) {
    if (!e.is_regular_file() || e.path().filename().string().rfind(".mero-", 0) == 0) continue;
    fs::copy_file(e.path(), copy / e.path().filename(), ec);
    if (ec) {
      std::fprintf(stderr, "cannot copy %s: %s\n", e.path().c_str(), ec.message().c_str());
      return 1;
    }
  }
  fs::current_path(destination);
  db::Settings settings;
  db::SetDefaultSettings(settings);
  db::ApplyColorLetters(settings);
  if (!db::WriteSettingsFile(settings)) {
    std::fprintf(stderr, "cannot write CONSTS6.DBD\n");
    return 1;
  }

  // A silent run: nothing to ask, no display; the failures come back in the summary.
  class Quiet : public tell::Talk {
   public:
    tell::Answer Box(std::string_view caption, std::string_view text, tell::Buttons buttons) override {
      std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()), text.data());
      return tell::GoOnAnswer(buttons);
    }
  } talk;
  tlc::TlcSetup setup;
  setup.source = copy.string() + "/";
  setup.destination = ".\\";
  setup.globalTlc = true;
  tlc::TlcRunSummary summary;
  tlc::ConvertTlcToCells(false, setup, talk, &summary);
  fs::remove_all(copy, ec);
  if (summary.result != 1 || summary.error || summary.stop) {
    std::fprintf(stderr, "TLCIN failed\n");
    return 1;
  }
  std::printf("%d cells in %s\n", summary.cells, destination.c_str());
  return 0;
}
