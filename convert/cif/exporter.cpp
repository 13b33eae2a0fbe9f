/*
 * Converts a TLC cell hierarchy into one CIF file. ExportCif clears the abort flag and runs an
 * Exporter, which stops with 0 when a number field was unreadable, holds a shared lock on the TLC
 * folder, and reads the main cell's header for its scale, from which it derives the CIF grid and
 * the rescale ratio. It then builds and rank-sorts the cell list, reads the layer file and writes
 * the file comments, and writes one symbol per listed cell followed by the top call. Each symbol's
 * records are read once through Collector into CellRecords and then walked in passes: one per
 * layer, then texts, then calls. Output collects in CifText and is written to the file in chunks
 * of about 1 MiB.
 */
#include "convert/cif/exporter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "convert/cif/dialect.h"
#include "convert/cif/lexer.h"
#include "convert/cif/text_template.h"
#include "editor/db/helpers.h"
#include "editor/tlc/readers.h"
#include "editor/tlc/stream.h"
#include "editor/tlc/writer.h"
#include "platform/os/textfile.h"
#include "utilib/cell_list.h"
#include "utilib/geometry_checks.h"

namespace cif {

namespace {

using utilib::Format;

// The records of one TLC file in file order; a record that could not be read keeps its place.
struct CellRecords {
  // items keeps the file order across all four kinds, while each record's value lives in the
  // vector of its own kind at Item::index.
  struct Item {
    tlc::Keyword kind;
    int index;  // into the vector of its kind; -1 for a record that could not be read
  };
  std::vector<Item> items;
  std::vector<tlc::TlcCellRef> refs;
  std::vector<tlc::TlcBox> boxes;
  std::vector<tlc::TlcPath> paths;
  std::vector<tlc::TlcText> texts;
};

class Collector : public tlc::RecordConsumer {
 public:
  explicit Collector(CellRecords& r) : r_(r) {}
  void CellRef(const tlc::TlcCellRef& v) override { Add(tlc::Keyword::CellRef, r_.refs, v); }
  void Box(const tlc::TlcBox& v) override { Add(tlc::Keyword::Box, r_.boxes, v); }
  void Path(const tlc::TlcPath& v) override { Add(tlc::Keyword::Path, r_.paths, v); }
  void Text(const tlc::TlcText& v) override { Add(tlc::Keyword::Text, r_.texts, v); }
  // The placeholder, with index -1, lets a later pass that selects this kind stop at the record's
  // own place, so records of other kinds before it are still written.
  void ReadError(tlc::Keyword kind, std::string_view) override { r_.items.push_back({kind, -1}); }

 private:
  template <class T>
  void Add(tlc::Keyword kind, std::vector<T>& list, const T& v) {
    // The index is taken before the push, so it is the position the value gets in its list.
    r_.items.push_back({kind, static_cast<int>(list.size())});
    list.push_back(v);
  }
  CellRecords& r_;
};

struct Counts {
  // current_ is reset for each symbol; maxima_ keeps the largest value reached by any symbol
  // during the run.
  long values[5] = {0, 0, 0, 0, 0};  // boxes, polygons, wires, texts, calls
};
enum CountIndex { kBoxes, kPolygons, kWires, kTexts, kCalls };

class Exporter {
 public:
  Exporter(utilib::Job& job, ExportSettings& s) : job_(job), s_(s) {}
  int Run(ExportResult* result);

 private:
  void Stop(const std::string& text) { utilib::StopJob(job_, text); }
  void Note(const std::string& text) { utilib::ReportOnNextLine(job_, text, 5, kExpMessages); }
  std::int64_t Out(double value) const {
    // For example, with a ratio of 2 the value 1.25 becomes 2.5, which rounds to 3, and -1.25
    // becomes -3.
    const double v = std::round(value * ratio_);  // halves away from zero
    // v != v holds only for NaN, which gives 0; a value too large, or +infinity, saturates at
    // INT64_MAX, and the next line saturates the low end at INT64_MIN.
    if (!(v < 9.0e18)) return v != v ? 0 : INT64_MAX;
    if (!(v > -9.0e18)) return INT64_MIN;
    return static_cast<std::int64_t>(v);
  }
  void Count(int index);
  bool ComputeScales(const tlc::TlcHeader& header);
  bool BuildCellList();
  void WriteCifSymbol(int number);
  void ConvertTlcRecordsToCif(const CellRecords& records, int selection, const CifLayer* layer);
  void WriteBox(const tlc::TlcBox& box);
  void WritePath(const tlc::TlcPath& path);
  void WriteTexts(const tlc::TlcText& text);
  void WriteCall(const tlc::TlcCellRef& ref);
  bool Flush(bool all);
  std::string ScalesLine() const {
    return Format("Scales: TLC=%gunits/%s  CIF=%gum/unit   Rescale Ratio: %g   Lambda: %g%s", scale_,
                  unit_.c_str(), grid_, ratio_, s_.lambda, unit_.c_str());
  }

  utilib::Job& job_;
  ExportSettings& s_;
  std::string template_;
  utilib::MainFileName main_;
  // The TLC files are read while no other program writes them.
  os::FolderLock sourceLock_;
  utilib::CellList cells_;
  int writing_ = 0;  // the listed cell whose symbol is being written
  std::string cifLayer_;  // the layer the symbol's last "L" made current
  std::vector<CifLayer> layers_;
  double scale_ = 1;  // S
  std::string unit_;
  double grid_ = 0.01;  // g
  SymbolScale symbolScale_;
  double ratio_ = 1;  // R
  utilib::GeometrySettings geometry_;
  Counts current_, maxima_;
  CifText out_;
  os::TextWriter file_;
  std::int64_t bytes_ = 0;
  unsigned records_ = 0;
};

void Exporter::Count(int index) {
  // Both dialog items are updated as the count grows, but the maximum item is written only when a
  // symbol passes the previous highest value.
  const long v = ++current_.values[index];
  utilib::SetItemNumber(job_, v, kExpCounts + index);
  if (v > maxima_.values[index]) {
    maxima_.values[index] = v;
    utilib::SetItemNumber(job_, v, kExpMaxima + index);
  }
}

bool Exporter::Flush(bool all) {
  std::string& text = out_.Text();
  // Unless all is set, nothing is written until 1 MiB has collected, so each record costs only a
  // size check.
  if (!all && text.size() < (1u << 20)) return true;
  // The byte total adds one byte per newline on top of the text's size, so each line end is
  // counted as two bytes.
  bytes_ += static_cast<std::int64_t>(text.size() + std::count(text.begin(), text.end(), '\n'));
  file_.Write(text);
  text.clear();
  return !file_.Failed();
}

bool Exporter::ComputeScales(const tlc::TlcHeader& header) {
  scale_ = header.scale;
  unit_ = header.unit;
  // For example, a scale of 100 units/um with no grid typed gives BoundGrid(0.01) = 0.01, and the
  // ratio becomes 1 / (0.01 * 100) * lambda = 1 for a lambda of 1. A scale of 1000 still gives a
  // grid of 0.01 (the BoundGrid floor), but the ratio is then 0.1, which triggers the question
  // below.
  grid_ = s_.grid > 0 ? s_.grid : BoundGrid(1 / scale_);
  symbolScale_ = ScaleForGrid(grid_);
  // The grid is replaced by the one ScaleForGrid can express as a/b hundredths, so the ratio and
  // the symbol scale both rest on the same value.
  grid_ = static_cast<double>(symbolScale_.a) / symbolScale_.b / 100;
  ratio_ = 1 / (grid_ * scale_) * s_.lambda;
  utilib::ShowScalesLine(job_, ScalesLine());
  utilib::ReportPrintf(job_, "TLC Scale: %gunits/um\n", scale_);
  utilib::ReportPrintf(job_, "CIF Grid: %gum/unit\n", grid_);
  utilib::ReportPrintf(job_, "Rescale Ratio: %g\n", ratio_);
  utilib::ReportPrintf(job_, "Lambda: %g\n\n", s_.lambda);

  // A ratio or grid computed in binary is whole to within its last bits.
  const double whole = std::round(ratio_);
  // A ratio below 1 is also asked about, even when it is very close to a whole number.
  if (std::fabs(ratio_ - whole) > 1e-9 * std::max(1.0, whole) || whole < 1) {
    if (!utilib::AskOkOrAbort(job_, "Resolution Lost ... Rescale Ratio is Not Integral")) return false;
  }
  const double hundredths = grid_ * 100;
  // The tolerance is relative to the grid in hundredths, so large and small grids are judged
  // alike.
  if (std::fabs(hundredths - std::round(hundredths)) > 1e-9 * hundredths) {
    if (!utilib::AskOkOrAbort(job_, "CIF Grid is not Multiple of 0.01um")) return false;
  }

  // The resolution is converted to whole TLC units, held between 1 and the coordinate limit, and
  // written back in physical units. For example, 0.05 um at 100 units/um gives 5 units and stays
  // 0.05, while at 10 units/um it truncates to 0, is raised to 1, and becomes 0.1.
  double resolution = std::trunc(s_.resolution * scale_);
  if (!(resolution >= 1)) resolution = 1;
  if (resolution > db::kCoordinateLimit) resolution = db::kCoordinateLimit;
  s_.resolution = resolution / scale_;
  s_.slots[kExpResolution] = Format("%g", s_.resolution);
  geometry_.scale = scale_;
  geometry_.protocol = s_.protocol;
  geometry_.intersections = s_.intersections;
  geometry_.resolution = static_cast<std::int32_t>(resolution);
  geometry_.defaultPathWidth = 0;
  geometry_.firstLine = kExpMessages;
  geometry_.lines = 5;
  geometry_.operationItem = kExpOperation;
  geometry_.progressItem = kExpPercent;
  return true;
}

bool Exporter::BuildCellList() {
  utilib::CellListReading how;
  how.extension = utilib::CellFileExtension::MainElseTlc;
  how.mainScale = scale_;
  how.mainUnit = unit_;
  how.firstLine = kExpMessages;
  how.honourAbort = false;
  // The name check below runs before each cell is read; returning false from it ends the listing.
  how.rankBreaksLeftOut = true;
  how.beforeCell = [this](const std::string& name) {
    utilib::SetItemText(job_, Format("Reading %s.TLC ...", name.c_str()), kExpOperation);
    // A blank, a control character or a ";" in a name would break the commands it is written into.
    if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
          return static_cast<unsigned char>(c) <= ' ' || c == ';';
        })) {
      Stop(Format("%s is not a Legal Cell Name ... Can't Continue", name.c_str()));
      return false;
    }
    return true;
  };
  // Only a return value of exactly 1 counts as success.
  return utilib::BuildCellList(job_, main_, s_.mainCell, cells_, how) == 1;
}

void Exporter::WriteBox(const tlc::TlcBox& box) {
  // A box that CheckCrushedBox refuses is left out and is not counted.
  if (!utilib::CheckCrushedBox(job_, geometry_, box.layer, box.left, box.bottom, box.right, box.top))
    return;
  const std::int64_t x1 = Out(box.left), y1 = Out(box.bottom), x2 = Out(box.right), y2 = Out(box.top);
  // A box whose centre falls between CIF units is written by its corners, so that it keeps its place.
  if ((x1 + x2) % 2 == 0 && (y1 + y2) % 2 == 0) {
    // Width and height are the absolute differences of the corners, so boxes with swapped corners
    // give the same box. These values are not clamped to 32 bits, unlike the polygon corners.
    out_.Box(x2 > x1 ? x2 - x1 : x1 - x2, y2 > y1 ? y2 - y1 : y1 - y2, (x1 + x2) / 2, (y1 + y2) / 2);
    Count(kBoxes);
    return;
  }
  auto c = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
  out_.Polygon({{c(x1), c(y1)}, {c(x2), c(y1)}, {c(x2), c(y2)}, {c(x1), c(y2)}, {c(x1), c(y1)}});
  Count(kPolygons);
}

void Exporter::WritePath(const tlc::TlcPath& path) {
  utilib::Shape shape;
  shape.layer = path.layer;
  shape.width = path.width;
  shape.v.resize(path.x.size());
  for (std::size_t i = 0; i < path.x.size(); ++i) shape.v[i] = {path.x[i], path.y[i]};
  // Duplicates are removed before the shape check, so repeated vertices do not by themselves make
  // a path fail the check.
  utilib::RemoveDuplicateVertices(job_, geometry_, shape);
  if (!utilib::CheckPolyShape(job_, geometry_, shape)) return;
  if (s_.pathsToPoly && shape.width != 0) {
    utilib::PathToPolygon(job_, geometry_, shape);
  }
  // Only positive widths have their ends checked. The first vertex is taken before CheckPathEnds
  // runs, so the note gives the position as it was before any extension.
  if (shape.width > 0) {
    const db::PathPoint first = shape.v.front();
    if (utilib::CheckPathEnds(job_, geometry_, shape))
      Note(utilib::AtPosition(geometry_, "Path Ends Extended", first.x, first.y, shape.layer));
  }
  std::vector<db::PathPoint> points(shape.v.size());
  for (std::size_t i = 0; i < shape.v.size(); ++i) {
    points[i] = {static_cast<std::int32_t>(std::clamp<std::int64_t>(Out(shape.v[i].x), INT32_MIN, INT32_MAX)),
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(Out(shape.v[i].y), INT32_MIN, INT32_MAX))};
  }
  if (shape.width == 0) {
    out_.Polygon(points);
    Count(kPolygons);
  } else {
    // A path of negative width is written as a wire of the absolute width.
    out_.Wire(Out(std::fabs(static_cast<double>(shape.width))), points);
    Count(kWires);
  }
}

void Exporter::WriteTexts(const tlc::TlcText& text) {
  LabelValues v;
  v.layer = text.layer;
  // The loop does not break, so when several layer-file entries share a layer the last name wins.
  // With no match, no L is written and the text lands on whatever layer is current.
  for (const CifLayer& l : layers_)
    if (l.layer == text.layer) v.layerName = l.name;
  v.size = Out(text.size);
  v.orientation = text.orientation;
  v.x = Out(text.x);
  v.y = Out(text.y);
  // The template's text field quotes what would split the field or end the command.
  v.text = text.text;
  // A reader puts a text on the current layer: its own is made current first.
  if (v.layerName && *v.layerName != cifLayer_) {
    out_.Layer(*v.layerName);
    cifLayer_ = *v.layerName;
  }
  // The user's template is always tried; the MERO template is tried as a second command only when
  // includeMeroText is set. A template that builds an empty command writes and counts nothing.
  for (const std::string& tmpl : {template_, std::string(kMeroTemplate)}) {
    const std::string command = BuildCifLabel(tmpl, v);
    if (!command.empty()) {
      out_.UserCommand(command);
      Count(kTexts);
    }
    if (!s_.includeMeroText) break;
  }
}

void Exporter::WriteCall(const tlc::TlcCellRef& ref) {
  const int number = cells_.FindListedCell(ref.name, true);
  // FindListedCell returns 0 for a name that is not in the list, so the call is skipped with a
  // note.
  if (number == 0) {
    Note(Format("Cell %s is not in the Cell List", ref.name.c_str()));
    return;
  }
  // A call that breaks the rank rule (told while listing) would make a loop of the file.
  if (!utilib::ListedPlacementAllowed(cells_[writing_], cells_[number])) return;
  out_.Call(number, ref.orientation, Out(ref.x), Out(ref.y));
  Count(kCalls);
}

// One pass over a cell's records: selection > 0 the boxes and paths of one layer, -1 the texts,
// 0 the instances.
void Exporter::ConvertTlcRecordsToCif(const CellRecords& r, int selection, const CifLayer* layer) {
  // The L command is written only once this pass meets the first matching shape, so a layer with
  // nothing in this cell gets no L.
  bool layerWritten = false;
  for (const CellRecords::Item& item : r.items) {
    // The escape key is polled once every 256 records across all passes.
    if ((++records_ & 255) == 0) utilib::PollEscape(job_);
    // An abort, or a failed write while flushing, ends this pass. The remaining passes then return
    // at their first record by the same check.
    if (job_.abort || !Flush(false)) return;
    const bool geometry = item.kind == tlc::Keyword::Box || item.kind == tlc::Keyword::Path;
    const bool selected = selection > 0 ? geometry
                                        : item.kind == (selection < 0 ? tlc::Keyword::Text : tlc::Keyword::CellRef);
    if (!selected) continue;
    // An unreadable record stops the job only in the pass that selects its kind. A bad text
    // record, for example, is met only after all the geometry has been written.
    if (item.index < 0) {
      Stop(std::string(tlc::RecordErrorText(item.kind)) + " ... Can't Continue");
      return;
    }
    if (selection > 0) {
      const int recordLayer = item.kind == tlc::Keyword::Box ? r.boxes[item.index].layer : r.paths[item.index].layer;
      if (recordLayer != selection) continue;
      if (!layerWritten) {
        out_.Layer(layer->name);
        cifLayer_ = layer->name;
        layerWritten = true;
      }
      if (item.kind == tlc::Keyword::Box) WriteBox(r.boxes[item.index]);
      else WritePath(r.paths[item.index]);
    } else if (selection < 0) {
      WriteTexts(r.texts[item.index]);
    } else {
      WriteCall(r.refs[item.index]);
    }
  }
}

void Exporter::WriteCifSymbol(int number) {
  // The per-symbol state is reset before anything else, so counts, messages and the current layer
  // from the previous symbol do not carry over.
  const utilib::CellListEntry& cell = cells_[number];
  writing_ = number;
  cifLayer_.clear();
  current_ = {};
  for (int i = 0; i < 5; ++i) utilib::SetItemNumber(job_, 0, kExpCounts + i);
  utilib::ClearMessageLines(job_, 5, kExpMessages);
  utilib::SetItemText(job_, cell.name, kExpSymbol);
  out_.SymbolStart(number, symbolScale_, s_.nameDigit, cell.name);
  if (cell.rank < 1 || cell.rank > 15) {
    Stop(Format("%s Rank is Incorrect ... Can't Continue", cell.name.c_str()));
    return;
  }
  CellRecords records;
  {
    tlc::FileLineSource source;
    if (!utilib::OpenCellTlc(source, main_, cell.name, utilib::CellFileExtension::MainElseTlc)) {
      Stop(Format("%s.TLC File is Missing ... Can't Continue", cell.name.c_str()));
      return;
    }
    tlc::TlcStream stream(source);
    Collector collector(records);
    tlc::ReadTlcRecords(stream, collector);
  }
  // The passes run in layer-file order, then texts, then calls; each one walks the same records
  // again.
  for (const CifLayer& layer : layers_) ConvertTlcRecordsToCif(records, layer.layer, &layer);
  ConvertTlcRecordsToCif(records, -1, nullptr);
  ConvertTlcRecordsToCif(records, 0, nullptr);
  // A symbol that was stopped or aborted gets no closing command.
  if (!job_.abort) out_.SymbolEnd();
}

int Exporter::Run(ExportResult* result) {
  // Any unreadable number field stops the job before any file or lock is touched.
  if (s_.refused.Any()) {
    Stop(s_.refused.StopText());
    return 0;
  }
  template_ = s_.textTemplate;
  main_ = {s_.tlcDrive, s_.tlcFolder, s_.mainCell, s_.tlcExtension};
  // The shared lock is a member, so it is held until the Exporter is destroyed.
  if (!utilib::TakeRunFolder(job_, sourceLock_, main_.drive + main_.folder, os::LockMode::kShared)) return 0;
  utilib::SetItemText(job_, Format("Reading %s.TLC ...", s_.mainCell.c_str()), kExpOperation);
  tlc::TlcHeader header;
  const int read = utilib::ReadCellTlcHeader(main_, s_.mainCell, utilib::CellFileExtension::MainElseTlc, header);
  // ReadCellTlcHeader gives a negative value for a file that is not TLC and 0 for a missing one.
  if (read < 0) {
    Stop(utilib::NotTlcText(main_, s_.mainCell, utilib::CellFileExtension::MainElseTlc));
    return 0;
  }
  if (read == 0) {
    Stop("Main TLC File is Missing ... Can't Continue");
    return 0;
  }
  if (!utilib::OpenConversionReport(job_, s_.reportFile, "TLC to CIF Conversion Report")) {
    Stop("Unable to Open Report File ... Can't Continue");
    return 0;
  }
  utilib::ReportPrintf(job_, "Main TLC File Name: %s\n", s_.mainFile.c_str());
  utilib::ReportPrintf(job_, "Layer File Name: %s\n", s_.layerFile.c_str());
  utilib::ReportPrintf(job_, "CIF File Name: %s\n", s_.cifFile.c_str());
  // The scale is checked only after the report is open, so even a failed run's report names its
  // files.
  if (!(header.scale > 0)) {
    Stop("TLC Scale is Missing ... Can't Continue");
    return 0;
  }
  if (!ComputeScales(header)) return 0;

  if (!BuildCellList()) return 0;
  utilib::SetItemText(job_, "Sorting Cells ...", kExpOperation);
  utilib::RankSortCells(cells_);

  utilib::SetItemText(job_, "Reading Layer File ...", kExpOperation);
  if (ReadCifLayerFile(s_.layerFile, layers_) == 0) {
    Stop("Layer File is Incorrect or Missing ... Can't Continue");
    return 0;
  }
  utilib::ReportPrintf(job_, "Layer List:\nNo.  Name\n---------\n");
  for (const CifLayer& l : layers_) utilib::ReportPrintf(job_, " %-4d%s\n", l.layer, l.name.c_str());

  if (!file_.Open(s_.cifFile)) {
    Stop("Unable to Create CIF File");
    return 0;
  }
  tlc::TlcHeader stamp;
  tlc::StampNow(stamp);
  out_.FileComment(s_.mainFile, stamp.date, stamp.time);
  for (const CifLayer& l : layers_) out_.LayerComment(l.layer, l.name);
  out_.BlankLine();
  // Symbol numbers are positions in the sorted list, from 1 up to Count(). WriteCall and the top
  // call use the same numbers.
  for (int i = 1; i <= cells_.Count(); ++i) {
    std::string name = cells_[i].name;
    // An unmatched parenthesis would run the comment on into the rest of the file.
    if (name.find_first_of("()") != std::string::npos) {
      Note(Format("Parentheses of %s Left out of its Symbol Name Comment", name.c_str()));
      std::erase_if(name, [](char c) { return c == '(' || c == ')'; });
    }
    out_.SymbolNameComment(i, name);
  }
  out_.BlankLine();
  utilib::ReportPrintf(job_, "\nSymbol                 Boxes     Poly      Wires     Text     Calls\n%s\n",
                       std::string(67, '-').c_str());

  // ConvertListedCells calls the lambda for each listed cell, and the lambda's false return on
  // abort ends the loop. The report line shows the counts of the symbol just written.
  const int symbols = utilib::ConvertListedCells(job_, cells_, kExpOperation, 500, [&](int i) {
    WriteCifSymbol(i);
    const long* c = current_.values;
    utilib::ReportPrintf(job_, "%-23s %-10ld%-10ld%-10ld%-10ld%-10ld\n", cells_[i].name.c_str(), c[kBoxes],
                         c[kPolygons], c[kWires], c[kTexts], c[kCalls]);
    return !job_.abort;
  });
  // The top call names the main cell, wherever a cell of the same rank left it in the list.
  if (!job_.abort) out_.End(cells_.FindListedCell(s_.mainCell, true));
  // The flush and commit run even after an abort, so the part already written is kept, though Run
  // then returns 0.
  if (!Flush(true) || !file_.Commit()) {
    Stop("Unable to Write CIF File ... Can't Continue");
    return 0;
  }
  // result may be null when the caller wants only the status.
  if (result) {
    result->bytes = bytes_;
    result->symbols = symbols;
  }
  return job_.abort ? 0 : 1;
}

}  // namespace

std::string ExportCompletedText(const ExportResult& result) {
  return Format("Completed ... %lld Bytes in CIF File", static_cast<long long>(result.bytes));
}

int ExportCif(utilib::Job& job, ExportSettings& settings, ExportResult* result) {
  // The flag is cleared first so that an abort from an earlier job on the same Job does not end
  // this one at its first record.
  job.abort = false;
  Exporter exporter(job, settings);
  return exporter.Run(result);
}

}  // namespace cif
