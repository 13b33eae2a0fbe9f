// The GDSII importer and exporter run on a scratch folder, with their settings at the defaults, a
// fixed clock and a recorder in place of the user: the base of the converters' tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/gds/exporter.h"
#include "convert/gds/importer.h"
#include "convert/gds/tests/gds_test_util.h"
#include "platform/tell/recorder.h"

namespace gdstest {

// Imports in.gds of the folder into its folder out at 1000 units per um.
class ImportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("MERO_NOW", "2024-03-07 13:05:59", 1);
    gds::SetImportDefaults(settings);
    settings.main[0] = folder / "in.gds";
    settings.main[1] = folder / "out";
    settings.main[3] = "1000";
    std::filesystem::create_directory(folder / "out");
    Normalise();
  }
  void Normalise() { gds::NormaliseImportAll(settings); }
  int Run(const std::string& gds) {
    convtest::WriteFile(folder / "in.gds", gds);
    ui = {};
    utilib::Job job(gds::kImportProgram, ui);
    const int done = gds::ImportGds(job, settings, ask, &result);
    utilib::CloseReport(job);
    return done;
  }
  bool Told(const std::string& text) {
    for (const std::string& e : ui.events)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }

  convtest::ScratchFolder folder;
  gds::ImportSettings settings;
  gds::ImportResult result;
  tell::Recorder ui;
  utilib::NewNameAsker ask;
};

// Exports the folder's cell TOP into out.gds.
class ExportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("MERO_NOW", "2024-03-07 13:05:59", 1);
    gds::SetExportDefaults(settings);
    settings.main[0] = folder / "top";
    settings.main[1] = folder / "out.gds";
    gds::NormaliseExportMain(settings);
  }
  int Run() {
    utilib::Job job(gds::kExportProgram, ui);
    const int done = gds::ExportGds(job, settings, &result);
    utilib::CloseReport(job);
    return done;
  }

  convtest::ScratchFolder folder;
  gds::ExportSettings settings;
  gds::ExportResult result;
  tell::Recorder ui;
};

}  // namespace gdstest
