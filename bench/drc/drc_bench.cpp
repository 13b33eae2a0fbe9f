// The design-rule checker beside klayout, in rounds (MERO_BENCH_ROUNDS, 5) whose ratios are printed as
// medians with their spread (a layout of 12,800 instances, and a standard-cell block
// checked by wmerodrc run whole, on one core and on all), then its hot paths: the scan fill by shape
// (boxes, 512-point polygons), the whole-map operators, the gauge and the expansion by span, and whole
// check runs (pauses taking no time, no windows) over generated drawings: 100,000 flat boxes, a 100 by
// 100 array of a three-level cell, and 20,000 slanted wide paths. Prints times, rates, areas, cell
// files read, and the peak memory.
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "bench/common/headless.h"
#include "bench/common/measure.h"
#include "bench/common/rounds.h"
#include "bench/drc/rule_layout.h"
#include "drc/check_run.h"
#include "drc/tests/drc_fixture.h"
#include "platform/tell/recorder.h"

namespace {

using bench::Clock;
using bench::PeakMegabytes;
using bench::Seconds;
using namespace drctest;

void Fill() {
  std::mt19937 rng(1);
  drc::BitMap m = NewMap();
  std::uniform_int_distribution<int> x(-20, 1040), y(-20, 660), size(2, 40);
  const int boxes = 100000;
  std::vector<std::vector<drc::PixelPoint>> shapes;
  for (int i = 0; i < boxes; ++i) {
    long long a = x(rng), b = y(rng), w = size(rng), h = size(rng);
    shapes.push_back({{a, b}, {a + w, b}, {a + w, b + h}, {a, b + h}, {a, b}});
  }
  auto t0 = Clock::now();
  for (auto& s : shapes) drc::FillPolygon(m, s, true);
  double t = Seconds(t0);
  std::printf("fill: %d boxes in %.3f s, %.2f us a box\n", boxes, t, 1e6 * t / boxes);

  // Stars of 512 points, 300 pixels across, partly off the map.
  shapes.clear();
  const int stars = 2000;
  for (int i = 0; i < stars; ++i) {
    std::vector<drc::PixelPoint> star;
    const double cx = x(rng), cy = y(rng);
    for (int k = 0; k < 511; ++k) {
      const double r = k % 2 ? 150 : 60, a = 2 * M_PI * k / 511;
      star.push_back({std::llround(cx + r * std::cos(a)), std::llround(cy + r * std::sin(a))});
    }
    star.push_back(star.front());
    shapes.push_back(star);
  }
  t0 = Clock::now();
  for (auto& s : shapes) drc::FillPolygon(m, s, true);
  t = Seconds(t0);
  std::printf("fill: %d polygons of 512 points in %.3f s, %.1f us a polygon\n", stars, t, 1e6 * t / stars);
}

drc::CheckMaps Scattered(int boxes) {
  drc::CheckMaps maps;
  if (!maps.Allocate()) std::abort();
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> x(0, 1000), y(0, 620), size(3, 25);
  for (int i = 0; i < boxes; ++i) {
    const int a = x(rng), b = y(rng), w = size(rng), h = size(rng);
    for (int r = b; r < b + h; ++r) drc::SetMapSpan(maps.R, r, a, a + w);
  }
  drc::CopyMap(maps.S, maps.R);
  return maps;
}

void Operators() {
  drc::CheckMaps m = Scattered(2000);
  const int n = 2000;
  struct Op {
    const char* name;
    void (*run)(drc::CheckMaps&);
  };
  for (Op op : {Op{"AND", [](drc::CheckMaps& m) { drc::AndMaps(m.T, m.R); }},
                Op{"XOR", [](drc::CheckMaps& m) { drc::XorMaps(m.T, m.R); }},
                Op{"copy", [](drc::CheckMaps& m) { drc::CopyMap(m.T, m.R); }},
                Op{"NOT", [](drc::CheckMaps& m) { drc::NotMap(m.T); }},
                Op{"double", [](drc::CheckMaps& m) { drc::DoubleMap(m.T); }},
                // An empty map: the test looks at every word of the guard window.
                Op{"flag test", [](drc::CheckMaps& m) { (void)drc::TestFlags(m.G2, 40); }}}) {
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) op.run(m);
    std::printf("map %s: %.1f us\n", op.name, 1e6 * Seconds(t0) / n);
  }
  for (int span : {3, 10, 30, 60}) {
    drc::CheckMaps g = Scattered(2000), e = Scattered(2000);
    auto t0 = Clock::now();
    drc::GaugeMap(g, false, span);
    const double gauge = Seconds(t0);
    t0 = Clock::now();
    drc::ExpandMap(e, false, span);
    std::printf("span %d: gauge %.2f ms, expansion %.2f ms\n", span, 1e3 * gauge, 1e3 * Seconds(t0));
  }
}

// Spacing and width of layer 1, as a check file writes them: pixels of 0.25 um, rules of 3 um.
constexpr const char* kChecks =
    "TITLE=Spacing\nRESOLUTION=0.25\nDISTANCE=3\nOPERATORS={\nMAP,1\nPUSH,1\nGAGR\nTESTR\n}\n"
    "TITLE=Width\nOPERATORS={\nMAP,1\nPUSH,1\nNOTR\nGAGR\nTESTR\n}\n";

// Checks 1..`finish` of `checks`, written as `file`, run over TOP of `d` with a scan window of width
// by height: seconds, areas, and what the run and its rasteriser came to.
struct ChecksDone {
  double seconds = 0;
  long areas = 0;
  drc::RunOutcome out;
  long fileReads = 0, cellSwitches = 0;
};

ChecksDone RunBenchChecks(Drawing& d, double scale, const char* file, const char* checks, int finish, double width,
                          double height, const char* enableScpy = nullptr) {
  std::ofstream(file) << checks;
  tell::Recorder ui;
  utilib::Job job("MERODRC", ui);
  drc::CheckView view;
  drc::CheckMaps maps;
  if (!d.ok || !maps.Allocate()) std::abort();
  drc::DrcSettings s;
  drc::SetDefaults(s);
  drc::DrawingUnits units{scale, "um", &d.db->index};
  s[drc::kCell] = "TOP";
  s[drc::kCheckFile] = file;
  s[drc::kFinishCheck] = std::to_string(finish);
  if (enableScpy) s[drc::kEnableScpy] = enableScpy;
  s[drc::kScanRight] = std::to_string(width);
  s[drc::kScanTop] = std::to_string(height);
  drc::NormaliseSettings(s, units);
  drc::Machine m(*d.db, job, view, maps);
  ChecksDone done;
  auto t0 = Clock::now();
  done.out = drc::RunChecks(m, s, units, [] { return 0u; });
  done.seconds = Seconds(t0);
  utilib::CloseReport(job);
  done.areas = static_cast<long>(ui.EventsOf("item 501").size());
  done.fileReads = m.raster.FileReads();
  done.cellSwitches = m.raster.CellSwitches();
  return done;
}

void CheckRun(const char* name, const std::vector<CellSpec>& cells, double width, double height) {
  auto t0 = Clock::now();
  Drawing d(cells, 20);
  const double written = Seconds(t0);
  const ChecksDone c = RunBenchChecks(d, 20, "BENCH.DRC", kChecks, 2, width, height);
  std::printf("run %s: %.2f s for %ld areas of 2 checks (%.1f ms an area), %d flags, %ld cell files read "
              "(a store of one cell would read %ld), folder written in %.0f ms\n",
              name, c.seconds, c.areas, 1e3 * c.seconds / std::max(1L, c.areas), c.out.totalFlags, c.fileReads,
              c.cellSwitches, 1e3 * written);
}

std::vector<CellSpec> FlatBoxes() {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> x(0, 40000), y(0, 40000), size(20, 200);
  std::vector<db::BoxRecord> boxes;
  for (int i = 0; i < 100000; ++i) {
    const int a = x(rng), b = y(rng);
    boxes.push_back(Box(1, a, b, a + size(rng), b + size(rng)));
  }
  return {Cell("TOP", 1, {0, 0, 40200, 40200}, boxes)};
}

std::vector<CellSpec> Array() {
  // A: four wires of a 200-unit cell; B: 2 by 2 A; C: 2 by 2 B, turned in four ways; TOP: 100 by 100 C.
  CellSpec a = Cell("A", 1, {0, 0, 200, 200},
                    {Box(1, 0, 0, 200, 40), Box(1, 0, 100, 140, 140), Box(1, 160, 60, 200, 200), Box(1, 20, 160, 60, 200)});
  CellSpec b = Cell("B", 2, {0, 0, 420, 420}, {}, {}, {{"A", 0, 0, 0}, {"A", 0, 220, 0}, {"A", 0, 0, 220}, {"A", 0, 220, 220}});
  CellSpec c = Cell("C", 3, {-420, -420, 420, 420}, {}, {},
                    {{"B", 0, 0, 0}, {"B", 1, 0, 0}, {"B", 2, 0, 0}, {"B", 3, 0, 0}});
  std::vector<RefSpec> refs;
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j) refs.push_back({"C", 0, 420 + 900 * i, 420 + 900 * j});
  return {a, b, c, Cell("TOP", 4, {0, 0, 90000, 90000}, {}, {}, refs)};
}

std::vector<CellSpec> SlantedPaths() {
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> x(0, 40000), y(0, 40000), len(100, 600);
  std::vector<PathSpec> paths;
  for (int i = 0; i < 20000; ++i) {
    const int a = x(rng), b = y(rng), l = len(rng);
    paths.push_back(Path(1, i % 2 ? 40 : -60, {{a, b}, {a + l, b + l}, {a + 2 * l, b}}));
  }
  return {Cell("TOP", 1, {0, 0, 41500, 41500}, {}, paths)};
}

// Width and space of the metal and the cuts' enclosure over the rule layout at 0.25 um pixels, beside
// klayout's width_check, space_check and enclosing_check of the same layout in the same run.
constexpr const char* kRuleChecks3 =
    "TITLE=Width\nRESOLUTION=0.25\nDISTANCE=3\nOPERATORS={\nMAP,1\nPUSH,1\nNOTR\nGAGR\nTESTR\n}\n"
    "TITLE=Space\nOPERATORS={\nMAP,1\nPUSH,1\nGAGR\nTESTR\n}\n"
    "TITLE=Enclosure\nDISTANCE=1\nOPERATORS={\nMAP,2\nMAP,1\nPUSH,1\nNOTR\nPUSH,2\nEXPRS\nTESTR\n}\n";

// The cores a run may use: one, or all (at most 8).
void HoldCores(int cores) {
  if (cores > 0) setenv("MERO_CORES", std::to_string(cores).c_str(), 1);
  else unsetenv("MERO_CORES");
}

void BesideKlayout() {
  std::vector<db::BoxRecord> leaf;
  for (const bench::RuleBox& b : bench::RuleLeaf()) leaf.push_back(Box(b.layer, b.left, b.bottom, b.right, b.top));
  std::vector<RefSpec> refs;
  for (const bench::RuleRef& r : bench::RuleRefs()) refs.push_back({"LEAF", 0, r.x, r.y});
  Drawing d({Cell("LEAF", 1, {0, 0, 730, 1000}, leaf),
             Cell("TOP", 2, {0, 0, bench::kColumns * bench::kPitchX, bench::kRows * bench::kPitchY}, {}, {}, refs)},
            bench::kRuleScale);
  const int rounds = bench::Rounds(5);
  std::printf("beside klayout: width, space and enclosure over 12,800 instances, 6.4 x 4.4 mm, 0.25 um pixels, %d "
              "rounds\n",
              rounds);
  bench::PrintLoad("before");
  const char* held = std::getenv("MERO_CORES");
  const std::string kept = held ? held : "";
  std::vector<bench::Compared> rows = {{"one core / its own checks", {}, {}},
                                       {"all cores / its own checks", {}, {}},
                                       {"one core / its whole process", {}, {}},
                                       {"all cores / its whole process", {}, {}}};
  std::string found;
  for (int round = 0; round < rounds; ++round) {
    double ours[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      HoldCores(k == 0 ? 1 : 0);
      const ChecksDone c = RunBenchChecks(d, bench::kRuleScale, "RULES.DRC", kRuleChecks3, 3, bench::kRuleWidth,
                                          bench::kRuleHeight, "N");
      ours[k] = c.seconds;
      if (round == 0)
        found += utilib::Format("  ours, %s: %ld areas, result %d, %d flagged areas\n", k == 0 ? "one core" : "all cores",
                                c.areas, c.out.result, c.out.totalFlags);
    }
    if (held) setenv("MERO_CORES", kept.c_str(), 1);
    else unsetenv("MERO_CORES");
    const bench::KlayoutRun kl = bench::RunKlayoutRules(KLAYOUT_RULES, "checks", d.scratch.root);
    if (!kl.ran) {
      std::printf("  round %d: klayout did not run (status %d): no ratio\n", round + 1, kl.status);
      continue;
    }
    if (round == 0) found += utilib::Format("  klayout: %.0f markers\n", kl.found);
    rows[0].Add(ours[0], kl.seconds);
    rows[1].Add(ours[1], kl.seconds);
    rows[2].Add(ours[0], kl.wholeSeconds);
    rows[3].Add(ours[1], kl.wholeSeconds);
  }
  std::printf("%s", found.c_str());
  bench::PrintCompared(rows, "s");
  bench::PrintLoad("after");
}

// ---- A standard-cell block ----

// Rows of standard cells on a 5 nm grid (200 database units a micrometre): cells 2.72 um high of 2, 3,
// 4 or 6 sites of 0.46 um, each with power rails (layer 3), a 0.17 um stripe of layer 1 per site, a
// 0.17 um square cut (layer 2) on it and a pad of layer 3 enclosing the cut by 0.06 um. Three of the
// four kinds hold one fault: a stripe 0.16 um wide, two pads 0.13 um apart, a cut 0.03 um from its
// pad's edge.
constexpr int kBlockScale = 200;
constexpr int kSite = 92, kCellHeight = 544;
constexpr int kBlockRows = 40, kBlockRowWidth = 20000;  // 100 um

struct BlockCell {
  std::string name;
  int width = 0;
  std::vector<db::BoxRecord> boxes;
};

std::vector<BlockCell> BlockCells() {
  std::vector<BlockCell> cells;
  const int sites[4] = {2, 3, 4, 6};
  for (int kind = 0; kind < 4; ++kind) {
    BlockCell c;
    c.name = "SC" + std::to_string(kind);
    c.width = sites[kind] * kSite;
    c.boxes.push_back(Box(3, 0, 0, c.width, 96));
    c.boxes.push_back(Box(3, 0, kCellHeight - 96, c.width, kCellHeight));
    for (int k = 0; k < sites[kind]; ++k) {
      const int x = k * kSite;
      const int stripe = kind == 1 && k == 1 ? 32 : 34;
      c.boxes.push_back(Box(1, x + 29, 140, x + 29 + stripe, 404));
      const int shift = kind == 3 && k == 0 ? 6 : 0;
      c.boxes.push_back(Box(2, x + 29 + shift, 150, x + 63 + shift, 184));
      const int grow = kind == 2 && k == 0 ? 8 : 0;
      c.boxes.push_back(Box(3, x + 17, 138, x + 75 + grow, 196));
    }
    cells.push_back(std::move(c));
  }
  return cells;
}

struct Placement {
  int kind, x, y;
};

std::vector<Placement> BlockPlacements(const std::vector<BlockCell>& cells) {
  std::mt19937 rng(130);
  std::uniform_int_distribution<int> pick(0, 15);
  std::vector<Placement> out;
  for (int row = 0; row < kBlockRows; ++row)
    for (int x = 0;;) {
      const int v = pick(rng);
      const int kind = v < 10 ? 0 : v - 9 > 3 ? 0 : v - 9;  // mostly clean cells
      if (x + cells[std::size_t(kind)].width > kBlockRowWidth) break;
      out.push_back({kind, x, row * kCellHeight});
      x += cells[std::size_t(kind)].width;
    }
  return out;
}

// The block as cells placed in TOP, or (flat) with every box in TOP itself.
std::vector<CellSpec> BlockDrawing(bool flat) {
  const std::vector<BlockCell> cells = BlockCells();
  const std::vector<Placement> placed = BlockPlacements(cells);
  const std::array<std::int32_t, 4> outline = {0, 0, kBlockRowWidth, kBlockRows * kCellHeight};
  if (flat) {
    std::vector<db::BoxRecord> boxes;
    for (const Placement& p : placed)
      for (db::BoxRecord b : cells[std::size_t(p.kind)].boxes) {
        b.left += p.x, b.right += p.x, b.bottom += p.y, b.top += p.y;
        boxes.push_back(b);
      }
    return {Cell("TOP", 1, outline, boxes)};
  }
  std::vector<CellSpec> specs;
  for (const BlockCell& c : cells) specs.push_back(Cell(c.name, 1, {0, 0, c.width, kCellHeight}, c.boxes));
  std::vector<RefSpec> refs;
  for (const Placement& p : placed) refs.push_back({cells[std::size_t(p.kind)].name, 0, p.x, p.y});
  specs.push_back(Cell("TOP", 2, outline, {}, {}, refs));
  return specs;
}

bool WriteBlockJson(const std::string& path) {
  const std::vector<BlockCell> cells = BlockCells();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "{\"dbu\": %g, \"cells\": {", 1.0 / kBlockScale);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::fprintf(f, "%s\"%s\": [", i ? ", " : "", cells[i].name.c_str());
    for (std::size_t k = 0; k < cells[i].boxes.size(); ++k) {
      const db::BoxRecord& b = cells[i].boxes[k];
      std::fprintf(f, "%s[%d, %d, %d, %d, %d]", k ? ", " : "", int(b.flags & 0xFF), int(b.left), int(b.bottom), int(b.right),
                   int(b.top));
    }
    std::fprintf(f, "]");
  }
  std::fprintf(f, "}, \"placements\": [");
  const std::vector<Placement> placed = BlockPlacements(cells);
  for (std::size_t i = 0; i < placed.size(); ++i)
    std::fprintf(f, "%s[\"%s\", %d, %d]", i ? ", " : "", cells[std::size_t(placed[i].kind)].name.c_str(), placed[i].x,
                 placed[i].y);
  std::fprintf(f, "]}\n");
  return std::fclose(f) == 0;
}

// The rules klayout_block.py checks, at 0.005 um pixels.
constexpr const char* kBlockChecks =
    "TITLE=Layer 1 width 0.17\nRESOLUTION=0.005\nDISTANCE=0.17\nOPERATORS={\nMAP,1\nPUSH,1\nNOTR\nGAGR\nTESTR\n}\n"
    "TITLE=Layer 1 space 0.17\nOPERATORS={\nMAP,1\nPUSH,1\nGAGR\nTESTR\n}\n"
    "TITLE=Layer 3 width 0.14\nDISTANCE=0.14\nOPERATORS={\nMAP,3\nPUSH,3\nNOTR\nGAGR\nTESTR\n}\n"
    "TITLE=Layer 3 space 0.14\nOPERATORS={\nMAP,3\nPUSH,3\nGAGR\nTESTR\n}\n"
    "TITLE=Layer 2 in layer 3 by 0.06\nDISTANCE=0.06\nOPERATORS={\nMAP,2\nMAP,3\nPUSH,3\nNOTR\nPUSH,2\nEXPRS\nTESTR\n}\n";

// wmerodrc run whole and headless over the drawing in `folder` on `cores` cores (0: all): its time,
// and whether it completed.
bench::ChildRun WholeRun(const std::string& folder, const char* title, int cores, bool& completed) {
  HoldCores(cores);
  const double w = kBlockRowWidth / double(kBlockScale), h = kBlockRows * kCellHeight / double(kBlockScale);
  const std::string script = utilib::Format(
      "answer SETUP set 100 \"TOP\" set 101 \"BLOCK\" set 103 \"9\" set 109 \"0\" set 110 \"0\" set 111 \"%g\" "
      "set 112 \"%g\" press ok\ncommand 13\nbox ok\ncommand 14\n",
      w, h);
  const bench::ChildRun run = bench::RunHeadless(title, std::string(MERO_SUITE_DIR) + "/wmerodrc", folder, "whole", script, 44);
  completed = bench::LogHolds(folder, "whole", "Completed ...");
  return run;
}

void Block() {
  const std::vector<BlockCell> cells = BlockCells();
  const std::size_t placed = BlockPlacements(cells).size();
  const int rounds = bench::Rounds(5);
  std::printf("standard-cell block beside klayout's flat checks: %zu cells in %d rows on a 5 nm grid, 100 x %.2f um, "
              "width and space of 0.17 and 0.14 um and an enclosure of 0.06 um at 0.005 um pixels, %d rounds\n",
              placed, kBlockRows, kBlockRows * kCellHeight / double(kBlockScale), rounds);
  bench::PrintLoad("before");
  const char* held = std::getenv("MERO_CORES");
  const std::string kept = held ? held : "";
  // [hierarchical, flat]; each moves the current folder into its own
  Drawing hier(BlockDrawing(false), kBlockScale), flat(BlockDrawing(true), kBlockScale);
  if (!hier.ok || !flat.ok) std::abort();
  const Drawing* drawings[2] = {&hier, &flat};
  for (const Drawing* d : drawings) d->scratch.Write("BLOCK.DRC", kBlockChecks);
  const std::string json = hier.scratch.root + "/block.json";
  if (!WriteBlockJson(json)) std::abort();
  std::vector<bench::Compared> rows = {{"hierarchical, one core / its checks", {}, {}},
                                       {"hierarchical, all cores / its checks", {}, {}},
                                       {"flat, one core / its checks", {}, {}},
                                       {"flat, all cores / its checks", {}, {}},
                                       {"hierarchical, one core / its whole run", {}, {}},
                                       {"hierarchical, all cores / its whole run", {}, {}}};
  std::vector<double> inProcess[2], gain[2], klayoutWhole;
  std::string told;
  for (int round = 0; round < rounds; ++round) {
    double whole[2][2] = {};  // [hierarchical, flat][one core, all cores]
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < 2; ++k) {
        bool completed = false;
        const std::string title = utilib::Format("round %d, %s, %s", round + 1, f ? "flat" : "hierarchical",
                                                 k ? "all cores" : "one core");
        const bench::ChildRun run = WholeRun(drawings[f]->scratch.root, title.c_str(), k ? 0 : 1, completed);
        whole[f][k] = completed ? run.seconds : 0;
        if (!completed)
          std::printf("  (wmerodrc did not complete: see %s/whole.log)\n", drawings[f]->scratch.root.c_str());
      }
    // In the process, as the other checks of this benchmark run, for the profile of the checking alone.
    std::filesystem::current_path(hier.scratch.root);
    for (int k = 0; k < 2; ++k) {
      HoldCores(k ? 0 : 1);
      const ChecksDone c = RunBenchChecks(hier, kBlockScale, "BLOCK.DRC", kBlockChecks, 5,
                                          kBlockRowWidth / double(kBlockScale),
                                          kBlockRows * kCellHeight / double(kBlockScale), "N");
      inProcess[k].push_back(c.seconds);
      if (round == 0)
        told += utilib::Format("  ours in the process, %s: %ld areas, %d flagged areas\n", k ? "all cores" : "one core",
                               c.areas, c.out.totalFlags);
    }
    if (held) setenv("MERO_CORES", kept.c_str(), 1);
    else unsetenv("MERO_CORES");
    for (int f = 0; f < 2; ++f)
      if (whole[f][0] > 0 && whole[f][1] > 0) gain[f].push_back(whole[f][0] / whole[f][1]);
    const bench::KlayoutRun kl = bench::RunKlayoutScript(KLAYOUT_BLOCK, {"layout=" + json}, hier.scratch.root);
    if (!kl.ran) {
      std::printf("  round %d: klayout did not run (status %d): no ratio\n", round + 1, kl.status);
      continue;
    }
    if (round == 0) told += utilib::Format("  klayout flat: %.0f markers\n", kl.found);
    klayoutWhole.push_back(kl.wholeSeconds);
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < 2; ++k) rows[std::size_t(2 * f + k)].Add(whole[f][k], kl.seconds);
    rows[4].Add(whole[0][0], kl.wholeSeconds);
    rows[5].Add(whole[0][1], kl.wholeSeconds);
  }
  if (held) setenv("MERO_CORES", kept.c_str(), 1);
  else unsetenv("MERO_CORES");
  std::printf("%s", told.c_str());
  std::printf("  ours in the process, one core %s s, all cores %s s\n", bench::Show(bench::SpreadOf(inProcess[0])).c_str(),
              bench::Show(bench::SpreadOf(inProcess[1])).c_str());
  std::printf("  whole wmerodrc against klayout's flat checks (its own clock) and its whole run:\n");
  bench::PrintCompared(rows, "s");
  std::printf("  whole wmerodrc, one core / all cores: hierarchical %sx, flat %sx faster\n",
              bench::Show(bench::SpreadOf(gain[0]), "%.2f").c_str(), bench::Show(bench::SpreadOf(gain[1]), "%.2f").c_str());
  bench::PrintLoad("after");
  // Kept for profiling a whole run: wmerodrc from that folder with its whole.script (and klayout with
  // block.json).
  if (std::getenv("MERO_BENCH_KEEP"))
    for (int f = 0; f < 2; ++f) {
      const std::string keep = std::string("/tmp/mero-drc-block-") + (f ? "flat" : "hier");
      std::filesystem::remove_all(keep);
      std::filesystem::copy(drawings[f]->scratch.root, keep, std::filesystem::copy_options::recursive);
      std::printf("  kept in %s\n", keep.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "klayout") {
    BesideKlayout();
    Block();
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "block") {
    Block();
    return 0;
  }
  BesideKlayout();
  Block();
  Fill();
  Operators();
  CheckRun("flat 100,000 boxes", FlatBoxes(), 2000, 2000);
  CheckRun("array of 10,000 three-level cells", Array(), 4500, 4500);
  CheckRun("20,000 slanted wide paths", SlantedPaths(), 2000, 2000);
  std::printf("peak memory: %.0f MB\n", PeakMegabytes());
  return 0;
}
