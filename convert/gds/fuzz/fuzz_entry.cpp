/*
 * Fuzzing entry points for the GDSII converters. FuzzOneGdsInput passes arbitrary bytes through
 * the record reader, reading every value, and then through a full import into a scratch folder of
 * the process. FuzzOneLayerMapInput parses the bytes as a layer map and queries it. When the map
 * parses, it writes the map to a file and runs both an import of a small fixed library and an
 * export, each with that map. Scratch folders are emptied after each input, so one input never
 * sees another's files.
 */
#include "convert/gds/fuzz/fuzz_entry.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "convert/gds/exporter.h"
#include "convert/gds/importer.h"
#include "convert/gds/layer_map.h"
#include "convert/gds/record_writer.h"
#include "platform/os/textfile.h"
#include "utilib/quiet_ui.h"
#include "convert/gds/record.h"
#include "convert/gds/record_reader.h"
#include "tests/fuzz_support.h"

namespace gds {

namespace {

// Every record of the stream, every value of it read.
void ReadRecords(const std::uint8_t* data, std::size_t size) {
  GdsReader reader(data, size);
  GdsRecord r;
  // A volatile sink keeps the reads from being optimised away.
  volatile double sink = 0;
  while (reader.Next(r)) {
    // The element size of the record's data type decides how its values are read; records of other
    // types are read as a string of up to 32 characters.
    switch (DataTypeSize(r.dataType)) {
      case 2:
        for (std::size_t i = 0; i < r.size / 2 + 1; ++i) sink = sink + r.Int2(i);
        break;
      case 4:
        for (std::size_t i = 0; i < r.Int4Count() + 1; ++i) sink = sink + r.Int4(i);
        break;
      case 8:
        for (std::size_t i = 0; i < r.size / 8 + 1; ++i) sink = sink + r.Real8(i);
        break;
      default:
        sink = sink + static_cast<double>(ReadGdsString(r, 32).size());
    }
    // Reading stops at ENDLIB.
    if (r.type == kEndLib) break;
  }
  sink = sink + static_cast<double>(reader.HeaderLine().size());
}

// An import of `bytes` into `folder`, with the layer map `map` when one is named.
void ImportInto(const std::string& folder, std::string bytes, const std::string& map = "") {
  // The slots set here are the GDS file, the folder, the report and slot 3, set to 1000; the map
  // slot stays empty unless a map is named. NormaliseImportAll then derives the working fields.
  ImportSettings settings;
  SetImportDefaults(settings);
  settings.main[0] = folder + "FUZZ.GDS";
  settings.main[1] = folder;
  settings.main[3] = "1000";
  settings.main[15] = folder + "STRMIMP.RPT";
  settings.mapGroup[0] = map;
  NormaliseImportAll(settings);
  utilib::QuietUi ui;
  utilib::Job job(kImportProgram, ui);
  int named = 0;
  // Whenever the import asks for a new name, NextNewName answers from the counter, so no user is
  // needed.
  const utilib::NewNameAsker ask = [&named](std::string_view) { return fuzzsupport::NextNewName(named); };
  ImportGdsBytes(job, settings, ask, std::move(bytes));
  utilib::CloseReport(job);
}

}  // namespace

void FuzzOneGdsInput(const std::uint8_t* data, std::size_t size) {
  ReadRecords(data, size);

  // A folder of this process for the TLC files an import writes.
  static const std::string folder = fuzzsupport::MakeScratchFolder("gdsfuzz");
  ImportInto(folder, std::string(reinterpret_cast<const char*>(data), size));
  fuzzsupport::EmptyFolder(folder);
}

namespace {

// A library with elements on a few pairs, texts among them, and a placed cell.
std::string MapTestLibrary() {
  GdsWriter w;
  std::tm t{};
  // A fixed time keeps the bytes the same on every call.
  t.tm_year = 124;
  w.WriteHeaderRecord();
  w.WriteBgnLib(t, t);
  w.WriteLibName("FUZZ");
  w.WriteUnits(0.001, 1e-9);
  w.WriteBgnStr(t, t);
  w.WriteStrName("leaf");
  const GdsPoint square[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  w.WriteBoundaryElement(68, 20, square, 5);
  w.WriteBoundaryElement(67, 44, square, 5);
  w.WriteBoundaryElement(0, 0, square, 5);
  w.WriteBoundaryElement(65535, 65535, square, 5);
  w.WriteText();
  w.WriteLayer(68);
  w.WriteTextType(5);
  const GdsPoint at{1, 1};
  w.WriteXy(&at, 1);
  w.WriteString("A");
  w.WriteEndEl();
  w.WriteEndStr();
  w.WriteBgnStr(t, t);
  w.WriteStrName("top");
  w.WriteSref();
  w.WriteSname("leaf");
  w.WriteXy(&at, 1);
  w.WriteEndEl();
  w.WriteBoundaryElement(1, 0, square, 5);
  w.WriteEndStr();
  w.WriteEndLib();
  return std::string(w.Buffer().begin(), w.Buffer().end());
}

}  // namespace

void FuzzOneLayerMapInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LayerMap map;
  const std::string message = map.Parse(text, "FUZZ.MAP");
  volatile int sink = static_cast<int>(message.size());
  // Every layer from 0 to 65 is looked up, and every entry is then looked up in reverse.
  for (int layer = 0; layer <= 65; ++layer) sink = sink + (map.PairOf(layer) ? map.PairOf(layer)->gdsLayer : 0);
  for (const LayerMapEntry& e : map.Entries())
    sink = sink + map.TlcLayerOf(static_cast<unsigned>(e.gdsLayer), static_cast<unsigned>(e.gdsDataType));
  sink = sink + static_cast<int>(map.LayerNameLines().size());
  // A map that gives any parse message is not used further.
  if (!message.empty()) return;

  // The map read: both converters with it, through the file reader too.
  static const std::string folder = fuzzsupport::MakeScratchFolder("gdsmapfuzz");
  {
    std::FILE* f = std::fopen((folder + "FUZZ.MAP").c_str(), "wb");
    // If the file cannot be created, this input ends here.
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  ImportInto(folder, MapTestLibrary(), folder + "FUZZ.MAP");
  {
    utilib::QuietUi ui;
    ExportSettings settings;
    SetExportDefaults(settings);
    // The export reads TOP.TLC from the scratch folder and writes BACK.GDS there, with the same
    // map.
    settings.main[0] = folder + "TOP.TLC";
    settings.main[1] = folder + "BACK.GDS";
    settings.main[16] = folder + "STRMEXP.RPT";
    settings.mapGroup[0] = folder + "FUZZ.MAP";
    // Both normalisers run again because the slots were changed after the defaults were set.
    NormaliseExportMain(settings);
    NormaliseExportText(settings);
    utilib::Job job(kExportProgram, ui);
    ExportGds(job, settings);
    utilib::CloseReport(job);
  }
  fuzzsupport::EmptyFolder(folder);
}

}  // namespace gds
