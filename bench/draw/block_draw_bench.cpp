// The editor's full redraw at Fit of blocks of real sky130 standard cells (bench/common/real_block.py:
// S, M and L, about 5,000, 56,000 and 570,000 shapes), with their texts and without, on one core and
// on all, beside klayout's own layout view rendering the same GDSII at the same pixel size in the same
// round.
//
// Ours is the editor as a user runs it: build/MERO6/wmero headless in the block's drawing folder, Fit,
// then N Draw commands; the time of that run less that of a run with none, over N. klayout renders
// the same BLOCK.gds (bench/draw/render.py, texts shown or not as ours are there) N times after a zoom
// to a box 0.1% or 0.2% larger than its fit; its figure is the median of its renders. One core: the
// editor and klayout each held by taskset to the core least busy as the round starts; all cores: as
// they run. Every round measures each case, ours then klayout's; the rounds' medians, spreads
// (least-most) and the ratio of each round are printed, with the machine's load before and after
// each block.
//
// MERO_BENCH_ROUNDS=N rounds (5). MERO_BENCH_SIZES=S,M,L the blocks (all three). MERO_BENCH_REDRAWS=N
// Draw commands and renders a round (100 for S, 50 for M, 20 for L). MERO_BENCH_KEEP=1 keeps the work
// folder, the blocks and the first round's pictures (the editor's and klayout's).
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/measure.h"
#include "bench/common/rounds.h"
#include "editor/ui/draw/tests/layouts.h"
#include "editor/ui/draw/view.h"

namespace {

struct Block {
  std::string folder;  // holds BLOCK.gds and drawing/
  std::map<std::string, std::string> facts;  // block.txt
};

bool BuildBlock(const std::string& size, bool texts, const std::string& folder, Block& b) {
  const std::string cmd = std::string("/usr/bin/python3 " MERO_SOURCE_DIR "/bench/common/real_block.py ") + size + " " +
                          folder + " --suite " MERO_SUITE_DIR + (texts ? "" : " --no-texts") + " >" + folder +
                          ".txt 2>&1";
  std::fflush(stdout);
  if (std::system(cmd.c_str()) != 0) {
    std::printf("the block %s could not be built: see %s.txt\n", size.c_str(), folder.c_str());
    return false;
  }
  b.folder = folder;
  std::ifstream in(folder + "/block.txt");
  for (std::string line; std::getline(in, line);) {
    const std::size_t space = line.find(' ');
    if (space != std::string::npos) b.facts[line.substr(0, space)] = line.substr(space + 1);
  }
  return true;
}

// The editor's seconds a redraw, from a run with `redraws` Draw commands after Fit and one with none,
// on `core` (all when < 0); none when a run failed.
std::optional<double> EditorRedraw(const Block& b, int redraws, int core, const std::string& work, const std::string& shot) {
  double seconds[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const int n = k ? redraws : 0;
    const std::string script = work + "/redraws-" + std::to_string(n) + ".script";
    {
      std::ofstream out(script);
      out << "wait\ncommand 22\nwait\n";
      if (k == 0 && !shot.empty()) out << "snapshot " << shot << "\n";
      for (int i = 0; i < n; ++i) out << "command 27\nwait\n";
      out << "quit\n";
    }
    setenv("MERO_SCRIPT", script.c_str(), 1);
    setenv("MERO_LOG", (work + "/editor.log").c_str(), 1);
    std::fflush(stdout);
    const bench::ChildRun run =
        bench::RunChild(bench::OnCore(core, {MERO_SUITE_DIR "/wmero", "BLOCK"}), b.folder + "/drawing", work + "/editor.err");
    unsetenv("MERO_SCRIPT");
    unsetenv("MERO_LOG");
    if (run.status != 0) return std::nullopt;
    seconds[k] = run.seconds;
  }
  return (seconds[1] - seconds[0]) / redraws;
}

// klayout's median seconds a render of the block's GDSII in a `width` by `height` view.
double KlayoutRender(const Block& b, bool texts, int renders, int core, int width, int height, const std::string& work,
                     const std::string& png) {
  const std::string times = work + "/klayout-times.txt";
  std::remove(times.c_str());
  std::vector<std::string> argv = {"klayout", "-b", "-r", MERO_SOURCE_DIR "/bench/draw/render.py",
                                   "-rd", "gds=" + b.folder + "/BLOCK.gds", "-rd", "w=" + std::to_string(width),
                                   "-rd", "h=" + std::to_string(height), "-rd", "views=" + std::to_string(renders),
                                   "-rd", "times=" + times, "-rd", std::string("texts=") + (texts ? "1" : "0")};
  if (!png.empty()) argv.insert(argv.end(), {"-rd", "png=" + png});
  std::fflush(stdout);
  const bench::ChildRun run = bench::RunChild(bench::OnCore(core, argv), work, work + "/klayout.err");
  std::ifstream in(times);
  double load = 0;
  std::vector<double> each;
  if (run.status == 0 && in >> load)
    for (double t; in >> t;) each.push_back(t);
  return each.empty() ? -1 : bench::Median(each);
}

std::vector<std::string> Sizes() {
  const char* v = std::getenv("MERO_BENCH_SIZES");
  std::vector<std::string> out;
  std::stringstream list(v && *v ? v : "S,M,L");
  for (std::string s; std::getline(list, s, ',');)
    if (!s.empty()) out.push_back(s);
  return out;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/mero-block-draw-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::printf("no work folder\n");
    return 1;
  }
  const std::string work = pattern;
  // the editor headless, its single-instance lock in the work folder, away from other editors
  const std::string session = work + "/session";
  std::filesystem::create_directories(session);
  std::filesystem::permissions(session, std::filesystem::perms::owner_all);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("XDG_RUNTIME_DIR", session.c_str(), 1);
  const draw::DrawingArea area = draw::LayoutDrawingArea(drawtest::kClientWidth, drawtest::kClientHeight);
  const int rounds = bench::Rounds(5);
  const bool keep = std::getenv("MERO_BENCH_KEEP") != nullptr;
  std::printf("the editor's redraw at Fit of real sky130 blocks beside klayout's render, %d x %d pixels, %d rounds, "
              "%zu cores allowed\n",
              area.Width(), area.Height(), rounds, bench::AllowedCores().size());
  bench::PrintLoad("at the start");
  int failures = 0;
  for (const std::string& size : Sizes()) {
    Block withTexts, without;
    if (!BuildBlock(size, true, work + "/" + size, withTexts) || !BuildBlock(size, false, work + "/" + size + "-notexts", without)) {
      ++failures;
      continue;
    }
    const int fallback = size == "S" ? 100 : size == "M" ? 50 : 20;
    const int redraws = bench::EnvCount("MERO_BENCH_REDRAWS", fallback);
    const auto& f = withTexts.facts;
    std::printf("block %s: %s shapes (%s of them texts; %s without them), %s placements in %s rows, %s x %s um; %d "
                "redraws and renders a round\n",
                size.c_str(), f.count("shapes") ? f.at("shapes").c_str() : "?", f.count("texts") ? f.at("texts").c_str() : "?",
                without.facts.count("shapes") ? without.facts.at("shapes").c_str() : "?",
                f.count("instances") ? f.at("instances").c_str() : "?", f.count("rows") ? f.at("rows").c_str() : "?",
                f.count("width_um") ? f.at("width_um").c_str() : "?", f.count("height_um") ? f.at("height_um").c_str() : "?",
                redraws);
    bench::PrintLoad("before");
    struct Case {
      const char* title;
      const Block* block;
      bool texts, oneCore;
    };
    const Case cases[] = {{"texts, one core", &withTexts, true, true},
                          {"texts, all cores", &withTexts, true, false},
                          {"no texts, one core", &without, false, true},
                          {"no texts, all cores", &without, false, false}};
    std::vector<bench::Compared> rows;
    for (const Case& c : cases) rows.push_back({c.title, {}, {}});
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int core = c.oneCore ? bench::IdlestCore() : -1;
        const bool pictures = keep && round == 0 && !c.oneCore;
        const std::string name = size + (c.texts ? "" : "-notexts");
        const std::optional<double> ours = EditorRedraw(*c.block, redraws, core, work, pictures ? work + "/" + name + "-editor.png" : "");
        const double peer = KlayoutRender(*c.block, c.texts, redraws, core, area.Width(), area.Height(), work,
                                          pictures ? work + "/" + name + "-klayout.png" : "");
        if (!ours) std::printf("  round %d, %s: the editor did not run (see %s/editor.log)\n", round + 1, c.title, work.c_str());
        if (peer < 0) std::printf("  round %d, %s: klayout did not run (see %s/klayout.err)\n", round + 1, c.title, work.c_str());
        if (!ours || peer < 0) ++failures;
        if (ours && *ours <= 0)
          std::printf("  round %d, %s: the redraws took less than the start-up's jitter: no figure (raise "
                      "MERO_BENCH_REDRAWS)\n",
                      round + 1, c.title);
        if (ours) rows[i].Add(*ours * 1000, peer * 1000);
      }
    }
    bench::PrintCompared(rows, "ms a redraw", "%.1f");
    bench::PrintLoad("after");
  }
  if (keep) {
    std::printf("the work folder is kept: %s\n", work.c_str());
  } else {
    std::filesystem::remove_all(work);
  }
  return failures ? 1 : 0;
}
