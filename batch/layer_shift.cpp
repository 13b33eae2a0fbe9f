#include "batch/layer_shift.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "editor/db/folder_writes.h"
#include "editor/db/helpers.h"
#include "editor/tlc/readers.h"
#include "platform/os/lock.h"
#include "platform/os/path.h"
#include "platform/os/textfile.h"

namespace batch {

namespace {

constexpr const char* kKeyPrompt = "\nPress a key to continue...\n";
constexpr const char* kUsage =
    "This program moves or copies the layers of boxes, poly and text in TLC files.\n\n"
    "It reads the CELLS.REF file in the indicated directory and acts on the cells\n"
    "that it finds listed in that file.\n\n"
    "   Command line :  lyrshift m[c] oldlayer newlayer drive:\\path\\\n\n";

void WaitForKey(Console& console) {
  console.Print(kKeyPrompt);
  const int key = console.ReadKey();
  if (key == 0 || key == kExtendedKey) console.ReadKey();
}

std::string Printf(const char* format, int a, int b, const std::string& s) {
  char line[160];
  std::snprintf(line, sizeof line, format, a, b, s.c_str());
  return line;
}

class Shifter final : public tlc::RecordConsumer {
 public:
  Shifter(tlc::TlcWriter& out, ShiftMode mode, int oldLayer, int newLayer, Console& console)
      : out_(out), mode_(mode), old_(oldLayer), new_(newLayer), console_(console) {}

  void CellRef(const tlc::TlcCellRef& ref) override { out_.PutCellRef(ref); }
  void Box(const tlc::TlcBox& box) override { Shift(box, [&](const tlc::TlcBox& b) { out_.PutBox(b); }); }
  void Path(const tlc::TlcPath& path) override {
    Shift(path, [&](const tlc::TlcPath& p) { out_.PutPath(p); });
  }
  void Text(const tlc::TlcText& text) override {
    Shift(text, [&](const tlc::TlcText& t) { out_.PutText(t); });
  }
  void ReadError(tlc::Keyword, std::string_view message) override {
    console_.Print("  " + std::string(message) + "\n");
    WaitForKey(console_);
  }

 private:
  template <class Record, class Put>
  void Shift(const Record& record, Put put) {
    if (record.layer != old_) {
      put(record);
      return;
    }
    Record shifted = record;
    shifted.layer = new_;
    if (mode_ == ShiftMode::Copy) put(record);
    put(shifted);
  }

  tlc::TlcWriter& out_;
  ShiftMode mode_;
  int old_, new_;
  Console& console_;
};

// "D:\CHIP\CELLS.REF" -> "D:\CHIP\": where the cells' files are.
std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The shifted cells are written beside the folder's files first and replace them all at once, so a
// run stopped part way leaves every cell as it was, or a list of what is left to replace.
constexpr const char* kStagingFolder = ".mero-lyrshift";
// The staged cells and the job that made them, written once every cell is staged: from then on the
// job is done as far as a later run is concerned, which finishes the replacing it finds listed.
constexpr const char* kJobList = ".mero-lyrshift.job";

std::string JobLine(ShiftMode mode, int oldLayer, int newLayer) {
  return std::string(mode == ShiftMode::Move ? "m " : "c ") + std::to_string(oldLayer) + " " + std::to_string(newLayer);
}

std::string DoneLine(ShiftMode mode, int oldLayer, int newLayer, const std::string& name) {
  return Printf(mode == ShiftMode::Move ? "Layer %d Moved to %d in %s.TLC\n" : "Layer %d Copied to %d in %s.TLC\n",
                oldLayer, newLayer, name);
}

// The staging folder and whatever is in it removed.
void ClearStaging(const std::string& staging) {
  for (const std::string& file : os::ListFiles(staging + "*")) os::RemoveFile(staging + file);
  os::RemoveFolder(staging);
}

enum class Staged { Passed, Done, Failed };

// One cell's shifted file into the staging folder.
Staged StageCell(const std::string& folder, const std::string& staging, const std::string& name, ShiftMode mode,
                 int oldLayer, int newLayer, Console& console) {
  // A listed name is a file name here: one that could lead out of the folder is passed over.
  if (name.empty() || db::CheckCellName(name, 0)) return Staged::Passed;
  tlc::FileLineSource source;
  if (!source.Open(folder + name + ".TLC")) return Staged::Passed;
  tlc::TlcStream in(source);
  tlc::TlcHeader header;
  bool found = false;
  if (!tlc::ReadTlcHeader(in, header, &found) || !found) {
    console.Print("Header Missing in " + name + "\n");
    WaitForKey(console);
    return Staged::Passed;
  }
  tlc::FileSink sink;
  if (!sink.Open(staging + name + ".TLC")) {
    console.Print("Unable to Write " + name + ".TLC\n");
    return Staged::Failed;
  }
  tlc::TlcWriterOptions options;
  options.countsFromRecords = true;
  tlc::TlcWriter out(sink, options);
  in.Rewind();
  ShiftLayerRecords(in, out, mode, oldLayer, newLayer, console);
  source.Close();
  tlc::StampNow(header);
  out.PutHeader(header);
  if (source.Failed() || !out.Flush() || sink.Commit() != 1) {
    sink.Abandon();
    console.Print("Unable to Write " + name + ".TLC\n");
    return Staged::Failed;
  }
  return Staged::Done;
}

// The job list of the folder, when there is one: the job's line and the cells staged.
bool ReadJobList(const std::string& folder, std::string& job, std::vector<std::string>& names) {
  os::TextReader in;
  if (!in.Open(folder + kJobList) || !in.ReadLine(job)) return false;
  names.clear();
  for (std::string line; in.ReadLine(line);) names.push_back(line);
  return true;
}

bool WriteJobList(const std::string& folder, const std::string& job, const std::vector<std::string>& names) {
  os::TextWriter out;
  if (!out.Open(folder + kJobList)) return false;
  out.Line(job);
  for (const std::string& name : names) out.Line(name);
  return out.Commit() == 1;
}

// The listed cells that are still staged replace the folder's; then the list and the staging folder
// go. False when a cell could not be replaced: the list stays for the next run.
bool ReplaceListedCells(const std::string& folder, const std::string& job, const std::vector<std::string>& names,
                        Console& console) {
  const std::string staging = folder + kStagingFolder + "\\";
  // "c 5 7", as JobLine wrote it.
  const ShiftMode mode = job.starts_with("c") ? ShiftMode::Copy : ShiftMode::Move;
  const std::size_t second = job.find(' ', 2);
  const int oldLayer = job.size() > 2 ? tlc::ToInt(job.substr(2)) : 0;
  const int newLayer = second == std::string::npos ? 0 : tlc::ToInt(job.substr(second + 1));
  bool whole = true;
  for (const std::string& name : names) {
    if (name.empty() || db::CheckCellName(name, 0)) continue;
    const std::string staged = staging + name + ".TLC";
    if (os::FileExists(staged) && !os::ReplaceFile(staged, folder + name + ".TLC")) {
      console.Print("Unable to Write " + name + ".TLC\n");
      whole = false;
      continue;
    }
    console.Print(DoneLine(mode, oldLayer, newLayer, name));
  }
  if (!whole) return false;
  ClearStaging(staging);
  os::RemoveFile(folder + kJobList);
  return true;
}

}  // namespace

CellListResult ReadCellList(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  os::TextReader in;
  if (!in.Open(path)) return CellListResult::Missing;
  std::string line;
  if (!in.ReadLine(line)) return CellListResult::Missing;
  if (tlc::ToInt(line) > kMaxListedCells) return CellListResult::TooMany;
  for (int read = 0; read < kMaxListedCells && in.ReadLine(line); ++read) {
    // The empty line an editor's CELLS.REF ends with names no cell: neither counted nor looked for.
    if (!line.empty()) names.push_back(line.substr(0, tlc::kNameLength));
    in.ReadLine(line);  // the flag line is not needed
  }
  return CellListResult::Ok;
}

void ShiftLayerRecords(tlc::TlcStream& in, tlc::TlcWriter& out, ShiftMode mode, int oldLayer, int newLayer,
                       Console& console) {
  Shifter shifter(out, mode, oldLayer, newLayer, console);
  tlc::ReadTlcRecords(in, shifter);
}

int RunLayerShift(const std::vector<std::string>& args, Console& console) {
  console.Print("\nMERO TLC Layer Mover/Copier  Version 6.0\n\n");
  if (args.size() < 4 || (args[0] != "m" && args[0] != "c")) {
    console.Print(kUsage);
    WaitForKey(console);
    return 0;
  }
  const ShiftMode mode = args[0] == "m" ? ShiftMode::Move : ShiftMode::Copy;
  const int oldLayer = tlc::ToInt(args[1]);
  const int newLayer = tlc::ToInt(args[2]);
  if (oldLayer < 1 || oldLayer > 64 || newLayer < 1 || newLayer > 64) {
    console.Print(oldLayer < 1 || oldLayer > 64 ? "Old Layer out of Range\n" : "New Layer out of Range\n");
    WaitForKey(console);
    return 1;
  }
  std::string refPath = args[3];
  refPath += !refPath.empty() && (refPath.back() == '\\' || refPath.back() == '/') ? "CELLS.REF" : "\\CELLS.REF";
  const std::string folder = FolderOf(refPath);
  auto Refuse = [&console](const std::string& text) {
    console.Print(text);
    WaitForKey(console);
    return 1;
  };
  // One program at a time writes the folder's cells, and none reads them meanwhile. Where no file can
  // be made the run goes on to say what it cannot write.
  os::FolderLock lock;
  std::string reason;
  if (!lock.Take(folder, os::LockMode::kExclusive, os::kFolderLockWaitMs, &reason) &&
      reason != os::kNoLockFileReason) {
    if (reason == os::kLockHeldReason) return Refuse("Another Program of the Suite is Writing in the Folder\n");
    if (reason == os::kLockReadReason) return Refuse("Another Program of the Suite is Reading the Folder\n");
    return Refuse(db::FolderLockFailedText(folder, reason, "No Cell was Changed\n"));
  }

  const std::string job = JobLine(mode, oldLayer, newLayer);
  const std::string staging = folder + kStagingFolder + "\\";
  std::vector<std::string> names;
  std::string listedJob;
  if (ReadJobList(folder, listedJob, names)) {
    console.Print("Finishing the Interrupted Run ...\n");
    if (!ReplaceListedCells(folder, listedJob, names, console)) return Refuse("Run lyrshift Again to Finish\n");
    // The same command again, the natural way to recover, must not do the job twice.
    if (listedJob == job) {
      console.Print("Interrupted Run Finished ... Same Job not Done Twice\n");
      WaitForKey(console);
      return 0;
    }
    console.Print("Interrupted Run Finished\n");
  } else if (os::FolderExists(staging)) {
    console.Print("An Interrupted Run Changed No Cell ... Its Files were Removed\n");
  }
  ClearStaging(staging);

  switch (ReadCellList(refPath, names)) {
    case CellListResult::Missing:
      names.clear();
      break;
    case CellListResult::TooMany:
      console.Print("CELLS.REF Lists more than 512 Cells\n");
      WaitForKey(console);
      return 1;
    case CellListResult::Ok:
      break;
  }
  if (names.empty()) {
    console.Print("CELLS.REF is Missing\n");
    WaitForKey(console);
    return 1;
  }
  console.Print(std::to_string(names.size()) + " Cells\n");
  if (os::MakeFolder(staging) != os::MkdirResult::Created) {
    console.Print("Unable to Write in " + folder + "\n");
    return Refuse("No Cell was Changed\n");
  }
  std::vector<std::string> staged;
  for (const std::string& name : names) {
    // A cell listed twice is changed once.
    const bool again = std::any_of(staged.begin(), staged.end(),
                                   [&name](const std::string& s) { return strcasecmp(s.c_str(), name.c_str()) == 0; });
    const Staged done = again ? Staged::Passed : StageCell(folder, staging, name, mode, oldLayer, newLayer, console);
    if (done == Staged::Failed) {
      ClearStaging(staging);
      return Refuse("No Cell was Changed\n");
    }
    if (done == Staged::Done) staged.push_back(name);
    if (console.KeyWaiting()) {
      const int key = console.ReadKey();
      if (key == 0 || key == kExtendedKey) {
        console.ReadKey();
      } else if (key == kEscapeKey) {
        break;  // the cells done so far are changed, the others not
      }
    }
  }
  if (!staged.empty() && !WriteJobList(folder, job, staged)) {
    console.Print(std::string("Unable to Write ") + kJobList + "\n");
    ClearStaging(staging);
    return Refuse("No Cell was Changed\n");
  }
  if (!staged.empty() && !ReplaceListedCells(folder, job, staged, console))
    return Refuse("Run lyrshift Again to Finish\n");
  ClearStaging(staging);
  WaitForKey(console);
  return 0;
}

}  // namespace batch
