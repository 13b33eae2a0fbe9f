/*
 * Converts a main TLC file and the cells it references into one GDSII library. Run checks the
 * settings and loads any layer map and name list. It reads the main header to fix the scales and
 * the ratio that turns TLC units into GDS units, then lists and rank-sorts the cells and gives
 * each one a structure name. It then opens the GDS file and writes one structure per listed cell;
 * StructureBody produces each structure's elements from the cell's TLC records, using the
 * Exporter's writer, scale and counters. out_ is set only during that phase, and writing_ tells
 * StructureBody which cell is current.
 */
#include "convert/gds/exporter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/gds/layer_map.h"
#include "convert/gds/record_writer.h"
#include "editor/tlc/readers.h"
#include "editor/tlc/stream.h"
#include "platform/os/process.h"
#include "platform/os/textfile.h"
#include "utilib/cell_list.h"
#include "utilib/geometry_checks.h"
#include "utilib/importer_tlc.h"
#include "utilib/name_list.h"

namespace gds {

namespace {

using utilib::Format;

// Element tallies of one structure; the same shape also keeps the largest of each seen so far.
struct Counts {
  long boundaries = 0, paths = 0, texts = 0, instances = 0;
};

class Exporter {
 public:
  // Holds references only: the job and the settings must outlive the Exporter, and Run writes back
  // into the settings.
  Exporter(utilib::Job& job, ExportSettings& s) : job_(job), s_(s) {}
  int Run(ExportResult* result);

 private:
  friend class StructureBody;

  void Stop(const std::string& text) { utilib::StopJob(job_, text); }
  // Messages go to the five rotating lines that start at kExpMessages.
  void Report(const std::string& text) {
    utilib::ReportOnNextLine(job_, text, 5, kExpMessages);
  }
  bool OpenTlc(tlc::FileLineSource& source, const std::string& cell) const {
    // Only a result of 1 counts as opened.
    return utilib::OpenCellTlc(source, main_, cell, utilib::CellFileExtension::Main) == 1;
  }
  // Converts a TLC coordinate to GDS database units, truncating toward zero and clamping to the
  // 32-bit range. Example: with ratio 10, 5 becomes 50 on the whole-number path; with ratio 0.5, 3
  // becomes trunc(1.5) = 1.
  std::int32_t Out(long double value) const {
    if (integralRatio_ != 0) {
      // Whole ratios need no rounding: the product is exact in 64 bits.
      const long double whole = std::trunc(value);
      // Only whole values below 2^31 in magnitude take the integer path. The ratio is also below
      // 2^31, so their 64-bit product cannot overflow.
      if (whole == value && std::fabs(value) < 2147483648.0L) {
        const std::int64_t v = static_cast<std::int64_t>(value) * integralRatio_;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
      }
    }
    const long double v = std::trunc(value * ratio_);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
  }
  // Shown once the scales are known, and again after the cell list is built.
  std::string ScalesLine() const {
    return Format("Scales: TLC=%gunits/%s  GDS=%gunits/%s   Rescale Ratio: %g   Lambda: %g%s",
                  scale_, unit_.c_str(), static_cast<double>(s_.gdsUnits), unit_.c_str(),
                  static_cast<double>(ratio_), s_.lambda, unit_.c_str());
  }
  bool ComputeScales(const tlc::TlcHeader& header);
  bool BuildCellList();
  bool NameStructures();
  bool WriteGdsStructure(const utilib::CellListEntry& cell);
  void ShowCount(int index, long value, long* maximum);
  void WriteOrientation(int code);

  utilib::Job& job_;
  ExportSettings& s_;
  // Points at Run's local writer only while structures are written; it is null outside that phase.
  GdsWriter* out_ = nullptr;
  utilib::MainFileName main_;
  // The TLC files are read while no other program writes them.
  os::FolderLock sourceLock_;
  utilib::CellList cells_;
  int writing_ = 0;  // the listed cell whose structure is being written
  double scale_ = 1;  // S
  double mainScale_ = 0;
  std::string mainUnit_;  // as the main header gives it
  std::string unit_ = "um";
  long double ratio_ = 1;  // R
  std::int64_t integralRatio_ = 1;  // R when it is a whole number up to 2^31, else 0
  utilib::GeometrySettings geometry_;
  Counts current_;
  Counts maxima_;
  LayerMap map_;           // empty: layers go out by their numbers
  LeftOutTally unmapped_;  // elements of TLC layers the map does not name
  utilib::NameList names_;  // empty: cells go out under their own names
  // Indexed by cell number, which starts at 1; entry 0 stays empty.
  std::vector<std::string> structureNames_;  // of each listed cell, by its number
  // Text sizes that no text row holds, told once each.
  std::set<std::int32_t> sizesTold_;
};

// Turns the records of one TLC file into the elements of its structure.
class StructureBody : public tlc::RecordConsumer {
 public:
  explicit StructureBody(Exporter& e) : e_(e) {}

  void CellRef(const tlc::TlcCellRef& ref) override;
  void Box(const tlc::TlcBox& box) override;
  void Path(const tlc::TlcPath& path) override;
  void Text(const tlc::TlcText& text) override;
  // Any read error stops the whole job, not just this cell.
  void ReadError(tlc::Keyword, std::string_view message) override {
    e_.Stop(std::string(message) + " ... Can't Continue");
  }
  // records_ is mutable so that this const check can count calls. Esc is polled on every 256th
  // record, and the job's abort flag ends the reading.
  bool Stopped() const override {
    // Esc is polled now and then: a poll is cheap, but not free on every record.
    if ((++records_ & 255) == 0) utilib::PollEscape(e_.job_);
    return e_.job_.abort;
  }

 private:
  // Layer 64 goes out as the layer chosen in the set-up; every other layer keeps its number.
  int GdsLayer(int layer) const { return layer == 64 ? e_.s_.layer64To : layer; }
  // The pair a TLC layer goes out as; false, the element left out and counted, when a map does not
  // name the layer.
  bool Pair(int layer, int* gdsLayer, int* dataType) {
    // Without a map, every layer passes and all elements share the set-up's data type.
    if (e_.map_.Empty()) {
      *gdsLayer = GdsLayer(layer);
      *dataType = e_.s_.dataType;
      return true;
    }
    const LayerMapEntry* pair = e_.map_.PairOf(layer);
    if (!pair) {
      // The layer is counted for the report's list of elements not converted.
      e_.unmapped_.Add(static_cast<unsigned>(layer));
      return false;
    }
    *gdsLayer = pair->gdsLayer;
    *dataType = pair->gdsDataType;
    return true;
  }
  // Valid only while Run has out_ set.
  GdsWriter& W() { return *e_.out_; }

  Exporter& e_;
  mutable unsigned records_ = 0;
  // Reused from element to element, so its storage is not allocated afresh each time.
  std::vector<GdsPoint> points_;
  utilib::Shape shape_;  // kept from path to path, so its vertices are not allocated afresh
};

void Exporter::WriteOrientation(int code) {
  // Only bit 4 of the orientation code sets the STRANS flag. Bits 0 and 1 pick the angle, which
  // the callers write separately.
  out_->WriteStrans((code & 4) ? 0x8000 : 0);
}

void Exporter::ShowCount(int index, long value, long* maximum) {
  // Items kExpCounts + index show the current structure's counts: 0 boundaries, 1 paths, 2 texts,
  // 3 instances. The maximum item is refreshed only when a count passes it.
  utilib::SetItemNumber(job_, value, kExpCounts + index);
  if (value > *maximum) {
    *maximum = value;
    utilib::SetItemNumber(job_, value, kExpMaxima + index);
  }
}

void StructureBody::CellRef(const tlc::TlcCellRef& ref) {
  Exporter& e = e_;
  // A reference names the structure of the first listed cell of its name without regard to case.
  const int listed = e.cells_.FindListedCell(ref.name);
  // One that breaks the rank rule (told while listing) would make a loop of the library.
  if (listed && !utilib::ListedPlacementAllowed(e.cells_[e.writing_], e.cells_[listed])) return;
  e.ShowCount(3, ++e.current_.instances, &e.maxima_.instances);
  // A reference to a listed cell uses that cell's structure name, which is the name list's when
  // the list gave one. An unlisted name goes out as written, lower-cased when the set-up says so.
  std::string name = listed ? e.structureNames_[static_cast<std::size_t>(listed)] : ref.name;
  if (!listed && e.s_.lowercase)
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const long double kAngles[4] = {0.0L, 90.0L, 180.0L, 270.0L};
  W().WriteSref();
  W().WriteSname(name);
  e.WriteOrientation(ref.orientation);
  W().WriteMag(1.0L);
  // The low two bits of the orientation pick 0, 90, 180 or 270 degrees; MAG is always 1.
  W().WriteAngle(kAngles[ref.orientation & 3]);
  const GdsPoint p{e.Out(ref.x), e.Out(ref.y)};
  W().WriteXy(&p, 1);
  W().WriteEndEl();
}

void StructureBody::Box(const tlc::TlcBox& box) {
  Exporter& e = e_;
  // Order matters here: filtered layers, unmapped layers and crushed boxes are left out before the
  // count is raised, so the counts cover only written elements.
  if (!e.s_.layers.IsLayerSelected(box.layer)) return;
  int gdsLayer = 0, dataType = 0;
  if (!Pair(box.layer, &gdsLayer, &dataType)) return;
  if (!utilib::CheckCrushedBox(e.job_, e.geometry_, box.layer, box.left, box.bottom, box.right,
                               box.top))
    return;
  e.ShowCount(0, ++e.current_.boundaries, &e.maxima_.boundaries);
  const std::int32_t x1 = e.Out(box.left), y1 = e.Out(box.bottom);
  const std::int32_t x2 = e.Out(box.right), y2 = e.Out(box.top);
  // Five points: the four corners and then the first again, since a BOUNDARY repeats its start to
  // close.
  const GdsPoint corners[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  W().WriteBoundaryElement(gdsLayer, dataType, corners, 5);
}

void StructureBody::Path(const tlc::TlcPath& path) {
  Exporter& e = e_;
  if (!e.s_.layers.IsLayerSelected(path.layer)) return;
  int gdsLayer = 0, dataType = 0;
  if (!Pair(path.layer, &gdsLayer, &dataType)) return;
  utilib::Shape& shape = shape_;
  shape.layer = path.layer;
  shape.width = path.width;
  // toPath starts false for every path, and only the checks below can set it. When they do, the
  // shape goes out as a path of the default width.
  shape.toPath = false;
  shape.v.resize(path.x.size());
  for (std::size_t i = 0; i < path.x.size(); ++i) shape.v[i] = {path.x[i], path.y[i]};
  // Duplicate removal may shorten v. A shape the check rejects is dropped here without a count.
  utilib::RemoveDuplicateVertices(e.job_, e.geometry_, shape);
  if (!utilib::CheckPolyShape(e.job_, e.geometry_, shape)) return;

  points_.resize(shape.v.size());
  for (std::size_t i = 0; i < shape.v.size(); ++i)
    points_[i] = {e.Out(shape.v[i].x), e.Out(shape.v[i].y)};
  // A width of 0 means a polygon, which is written as a BOUNDARY.
  if (shape.width == 0 && !shape.toPath) {
    // A BOUNDARY of fewer than four points is no closed figure: readers drop it. An open triangle
    // is closed; a line has no area to keep.
    if (points_.size() == 3 &&
        (points_[0].x != points_[2].x || points_[0].y != points_[2].y)) {
      points_.push_back(points_.front());
    } else if (points_.size() < 4) {
      e.Report(utilib::AtPosition(e.geometry_, "Poly Line Segment not Converted", shape.v[0].x,
                                  shape.v[0].y, shape.layer));
      return;
    }
    e.ShowCount(0, ++e.current_.boundaries, &e.maxima_.boundaries);
    W().WriteBoundaryElement(gdsLayer, dataType, points_.data(), points_.size());
    return;
  }
  e.ShowCount(1, ++e.current_.paths, &e.maxima_.paths);
  // A converted polygon takes the default path width, held in physical units and multiplied by
  // scale_ into TLC units; otherwise the TLC width is used. Example: 0.5 um at scale 100 gives 50
  // TLC units, and with ratio 10 a width of 500.
  const long double width = shape.toPath
                                ? static_cast<long double>(e.s_.defaultPathWidth) * e.scale_
                                : static_cast<long double>(shape.width);
  const std::int32_t w = e.Out(width);
  // A negative TLC width chooses path type 2, otherwise type 0 is used. The width itself goes out
  // as its magnitude, with INT32_MIN taken as INT32_MAX.
  W().WritePathElement(gdsLayer, dataType, shape.width < 0 ? 2 : 0,
                       w < 0 ? (w == INT32_MIN ? INT32_MAX : -w) : w, points_.data(), points_.size());
}

void StructureBody::Text(const tlc::TlcText& text) {
  Exporter& e = e_;
  // With text conversion off, every text is skipped before any count is raised.
  if (!e.s_.convertText || !e.s_.layers.IsLayerSelected(text.layer)) return;
  int gdsLayer = 0, dataType = 0;
  if (!Pair(text.layer, &gdsLayer, &dataType)) return;
  e.ShowCount(2, ++e.current_.texts, &e.maxima_.texts);
  // The row is the last one whose size, in TLC units less 1, the text reaches; if none is reached,
  // row 0 is used. Example: scale 100 and sizes 1, 2, 4, 8 give limits 99, 199, 399 and 799, so a
  // text of size 250 takes the second row (r = 1).
  int r = 0;
  for (int i = 0; i < 4; ++i)
    if (e.s_.rows[i].size * e.scale_ - 1 <= text.size) r = i;
  const ExportTextRow& row = e.s_.rows[r];
  // A GDSII text's size is its row's MAG: a text whose size its row does not have goes out at the
  // row's, and the report says so, once for each size. TLC sizes step by 15 units.
  if (utilib::RoundTextSize15(row.size * e.scale_) != utilib::RoundTextSize15(text.size) &&
      e.sizesTold_.insert(text.size).second)
    e.Report(Format("Texts of Size %g%s Sent as Text Row %d: Size %g%s, MAG %g", text.size / e.scale_,
                    e.unit_.c_str(), r + 1, row.size, e.unit_.c_str(), row.mag));
  static const long double kAngles[4] = {0.0L, 90.0L, 180.0L, 270.0L};
  W().WriteText();
  W().WriteLayer(gdsLayer);
  // With a map, TEXTTYPE is the mapped data type; without one, it is the row's text type.
  W().WriteTextType(e.map_.Empty() ? row.textType : dataType);
  // Justification and font share one value: font 2 with centre justification gives 4 + 32 = 36.
  W().WritePresentation(row.justification + 16 * row.font);
  // The row width is in physical units: it is multiplied by scale_ into TLC units, then converted
  // by Out into database units.
  W().WriteWidth(e.Out(static_cast<long double>(row.width) * e.scale_));
  e.WriteOrientation(text.orientation);
  W().WriteMag(row.mag);
  W().WriteAngle(kAngles[text.orientation & 3]);
  const GdsPoint p{e.Out(text.x), e.Out(text.y)};
  W().WriteXy(&p, 1);
  W().WriteString(text.text);
  W().WriteEndEl();
}

// Sets the TLC scale, the unit and the rescale ratio R = G / S × lambda, then fills the settings
// for the geometry checks. Example: G 1000, S 100 and lambda 1 give R = 10, a whole number, so Out
// takes its integer path. S 1000 with lambda 0.5 gives R = 0.5, a warning and integralRatio_ 0.
// The method always returns true.
bool Exporter::ComputeScales(const tlc::TlcHeader& header) {
  // A scale below 1 is taken as 1, which keeps the ratio finite.
  scale_ = header.scale < 1 ? 1 : header.scale;
  unit_ = header.unit;
  for (char& c : unit_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The unit is compared in lower case; anything other than um or mil is reported and treated as
  // um.
  if (unit_ != "um" && unit_ != "mil") {
    job_.ui->Box(kExportProgram, "Phys Units are not um or mil ... Defaulting to um",
                        tell::Buttons::Ok);
    unit_ = "um";
  }
  ratio_ = static_cast<long double>(s_.gdsUnits) / static_cast<long double>(scale_) *
           static_cast<long double>(s_.lambda);
  integralRatio_ = ratio_ == std::trunc(ratio_) && ratio_ >= 1 && ratio_ < 2147483648.0L
                       ? static_cast<std::int64_t>(ratio_)
                       : 0;
  if (ratio_ != std::trunc(ratio_) || ratio_ < 1)
    job_.ui->Box(kExportProgram, "Resolution may be Lost ... Rescale Ratio is not Integral",
                        tell::Buttons::Ok);
  geometry_.scale = scale_;
  geometry_.protocol = s_.protocol;
  geometry_.intersections = s_.intersections;
  // This also rewrites the settings' resolution to a whole number of TLC units.
  geometry_.resolution = ResolutionInDatabaseUnits(s_, scale_);
  geometry_.defaultPathWidth =
      static_cast<std::int32_t>(std::lround(s_.defaultPathWidth * scale_));
  geometry_.firstLine = kExpMessages;
  geometry_.lines = 5;
  geometry_.operationItem = kExpOperation;
  geometry_.progressItem = kExpPercent;
  return true;
}

bool Exporter::BuildCellList() {
  utilib::CellListReading how;
  how.extension = utilib::CellFileExtension::Main;
  how.mainScale = mainScale_;
  how.mainUnit = mainUnit_;
  how.firstLine = kExpMessages;
  how.rankBreaksLeftOut = true;
  // Each cell read shows its name on the operation line; the callback always lets reading go on.
  how.beforeCell = [this](const std::string& name) {
    utilib::SetItemText(job_, Format("Reading %s.TLC ...", name.c_str()), kExpOperation);
    return true;
  };
  return utilib::BuildCellList(job_, main_, s_.mainCell, cells_, how) == 1;
}

// Each listed cell's structure name: the name list's, else the cell's own (in lower case when the
// set-up says so). Two cells that would go out under one name stop the run: a library holds one
// structure of a name.
bool Exporter::NameStructures() {
  // Sized Count() + 1 so that cell numbers, which start at 1, index it directly. Run calls this
  // after rank sorting, so the numbers are the sorted ones.
  structureNames_.assign(static_cast<std::size_t>(cells_.Count()) + 1, std::string());
  std::unordered_map<std::string, int> taken;
  for (int n = 1; n <= cells_.Count(); ++n) {
    const std::string* listed = names_.Empty() ? nullptr : names_.StructureOf(cells_[n].name);
    std::string name = listed ? *listed : cells_[n].name;
    if (!listed && s_.lowercase)
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Duplicate names are checked only when a name list is loaded. taken maps each name to the
    // first cell that used it, and the stop message names that cell.
    if (!names_.Empty() && !taken.emplace(name, n).second) {
      Stop(Format("Cells %s and %s would both be Structure %s ... Can't Continue", cells_[taken[name]].name.c_str(),
                  cells_[n].name.c_str(), name.c_str()));
      return false;
    }
    structureNames_[static_cast<std::size_t>(n)] = std::move(name);
  }
  return true;
}

bool Exporter::WriteGdsStructure(const utilib::CellListEntry& cell) {
  // The counters restart for each structure, while the maxima carry across structures.
  current_ = {};
  utilib::ClearMessageLines(job_, 4, kExpMessages);
  const std::string& name = structureNames_[static_cast<std::size_t>(writing_)];
  utilib::SetItemText(job_, name, kExpStructure);
  const std::tm now = os::LocalTime();
  // BGNSTR and STRNAME are written before the rank and file checks, so the ENDSTR below closes the
  // structure even when the job stops.
  out_->WriteBgnStr(now, now);
  out_->WriteStrName(name);
  // A rank outside 1 to 15 stops the job.
  if (cell.rank < 1 || cell.rank > 15) {
    Stop(Format("%s Rank is Incorrect ... Can't Continue", cell.name.c_str()));
  } else {
    tlc::FileLineSource source;
    if (!OpenTlc(source, cell.name)) {
      Stop(Format("%s.TLC File is Missing ... Can't Continue", cell.name.c_str()));
    } else {
      tlc::TlcStream stream(source);
      StructureBody body(*this);
      // Records flow into StructureBody, which writes elements through out_ as they arrive.
      tlc::ReadTlcRecords(stream, body);
    }
  }
  out_->WriteEndStr();
  // One report row per structure, in the columns headed by Run.
  utilib::ReportPrintf(job_, "%-23s %-12ld%-12ld%-12ld%-12ld\n", name.c_str(), current_.boundaries,
                       current_.paths, current_.texts, current_.instances);
  // Returns false once the job is aborted, which ends the loop over the cells.
  return !job_.abort;
}

int Exporter::Run(ExportResult* result) {
  // Unreadable number fields stop the run, naming the first of them, before any file is touched.
  if (s_.refused.Any()) {
    Stop(s_.refused.StopText());
    return 0;
  }
  // A map or name list that cannot be read stops the run before anything is written.
  if (!s_.layerMapFile.empty()) {
    const std::string message = LoadLayerMap(map_, s_.layerMapFile);
    if (!message.empty()) {
      Stop(message);
      return 0;
    }
  }
  if (!s_.nameListFile.empty()) {
    const std::string message = names_.Load(s_.nameListFile);
    if (!message.empty()) {
      Stop(message);
      return 0;
    }
  }
  utilib::SetItemText(job_, Format("Reading %s.TLC ...", s_.mainCell.c_str()), kExpOperation);
  main_ = {s_.tlcDrive, s_.tlcFolder, s_.mainCell, s_.tlcExtension};
  // The source folder is held in shared mode for the run; if it cannot be taken, Run returns 0.
  if (!utilib::TakeRunFolder(job_, sourceLock_, main_.drive + main_.folder, os::LockMode::kShared)) return 0;
  tlc::TlcHeader header;
  const int read = utilib::ReadCellTlcHeader(main_, s_.mainCell, utilib::CellFileExtension::Main, header);
  // A negative result means the file is not TLC text; zero means it is missing.
  if (read < 0) {
    Stop(utilib::NotTlcText(main_, s_.mainCell, utilib::CellFileExtension::Main));
    return 0;
  }
  if (read == 0) {
    Stop("Main TLC file is Missing ... Can't Continue");
    return 0;
  }
  // Written with ! so that a NaN scale also stops the run.
  if (!(header.scale > 0)) {
    Stop("TLC Scale is Missing ... Can't Continue");
    return 0;
  }
  mainScale_ = header.scale;
  mainUnit_ = header.unit;
  // The scales must be known before the report is written, since the report prints the ratio.
  ComputeScales(header);
  utilib::ShowScalesLine(job_, ScalesLine());
  if (!utilib::OpenConversionReport(job_, s_.reportFile, "TLC to GDS Conversion Report")) {
    Stop("Unable to Open Report File ... Can't Continue");
    return 0;
  }
  utilib::ReportPrintf(job_, "GDS File Name: %s\n", s_.gdsFile.c_str());
  utilib::ReportPrintf(job_, "GDS Library Drawing Name: %s\n", s_.libraryName.c_str());
  utilib::ReportPrintf(job_, "GDS Scale: %g per %s\n", static_cast<double>(s_.gdsUnits),
                       unit_.c_str());
  utilib::ReportPrintf(job_, "MERO Scale: %g per %s\n", scale_, unit_.c_str());
  utilib::ReportPrintf(job_, "Rescale Ratio: %g\n", static_cast<double>(ratio_));
  utilib::ReportPrintf(job_, "Lambda: %g%s\n", s_.lambda, unit_.c_str());
  utilib::ReportPrintf(job_, "Filtered Layers: %s\n", s_.main[9].c_str());
  if (!map_.Empty()) utilib::ReportPrintf(job_, "Layer Map: %s\n", s_.layerMapFile.c_str());
  if (!s_.nameListFile.empty()) utilib::ReportPrintf(job_, "Name List: %s\n", s_.nameListFile.c_str());

  if (!BuildCellList()) return 0;
  utilib::SetItemText(job_, "Sorting Cells ...", kExpOperation);
  // Cells are sorted before naming because structureNames_ is indexed by the sorted numbers.
  utilib::RankSortCells(cells_, s_.ascending);
  if (!NameStructures()) return 0;

  utilib::ShowScalesLine(job_, ScalesLine());
  utilib::ReportPrintf(job_, "\nStructure             Boundaries  Paths       Text        Srefs\n%s\n",
                       std::string(63, '-').c_str());
  os::BinaryWriter file;
  if (!file.Open(s_.gdsFile)) {
    Stop("Unable to Open GDS File ... Can't Continue");
    return 0;
  }
  // Each chunk goes straight to the file; the writer learns of a failure through the false return.
  GdsWriter out([&file](const std::uint8_t* data, std::size_t size) {
    file.Write(data, size);
    return !file.Failed();
  });
  out.SetReal8Correction(s_.correction);
  out_ = &out;

  const long double g = static_cast<long double>(s_.gdsUnits);
  out.WriteHeaderRecord();
  const std::tm now = os::LocalTime();
  out.WriteBgnLib(now, now);
  out.WriteLibName(s_.libraryName);
  out.WriteGenerations(3);
  // UNITS gives the database unit in user units, 1/G, and in metres, 1/G times the size of the
  // unit. For example, G 1000 in um gives 0.001 and 1e-9; a mil is 2.54e-5 metres.
  out.WriteUnits(1.0L / g, 1.0L / g * (unit_ == "mil" ? 2.54e-5L : 1e-6L));

  // The callback records which cell is being written, and returns false when the structure or the
  // writer fails.
  const int structures = utilib::ConvertListedCells(
      job_, cells_, kExpOperation, 500, [&](int n) {
        writing_ = n;
        return WriteGdsStructure(cells_[n]) && !out.Failed();
      });
  // ENDLIB is written only when the job was not aborted; the flush and the file check follow
  // either way.
  if (!job_.abort) out.WriteEndLib();
  out.Flush();
  out_ = nullptr;
  // A writer failure or a failed commit abandons the file and stops the job.
  if (out.Failed() || !file.Commit()) {
    file.Abandon();
    Stop("Unable to Write GDS File ... Can't Continue");
    return 0;
  }
  // Elements left out for unmapped layers are listed per layer after the structure table, then
  // totalled.
  if (unmapped_.Total() > 0) {
    utilib::ReportPrintf(job_, "\n");
    for (const auto& [layer, count] : unmapped_.Counts())
      utilib::ReportPrintf(job_, "TLC Layer %u not in the Layer Map ... %d Elements not Converted\n", layer, count);
    utilib::ReportPrintf(job_, "\nElements not Converted (Told Above): %d\n", unmapped_.Total());
  }
  // The result is filled only after the file has been committed.
  if (result) {
    result->bytes = out.BytesWritten();
    result->structures = structures;
    result->leftOut = unmapped_.Total();
  }
  return job_.abort ? 0 : 1;
}

}  // namespace

std::string ExportCompletedText(const ExportResult& result) {
  // Any element left out by the layer map switches the text to the error wording, even though the
  // file was written.
  if (result.leftOut > 0)
    return Format("Some Error Occurred ... %d Elements not Converted ... %lld Bytes in GDS File", result.leftOut,
                  static_cast<long long>(result.bytes));
  return Format("Completed ... %lld Bytes in GDS File", static_cast<long long>(result.bytes));
}

int ExportGds(utilib::Job& job, ExportSettings& settings, ExportResult* result) {
  // The abort flag is cleared first, so an earlier job's abort does not end this one at once.
  job.abort = false;
  Exporter exporter(job, settings);
  return exporter.Run(result);
}

}  // namespace gds
