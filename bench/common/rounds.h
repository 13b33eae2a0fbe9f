// Rounds of a measurement beside a peer: each round's figures and ratios, printed as the median with
// the spread (least and most) over the rounds, so that one lucky or unlucky round shows as such; the
// machine's load before and after; one core chosen for runs held to one.
#pragma once
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// MERO_BENCH_ROUNDS=N, or `fallback`.
inline int Rounds(int fallback = 5) {
  const char* v = std::getenv("MERO_BENCH_ROUNDS");
  const int n = v ? std::atoi(v) : 0;
  return n >= 1 ? n : fallback;
}

// A whole number from the environment, or `fallback` when unset or not at least 1.
inline int EnvCount(const char* name, int fallback) {
  const char* v = std::getenv(name);
  const int n = v ? std::atoi(v) : 0;
  return n >= 1 ? n : fallback;
}

struct Spread {
  double median = 0, least = 0, most = 0;
  int count = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.count = int(v.size());
  s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  s.least = v.front();
  s.most = v.back();
  return s;
}

inline double Median(std::vector<double> v) { return SpreadOf(std::move(v)).median; }

// "0.368 (0.350-0.400)" with `format` for each number.
inline std::string Show(const Spread& s, const char* format = "%.3f") {
  if (s.count == 0) return "-";
  char a[32], b[32], c[32], out[112];
  std::snprintf(a, sizeof a, format, s.median);
  std::snprintf(b, sizeof b, format, s.least);
  std::snprintf(c, sizeof c, format, s.most);
  std::snprintf(out, sizeof out, "%s (%s-%s)", a, b, c);
  return out;
}

// The first three figures of /proc/loadavg: the run queue over 1, 5 and 15 minutes.
inline std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  if (!(in >> a >> b >> c)) return "unknown";
  return a + " " + b + " " + c;
}

inline void PrintLoad(const char* when) {
  std::printf("load %s: %s\n", when, LoadAverage().c_str());
  std::fflush(stdout);
}

// One row of figures over the rounds: ours, the peer's, and the ratio of each round's pair.
struct Compared {
  std::string title;
  std::vector<double> ours, peer;

  void Add(double o, double p) {
    if (o > 0 && p > 0) ours.push_back(o), peer.push_back(p);
  }
  std::vector<double> Ratios() const {
    std::vector<double> r;
    for (std::size_t i = 0; i < ours.size(); ++i) r.push_back(ours[i] / peer[i]);
    return r;
  }
};

// Prints the rows as a table: ours, the peer's and the ratio ours / peer, each median (least-most)
// over the rounds, figures in `unit` with `format`.
inline void PrintCompared(const std::vector<Compared>& rows, const char* unit, const char* format = "%.3f",
                          const char* peer = "klayout") {
  std::size_t width = 8;
  for (const Compared& r : rows) width = std::max(width, r.title.size());
  std::printf("  %-*s  %-28s %-28s %s\n", int(width), "", (std::string("ours, ") + unit).c_str(),
              (std::string(peer) + ", " + unit).c_str(), "ratio ours / peer");
  for (const Compared& r : rows) {
    if (r.ours.empty()) {
      std::printf("  %-*s  not measured\n", int(width), r.title.c_str());
      continue;
    }
    std::printf("  %-*s  %-28s %-28s %s  [%zu rounds]\n", int(width), r.title.c_str(), Show(SpreadOf(r.ours), format).c_str(),
                Show(SpreadOf(r.peer), format).c_str(), Show(SpreadOf(r.Ratios()), "%.2f").c_str(), r.ours.size());
  }
  std::fflush(stdout);
}

// The cores this process may run on.
inline std::vector<int> AllowedCores() {
  std::vector<int> cores;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &set)) cores.push_back(c);
  if (cores.empty()) cores.push_back(0);
  return cores;
}

// The allowed core least busy over a fifth of a second (from /proc/stat), for a run held to one core
// on a machine others share.
inline int IdlestCore() {
  const std::vector<int> allowed = AllowedCores();
  auto sample = [] {
    std::vector<std::pair<long long, long long>> busyTotal(CPU_SETSIZE, {0, 0});
    std::ifstream in("/proc/stat");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
      std::istringstream words(line.substr(3));
      int cpu = 0;
      long long v[8] = {};
      words >> cpu;
      for (long long& x : v) words >> x;
      if (cpu < 0 || cpu >= CPU_SETSIZE) continue;
      const long long idle = v[3] + v[4];
      long long total = 0;
      for (long long x : v) total += x;
      busyTotal[std::size_t(cpu)] = {total - idle, total};
    }
    return busyTotal;
  };
  const auto a = sample();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto b = sample();
  int best = allowed.front();
  double least = 2;
  for (int c : allowed) {
    const long long total = b[std::size_t(c)].second - a[std::size_t(c)].second;
    const double busy = total > 0 ? double(b[std::size_t(c)].first - a[std::size_t(c)].first) / double(total) : 1;
    if (busy < least) least = busy, best = c;
  }
  return best;
}

// `argv` held to `core` by taskset; as it is when core < 0.
inline std::vector<std::string> OnCore(int core, std::vector<std::string> argv) {
  if (core < 0) return argv;
  argv.insert(argv.begin(), {"taskset", "-c", std::to_string(core)});
  return argv;
}

}  // namespace bench
