/*
 * Turns the structures an importer finds into MERO cells, giving each a name and a rank. While the
 * importer reads, RankedHierarchy records each definition and the rows it places, raising the
 * definition's rank above what it places. Once reading is done, ReadyCellTable runs the remaining
 * steps in this order: it takes higher ranks and bounds from TLC files already in the destination,
 * repeats RaiseRanks until ranks settle, and checks the depth limit. It then sorts rows by rank,
 * maps each tag to its sorted row and writes the report heads. MakeCellNames sets each row's
 * cellName, which CheckPreviousTlcFiles then uses to find each row's TLC file.
 */
#include "utilib/cell_naming.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "editor/db/helpers.h"
#include "editor/tlc/readers.h"
#include "editor/tlc/run.h"
#include "editor/tlc/stream.h"

namespace utilib {

namespace {

using tlc::UpperCase;

// Exact comparison over every row but `row`, so a row may keep the name it already has.
bool UsedByOtherRow(const StructureTable& table, int row, std::string_view name) {
  for (int i = 0; i < table.Count(); ++i)
    if (i != row && table.rows[i].cellName == name) return true;
  return false;
}

}  // namespace

// Must be paired with EndDefinition, with Place calls between them: the definition's reference
// range starts empty at the current end of refs, and the rank starts from the row's present rank.
void RankedHierarchy::BeginDefinition(StructureTable& table, int row, bool added) {
  if (added) changed = true;
  StructureRow& r = table.rows[static_cast<std::size_t>(row)];
  r.found = true;
  current_ = r.rank;
  definitions.push_back({row, refs.size(), refs.size()});
}

// A negative row is recorded but never raises the rank. A row just added does not raise it here
// and only sets `changed`. Otherwise the rank climbs one above the placed row's rank: current_ 2
// placing a rank-3 row gives 4.
void RankedHierarchy::Place(const StructureTable& table, int row, bool added) {
  if (added) {
    if (row >= 0) changed = true;
  } else if (row >= 0 && table.rows[static_cast<std::size_t>(row)].rank >= current_) {
    current_ = table.rows[static_cast<std::size_t>(row)].rank + 1;
    changed = true;
  }
  refs.push_back(row);
}

// Needs an open definition; it writes the running rank back and closes the reference range.
void RankedHierarchy::EndDefinition(StructureTable& table) {
  Definition& d = definitions.back();
  table.rows[static_cast<std::size_t>(d.row)].rank = current_;
  d.endRef = refs.size();
}

// One pass in definition order. A holder checked before a cell it places rose is only corrected on
// a later pass: A places B, both rank 0, so A becomes 1; if B later rises to 1, the next pass
// makes A 2. The result tells the caller whether another pass is needed.
bool RankedHierarchy::RaiseRanks(StructureTable& table, const std::function<void(std::size_t)>& visited) {
  bool rose = false;
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    const Definition& d = definitions[i];
    StructureRow& row = table.rows[static_cast<std::size_t>(d.row)];
    int rank = row.rank;
    for (std::size_t k = d.firstRef; k < d.endRef; ++k) {
      const int placed = refs[k];
      if (placed >= 0 && table.rows[static_cast<std::size_t>(placed)].rank >= rank) {
        rank = table.rows[static_cast<std::size_t>(placed)].rank + 1;
        rose = true;
      }
    }
    row.rank = rank;
    if (visited) visited(i);
  }
  return rose;
}

// The overflow message goes out once, however many more names are refused.
bool AddStructureName(Job& job, StructureTable& table) {
  if (table.Count() < table.limit) return true;
  // In the report too: what the cells past the limit held is counted there as not converted.
  if (!table.overflow) RouteMessage(job, table.overflowMessage, MessageKind::ReportAndBox, 0);
  table.overflow = true;
  return false;
}

bool IsValidCellName(std::string_view name, int rowCount) {
  return db::CheckCellName(name, 0) == 0 && rowCount <= kMaxStructures;
}

// Asks until the upper-cased answer is valid and unused by any other row, handing the asker the
// name last refused. With no asker, or when it gives no answer, the job aborts and "NONAME" is
// returned.
std::string PromptNewCellName(Job& job, const StructureTable& table, int row, std::string rejected,
                              const NewNameAsker& ask) {
  for (;;) {
    std::optional<std::string> typed = ask ? ask(rejected) : std::nullopt;
    if (!typed) {
      job.abort = true;
      return "NONAME";
    }
    std::string name = UpperCase(*typed);
    if (IsValidCellName(name, table.Count()) && !UsedByOtherRow(table, row, name)) return name;
    rejected = name;
  }
}

// Names are cleared first, so each proposal is compared only with the names already given to
// earlier rows. An abort leaves the later rows unnamed.
void MakeCellNames(Job& job, StructureTable& table, const NewNameAsker& ask) {
  SetItemText(job, "Making MERO Cell Names ...", 500);
  for (StructureRow& r : table.rows) r.cellName.clear();
  for (int i = 0; i < table.Count(); ++i) {
    StructureRow& r = table.rows[i];
    // Two foreign names that differ only in case would name one file: the second must be renamed.
    std::string proposal = UpperCase(r.foreignName);
    if (IsValidCellName(proposal, table.Count()) && !UsedByOtherRow(table, i, proposal))
      r.cellName = proposal;
    else
      r.cellName = PromptNewCellName(job, table, i, proposal, ask);
    SetItemText(job, Format("%s %s -> Cell %s", table.foreignWord.c_str(), r.foreignName.c_str(), r.cellName.c_str()),
                519);
    if (job.abort) break;
  }
  ShowPause(job, 200);
}

// `destination` is prefixed as it stands, so it must end in a separator or be empty. Every header
// in the file is read: the highest rank is kept, and only ever raises the row's rank. The bounds
// are the last header's, and a row without a file gets 0, 0, scale, 0.
void CheckPreviousTlcFiles(Job& job, StructureTable& table, std::string_view destination, double scale) {
  for (StructureRow& r : table.rows) {
    if (job.abort) return;
    std::int32_t left = 0, bottom = 0, right = static_cast<std::int32_t>(scale), top = 0;
    tlc::FileLineSource source;
    r.tlcPresent = false;
    if (source.Open(std::string(destination) + r.cellName + ".TLC")) {
      r.tlcPresent = true;
      tlc::TlcStream stream(source);
      for (;;) {
        tlc::TlcHeader h;
        bool found = false;
        if (!tlc::ReadTlcHeader(stream, h, &found) || !found) break;
        if (h.rank > r.rank) r.rank = h.rank;
        left = h.left, bottom = h.bottom, right = h.right, top = h.top;
      }
    }
    r.left = left, r.bottom = bottom, r.right = right, r.top = top;
  }
}

void ExchangeCellRows(StructureTable& table, int a, int b) { std::swap(table.rows[a], table.rows[b]); }

// Each pass leaves at index b the highest rank of rows 0..b, so the result is in ascending order.
// For example, ranks 2,0,1 become 1,0,2 and then 0,1,2.
void SortCellsByRank(StructureTable& table) {
  // The exchange order fixes the order of rows of equal rank, and so the output order: keep it.
  for (int b = table.Count() - 1; b >= 1; --b)
    for (int n = b - 1; n >= 0; --n)
      if (table.rows[b].rank < table.rows[n].rank) ExchangeCellRows(table, b, n);
}

// The rows' first column is 24 characters wide: a name that fills it keeps a blank after it, so its
// last character is never read as the rank's first.
void ReportCellCollection(Job& job, const StructureTable& table) {
  ReportPrintf(job, "\n%d Cells in Converted Cell Collection\n", table.Count());
  ReportPrintf(job, "Cell                   Rank  %-6sTLC    %s\n", table.formatWord.c_str(), table.foreignWord.c_str());
  ReportPrintf(job, "%s\n", std::string(52, '-').c_str());
  // Y/N columns: whether a definition was read for the row (found), and whether its TLC file
  // already exists.
  for (const StructureRow& r : table.rows)
    ReportPrintf(job, "%-23s %-6d%-6c%-6c%-24s\n", r.cellName.c_str(), r.rank, r.found ? 'Y' : 'N',
                 r.tlcPresent ? 'Y' : 'N', r.foreignName.c_str());
  ReportPrintf(job, "\n");
}

void WriteStructureReportHead(Job& job) {
  ReportPrintf(job, "TLC Files:\n");
  ReportPrintf(job, "Cell                   Rank  Boxes   Paths   Text  (Vertex)  Cells\n");
  ReportPrintf(job, "%s\n", std::string(67, '-').c_str());
}

// Ranks are snapshotted so that RaiseRanks runs only if an existing file raised one, for at most
// kMaxRankPasses passes, stopping at the first pass that raises nothing. The top row is kept out
// of the depth check and then set one above the highest rank of the others: highest 3 and top rank
// 1 give 4. Too deep a hierarchy stops the job, naming an ordinary row by its foreign name and the
// top row by its cell name.
bool RankWithPreviousFiles(Job& job, StructureTable& table, RankedHierarchy& hierarchy, std::string_view destination,
                           double scale, int topRow) {
  std::vector<int> before(table.rows.size());
  for (std::size_t i = 0; i < table.rows.size(); ++i) before[i] = table.rows[i].rank;
  CheckPreviousTlcFiles(job, table, destination, scale);
  if (job.abort) return false;
  bool changed = false;
  for (std::size_t i = 0; i < table.rows.size() && !changed; ++i) changed = table.rows[i].rank != before[i];
  for (int pass = 1; changed && pass <= kMaxRankPasses; ++pass) changed = hierarchy.RaiseRanks(table);
  const auto deeper = [&job](const std::string& name) {
    StopJob(job, Format("Hierarchy Deeper than %d Levels at %s ... Can't Continue", kMaxCellRank, name.c_str()));
    return false;
  };
  // Below the top row there is one rank less to go.
  const int limit = topRow >= 0 ? kMaxCellRank - 1 : kMaxCellRank;
  int highest = 0;
  for (int i = 0; i < table.Count(); ++i) {
    if (i == topRow) continue;
    const StructureRow& row = table.rows[static_cast<std::size_t>(i)];
    if (row.rank > limit) return deeper(row.foreignName);
    highest = std::max(highest, row.rank);
  }
  if (topRow >= 0) {
    StructureRow& top = table.rows[static_cast<std::size_t>(topRow)];
    top.rank = std::max(top.rank, highest + 1);
    if (top.rank > kMaxCellRank) return deeper(top.cellName);
  }
  return true;
}

// rowOfTag is filled after the sort, so it gives each tag's sorted position. It must be large
// enough for every tag, since its indexing is unchecked.
bool ReadyCellTable(Job& job, StructureTable& table, RankedHierarchy& hierarchy, std::string_view destination,
                    double scale, std::vector<int>& rowOfTag, int topRow) {
  if (!RankWithPreviousFiles(job, table, hierarchy, destination, scale, topRow)) return false;
  SortCellsByRank(table);
  for (int i = 0; i < table.Count(); ++i) rowOfTag[static_cast<std::size_t>(table.rows[i].tag)] = i;
  ReportCellCollection(job, table);
  if (job.abort) return false;
  WriteStructureReportHead(job);
  return true;
}

// The columns line up with WriteStructureReportHead; the vertex count is widened to match %lld.
void WriteStructureReportLine(Job& job, const StructureRow& r) {
  ReportPrintf(job, "%-23s %-6d%-8d%-8d%-8d%-8lld%-8d\n", r.cellName.c_str(), r.rank, r.boxes, r.paths, r.texts,
               static_cast<long long>(r.vertices), r.cellRefs);
}

}  // namespace utilib
