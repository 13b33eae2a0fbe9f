/*
 * Checks how a Job reaches the user and its report: routing messages by kind, rotating message
 * lines with a pause, abort requests, the endings of a run, records set aside, run and folder
 * locks, and batch slot arguments. Each test reads back the events a tell::Recorder kept and the
 * report file written.
 */
#include "utilib/job.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "editor/db/cell_index.h"
#include "editor/db/object_store.h"
#include "platform/os/tests/scratch.h"
#include "utilib/batch_run.h"
#include "platform/tell/recorder.h"

namespace utilib {
namespace {

TEST(Job, RouteMessageByKind) {
  ostest::Scratch dir;
  tell::Recorder ui;
  Job job("STRMEXP", ui);
  ASSERT_TRUE(OpenReport(job, dir.Path("R.RPT")));
  RouteMessage(job, "only shown", MessageKind::Item, 500);
  RouteMessage(job, "to the report", MessageKind::ReportAndItem, 511);
  RouteMessage(job, "Completed ...", MessageKind::ReportAndBox, 512);
  // A kind outside the enumerators shows nothing and writes nothing.
  RouteMessage(job, "nowhere", static_cast<MessageKind>(7), 513);
  EXPECT_EQ(CloseReport(job), 1);
  EXPECT_EQ(ui.events, (std::vector<std::string>{"item 500 \"only shown\"", "item 511 \"to the report\"",
                                                 "box \"STRMEXP\" \"Completed ...\""}));
  // Only report kinds reach the file, each line followed by a blank line.
  EXPECT_EQ(dir.Read("R.RPT"), "to the report\r\n\r\nCompleted ...\r\n\r\n");
}

TEST(Job, BoxMessageReachesTheUserWithoutAReport) {
  tell::Recorder ui;
  Job job("STRMEXP", ui);
  // No report is open, yet the box is still shown, and closing with no report returns 1.
  RouteMessage(job, "Main TLC file is Missing ... Can't Continue", MessageKind::ReportAndBox, 0);
  EXPECT_EQ(ui.EventsOf("box").size(), 1u);
  EXPECT_EQ(CloseReport(job), 1);
}

TEST(Job, RotatingLinesPauseBeforeTheLastOfASet) {
  tell::Recorder ui;
  Job job("X", ui);
  std::vector<int> ids;
  for (int i = 0; i < 9; ++i) {
    int before = ui.pauses;
    ids.push_back(NextMessageLine(job, 8, 511));
    // Lines cycle 511 to 518. The pause comes with the eighth call (518), and the ninth wraps back
    // to 511.
    EXPECT_EQ(ui.pauses - before, i == 7 ? 1 : 0) << "message " << i + 1;
  }
  EXPECT_EQ(ids, (std::vector<int>{511, 512, 513, 514, 515, 516, 517, 518, 511}));
  EXPECT_EQ(ui.EventsOf("pause"), (std::vector<std::string>{"pause 500"}));

  ClearMessageLines(job, 4, 511);
  // Clearing four lines sets five items, 511 through 515, and leaves 516 alone. The next line
  // starts at 511 again.
  EXPECT_EQ(ui.EventsOf("item").size(), 5u);
  EXPECT_EQ(ui.items.count(515), 1u);
  EXPECT_EQ(ui.items.count(516), 0u);
  EXPECT_EQ(NextMessageLine(job, 8, 511), 511);
}

TEST(Job, PauseCancelEscAndQuestionsSetTheAbortFlag) {
  tell::Recorder ui;
  Job job("X", ui);
  // Set this way, only the second pause cancels.
  ui.cancelAtPause = 1;
  ShowPause(job, 200);
  EXPECT_FALSE(job.abort);
  ShowPause(job, 200);
  EXPECT_TRUE(job.abort);

  job.abort = false;
  // The third poll reports escape.
  ui.escapeAfterPolls = 2;
  EXPECT_FALSE(PollEscape(job));
  EXPECT_FALSE(PollEscape(job));
  EXPECT_TRUE(PollEscape(job));

  job.abort = false;
  // Ok returns true with abort untouched. Cancel returns false and sets abort.
  ui.boxAnswers = {tell::Answer::Ok, tell::Answer::Cancel};
  EXPECT_TRUE(AskOkOrAbort(job, "Remove It or Cancel Conversion?"));
  EXPECT_FALSE(job.abort);
  EXPECT_FALSE(AskOkOrAbort(job, "Remove It or Cancel Conversion?"));
  EXPECT_TRUE(job.abort);
}

TEST(Job, EndOfAGoAndOfABatchRun) {
  ostest::Scratch dir;
  tell::Recorder ui;
  Job job("STRMEXP", ui);
  ASSERT_TRUE(OpenReport(job, dir.Path("R.RPT")));
  ReportJobEnd(job, 2, "Completed ... 10 Bytes");
  ReportJobEnd(job, 1, "Completed ... 10 Bytes");
  // Only two boxes result: the completion text, and from FinishBatchJob with 0 the abort text,
  // which also goes to the report. The report is closed afterwards.
  EXPECT_EQ(FinishBatchJob(job, 0, "Completed ... 10 Bytes"), 1);
  EXPECT_EQ(ui.EventsOf("box"), (std::vector<std::string>{"box \"STRMEXP\" \"Completed ... 10 Bytes\"",
                                                          "box \"STRMEXP\" \"Aborted ... Files may be Incomplete\""}));
  EXPECT_FALSE(job.report);
  EXPECT_NE(dir.Read("R.RPT").find("Aborted ... Files may be Incomplete"), std::string::npos);
}

TEST(Job, SetAsideRecordsAreToldOnceEachAndCountedInTheFinalMessage) {
  ostest::Scratch dir;
  tell::Recorder ui;
  Job job("MERODRC", ui);
  ASSERT_TRUE(OpenReport(job, dir.Path("R.RPT")));
  db::AsideRecords boxes, refs, none;
  boxes.objects.boxes = {{127, 0, 0, 1, 1}, {100, 0, 0, 1, 1}};
  refs.refs = {{99, 0, 0}};
  TellSetAside(job, "LEAF", boxes);
  TellSetAside(job, "MID", refs);
  // The second LEAF call adds nothing. TOP's empty records are not told. The total of 3 (two boxes
  // and one reference) is appended to the completion text, and MID's line appears only in the
  // report.
  TellSetAside(job, "LEAF", boxes);  // read again: told once
  TellSetAside(job, "TOP", none);
  ReportJobEnd(job, 1, "Completed ... 0 Total Flags");
  EXPECT_EQ(CloseReport(job), 1);
  EXPECT_EQ(ui.EventsOf("box"),
            (std::vector<std::string>{
                "box \"MERODRC\" \"LEAF: 2 Records Set Aside: Box on Layer 127, Box on Layer 100 ... Kept in the Cell Files\"",
                "box \"MERODRC\" \"Completed ... 0 Total Flags ... 3 Records Set Aside, not Used\""}));
  EXPECT_NE(dir.Read("R.RPT").find("MID: 1 Record Set Aside: Cell Reference to Row 99 ... Kept in the Cell Files\r\n"),
            std::string::npos);
  Job clean("MERODRC", ui);
  // A job with nothing set aside leaves the completion text as given.
  EXPECT_EQ(CompletionText(clean, "Completed ... 0 Total Flags"), "Completed ... 0 Total Flags");
}

// A run lock file nothing can open (here a link to itself; another user's, made private, alike) keeps
// no other run out: the run is refused with the file and the reason rather than run unguarded. Where
// no file can be made at all there is no run to wait for.
TEST(Job, ARunLockFileThatCannotBeOpenedRefusesTheRun) {
  ostest::Scratch dir;
  // The lock file is made in the current folder, so the scratch root becomes current. The link to
  // itself makes opening fail with ELOOP.
  std::filesystem::current_path(dir.root);
  tell::Recorder ui;
  {
    Job job("MERODRC", ui);
    std::filesystem::create_symlink(".mero-lock-MERODRC", dir.Path(".mero-lock-MERODRC"));
    EXPECT_FALSE(LockRunOutputs(job));
    EXPECT_EQ(ui.EventsOf("box"),
              (std::vector<std::string>{"box \"MERODRC\" \"Aborted ... Unable to Lock " +
                                        std::filesystem::canonical(dir.root).string() +
                                        "/.mero-lock-MERODRC (" + std::strerror(ELOOP) + ")\""}));
  }
  // With the link gone, a new job takes the lock.
  std::filesystem::remove(dir.Path(".mero-lock-MERODRC"));
  Job again("MERODRC", ui);
  EXPECT_TRUE(LockRunOutputs(again));
}

// A run holds the folders it reads or writes; a refusal ends it with the reason in the report and a
// box, and the drawing's index is read again as the file holds it now.
TEST(Job, ARunTakesItsFoldersAndReadsTheIndexAgain) {
  ostest::Scratch dir;
  dir.Write("draw/CELLS6.DBD", "1\r\nTOP\r\n1 0 0 10 10 0 0 0 0\r\n");
  dir.Write("tlc/TOP.TLC", "");
  std::filesystem::create_symlink(".mero-lock", dir.Path("tlc/.mero-lock"));
  tell::Recorder ui;
  Job job("STRMIMP", ui);
  ASSERT_TRUE(OpenReport(job, dir.Path("R.RPT")));
  DrawingReadLocks reading;
  // A missing second folder does not stop the read lock on the drawing.
  EXPECT_TRUE(TakeDrawingForRead(job, reading, dir.Path("draw"), dir.Path("no-such-pool")));
  EXPECT_TRUE(reading.drawing.Held());
  db::CellIndex index;
  EXPECT_TRUE(ReadCellIndexAgain(job, index, dir.Path("draw")));
  EXPECT_EQ(index.count, 1);
  os::FolderLock writing;
  // The self-linked lock refuses an exclusive hold: abort is set, and the refusal goes to a box
  // and the report.
  EXPECT_FALSE(TakeRunFolder(job, writing, dir.Path("tlc"), os::LockMode::kExclusive));
  EXPECT_TRUE(job.abort);
  const std::string refusal = "Unable to Lock " + std::filesystem::canonical(dir.Path("tlc")).string() +
                              "/.mero-lock (" + std::strerror(ELOOP) + ") ... Can't Continue";
  EXPECT_EQ(ui.EventsOf("box"), (std::vector<std::string>{"box \"STRMIMP\" \"" + refusal + "\""}));
  job.abort = false;
  // The tlc folder has no CELLS6.DBD, so reading fails, the index keeps its count, and the report
  // says the file is missing.
  EXPECT_FALSE(ReadCellIndexAgain(job, index, dir.Path("tlc")));
  EXPECT_EQ(index.count, 1) << "kept as it was";
  EXPECT_EQ(CloseReport(job), 1);
  EXPECT_EQ(dir.Read("R.RPT"), "\r\n" + refusal + "\r\n\r\n\r\nCELLS6.DBD is Missing\r\n\r\n");
  // The folder keeps its trailing separator of either kind. A bare name has no folder.
  EXPECT_EQ(FolderOfFile("D:\\WORK\\OUT.TLC"), "D:\\WORK\\");
  EXPECT_EQ(FolderOfFile("sub/OUT.TLC"), "sub/");
  EXPECT_EQ(FolderOfFile("OUT.TLC"), "");
}

TEST(Job, BatchArguments) {
  std::vector<std::string> slots(4, "x");
  const struct {
    const char* arg;
    bool taken;
  } cases[] = {{"3=1000", true}, {"0=", true}, {"4=1", false}, {"-1=1", false},
               {"=5", false},    {"2", false}, {"1x=5", false}, {"1=a=b", true}};
  // "n=text" sets slot n (0 to 3) to everything after the first '=', so "1=a=b" gives "a=b" and
  // "0=" empties slot 0. An index out of range, a missing index, or a missing '=' leaves the slots
  // alone.
  for (const auto& c : cases) EXPECT_EQ(SetSlotArgument(c.arg, slots), c.taken) << c.arg;
  EXPECT_EQ(slots, (std::vector<std::string>{"", "a=b", "x", "1000"}));

  const NewNameAsker ask = RenamingAsker();
  // Answers are numbered in call order, whatever name is asked.
  EXPECT_EQ(ask("BAD NAME"), "RENAMED1");
  EXPECT_EQ(ask("CON"), "RENAMED2");
}

}  // namespace
}  // namespace utilib
