// Both GDSII conversions of a generated layout of about 100 MB as a user runs them: wstrmimp (GDSII to
// TLC) and wstrmexp (TLC back to GDSII) headless from a script, each timed as a whole process, start-up
// and window included; the import once into an empty folder and once again over its own last run, as a
// user's next import goes. Beside them, in each round, klayout reads and writes the same file, timed as
// a whole process and by its own clock (its start-up left out); the ratios are taken to both.
// Usage: gds_bench [MEGABYTES] [WORK_FOLDER]; GDS_BENCH_ROUNDS=N or MERO_BENCH_ROUNDS=N rounds (5),
// medians printed with their spread.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/headless.h"
#include "bench/common/measure.h"
#include "bench/common/rounds.h"
#include "convert/gds/record_writer.h"

namespace {

// Fixed seed for a linear congruential generator shared by every Random call, so each run writes
// the same layout as long as Generate draws in the same order.
std::uint32_t rng = 12345;
// Steps the state by x*1664525+1013904223 modulo 2^32, then drops the low 8 bits, whose periods
// are short in such a generator, and reduces modulo n; n must be positive, and the result lies in
// 0..n-1.
int Random(int n) {
  rng = rng * 1664525u + 1013904223u;
  return static_cast<int>((rng >> 8) % static_cast<std::uint32_t>(n));
}

// Leaf cells full of boxes, paths, polygons and texts; middle cells placing them in every
// orientation and in small arrays; one top cell. About `bytes` of GDSII in all.
std::int64_t Generate(const std::string& path, std::int64_t bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // -1 is the failure value that main checks for.
  if (!f) return -1;
  // The writer's sink reports a short fwrite as false; the Flush result at the end carries it to
  // the return value.
  gds::GdsWriter w([f](const std::uint8_t* d, std::size_t n) { return std::fwrite(d, 1, n, f) == n; });
  // One fixed timestamp is used for the library and for every structure, so repeated runs produce
  // byte-identical files.
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 0;
  t.tm_mday = 1;
  w.WriteHeaderRecord();
  w.WriteBgnLib(t, t);
  w.WriteLibName("BENCH.DB");
  // 0.001 user units and 1e-9 m per database unit give 1000 database units per micrometre, the
  // scale the TOP placement comment relies on.
  w.WriteUnits(0.001L, 1e-9L);
  const std::int64_t perLeaf = 123000;
  // Leaf count is the byte budget over about 123,000 bytes per leaf, clamped to 1..1400; for 100
  // MB, 104857600 / 123000 gives 852 leaves.
  const int leaves = static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(1400, bytes / perLeaf)));
  char name[32];
  for (int c = 0; c < leaves; ++c) {
    std::snprintf(name, sizeof name, "L%04d", c);
    w.WriteBgnStr(t, t);
    w.WriteStrName(name);
    // Each box is written as five points, with the last repeating the first to close the boundary.
    for (int i = 0; i < 1500; ++i) {
      const int x = Random(1000000), y = Random(1000000), dx = 100 + Random(5000), dy = 100 + Random(5000);
      const gds::GdsPoint box[5] = {{x, y}, {x + dx, y}, {x + dx, y + dy}, {x, y + dy}, {x, y}};
      w.WriteBoundary();
      w.WriteLayer(1 + i % 10);
      w.WriteDatatype(0);
      w.WriteXy(box, 5);
      w.WriteEndEl();
    }
    for (int i = 0; i < 200; ++i) {
      const int x = Random(1000000), y = Random(1000000), a = 1000 + Random(20000);
      // A three-segment staircase of side a; path types alternate between 0 and 2 and widths are
      // even, from 200 to 598.
      const gds::GdsPoint p[4] = {{x, y}, {x + a, y}, {x + a, y + a}, {x + 2 * a, y + a}};
      w.WritePath();
      w.WriteLayer(11 + i % 5);
      w.WriteDatatype(0);
      w.WritePathType(i % 2 ? 2 : 0);
      w.WriteWidth(200 + 2 * Random(200));
      w.WriteXy(p, 4);
      w.WriteEndEl();
    }
    for (int i = 0; i < 150; ++i) {
      const int x = Random(1000000), y = Random(1000000), a = 500 + Random(5000), b = 500 + Random(5000);
      // A closed seven-point L shape, a+a wide at the bottom and b+b tall on the left.
      const gds::GdsPoint p[7] = {{x, y},         {x + 2 * a, y}, {x + 2 * a, y + b}, {x + a, y + b},
                                  {x + a, y + 2 * b}, {x, y + 2 * b}, {x, y}};
      w.WriteBoundary();
      w.WriteLayer(16 + i % 5);
      w.WriteDatatype(0);
      w.WriteXy(p, 7);
      w.WriteEndEl();
    }
    for (int i = 0; i < 20; ++i) {
      const gds::GdsPoint at{Random(1000000), Random(1000000)};
      w.WriteText();
      w.WriteLayer(30);
      w.WriteTextType(0);
      w.WritePresentation(8);
      w.WriteXy(&at, 1);
      w.WriteString("NET" + std::to_string(i));
      w.WriteEndEl();
    }
    w.WriteEndStr();
  }
  // Middle cells are the leaf count divided by 20, rounded up; 852 leaves give 43, and the last
  // one holds only the 12 leaves left over.
  const int mids = (leaves + 19) / 20;
  for (int m = 0; m < mids; ++m) {
    std::snprintf(name, sizeof name, "M%03d", m);
    w.WriteBgnStr(t, t);
    w.WriteStrName(name);
    // Up to 20 leaves go on a 5-by-4 grid with a 1,200,000-unit pitch; the bound on m*20+i stops
    // at the last leaf.
    for (int i = 0; i < 20 && m * 20 + i < leaves; ++i) {
      char leaf[32];
      std::snprintf(leaf, sizeof leaf, "L%04d", m * 20 + i);
      const gds::GdsPoint at{(i % 5) * 1200000, (i / 5) * 1200000};
      w.WriteSref();
      w.WriteSname(leaf);
      // 0x8000 is the STRANS reflection bit, set for i%8 in 4..7; with the angle cycling 0, 90,
      // 180 and 270, each run of eight consecutive i covers all eight orientations.
      w.WriteStrans(i % 8 >= 4 ? 0x8000 : 0);
      w.WriteAngle(90.0L * (i % 4));
      w.WriteXy(&at, 1);
      w.WriteEndEl();
    }
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "L%04d", m * 20);
    // AREF points are the origin, the origin moved by 4 column pitches, and the origin moved by 3
    // row pitches, which gives a 4-by-3 array of the cell's first leaf with a pitch of 1,100,000.
    const gds::GdsPoint lattice[3] = {{0, -4000000}, {4 * 1100000, -4000000}, {0, -4000000 + 3 * 1100000}};
    w.WriteAref();
    w.WriteSname(leaf);
    w.WriteColRow(4, 3);
    w.WriteXy(lattice, 3);
    w.WriteEndEl();
    w.WriteEndStr();
  }
  w.WriteBgnStr(t, t);
  w.WriteStrName("TOP");
  for (int m = 0; m < mids; ++m) {
    std::snprintf(name, sizeof name, "M%03d", m);
    // The middle cells overlap: the whole layout stays inside the TLC range (+-8.38 mm at 1000 units
    // per um), so the import completes with nothing changed.
    const gds::GdsPoint at{(m % 8) * 250000 - 1000000, (m / 8) * 250000 - 750000};
    w.WriteSref();
    w.WriteSname(name);
    w.WriteXy(&at, 1);
    w.WriteEndEl();
  }
  w.WriteEndStr();
  w.WriteEndLib();
  // Flush is what reveals a sink failure, so the byte count is returned only when it succeeds.
  const bool ok = w.Flush();
  std::fclose(f);
  return ok ? w.BytesWritten() : -1;
}

// Label column width shared by every printed row, so values line up beneath each other.
constexpr int kColumn = 30;

using bench::Show;
using bench::SpreadOf;

// One job's times over the rounds, and its ratios to klayout's times of the same round.
struct Series {
  // Ratios are pushed only when klayout's time is positive, so the ratio vectors can be shorter
  // than wall and cpu.
  std::vector<double> wall, cpu, toOwn, toWhole, cpuToOwn;
  void Add(const bench::ChildRun& run, double klOwn, double klWhole, double klOwnCpu) {
    wall.push_back(run.seconds);
    cpu.push_back(run.cpuSeconds);
    if (klOwn > 0) toOwn.push_back(run.seconds / klOwn);
    if (klWhole > 0) toWhole.push_back(run.seconds / klWhole);
    if (klOwnCpu > 0) cpuToOwn.push_back(run.cpuSeconds / klOwnCpu);
  }
  void Print(const char* title) const {
    std::printf("  %-*s%s s  %sx own  %sx whole   cpu %s s  %sx own\n", kColumn, title,
                Show(SpreadOf(wall), "%.2f").c_str(), Show(SpreadOf(toOwn), "%.2f").c_str(),
                Show(SpreadOf(toWhole), "%.2f").c_str(), Show(SpreadOf(cpu), "%.2f").c_str(),
                Show(SpreadOf(cpuToOwn), "%.2f").c_str());
  }
};

const char* const kImportScript = R"(answer SETUP set 100 "in.gds" set 101 "tlc" set 103 "1000" press ok
command 12
wait
box ok
command 15
wait
quit
)";
const char* const kExportScript = R"(answer SETUP set 100 "tlc/TOP.TLC" set 101 "back.gds" check 113 0 press ok
command 12
wait
box ok
command 14
wait
quit
)";

}  // namespace

int main(int argc, char** argv) {
  // Size is given in megabytes and shifted by 20 bits into bytes for Generate.
  const std::int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
  std::string work = argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "gds_bench").string();
  const int rounds = bench::EnvCount("GDS_BENCH_ROUNDS", bench::Rounds(5));
  // Anything in the work folder, including a user-given one, is deleted before the layout is
  // generated.
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);

  std::printf("GDSII conversions by the programs headless, beside klayout's read and write, %d rounds\n", rounds);
  bench::PrintLoad("at the start");
  const auto t0 = bench::Clock::now();
  const std::int64_t size = Generate(work + "/in.gds", megabytes << 20);
  if (size < 0) {
    std::fprintf(stderr, "cannot write %s/in.gds\n", work.c_str());
    return 1;
  }
  std::printf("  %-*s%8.2f s   %.1f MB of GDSII\n", kColumn, "generate", bench::Seconds(t0), size / 1048576.0);

  const std::string suite = MERO_SUITE_DIR;
  Series first, again, out;
  std::vector<double> klOwns, klWholes, klOwnCpus;
  bool ok = true;
  bool klOk = true;
  // A run counts as complete only when it exits with 0 and its log holds the completion line.
  const auto completed = [&work](const bench::ChildRun& run, const char* log) {
    return run.status == 0 && bench::LogHolds(work, log, "\"Completed ...");
  };
  for (int round = 1; round <= rounds; ++round) {
    std::printf("  round %d\n", round);
    // The TLC folder is emptied every round, so the first import always starts empty, while the
    // second import deliberately does not clear it.
    std::filesystem::remove_all(work + "/tlc");
    std::filesystem::create_directories(work + "/tlc");
    const auto in1 = bench::RunHeadless("wstrmimp, empty folder", suite + "/wstrmimp", work, "imp", kImportScript,
                                        kColumn);
    const bool in1Ok = completed(in1, "imp");
    // A user's next import goes where the last one went: the run reads every TLC file it replaces.
    const auto in2 = bench::RunHeadless("wstrmimp over its last run", suite + "/wstrmimp", work, "imp2",
                                        kImportScript, kColumn);
    const bool in2Ok = completed(in2, "imp2");
    const auto ex = bench::RunHeadless("wstrmexp TLC to GDSII", suite + "/wstrmexp", work, "exp", kExportScript,
                                       kColumn);
    const bool exOk = completed(ex, "exp");
    const auto kl = bench::RunStep("klayout read and write",
                                   {"klayout", "-b", "-r", KLAYOUT_COPY, "-rd", "src=" + work + "/in.gds", "-rd",
                                    "dst=" + work + "/klayout.gds", "-rd", "times=" + work + "/klayout.times"},
                                   work, kColumn);
    double klRead = 0, klWrite = 0, klReadCpu = 0, klWriteCpu = 0;
    std::filesystem::path times = work + "/klayout.times";
    if (std::FILE* t = std::fopen(times.c_str(), "r")) {
      // If fewer than four times are parsed, all are zeroed, so klOwn becomes 0 and klayout counts
      // as failed.
      if (std::fscanf(t, "%lf %lf %lf %lf", &klRead, &klWrite, &klReadCpu, &klWriteCpu) != 4)
        klRead = klWrite = klReadCpu = klWriteCpu = 0;
      std::fclose(t);
    }
    // The file is removed so a later round whose klayout run fails cannot read this round's times.
    std::filesystem::remove(times);
    const double klOwn = klRead + klWrite, klOwnCpu = klReadCpu + klWriteCpu;
    // klOk is never reset, so once one round fails, that round and every later round are left out
    // of the series and no ratios are printed.
    if (kl.status != 0 || klOwn <= 0) klOk = false;
    std::printf("  %-*s%8.2f s   (read %.2f s, write %.2f s; the rest is its start-up)\n", kColumn,
                "  klayout's own work", klOwn, klRead, klWrite);
    if (!in1Ok || !in2Ok || !exOk)
      std::printf("  %s%s%s\n", in1Ok ? "" : "wstrmimp did not complete; ",
                  in2Ok ? "" : "wstrmimp over its last run did not complete; ",
                  exOk ? "" : "wstrmexp did not complete");
    // Failures of our programs decide the exit status but do not stop their times from being
    // added.
    ok = ok && in1Ok && in2Ok && exOk;
    // A round is recorded only when klayout succeeded, so each ratio pairs our run with klayout's
    // from the same round.
    if (!klOk) continue;
    first.Add(in1, klOwn, kl.seconds, klOwnCpu);
    again.Add(in2, klOwn, kl.seconds, klOwnCpu);
    out.Add(ex, klOwn, kl.seconds, klOwnCpu);
    klOwns.push_back(klOwn);
    klWholes.push_back(kl.seconds);
    klOwnCpus.push_back(klOwnCpu);
  }

  std::int64_t tlcBytes = 0;
  int tlcFiles = 0;
  // Only the folder left by the last round's second import is counted.
  for (const auto& e : std::filesystem::directory_iterator(work + "/tlc")) {
    tlcBytes += static_cast<std::int64_t>(e.file_size());
    ++tlcFiles;
  }
  std::printf("  TLC written %.1f MB in %d files, GDSII written back %.1f MB, by klayout %.1f MB\n",
              tlcBytes / 1048576.0, tlcFiles, bench::FileSize(work + "/BACK.GDS") / 1048576.0,
              bench::FileSize(work + "/klayout.gds") / 1048576.0);
  // Medians appear only if klayout succeeded in every round; otherwise the note below is printed
  // instead.
  if (klOk && !klOwns.empty()) {
    std::printf("  medians of %d rounds (least-most); each ratio is ours over klayout's of the same round, to its own\n"
                "  read and write (start-up left out) and to its whole process (start-up included):\n",
                rounds);
    std::printf("  %-*sown %s s, whole %s s   cpu own %s s\n", kColumn, "klayout read and write",
                Show(SpreadOf(klOwns), "%.2f").c_str(), Show(SpreadOf(klWholes), "%.2f").c_str(),
                Show(SpreadOf(klOwnCpus), "%.2f").c_str());
    first.Print("import, empty folder");
    again.Print("import over its last run");
    out.Print("export");
  } else {
    std::printf("  klayout did not run: no ratios\n");
  }
  bench::PrintLoad("at the end");
  // The work folder is kept after any failure, or whenever GDS_BENCH_KEEP is set, for inspection.
  if (ok && std::getenv("GDS_BENCH_KEEP") == nullptr) std::filesystem::remove_all(work);
  return ok ? 0 : 1;
}
