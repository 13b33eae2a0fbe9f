// The file encoder on 100 MB of random bytes, encoding (with the check sum of the UUE text) and
// decoding, pauses off and no display, beside sharutils' uuencode and uudecode on the same file, in
// each of MERO_BENCH_ROUNDS rounds (5); each round's ratios printed as medians with their spread.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/common/measure.h"
#include "bench/common/rounds.h"
#include "utilib/job.h"
#include "utilib/quiet_ui.h"
#include "uuencode/uue_job.h"

using bench::Clock;
using bench::Seconds;

namespace {
// Processor time (user and system) used so far by this process or by its finished children; on a
// busy machine it shows the work itself where wall time also counts the waiting.
double CpuSeconds(int who) {
  // RUSAGE_SELF and RUSAGE_CHILDREN select the process or its reaped children. Seconds and
  // microseconds are summed separately and the microseconds are then scaled.
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
  // atol gives 0 for text that is not a number, which makes an empty data file.
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
  // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/mero-uue-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  // Working inside the new folder makes every relative name below land there, and the whole folder
  // is removed at the end.
  std::filesystem::current_path(dir);
  std::filesystem::create_directory("back");
  {
    std::mt19937_64 gen(42);
    std::ofstream out("data.bin", std::ios::binary);
    std::string block(1 << 20, '\0');
    for (long m = 0; m < megabytes; ++m) {
      // Each 8 bytes come from one 64-bit draw with a fixed seed; the 1 MiB block is a multiple of
      // 8.
      for (std::size_t i = 0; i < block.size(); i += 8) {
        const std::uint64_t v = gen();
        std::memcpy(&block[i], &v, 8);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  const double mb = static_cast<double>(megabytes);
  const int rounds = bench::Rounds(5);
  std::printf("uue_bench: %ld MB of random bytes, %d rounds\n", megabytes, rounds);
  bench::PrintLoad("before");
  std::vector<bench::Compared> rows = {{"encode + check sum / uuencode", {}, {}},
                                       {"decode / uudecode", {}, {}},
                                       {"encode, processor time", {}, {}},
                                       {"decode, processor time", {}, {}}};
  bool encodedOk = true, decodedOk = true;
  for (int round = 0; round < rounds; ++round) {
    // The output folder and Data.uue are removed each round, so the encoder and decoder write
    // fresh files rather than over the previous round's output.
    std::filesystem::remove_all("back");
    std::filesystem::create_directory("back");
    std::filesystem::remove("Data.uue");
    utilib::QuietUi ui;
    utilib::Job job("MEROUUE", ui);
    uue::UueOutcome out;
    uue::UueSettings s;
    s.source() = "data.bin";
    uue::NormaliseUueSettings(s);
    auto start = Clock::now();
    double cpu = CpuSeconds(RUSAGE_SELF);
    const int encoded = uue::ConvertUue(job, s, out);
    const double encodeSeconds = Seconds(start);
    const double encodeCpu = CpuSeconds(RUSAGE_SELF) - cpu;
    s.source() = "Data.uue";
    // Decoding into the back folder keeps data.bin in place for the byte-for-byte comparison
    // below.
    s.destination() = "back";
    uue::NormaliseUueSettings(s);
    start = Clock::now();
    cpu = CpuSeconds(RUSAGE_SELF);
    const int decoded = uue::ConvertUue(job, s, out);
    const double decodeSeconds = Seconds(start);
    const double decodeCpu = CpuSeconds(RUSAGE_SELF) - cpu;
    // cmp -s exits with 0 only when the two files are identical.
    const bool same = std::system("cmp -s data.bin back/data.bin") == 0;
    // Once any round fails, its flag stays false for the rest of the run.
    encodedOk = encodedOk && encoded == uue::kEncoded;
    decodedOk = decodedOk && decoded == uue::kDecoded && same;

    // The children's time is read before and after each shell command, so each difference is that
    // command's own processor time.
    cpu = CpuSeconds(RUSAGE_CHILDREN);
    const double theirEncode = bench::TimeShell("uuencode data.bin data.bin > gnu.uue");
    const double theirEncodeCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu;
    cpu = CpuSeconds(RUSAGE_CHILDREN);
    const double theirDecode = bench::TimeShell("uudecode -o gnu.bin gnu.uue");
    const double theirDecodeCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu;
    std::printf("  round %d: wmerouue encode + check sum %.2f s (%.1f MB/s), decode %.2f s (%.1f MB/s); uuencode %.2f s, "
                "uudecode %.2f s\n",
                round + 1, encodeSeconds, mb / encodeSeconds, decodeSeconds, mb / decodeSeconds, theirEncode, theirDecode);
    rows[0].Add(encodeSeconds, theirEncode);
    rows[1].Add(decodeSeconds, theirDecode);
    rows[2].Add(encodeCpu, theirEncodeCpu);
    rows[3].Add(decodeCpu, theirDecodeCpu);
  }
  std::printf("  encoding %s, decoding %s\n", encodedOk ? "ok" : "FAILED", decodedOk ? "ok" : "FAILED");
  bench::PrintCompared(rows, "s", "%.2f", "sharutils");
  bench::PrintLoad("after");
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  // The exit status is 1 when any round failed to encode, to decode, or to reproduce the original
  // bytes.
  return encodedOk && decodedOk ? 0 : 1;
}
