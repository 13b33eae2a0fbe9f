// What a utility's job (a conversion, a check run) keeps while it runs: its talk to the user (the
// frame's DISPLAY, PAUSE and boxes; tell::Recorder in tests), the abort flag and the report file.
// A job's core takes a Job& and never touches a window itself.
#pragma once
#include <cstdarg>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/os/lock.h"
#include "platform/os/textfile.h"
#include "platform/tell/talk.h"

namespace db {
struct AsideRecords;
struct CellIndex;
}

namespace utilib {

// Where a message goes.
enum class MessageKind {
  Item = 0,           // a DISPLAY item only
  ReportAndItem = 1,  // a line of the report file and a DISPLAY item
  ReportAndBox = 2,   // the report, framed by blank lines, and a message box
};

// The state one Go of a utility shares with the routines it calls.
struct Job {
  Job(std::string programName, tell::Talk& ui) : programName(std::move(programName)), ui(&ui) {}

  std::string programName;  // upper case, as in captions ("STRMEXP")
  tell::Talk* ui;
  bool abort = false;
  // A failure was told that the job's result does not carry (an installer's error box).
  bool failed = false;
  // Report line format of kind-1 messages; the design-rule checker adds a blank line after each.
  const char* reportLineFormat = "%s\n";
  // Pause before the last line of a set of rotating message lines is reused.
  int rotatingPauseMs = 500;

  // The report file while Go runs, else none.
  std::unique_ptr<os::TextWriter> report;
  std::string messageBuffer;  // the line about to go to the report
  int rotatingCounter = 0;

  // Held while the job writes its report and numbered outputs (LockRunOutputs).
  os::FileLock outputsLock;

  // What TellSetAside told this run, and how many records it named.
  std::set<std::string> asideTold;
  int asideRecords = 0;
};

// Shows `text` by kind; any other kind does nothing.
void RouteMessage(Job& job, std::string_view text, MessageKind kind, int item);
void SetItemText(Job& job, std::string_view text, int item);
void SetItemNumber(Job& job, long long value, int item);
// Empties items first .. first + n (n + 1 items) and restarts the rotating lines.
void ClearMessageLines(Job& job, int n, int first);
// Id of the next of n rotating message lines from `first`; pauses before the last line of a set.
int NextMessageLine(Job& job, int n, int first);
// A kind-1 message on the next of n rotating lines from `first`.
void ReportOnNextLine(Job& job, std::string_view text, int n, int first);
// Appends the message buffer to the report when it is open.
void WriteReportBuffer(Job& job);

// Report file: created (replacing an old one) at Go; what was written stays when the job stops early.
bool OpenReport(Job& job, std::string_view path);
// OpenReport, then the title line "*** TITLE  DATE  TIME ***" (dates as "03/07/24") and a blank line.
bool OpenConversionReport(Job& job, std::string_view path, std::string_view title);
void ReportPrintf(Job& job, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Closes the report; 1 when every byte reached the file (or there was none), else 0.
int CloseReport(Job& job);

// One run of a program at a time writes its report and its numbered outputs (map files) in a folder:
// the lock file of `program`'s runs there.
std::string RunLockPath(std::string_view program, std::string_view folder = "");
// Takes that lock of the job's program in the current folder for the rest of the job. While another
// run holds it the display's title says so and the job waits, up to os::kFolderLockWaitMs; then the
// job is refused: "Aborted ... Another PROGRAM Run is Writing its Report in this Folder" in a box,
// false. A lock file closed to this user (another user's) refuses the job too: "Aborted ... Unable to
// Lock PATH (REASON)". A folder where no file can be made has no other run to wait for: true (the
// job's own writes then say what fails).
bool LockRunOutputs(Job& job);

// A run's hold on a folder it writes a drawing or TLC files in (exclusive), or reads them from
// (shared), for as long as `lock` is held (db::TakeFolder). True when held, or where no file can be
// made at all; else the refusal, ending "Can't Continue", in the report (when open) and a box, the
// abort flag set, and false.
bool TakeRunFolder(Job& job, os::FolderLock& lock, std::string_view folder, os::LockMode mode);

// What a run that reads a drawing holds: its folder, and the pool folder its attached cells are read
// from, both shared.
struct DrawingReadLocks {
  os::FolderLock drawing, pool;
  void Release() {
    pool.Release();
    drawing.Release();
  }
};
// Takes both (TakeRunFolder); no pool lock when `pool` is empty.
bool TakeDrawingForRead(Job& job, DrawingReadLocks& locks, std::string_view folder, std::string_view pool);

// The drawing's cell index read again (from `folder`'s CELLS6.DBD) by a run that holds the drawing:
// another program may have added, removed or sorted cells since this program read it, and the cell
// files the run reads must match it. False when it cannot be read, told ("CELLS6.DBD is Missing", or
// "CELLS6.DBD is Damaged ... Can't Continue") in the report (when open) and a box, the abort flag
// set; the index is then as it was.
bool ReadCellIndexAgain(Job& job, db::CellIndex& index, std::string_view folder = "");

// The folder part of a file's path: "D:\WORK\" of "D:\WORK\OUT.TLC", "" for a file of the current folder.
std::string FolderOfFile(std::string_view path);

// Yields to the user for the given time; Esc, Cancel or closing sets the abort flag.
void ShowPause(Job& job, int milliseconds);
// Polls the Esc key; sets the abort flag while it is down. Gives the abort flag.
bool PollEscape(Job& job);
// A condition the job cannot go on from: the text in the report, framed by blank lines, and in a
// message box; the abort flag is set.
void StopJob(Job& job, std::string_view text);
// The cell a run was given is not in the drawing's cell index: "NAME is not in CELLS6.DBD" in the
// report (when open) and a box. The caller ends the run.
void TellCellNotInDrawing(Job& job, std::string_view name);
// A write that failed, as the user is told of it: "PATH (REASON)" (os::FailedWriteText).
using os::FailedWriteText;
// A file the run must write could not be made or written: "Unable to Write " and FailedWriteText in
// the report (when open) and a box.
void TellWriteFailure(Job& job, std::string_view path);
// Records of a cell's files that the run cannot use: the loader set them aside (a layer outside
// 1..64, a reference to no cell) and the run goes on without them. Told in the editor's words
// ("LEAF: 1 Record Set Aside: ..."), each text once a run: the first in the report and a box, the
// others in the report; their count goes into the final message. Nothing when there are none.
// `records` holds those of one load (a BP6's objects, or a CL6's references).
void TellSetAside(Job& job, std::string_view cellName, const db::AsideRecords& records);
// `completion` as a run that left records out must end it: " ... 1 Record Set Aside, not Used" added.
std::string CompletionText(const Job& job, std::string_view completion);

// The last message of a Go, in the report and a message box: `completion` after a job that completed
// (1), with what TellSetAside told added (CompletionText), "Aborted ... Files may be Incomplete" after
// one that stopped (0), nothing after one that never began (2), its reason told already.
void ReportJobEnd(Job& job, int result, std::string_view completion);
// An OK/Cancel question captioned with the program name; Cancel sets the abort flag. True on OK.
bool AskOkOrAbort(Job& job, std::string_view text);
// printf into a std::string in the "C" locale.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

}  // namespace utilib
