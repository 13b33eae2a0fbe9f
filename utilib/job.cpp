/*
 * Carries out the Job helpers that a utility's core calls while it runs: messages to DISPLAY
 * items, the report file and boxes, rotating message lines, the locks a run takes on its folders,
 * a second read of the cell index, and the abort flag. Messages that reach the report pass through
 * RouteMessage. It formats them into job.messageBuffer, and WriteReportBuffer adds that to the
 * report only while one is open. StopJob, the Tell functions and ReportJobEnd all end up in
 * RouteMessage. The abort flag is set by pauses, Esc, refusals and Cancel, and nothing in this
 * file clears it.
 */
#include "utilib/job.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/db/cell_files.h"
#include "editor/db/cell_index.h"
#include "editor/db/folder_writes.h"
#include "editor/tlc/writer.h"
#include "platform/os/path.h"

namespace utilib {

// vsnprintf uses up a va_list, so the first try works on a copy in a 512-byte buffer and the
// untouched `args` serve the second pass. For a 600-character result the first call returns 600,
// `big` gets 601 bytes, and the text is formatted again. A negative n (a formatting error) gives
// "".
std::string FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return std::string(big.data(), n);
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = FormatV(format, args);
  va_end(args);
  return s;
}

void SetItemText(Job& job, std::string_view text, int item) { job.ui->SetItemText(item, text); }
void SetItemNumber(Job& job, long long value, int item) { job.ui->SetItemNumber(item, value); }

void WriteReportBuffer(Job& job) {
  if (job.report && job.report->IsOpen()) job.report->Write(job.messageBuffer);
}

// For Item the report is left alone. The two report kinds write the report first and then show the
// text, so the report holds the line even when the box is left open.
void RouteMessage(Job& job, std::string_view text, MessageKind kind, int item) {
  switch (kind) {
    case MessageKind::Item:
      job.ui->SetItemText(item, text);
      break;
    case MessageKind::ReportAndItem:
      // reportLineFormat takes one %s, and the text is copied into a std::string because a
      // string_view need not end in a NUL.
      job.messageBuffer = Format(job.reportLineFormat, std::string(text).c_str());
      WriteReportBuffer(job);
      job.ui->SetItemText(item, text);
      break;
    case MessageKind::ReportAndBox:
      job.messageBuffer = Format("\n%s\n\n", std::string(text).c_str());
      WriteReportBuffer(job);
      job.ui->Box(job.programName, text, tell::Buttons::Ok);
      break;
  }
}

// The loop runs over n + 1 items inclusive. Setting the counter to 0 makes the next
// NextMessageLine start again at `first`.
void ClearMessageLines(Job& job, int n, int first) {
  for (int id = first; id <= first + n; ++id) job.ui->SetItemText(id, "");
  job.rotatingCounter = 0;
}

// With n = 3 and first = 600, counters 0, 1 and 2 give 600, 601 and 602, and the pause comes
// before 602 is handed out. Counter 3 gives 600 again. The pause can set the abort flag. When n <=
// 0 the result is `first` and the counter stays as it was.
int NextMessageLine(Job& job, int n, int first) {
  if (n <= 0) return first;
  int index = job.rotatingCounter % n;
  if (index == n - 1) ShowPause(job, job.rotatingPauseMs);
  ++job.rotatingCounter;
  return first + index;
}

void ReportOnNextLine(Job& job, std::string_view text, int n, int first) {
  int item = NextMessageLine(job, n, first);
  RouteMessage(job, text, MessageKind::ReportAndItem, item);
}

std::string RunLockPath(std::string_view program, std::string_view folder) {
  return os::FolderLockPath(folder) + "-" + std::string(program);
}

// The first Acquire does not wait. Only when another run holds the lock is the waiting title shown
// and the lock tried again with os::kFolderLockWaitMs. Reaching the end means the lock file exists
// but this user cannot take it.
bool LockRunOutputs(Job& job) {
  const std::string path = RunLockPath(job.programName);
  std::string reason;
  if (!job.outputsLock.Acquire(path, os::LockMode::kExclusive, 0, &reason) && os::LockKeptByAnother(reason)) {
    job.ui->SetDisplayTitle(Format("Waiting for Another %s Run to End ...", job.programName.c_str()));
    job.outputsLock.Acquire(path, os::LockMode::kExclusive, os::kFolderLockWaitMs, &reason);
  }
  if (job.outputsLock.Held() || reason == os::kNoLockFileReason) return true;
  if (os::LockKeptByAnother(reason)) {
    RouteMessage(job, Format("Aborted ... Another %s Run is Writing its Report in this Folder", job.programName.c_str()),
                 MessageKind::ReportAndBox, 0);
    return false;
  }
  // A lock file closed to this user: another user's run would not be kept out.
  std::string folder = os::CurrentFolder();
  // realpath with a null buffer allocates the absolute path, so it is freed here. When it fails,
  // the message keeps os::CurrentFolder's form of the folder.
  if (char* real = realpath(folder.c_str(), nullptr)) {
    folder = real;
    std::free(real);
  }
  const std::string shown = folder + "/" + os::kFolderLockName + "-" + job.programName;
  RouteMessage(job, Format("Aborted ... Unable to Lock %s (%s)", shown.c_str(), reason.c_str()),
               MessageKind::ReportAndBox, 0);
  return false;
}

bool TakeRunFolder(Job& job, os::FolderLock& lock, std::string_view folder, os::LockMode mode) {
  std::string refusal;
  if (db::TakeFolder(lock, folder, mode, "Can't Continue", &refusal)) return true;
  StopJob(job, refusal);
  return false;
}

// The pool is tried only after the drawing folder was taken. If the pool refuses, the drawing lock
// stays held until the caller calls DrawingReadLocks::Release.
bool TakeDrawingForRead(Job& job, DrawingReadLocks& locks, std::string_view folder, std::string_view pool) {
  if (!TakeRunFolder(job, locks.drawing, folder, os::LockMode::kShared)) return false;
  return pool.empty() || TakeRunFolder(job, locks.pool, pool, os::LockMode::kShared);
}

bool ReadCellIndexAgain(Job& job, db::CellIndex& index, std::string_view folder) {
  auto now = std::make_unique<db::CellIndex>();
  std::string path(folder);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  switch (db::ReadCellIndexFile(*now, path + "CELLS6.DBD")) {
    case 1:
      index = *now;
      return true;
    case 0:
      StopJob(job, "CELLS6.DBD is Missing");
      return false;
    default:
      StopJob(job, "CELLS6.DBD is Damaged ... Can't Continue");
      return false;
  }
}

// The cut keeps the separator, and ':' covers a bare drive: "D:OUT.TLC" gives "D:".
std::string FolderOfFile(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

// The job's report is replaced only when the new file opened, so a failed open leaves any earlier
// writer in place.
bool OpenReport(Job& job, std::string_view path) {
  auto writer = std::make_unique<os::TextWriter>();
  if (!writer->Open(path)) return false;
  job.report = std::move(writer);
  return true;
}

bool OpenConversionReport(Job& job, std::string_view path, std::string_view title) {
  if (!OpenReport(job, path)) return false;
  tlc::TlcHeader now;
  tlc::StampNow(now);
  ReportPrintf(job, "*** %.*s  %s  %s ***\n\n", static_cast<int>(title.size()), title.data(), now.date.c_str(),
               now.time.c_str());
  return true;
}

void ReportPrintf(Job& job, const char* format, ...) {
  if (!job.report || !job.report->IsOpen()) return;
  va_list args;
  va_start(args, format);
  job.report->Write(FormatV(format, args));
  va_end(args);
}

// A job with no report counts as written. The writer is dropped whether or not Commit succeeded.
int CloseReport(Job& job) {
  if (!job.report) return 1;
  int ok = job.report->IsOpen() ? job.report->Commit() : 1;
  job.report.reset();
  return ok;
}

void ShowPause(Job& job, int milliseconds) {
  if (job.ui->Pause(milliseconds)) job.abort = true;
}

bool PollEscape(Job& job) {
  if (job.ui->IsEscapePressed()) job.abort = true;
  return job.abort;
}

void StopJob(Job& job, std::string_view text) {
  RouteMessage(job, text, MessageKind::ReportAndBox, 0);
  job.abort = true;
}

void TellCellNotInDrawing(Job& job, std::string_view name) {
  RouteMessage(job, db::CellNotInDrawingText(name), MessageKind::ReportAndBox, 0);
}

void TellWriteFailure(Job& job, std::string_view path) {
  RouteMessage(job, "Unable to Write " + FailedWriteText(path), MessageKind::ReportAndBox, 0);
}

// A text already told is skipped entirely, so its records are not counted twice. The first new
// text of a run gets a box, and later texts go only to the report.
void TellSetAside(Job& job, std::string_view cellName, const db::AsideRecords& records) {
  if (records.Count() == 0) return;
  const std::string text = std::string(cellName) + ": " + db::DescribeAsideRecords(records);
  if (!job.asideTold.insert(text).second) return;
  if (job.asideTold.size() == 1) {
    RouteMessage(job, text, MessageKind::ReportAndBox, 0);
  } else {
    job.messageBuffer = Format(job.reportLineFormat, text.c_str());
    WriteReportBuffer(job);
  }
  job.asideRecords += records.Count();
}

std::string CompletionText(const Job& job, std::string_view completion) {
  std::string text(completion);
  if (job.asideRecords > 0)
    text += Format(" ... %d %s Set Aside, not Used", job.asideRecords, job.asideRecords == 1 ? "Record" : "Records");
  return text;
}

// Any result other than 0 or 1 (2, a run that never began) adds no message.
void ReportJobEnd(Job& job, int result, std::string_view completion) {
  if (result == 0) RouteMessage(job, "Aborted ... Files may be Incomplete", MessageKind::ReportAndBox, 0);
  else if (result == 1) RouteMessage(job, CompletionText(job, completion), MessageKind::ReportAndBox, 0);
}

// Any answer other than Ok, closing the box included, sets the abort flag.
bool AskOkOrAbort(Job& job, std::string_view text) {
  if (job.ui->Box(job.programName, text, tell::Buttons::OkCancel) == tell::Answer::Ok) return true;
  job.abort = true;
  return false;
}

}  // namespace utilib
