// The layer mover over TLC files in a scratch folder: records moved and copied, the header written
// last, and the program's refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <deque>
#include <filesystem>

#include "batch/layer_shift.h"
#include "editor/tlc/readers.h"
#include "platform/os/tests/scratch.h"

namespace {

class RecordingConsole final : public batch::Console {
 public:
  std::string out;
  std::deque<int> keys;  // typed ahead; each one is waiting until read
  int reads = 0;

  void Print(std::string_view text) override { out += text; }
  bool KeyWaiting() override { return !keys.empty(); }
  // Each read is counted; with nothing typed ahead, the read returns -1.
  int ReadKey() override {
    ++reads;
    if (keys.empty()) return -1;
    const int k = keys.front();
    keys.pop_front();
    return k;
  }
};

// Records of a TLC text in file order: "B5", "P6", "T5: =B", "C:SUB", "H".
struct Listing final : tlc::RecordConsumer {
  std::vector<std::string> records;
  void CellRef(const tlc::TlcCellRef& r) override {
    // For example, C3:SUB@100 is SUB with orientation 3, placed at x 100.
    records.push_back("C" + std::to_string(r.orientation) + ":" + r.name + "@" + std::to_string(r.x));
  }
  void Box(const tlc::TlcBox& b) override { records.push_back("B" + std::to_string(b.layer)); }
  void Path(const tlc::TlcPath& p) override {
    // Layer and vertex count, for example P7/3.
    records.push_back("P" + std::to_string(p.layer) + "/" + std::to_string(p.VertexCount()));
  }
  void Text(const tlc::TlcText& t) override { records.push_back("T" + std::to_string(t.layer) + ":" + t.text); }
  void ReadError(tlc::Keyword, std::string_view m) override { records.push_back(std::string(m)); }
};

std::vector<std::string> Records(const std::string& text) {
  tlc::StringLineSource source(text);
  tlc::TlcStream stream(source);
  Listing listing;
  tlc::ReadTlcRecords(stream, listing);
  return listing.records;
}

const char* const kCell =
    "=H\r\nTOP\r\n6.05\r\n6.05\r\n1000\r\num\r\n01/01/20\r\n10:00:00\r\n3 -5 -6 70 80\r\n9 9 9 9\r\n"
    "=C\r\nSUB\r\n3 100 200 0\r\n"
    "=B\r\n5 0 0 10 10\r\n=B\r\n6 0 0 20 20\r\n"
    "=P\r\n5 40 3\r\n0 0 10 0 10 10 \r\n"
    "=P\r\n6 0 3\r\n0 0 5 0 5 5 \r\n"
    "=T\r\n5 150 2 1\r\n7 8\r\n =B\r\n"
    "=T\r\n9 150 2 0\r\n1 2\r\n=Bx\r\n";

class LayerShift : public ::testing::Test {
 protected:
  ostest::Scratch dir;
  RecordingConsole console;

  void SetUp() override {
    // The fixed clock makes every rewritten header carry 03/07/24 13:05:59.
    setenv("MERO_NOW", "2024-03-07 13:05:59", 1);
    // Two names, each followed by its line of numbers, and the empty last line that an editor
    // leaves.
    dir.Write("CELLS.REF", "2\r\nTOP\r\n3 0 0 0 0 0 0 0 0\r\nSUB\r\n1 0 0 0 0 0 0 0 0\r\n\r\n");
    dir.Write("TOP.TLC", kCell);
    dir.Write("SUB.TLC", "=H\r\nSUB\r\n6.0\r\n6.0\r\n1000\r\num\r\n01/01/20\r\n10:00:00\r\n1 0 0 1 0\r\n1 0 0 0\r\n"
                         "=B\r\n5 1 1 2 2\r\n");
  }
  int Run(std::vector<std::string> args) { return batch::RunLayerShift(args, console); }
  // The names are sorted because directory order is unspecified.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.root)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(LayerShift, MoveAndCopyChangeOnlyTheOldLayer) {
  ASSERT_EQ(Run({"m", "5", "7", dir.root + "/"}), 0);
  // A move rewrites layer 5 as 7 in place, texts included, and keeps the record order. Layer 6,
  // the layer-9 text and the cell reference pass through unchanged.
  EXPECT_EQ(Records(dir.Read("TOP.TLC")),
            (std::vector<std::string>{"C3:SUB@100", "B7", "B6", "P7/3", "P6/3", "T7: =B", "T9:=Bx"}));
  EXPECT_EQ(Records(dir.Read("SUB.TLC")), std::vector<std::string>{"B7"});
  EXPECT_NE(console.out.find("2 Cells\nLayer 5 Moved to 7 in TOP.TLC\nLayer 5 Moved to 7 in SUB.TLC\n"),
            std::string::npos)
      << console.out;

  dir.Write("TOP.TLC", kCell);
  // A folder given without a trailing slash works as well. A copy writes each layer-5 record
  // followed by its layer-7 twin.
  ASSERT_EQ(Run({"c", "5", "7", dir.root}), 0);
  EXPECT_EQ(Records(dir.Read("TOP.TLC")), (std::vector<std::string>{"C3:SUB@100", "B5", "B7", "B6", "P5/3", "P7/3",
                                                                    "P6/3", "T5: =B", "T7: =B", "T9:=Bx"}));
  EXPECT_NE(console.out.find("Layer 5 Copied to 7 in TOP.TLC"), std::string::npos);
}

TEST_F(LayerShift, TheHeaderComesLastWithTheCountsWritten) {
  ASSERT_EQ(Run({"c", "5", "7", dir.root + "/"}), 0);
  const std::string text = dir.Read("TOP.TLC");
  const std::size_t h = text.find("=H\r\n");
  ASSERT_NE(h, std::string::npos);
  // After a copy of 5 to 7 the counts are 3 boxes, 6 paths (texts included) and 1 cell reference.
  // The date and time come from MERO_NOW, and the rank and bounds line passes through.
  EXPECT_EQ(text.substr(h), "=H\r\nTOP\r\n6.05\r\n6.05\r\n1000\r\num\r\n03/07/24\r\n13:05:59\r\n3 -5 -6 70 80\r\n"
                            "3 6 15 1\r\n");
  // Every reader finds the header at the end.
  tlc::StringLineSource source(text);
  tlc::TlcStream stream(source);
  tlc::TlcHeader header;
  bool found = false;
  EXPECT_EQ(tlc::ReadTlcHeader(stream, header, &found), 1);
  EXPECT_TRUE(found);
  EXPECT_EQ(header.paths, 6);
  // Nothing but the cells' files (and the folder's lock file) is left in the folder.
  EXPECT_EQ(Entries(), (std::vector<std::string>{".mero-lock", "CELLS.REF", "SUB.TLC", "TOP.TLC"}));
}

TEST_F(LayerShift, RefusalsChangeNothing) {
  const std::string folder = dir.root + "/";
  // The usage asked for is no failure; a refused job exits 1.
  const struct {
    std::vector<std::string> args;
    const char* message;
    int status;
  } cases[] = {
      {{"m", "5", "7"}, "   Command line :  lyrshift m[c] oldlayer newlayer drive:\\path\\\n", 0},
      {{"x", "5", "7", folder}, "   Command line :", 0},
      {{"m", "0", "7", folder}, "Old Layer out of Range\n", 1},
      {{"m", "5", "65", folder}, "New Layer out of Range\n", 1},
      {{"m", "5", "7", folder + "nowhere/"}, "CELLS.REF is Missing\n", 1},
  };
  // Without a folder, or with an unknown mode, the program prints its usage and exits 0. Layer 0
  // as the old layer and 65 as the new are refused, as is a folder without CELLS.REF.
  for (const auto& c : cases) {
    console.out.clear();
    EXPECT_EQ(Run(c.args), c.status) << c.message;
    EXPECT_NE(console.out.find(c.message), std::string::npos) << console.out;
    EXPECT_NE(console.out.find("\nPress a key to continue...\n"), std::string::npos);
    // Every refusal leaves TOP.TLC exactly as it was written.
    EXPECT_EQ(dir.Read("TOP.TLC"), kCell);
  }
  // 513 is refused from the count line alone; only one name follows it.
  dir.Write("CELLS.REF", "513\r\nTOP\r\n3\r\n");
  console.out.clear();
  EXPECT_EQ(Run({"m", "5", "7", folder}), 1);
  EXPECT_NE(console.out.find("CELLS.REF Lists more than 512 Cells\n"), std::string::npos) << console.out;
  EXPECT_EQ(dir.Read("TOP.TLC"), kCell);
}

TEST_F(LayerShift, DamagedFilesAndNamesArePassedOver) {
  dir.Write("CELLS.REF", "4\r\nNOHEAD\r\n1\r\n../TOP\r\n1\r\nBAD\r\n1\r\nGONE\r\n1\r\n");
  dir.Write("NOHEAD.TLC", "=B\r\n5 0 0 1 1\r\n");
  dir.Write("BAD.TLC", std::string(kCell) + "=B\r\n5 x\r\n=B\r\n5 1 1 3 3\r\n");
  std::filesystem::create_directory(dir.Path("sub"));
  std::filesystem::copy_file(dir.Path("CELLS.REF"), dir.Path("sub/CELLS.REF"));
  std::filesystem::copy_file(dir.Path("BAD.TLC"), dir.Path("sub/BAD.TLC"));
  std::filesystem::copy_file(dir.Path("NOHEAD.TLC"), dir.Path("sub/NOHEAD.TLC"));
  // The run is made in sub, so ../TOP would reach the scratch root's TOP.TLC. GONE has no file at
  // all.
  Run({"m", "5", "7", dir.Path("sub")});
  EXPECT_NE(console.out.find("4 Cells\nHeader Missing in NOHEAD\n"), std::string::npos) << console.out;
  EXPECT_EQ(dir.Read("sub/NOHEAD.TLC"), "=B\r\n5 0 0 1 1\r\n");
  // A name that leads out of the folder is not followed.
  EXPECT_EQ(dir.Read("TOP.TLC"), kCell);
  // A record that cannot be read is lost alone.
  EXPECT_NE(console.out.find("  Box Record Read Error\n"), std::string::npos);
  const auto bad = Records(dir.Read("sub/BAD.TLC"));
  // The unreadable box is dropped: the result is kCell's seven records plus the last box, moved to
  // 7.
  EXPECT_EQ(bad.back(), "B7");
  EXPECT_EQ(bad.size(), 8u);
}

TEST_F(LayerShift, EscStopsBeforeTheNextCellAndAnExtendedKeyDoesNot) {
  // An extended key followed by 'H' does not stop the run; the Esc typed after them does stop it,
  // before TOP.
  console.keys = {batch::kExtendedKey, 'H', batch::kEscapeKey};
  // A cell listed twice is copied once.
  dir.Write("CELLS.REF", "3\r\nSUB\r\n1\r\nsub\r\n1\r\nTOP\r\n1\r\n");
  EXPECT_EQ(Run({"c", "5", "7", dir.root + "/"}), 0);
  EXPECT_NE(console.out.find("3 Cells\nLayer 5 Copied to 7 in SUB.TLC\n\nPress a key"), std::string::npos)
      << console.out;
  // "sub" names the same cell as SUB, so SUB is copied only once. SUB stays changed, because it
  // was done before the stop.
  EXPECT_EQ(Records(dir.Read("SUB.TLC")), (std::vector<std::string>{"B5", "B7"}));
  EXPECT_EQ(dir.Read("TOP.TLC"), kCell);
}

// What one clean run leaves; each interrupted run below must come to the same.
class InterruptedShift : public LayerShift {
 protected:
  std::string cleanTop, cleanSub;
  void SetUp() override {
    LayerShift::SetUp();
    // One clean copy run gives the reference files that every interrupted case must end up
    // matching.
    ASSERT_EQ(Run({"c", "5", "7", dir.root + "/"}), 0);
    cleanTop = dir.Read("TOP.TLC");
    cleanSub = dir.Read("SUB.TLC");
    // The original files are written again (under the same clock), so each test starts from the
    // unchanged folder.
    LayerShift::SetUp();
    console.out.clear();
  }
  void ExpectOneCleanRun() {
    EXPECT_EQ(dir.Read("TOP.TLC"), cleanTop);
    EXPECT_EQ(dir.Read("SUB.TLC"), cleanSub);
    EXPECT_EQ(Entries(), (std::vector<std::string>{".mero-lock", "CELLS.REF", "SUB.TLC", "TOP.TLC"}));
  }
};

TEST_F(InterruptedShift, StoppedWhileStagingChangedNothingAndRunsAgainWhole) {
  // A half-written staged file and a temporary name with no job list: no cell had been replaced
  // yet.
  dir.Write(".mero-lyrshift/TOP.TLC", "=B\r\n5 0 0");
  dir.Write(".mero-lyrshift/SUB.TLC.Xy12ab", "half");
  EXPECT_EQ(Run({"c", "5", "7", dir.root + "/"}), 0);
  EXPECT_NE(console.out.find("An Interrupted Run Changed No Cell ... Its Files were Removed\n2 Cells\n"
                             "Layer 5 Copied to 7 in TOP.TLC\nLayer 5 Copied to 7 in SUB.TLC\n"),
            std::string::npos)
      << console.out;
  ExpectOneCleanRun();
}

TEST_F(InterruptedShift, StoppedWhileReplacingIsFinishedAndNotDoneTwice) {
  // The job listed, TOP already replaced, SUB still staged.
  const std::string sub = dir.Read("SUB.TLC");
  dir.Write("TOP.TLC", cleanTop);
  dir.Write(".mero-lyrshift/SUB.TLC", cleanSub);
  // The job list holds the job line, then the cells still to replace.
  dir.Write(".mero-lyrshift.job", "c 5 7\r\nTOP\r\nSUB\r\n");
  EXPECT_EQ(Run({"c", "5", "7", dir.root + "/"}), 0);
  EXPECT_NE(console.out.find("Finishing the Interrupted Run ...\nLayer 5 Copied to 7 in TOP.TLC\n"
                             "Layer 5 Copied to 7 in SUB.TLC\nInterrupted Run Finished ... Same Job not Done Twice\n"),
            std::string::npos)
      << console.out;
  ExpectOneCleanRun();
  // SUB really was replaced by its staged file, not left as it was.
  EXPECT_NE(sub, cleanSub);

  // Stopped after the last replacement: nothing left to replace, the list alone goes.
  dir.Write(".mero-lyrshift.job", "c 5 7\r\nTOP\r\nSUB\r\n");
  EXPECT_EQ(Run({"c", "5", "7", dir.root + "/"}), 0);
  ExpectOneCleanRun();

  // Another job asked for: the interrupted one is finished first, then the new one runs.
  dir.Write("TOP.TLC", kCell);
  dir.Write(".mero-lyrshift/TOP.TLC", cleanTop);
  dir.Write(".mero-lyrshift.job", "c 5 7\r\nTOP\r\n");
  console.out.clear();
  EXPECT_EQ(Run({"m", "6", "8", dir.root + "/"}), 0);
  EXPECT_NE(console.out.find("Layer 5 Copied to 7 in TOP.TLC\nInterrupted Run Finished\n2 Cells\n"
                             "Layer 6 Moved to 8 in TOP.TLC\n"),
            std::string::npos)
      << console.out;
  // TOP shows both jobs: 5 copied to 7 by the finished run, then 6 moved to 8 by the new one.
  EXPECT_EQ(Records(dir.Read("TOP.TLC")), (std::vector<std::string>{"C3:SUB@100", "B5", "B7", "B8", "P5/3", "P7/3",
                                                                    "P8/3", "T5: =B", "T7: =B", "T9:=Bx"}));
}

TEST_F(LayerShift, ACellThatCannotBeWrittenChangesNoCellAndExits1) {
  // A big cell last: the disk is "full" for it alone, by a file-size limit on this process.
  std::string big = "=H\r\nBIG\r\n6.0\r\n6.0\r\n1000\r\num\r\n01/01/20\r\n10:00:00\r\n1 0 0 1 0\r\n0 0 0 0\r\n";
  // Each box record is 17 bytes, so BIG's 3000 boxes come to 51000 bytes, already past the
  // 40000-byte limit before any copying.
  for (int i = 0; i < 3000; ++i) big += "=B\r\n5 0 0 10 10\r\n";
  dir.Write("BIG.TLC", big);
  dir.Write("CELLS.REF", "3\r\nTOP\r\n1\r\nSUB\r\n1\r\nBIG\r\n1\r\n");
  {
    ostest::DiskFullPast full(40000);
    EXPECT_EQ(Run({"c", "5", "7", dir.root + "/"}), 1);
  }
  EXPECT_NE(console.out.find("3 Cells\nUnable to Write BIG.TLC\nNo Cell was Changed\n"), std::string::npos)
      << console.out;
  EXPECT_EQ(dir.Read("TOP.TLC"), kCell);
  EXPECT_EQ(dir.Read("BIG.TLC"), big);
  // BIG failed after TOP and SUB were staged; no cell is replaced and no staging file is left.
  EXPECT_EQ(Entries(), (std::vector<std::string>{".mero-lock", "BIG.TLC", "CELLS.REF", "SUB.TLC", "TOP.TLC"}));
}

}  // namespace
