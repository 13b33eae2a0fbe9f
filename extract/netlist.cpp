/*
 * Drives one extraction run from the drawing's cell index to the .CIR SPICE file and the .NOD node
 * list. GoExtraction checks the refused number fields and takes the drawing read lock.
 * RunExtraction resets per-run state, opens the report and both outputs, and calls ExtractCircuit
 * on the top cell. ExtractCircuit recurses depth-first into placed cells, so each subcircuit's
 * .SUBCKT block is written before the circuit that places it, and it marks each written row so the
 * block appears once. For each cell it runs a fixed pipeline over the shared Extraction state:
 * collect device connectors, load and smash geometry, seed and trace nodes, assign pass-back
 * entries, run checks, then write devices, parasitic capacitors and the node list.
 */
#include "extract/netlist.h"

#include <set>
#include <unordered_set>

#include "editor/db/helpers.h"
#include "editor/db/hierarchy.h"
#include "editor/db/settings.h"
#include "editor/tlc/cell_files.h"
#include "editor/tlc/writer.h"
#include "extract/connectors.h"
#include "extract/devices.h"
#include "extract/diagnostics.h"
#include "extract/node_list.h"
#include "extract/trace.h"
#include "platform/os/textfile.h"

namespace ext {

namespace {

// Column past which WrapSpiceLine starts a SPICE continuation line.
constexpr int kWrapColumn = 64;

// Marks a row as being extracted for as long as its ExtractCircuit runs.
struct InProgress {
  std::set<int>& rows;
  int row;
  // The destructor erases the row on every return from ExtractCircuit after the guard is made,
  // including the -1 returns of a stopped run, so no row stays marked.
  InProgress(std::set<int>& rows, int row) : rows(rows), row(row) { rows.insert(row); }
  ~InProgress() { rows.erase(row); }
};

// Called when a cell's pipeline starts and again after its node list is written, so the counts
// shown always belong to one cell.
void ZeroCellCounts(Extraction& x) { x.counts = {}; }

// The .SUBCKT line: one port per connector number, in ascending order, as every placement of the
// cell writes them; a port whose connectors found no node gets a name of its own.
void WriteSubcircuitLine(Extraction& x, const std::string& name, InstanceTexts& texts) {
  std::string head = "\n.SUBCKT " + name;
  x.cir.Write(head);
  int column = static_cast<int>(head.size());
  const auto& table = x.connectors;
  // The connector table is walked in runs of equal connector number, and the first non-zero node
  // of a run names the port, so connectors sharing a number give one port; this relies on equal
  // numbers standing next to each other.
  for (std::size_t i = 0; i < table.size();) {
    std::size_t j = i;
    NodeNumber node = 0;
    for (; j < table.size() && table[j].number == table[i].number; ++j)
      if (node == 0) node = table[j].node;
    std::string port = x.NodeName(node);
    if (node == 0) {
      x.Error(utilib::Format("Device Definition Node Name %d is Unknown", table[i].number));
      // Example: connector number 3 with no node writes the port ?3 after reporting the error.
      port.assign(1, '?');
      port += std::to_string(table[i].number);
    }
    column = WrapSpiceLine(x, column, static_cast<int>(port.size()));
    x.cir.Write(" " + port);
    i = j;
  }
  // Parameter-layer texts of the cell itself (instance 0) follow the ports on the same line after
  // parameter resolution; a blank is put in front unless the text already starts with a blank or a
  // line end.
  std::string own = texts.Collect(x, x.sw.parameterLayer, 0, true, false);
  own = ResolveParameters(x, own);
  if (!own.empty() && own[0] != ' ' && own[0] != '\n') own.insert(own.begin(), ' ');
  x.cir.Write(own + "\n");
}

bool OpenOutput(Extraction& x, os::TextWriter& w, const std::string& path) {
  // On failure the message goes to the report and a box, and the caller returns 2.
  if (w.Open(path)) return true;
  utilib::RouteMessage(x.job, "Unable to Open " + utilib::FailedWriteText(path) + " ... Can't Continue",
                       utilib::MessageKind::ReportAndBox, 0);
  return false;
}

}  // namespace

// Returns the column after a word of the given length; past kWrapColumn it writes the '+ '
// continuation first and returns 2 * length. Example: column 60 and length 6 gives 66 > 64, so a
// continuation is written and 12 is returned; column 50 and length 6 returns 56.
int WrapSpiceLine(Extraction& x, int column, int length) {
  if (column + length <= kWrapColumn) return column + length;
  x.cir.Write("\n+ ");
  return 2 * length;
}

void CopyIncludeFile(Extraction& x, std::string_view name) {
  std::string bytes;
  // An empty name or an unreadable file adds nothing to the circuit file.
  if (name.empty() || !os::ReadWholeFile(name, bytes)) return;
  std::string text;
  text.reserve(bytes.size());
  // Carriage returns are dropped so every card ends in a bare line feed.
  for (char c : bytes)
    if (c != '\r') text += c;
  // A last card without its line end would run into the closing comment.
  if (!text.empty() && text.back() != '\n') text += '\n';
  const std::string n(name);
  x.cir.Write("\n* START OF " + n + "\n");
  x.cir.Write(text);
  x.cir.Write("* END OF " + n + "\n");
}

// Stores an area for every shape: the outline area for Box or Area shapes on conductor layers, and
// 0 for all others, so no earlier value carries over into WriteParasiticCaps.
void MeasureShapeAreas(Extraction& x) {
  const ShapeModel& m = x.model;
  for (int id = 0; id < m.Count(); ++id) {
    double area = 0;
    if (x.roles.conductor[m.layer[id]] && (m.kind[id] == ShapeKind::Box || m.kind[id] == ShapeKind::Area))
      area = OutlineArea(m.outline[id]);
    if (m.IsBox(id)) x.t.SetShapeArea(area, m.Record(id));
    else x.t.SetTracePathArea(area, m.Record(id));
  }
}

// Adds area times the capacitance of the shape's conductor row over the conductor shapes of the
// named node, then sets each counted shape's stored area to 0. A shape is therefore counted once,
// and a second call for the same name returns 0. A layer with no conductor row adds nothing but is
// still zeroed.
double SumNodeCapacitance(Extraction& x, const std::string& name) {
  const ShapeModel& m = x.model;
  double total = 0;
  for (int id = 0; id < m.Count(); ++id) {
    const int layer = m.layer[id];
    if (!x.roles.conductor[layer] || m.kind[id] == ShapeKind::Text) continue;
    const double area = m.IsBox(id) ? x.t.GetShapeArea(m.Record(id)) : x.t.GetTracePathArea(m.Record(id));
    // Shapes already counted have area 0 and are passed over here.
    if (area == 0 || x.NodeName(x.Node(id)) != name) continue;
    const int row = x.roles.ConductorRowOf(layer);
    total += area * (row >= 0 ? x.sw.trace.capacitance[row] : 0.0);
    if (m.IsBox(id)) x.t.SetShapeArea(0, m.Record(id));
    else x.t.SetTracePathArea(0, m.Record(id));
  }
  return total;
}

void WriteParasiticCaps(Extraction& x) {
  x.cir.Write("\n* PARASITIC CAPS\n");
  // Only nodes named by some pass-back entry get a capacitor.
  std::unordered_set<std::string> connected;
  for (const PassBackEntry& e : x.passBack) connected.insert(x.NodeName(e.node));
  const ShapeModel& m = x.model;
  std::unordered_set<std::string> done;
  // Every node with conductor area, in the order its first shape stands: a node without a connector
  // or without capacitance is passed over, and the ones after it still get theirs.
  for (int id = 0; id < m.Count() && !x.Stopped(); ++id) {
    if (!x.roles.conductor[m.layer[id]] || m.kind[id] == ShapeKind::Text) continue;
    const double area = m.IsBox(id) ? x.t.GetShapeArea(m.Record(id)) : x.t.GetTracePathArea(m.Record(id));
    if (area == 0) continue;
    const std::string name = x.NodeName(x.Node(id));
    // The done set keeps each name to one summation and one line.
    if (!done.insert(name).second || !connected.count(name)) continue;
    // Area grows with the square of the scale, so the sum is divided by the scale twice.
    const double total = SumNodeCapacitance(x, name) / x.drawing.scale / x.drawing.scale;
    // Ground names and zero totals write no capacitor, but their shapes were still zeroed by the
    // sum.
    if (name == "0" || name == "00" || name == "000" || total == 0) continue;
    // Example: node OUT with a total of 2.5 is written as C_OUT OUT 0 2.5pF.
    x.cir.Printf("C_%s %s 0 %gpF\n", name.c_str(), name.c_str(), total);
  }
}

// Returns -1 when the run is stopped. Returns 0 when the row is out of range, already written, a
// symbol cell, placed inside itself, or has no instances. Returns n after writing the cell. n is
// the instance count already loaded into x.t for this row. main selects the MAIN CIRCUIT heading,
// with no .SUBCKT or .ENDS line and no written mark.
int ExtractCircuit(Extraction& x, int n, int row, bool main) {
  if (x.Stopped()) return -1;
  db::CellIndex& index = x.drawing.index;
  if (row < 1 || row > index.count) return 0;
  if (index.rows[row].flags & (kWrittenBit | kSymbolCellBit)) return 0;
  // A damaged index that places a cell inside itself must not recurse forever.
  if (x.inProgress.count(row)) {
    x.Error(utilib::Format("Cell %s is Placed inside Itself", index.rows[row].name.c_str()));
    return 0;
  }
  InProgress guard(x.inProgress, row);
  const std::string name = index.rows[row].name;

  bool rankTold = false;
  // Placed cells are extracted first, so their .SUBCKT blocks come before this circuit in the
  // file.
  for (int i = 1; i <= n; ++i) {
    const PlacedInstance inst = x.t.FetchInstance(x.drawing, i);
    if (inst.row == 0 || index.rows[inst.row].refCount == 0) continue;
    // A cell placing itself or one of its own rank is not followed into.
    if (!db::RankAllowsPlacement(index.rows[row].Rank(), inst.rank)) {
      // The rank error is reported once per cell, however many instances break the rule.
      if (!rankTold)
        x.Error(utilib::Format("%s ... %s Placed in %s", db::kRankErrorText, inst.name.c_str(), name.c_str()));
      rankTold = true;
      continue;
    }
    if (index.rows[inst.row].flags & (kWrittenBit | kSymbolCellBit)) continue;  // nothing more to write
    // x.t holds one instance list at a time, so the child's list is loaded for the recursion and
    // this row's list is reloaded before the next FetchInstance.
    x.t.LoadInstances(x.drawing, inst.row);
    const int r = ExtractCircuit(x, x.t.instanceCount(), inst.row, false);
    x.t.LoadInstances(x.drawing, row);
    if (r == -1 || x.Stopped()) return -1;
  }

  x.job.ui->SetDisplayTitle(utilib::Format("Analyzing %s ...", name.c_str()));
  // A cell with no instances writes nothing, not even a .SUBCKT line.
  if (n == 0) return 0;
  utilib::ReportPrintf(x.job, main ? "\n[MAIN CIRCUIT] %s\n" : "\n[SUBCKT] %s\n",
                       main ? x.sw.cellName.c_str() : name.c_str());

  // Per-cell state is reset here, after the recursion, because each child run leaves its own
  // pass-back table, counts and virtual numbering behind.
  FreePassBackTable(x);
  ZeroCellCounts(x);
  x.lastVirtual = 0;
  utilib::ClearMessageLines(x.job, kMessageLines - 1, kFirstMessageItem);

  x.ShowOperationLine("Searching for Devices ...", true);
  x.counts.instances = n;
  ShowNodeCounts(x);
  for (int k = 1; k <= n && !x.Stopped(); ++k) CollectInstanceConnectors(x, k, x.t.FetchInstance(x.drawing, k));
  if (x.Stopped()) return -1;

  if (x.sw.floats) x.ShowOperationLine("Checking for Floating Devices ...", true);
  for (int k = 1; k <= n && !x.Stopped(); ++k) CheckFloatingInstance(x, k);
  if (x.Stopped()) return -1;

  x.ShowOperationLine("Searching for Named Nodes ...", true);
  // A nonzero return from loading the cell's own geometry is reported as its missing .BP6 file.
  if (x.t.LoadCellGeometry(x.drawing, row) != 0 && !x.Stopped())
    x.Error(utilib::Format("%s.BP6 is Missing", name.c_str()));
  if (x.t.truncated) x.Error(utilib::Format("Object Limit Exceeded in %s", name.c_str()));
  if (x.Stopped()) return -1;

  // Counts are taken before smashing, so the message tells only the boxes and polygons that
  // smashing added.
  const int boxesBefore = x.t.boxCount, pathsBefore = x.t.pathCount;
  for (int k = 1; k <= n && !x.Stopped(); ++k) {
    const PlacedInstance inst = x.t.FetchInstance(x.drawing, k);
    if (inst.symbol) ++x.counts.symbolInstances;
    // Only unconnected, non-symbol instances of smash cells have their geometry loaded in place at
    // their position and orientation.
    if (inst.symbol || !inst.unconnected || !IsSmashCell(x, inst.row)) continue;
    x.t.LoadPlacedGeometry(x.drawing, inst.row, inst.x, inst.y, inst.orientation);
    ++x.counts.smashed;
  }
  if (x.Stopped()) return -1;
  if (x.t.truncated) x.Error(utilib::Format("Object Limit Exceeded in %s", name.c_str()));
  if (x.t.boxCount > boxesBefore || x.t.pathCount > pathsBefore)
    x.Message(utilib::Format("Cells Smashed to %d Boxes and %d Polygons", x.t.boxCount - boxesBefore,
                             x.t.pathCount - pathsBefore));
  PrepareTracing(x);

  SeedNamedNodes(x);
  x.ShowOperationLine("Searching for Symbol Nodes ...", true);
  SeedSymbolNodes(x);
  ShowNodeCounts(x);
  if (x.Stopped()) return -1;

  // The tracing steps run in this order, each shown on the operation line and each followed by a
  // stop check: connectors, named then virtual line nodes, then named then virtual area nodes.
  const std::pair<const char*, void (*)(Extraction&)> tracing[] = {
      {"Searching for Connectors ...", CollectConnectors},
      {"Connecting Named Line Nodes ...", [](Extraction& e) { ConnectLineNodes(e, 0); }},
      {"Connecting Virtual Line Nodes ...", SeedVirtualLineNodes},
      {"Connecting Named Nodes ...", [](Extraction& e) { ConnectAreaNodes(e, 0); }},
      {"Connecting Virtual Nodes ...", SeedVirtualAreaNodes},
  };
  for (const auto& [line, step] : tracing) {
    x.ShowOperationLine(line, true);
    step(x);
    if (x.Stopped()) return -1;
  }

  CheckMissingNodes(x);
  AssignConnectorNodes(x);
  if (x.Stopped()) return -1;

  x.ShowOperationLine("Assigning Nodes to Connectors ...", true);
  AssignPassBackNodes(x);
  SortPassBack(x);
  AssignSymbolPassBack(x, n);
  MergeSameConnectorNodes(x);
  ResolveVirtualPassBack(x);
  if (x.Stopped()) return -1;

  x.ShowOperationLine("Reconnecting Named Nodes ...", true);
  // Area nodes are traced again from named nodes once the pass-back entries have their merged and
  // resolved nodes.
  ConnectAreaNodes(x, 0);
  CountPassBackKinds(x);
  ShowNodeCounts(x);
  if (x.Stopped()) return -1;

  // These checks only report, and each runs only when its switch is on.
  if (x.sw.opens) {
    x.ShowOperationLine("Checking for Open Connectors ...", false);
    CheckOpenConnectors(x);
  }
  if (x.sw.shorts) {
    x.ShowOperationLine("Checking for Shorted Connectors ...", false);
    CheckShortedConnectors(x);
  }
  if (x.sw.virtuals) {
    x.ShowOperationLine("Checking for Virtual Nodes ...", false);
    ReportVirtualNodes(x);
  }
  if (x.Stopped()) return -1;

  x.ShowOperationLine("Writing Device Statements ...", true);
  InstanceTexts texts;
  texts.Build(x);
  if (main) {
    x.nod.Printf("\n[%s]", x.sw.cellName.c_str());
    x.cir.Printf("\n*MAIN CIRCUIT %s\n", x.sw.cellName.c_str());
  } else {
    // The mark is set before the block is written, so any later placement of this cell elsewhere
    // in the hierarchy skips it.
    index.rows[row].flags |= kWrittenBit;
    x.nod.Printf("\n[%s]", name.c_str());
    WriteSubcircuitLine(x, name, texts);
  }
  for (int k = 1; k <= n && !x.Stopped(); ++k) WriteDeviceStatement(x, texts, k);
  if (x.Stopped()) return -1;

  if (x.sw.capacitance) {
    x.ShowOperationLine("Writing Parasitic Capacitors ...", true);
    MeasureShapeAreas(x);
    WriteParasiticCaps(x);
    if (x.Stopped()) return -1;
  }
  if (x.sw.counts) WriteCountLine(x);
  if (!main) x.cir.Write(".ENDS\n");

  // The tables are dumped only when the diagnostic file opened.
  if (x.diag && x.diag->IsOpen()) {
    x.diag->Printf("\n%s Entries=%d", name.c_str(), static_cast<int>(x.passBack.size()));
    DumpPassBackTable(x);
    x.diag->Printf("\n%s", name.c_str());
    DumpNodeTables(x);
    x.diag->Printf("\n%s", name.c_str());
    DumpConnectorTable(x);
  }

  x.ShowOperationLine("Sorting Node List ...", true);
  // WriteNodeList groups entries by name, so the pass-back table must be sorted first.
  SortNodeList(x);
  x.ShowOperationLine("Writing Node List ...", true);
  WriteNodeList(x, texts);
  if (x.Stopped()) return -1;
  ZeroCellCounts(x);
  return n;
}

// Returns 1 for a completed run and 2 when the report or an output file cannot be opened. Returns
// 0 for an abort, a fatal memory or damaged-file error, or a top cell the index lacks.
int RunExtraction(Extraction& x) {
  utilib::Job& job = x.job;
  x.errors = 0;
  x.t.memoryError = false;
  x.t.damagedFile.clear();
  job.abort = false;
  FreePassBackTable(x);
  (void)job.ui->IsEscapePressed();  // a press from before Go does not stop it
  x.inProgress.clear();

  db::CellIndex& index = x.drawing.index;
  // Run bits of every row, row 0 included, are cleared so marks from an earlier run do not make
  // cells look written.
  for (int row = 0; row <= index.count; ++row) index.rows[row].flags &= ~kRunBits;

  tlc::TlcHeader now;
  tlc::StampNow(now);
  // One time stamp is kept in x and used by the report and by both file headings.
  x.date = now.date;
  x.time = now.time;
  const char* date = x.date.c_str();
  const char* time = x.time.c_str();

  // Under the name the set-up shows (MEROCKT.RPT), as every utility writes its report.
  const std::string report = x.sw.reportName;
  if (!utilib::OpenReport(job, report)) {
    utilib::RouteMessage(job, "Unable to Open " + utilib::FailedWriteText(report) + " ... Can't Continue",
                         utilib::MessageKind::ReportAndBox, 0);
    return 2;
  }

  FindSymbolCells(x);
  if (job.abort) return 0;
  if (x.t.memoryError) {
    x.Box("Fatal Memory Error ... Can't Continue");
    return 0;
  }
  if (!x.t.damagedFile.empty()) {
    x.Box(utilib::Format("%s is Damaged ... Can't Continue", x.t.damagedFile.c_str()));
    return 0;
  }
  // Nothing can be written for a cell the index lacks: a failed run, not a completed one.
  const int top = FindTopCell(index, x.sw.cellName);
  if (top == 0) {
    utilib::TellCellNotInDrawing(job, x.sw.cellName);
    return 0;
  }

  utilib::ReportPrintf(job, "*** Compile Error List for %s made by MEROCKT on %s %s ***\n", x.sw.cellName.c_str(),
                       date, time);
  // The .CIR file is opened only after the .NOD file opened.
  if (!OpenOutput(x, x.nod, x.sw.cellName + ".NOD") || !OpenOutput(x, x.cir, x.sw.cellName + ".CIR")) return 2;
  x.nod.Printf("*** Node List of %s made by MEROCKT on %s %s ***\n", x.sw.cellName.c_str(), date, time);
  x.cir.Printf("*** SPICE Circuit File of %s made by MEROCKT on %s %s ***\n", x.sw.cellName.c_str(), date, time);

  CopyIncludeFile(x, x.sw.headerFile);
  int result = 0;
  // A top cell with no references whose flags fail this test is not extracted, and the file then
  // holds only the header file, footer file and .END.
  if (index.rows[top].refCount != 0 || (index.rows[top].flags & 15) > 1) {
    x.t.LoadInstances(x.drawing, top);
    result = ExtractCircuit(x, x.t.instanceCount(), top, true);
    // A stopped extraction leaves the footer and .END unwritten and makes the result 0.
    if (result == -1) job.abort = true;
  }
  if (result != -1) {
    CopyIncludeFile(x, x.sw.footerFile);
    x.cir.Write(".END\n");
  }
  // Memory and damaged-file errors raised during the extraction are checked again after the
  // circuit is written.
  if (x.t.memoryError) {
    x.Box("Fatal Memory Error ... Can't Continue");
    return 0;
  }
  if (!x.t.damagedFile.empty()) {
    x.Box(utilib::Format("%s is Damaged ... Can't Continue", x.t.damagedFile.c_str()));
    return 0;
  }
  return job.abort ? 0 : 1;
}

// Returns an empty string on success, or the message naming the first file that is missing or
// damaged; the scale is set only when every read succeeded.
std::string ReadDrawingFolder(Drawing& drawing) {
  if (!tlc::ReadPoolFolder("", drawing.files.form.poolFolder)) return "FORM.DBD is Missing";
  const int index = db::ReadCellIndex(drawing.index);
  if (index == 0) return "CELLS6.DBD is Missing";
  if (index < 0) return "CELLS6.DBD is Damaged";
  db::DatabaseScale scale;
  if (!db::ReadDatabaseScale(scale)) return "CONSTS6.DBD is Missing";
  drawing.scale = scale.scale;
  drawing.scaleDamaged = scale.damaged;
  return "";
}

// Returns RunExtraction's result, or 0 when a refused number field or the read lock stops the run
// first; errors receives the run's error count.
int GoExtraction(utilib::Job& job, Drawing& drawing, const ExtractorSettings& settings, int& errors) {
  if (settings.refused.Any()) {
    utilib::StopJob(job, settings.refused.StopText());
    return 0;
  }
  // The drawing is read under its lock for the whole run, and by its cell index as it is now.
  utilib::DrawingReadLocks reading;
  if (!utilib::TakeDrawingForRead(job, reading, "", drawing.files.form.poolFolder) ||
      !utilib::ReadCellIndexAgain(job, drawing.index))
    return 0;
  os::TextWriter diag;
  // The diagnostic file is optional: if it fails to open, the run goes on and the dumps are
  // skipped.
  diag.Open(kDiagnosticFile);
  Extraction x(job, drawing, MakeRunSwitches(settings));
  x.diag = &diag;
  const int result = RunExtraction(x);
  // Outputs are committed on every result, including early returns from RunExtraction.
  CloseRunFiles(x);
  if (diag.IsOpen()) diag.Commit();
  errors = x.errors;
  x.t.FreeExtractorPages();
  FreePassBackTable(x);
  return result;
}

// Either writer may never have opened when RunExtraction returned early, so each is committed only
// if open.
void CloseRunFiles(Extraction& x) {
  if (x.cir.IsOpen()) x.cir.Commit();
  if (x.nod.IsOpen()) x.nod.Commit();
}

}  // namespace ext
