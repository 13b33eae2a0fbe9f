// The whole checker on blocks of real sky130 standard cells (bench/common/real_block.py: M and L, about
// 56,000 and 570,000 shapes; S too when named) with drc/examples/SKY130.DRC, beside klayout checking the
// same rules on the same GDSII (bench/drc/klayout_sky130.py) in its deep (hierarchical) mode and flat,
// on one core and on eight.
//
// Ours is wmerodrc run whole and headless in the block's drawing folder as docs/jobs.md's worked
// sky130 job runs it (Fit takes the block's outline as the scan window). Its whole process is timed;
// its own work is that less the median of runs that start it, answer its setup and quit (its start-up
// and window). klayout's own work is its own clock from the layout read to the last check; its whole
// process is timed too. The checker has one mode, by the hierarchy as placed: its runs stand against
// klayout's deep mode and, again, against klayout's flat checks. One core: both held by taskset to the
// core least busy as the round starts, the checker with MERO_CORES=1, klayout with one thread; eight:
// MERO_CORES=8 and eight threads, on the cores as they run. Every round measures each, ours then
// klayout's; the rounds' medians, spreads (least-most) and each round's ratio are printed, with the
// machine's load before and after each block, and whether the checker's report and marker file came
// out the same on one core and on eight.
//
// MERO_BENCH_ROUNDS=N rounds (5). MERO_BENCH_SIZES=M,L the blocks (S, M, L). MERO_BENCH_KEEP=1 keeps
// the work folder (each block's drawing folder with its scripts, for profiling a run).
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/measure.h"
#include "bench/common/rounds.h"

namespace {

// The worked job's check: Fit (119) sets the scan window to the cell's outline; the first box asks
// whether to go on over the areas, the second is the final one.
constexpr const char* kSetup =
    "answer SETUP set 100 \"BLOCK\" set 101 \"SKY130\" set 103 \"99\" press 119 press ok\ncommand 13\n";
constexpr const char* kGo = "box ok\nbox ok\ncommand 14\n";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A report without its dates, which differ from run to run.
std::string Undated(const std::string& text) {
  static const std::regex date("Date: [^\r\n]*");
  return std::regex_replace(text, date, "Date:");
}

struct OurRun {
  double whole = -1;  // seconds; < 0 failed
  std::string end;    // the final box
  std::string outputs;  // the report (undated) and the marker file
};

OurRun Checker(const std::string& drawing, const std::string& work, int core, int cores, bool go) {
  const std::string name = go ? "check" : "start";
  const std::string script = work + "/" + name + ".script";
  {
    std::ofstream out(script);
    out << kSetup << (go ? kGo : "") << "quit\n";
  }
  const std::string log = work + "/" + name + ".log";
  setenv("MERO_SCRIPT", script.c_str(), 1);
  setenv("MERO_LOG", log.c_str(), 1);
  setenv("MERO_CORES", std::to_string(cores).c_str(), 1);
  std::fflush(stdout);
  const bench::ChildRun run = bench::RunChild(bench::OnCore(core, {MERO_SUITE_DIR "/wmerodrc"}), drawing, work + "/" + name + ".err");
  unsetenv("MERO_SCRIPT");
  unsetenv("MERO_LOG");
  unsetenv("MERO_CORES");
  OurRun r;
  if (run.status != 0) return r;
  if (go) {
    const std::string text = Slurp(log);
    const std::size_t at = text.rfind("box \"MERODRC\" \"");
    if (at != std::string::npos) r.end = text.substr(at + 15, text.find('"', at + 15) - at - 15);
    if (r.end.rfind("Completed", 0) != 0) return r;
    r.outputs = Undated(Slurp(drawing + "/MERODRC.RPT")) + Slurp(drawing + "/MERODRC.lyrdb");
  }
  r.whole = run.seconds;
  return r;
}

struct PeerRun {
  double own = -1, whole = -1;
  long found = -1;
};

PeerRun Klayout(const std::string& gds, const std::string& work, int core, int threads, bool deep) {
  const std::string times = work + "/klayout-times.txt";
  std::remove(times.c_str());
  std::fflush(stdout);
  const bench::ChildRun run = bench::RunChild(
      bench::OnCore(core, {"klayout", "-b", "-r", MERO_SOURCE_DIR "/bench/drc/klayout_sky130.py", "-rd", "gds=" + gds,
                           "-rd", std::string("mode=") + (deep ? "deep" : "flat"), "-rd", "threads=" + std::to_string(threads),
                           "-rd", "out=" + times}),
      work, work + "/klayout.err");
  PeerRun r;
  if (run.status != 0) return r;
  std::ifstream in(times);
  std::string name;
  double v = 0;
  while (in >> name >> v) {
    if (name == "total") r.own = v;
    if (name == "found") r.found = long(v);
  }
  if (r.own > 0) r.whole = run.seconds;
  return r;
}

std::vector<std::string> Sizes() {
  const char* v = std::getenv("MERO_BENCH_SIZES");
  std::vector<std::string> out;
  std::stringstream list(v && *v ? v : "M,L");
  for (std::string s; std::getline(list, s, ',');)
    if (!s.empty()) out.push_back(s);
  return out;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/mero-block-drc-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::printf("no work folder\n");
    return 1;
  }
  const std::string work = pattern;
  const std::string session = work + "/session";
  std::filesystem::create_directories(session);
  std::filesystem::permissions(session, std::filesystem::perms::owner_all);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("XDG_RUNTIME_DIR", session.c_str(), 1);
  const int rounds = bench::Rounds(5);
  std::printf("whole wmerodrc with SKY130.DRC on real sky130 blocks beside klayout's DRC of the same rules, deep and "
              "flat, %d rounds, %zu cores allowed\n",
              rounds, bench::AllowedCores().size());
  bench::PrintLoad("at the start");
  int failures = 0;
  for (const std::string& size : Sizes()) {
    const std::string folder = work + "/" + size;
    const std::string cmd = std::string("/usr/bin/python3 " MERO_SOURCE_DIR "/bench/common/real_block.py ") + size + " " +
                            folder + " --suite " MERO_SUITE_DIR " >" + folder + ".txt 2>&1";
    std::fflush(stdout);
    if (std::system(cmd.c_str()) != 0) {
      std::printf("the block %s could not be built: see %s.txt\n", size.c_str(), folder.c_str());
      ++failures;
      continue;
    }
    std::map<std::string, std::string> facts;
    {
      std::ifstream in(folder + "/block.txt");
      for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos) facts[line.substr(0, space)] = line.substr(space + 1);
      }
    }
    const std::string drawing = folder + "/drawing";
    std::filesystem::copy_file(MERO_SOURCE_DIR "/drc/examples/SKY130.DRC", drawing + "/SKY130.DRC",
                               std::filesystem::copy_options::overwrite_existing);
    std::printf("block %s: %s shapes (%s texts), %s placements in %s rows, %s x %s um\n", size.c_str(),
                facts["shapes"].c_str(), facts["texts"].c_str(), facts["instances"].c_str(), facts["rows"].c_str(),
                facts["width_um"].c_str(), facts["height_um"].c_str());
    bench::PrintLoad("before");
    // [one core, eight]
    std::vector<bench::Compared> deepRows = {{"deep, one core, own work", {}, {}},
                                             {"deep, one core, whole process", {}, {}},
                                             {"deep, 8 cores, own work", {}, {}},
                                             {"deep, 8 cores, whole process", {}, {}}};
    std::vector<bench::Compared> flatRows = {{"flat, one core, own work", {}, {}},
                                             {"flat, one core, whole process", {}, {}},
                                             {"flat, 8 cores, own work", {}, {}},
                                             {"flat, 8 cores, whole process", {}, {}}};
    std::vector<double> ourGain, deepGain, flatGain, startUp;
    std::string ends[2], outputs[2];
    bool sameEverywhere = true;
    long found[2] = {-1, -1};
    for (int round = 0; round < rounds; ++round) {
      double ours[2] = {0, 0}, deep[2] = {0, 0}, flat[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        const int core = k == 0 ? bench::IdlestCore() : -1;
        const int cores = k == 0 ? 1 : 8;
        std::vector<double> starts;
        for (int i = 0; i < 3; ++i) {
          const OurRun s = Checker(drawing, work, core, cores, false);
          if (s.whole >= 0) starts.push_back(s.whole);
        }
        const double start = bench::Median(starts);
        startUp.push_back(start);
        const OurRun r = Checker(drawing, work, core, cores, true);
        if (r.whole < 0) {
          std::printf("  round %d: wmerodrc did not complete on %d cores (%s; see %s/check.log)\n", round + 1, cores,
                      r.end.c_str(), work.c_str());
          ++failures;
        } else {
          if (ends[k].empty()) ends[k] = r.end, outputs[k] = r.outputs;
          sameEverywhere = sameEverywhere && r.outputs == outputs[0] && r.end == ends[0];
        }
        const PeerRun d = Klayout(folder + "/BLOCK.gds", work, core, cores, true);
        const PeerRun f = Klayout(folder + "/BLOCK.gds", work, core, cores, false);
        if (d.own < 0 || f.own < 0) {
          std::printf("  round %d: klayout did not run (see %s/klayout.err)\n", round + 1, work.c_str());
          ++failures;
        }
        found[0] = d.found, found[1] = f.found;
        const double own = r.whole < 0 ? -1 : std::max(r.whole - start, 1e-6);
        deepRows[std::size_t(2 * k)].Add(own, d.own);
        deepRows[std::size_t(2 * k + 1)].Add(r.whole, d.whole);
        flatRows[std::size_t(2 * k)].Add(own, f.own);
        flatRows[std::size_t(2 * k + 1)].Add(r.whole, f.whole);
        ours[k] = own, deep[k] = d.own, flat[k] = f.own;
      }
      if (ours[0] > 0 && ours[1] > 0) ourGain.push_back(ours[0] / ours[1]);
      if (deep[0] > 0 && deep[1] > 0) deepGain.push_back(deep[0] / deep[1]);
      if (flat[0] > 0 && flat[1] > 0) flatGain.push_back(flat[0] / flat[1]);
    }
    std::printf("  ours: \"%s\" on one core, \"%s\" on 8; report and marker file %s; klayout found %ld (deep), %ld "
                "(flat); ours started and quit in %s s\n",
                ends[0].c_str(), ends[1].c_str(),
                outputs[0].empty() ? "not compared" : sameEverywhere ? "the same in every run" : "DIFFER BETWEEN RUNS",
                found[0], found[1], bench::Show(bench::SpreadOf(startUp)).c_str());
    bench::PrintCompared(deepRows, "s");
    bench::PrintCompared(flatRows, "s");
    std::printf("  own work, 1 -> 8 cores: ours %sx faster, klayout deep %sx, flat %sx\n",
                bench::Show(bench::SpreadOf(ourGain), "%.2f").c_str(), bench::Show(bench::SpreadOf(deepGain), "%.2f").c_str(),
                bench::Show(bench::SpreadOf(flatGain), "%.2f").c_str());
    bench::PrintLoad("after");
  }
  if (std::getenv("MERO_BENCH_KEEP")) {
    std::printf("the work folder is kept: %s\n", work.c_str());
  } else {
    std::filesystem::remove_all(work);
  }
  return failures ? 1 : 0;
}
