// Two programs on one drawing folder: the cell index read again before each write, a save that writes
// only what changed, the question before a cell another program wrote is replaced, and backups that
// another editor wrote over.
#include "editor/db/folder_writes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/db/cell_files.h"
#include "editor/db/current_cell.h"
#include "editor/db/tests/drawing_folder.h"
#include "editor/db/tests/sample_cell.h"

namespace {

using dbtest::Words;
using dbtest::Zeros;
using Events = std::vector<std::string>;

db::CellIndex Rows(const std::vector<std::pair<std::string, int>>& rows) {
  db::CellIndex index;
  for (const auto& [name, boxes] : rows) {
    db::CellIndexEntry& e = index.rows[static_cast<std::size_t>(++index.count)];
    e.name = name;
    e.flags = 1;
    e.boxCount = boxes;
  }
  return index;
}

std::vector<std::string> Names(const db::CellIndex& index) {
  std::vector<std::string> names;
  for (int row = 1; row <= index.count; ++row) names.push_back(index.rows[static_cast<std::size_t>(row)].name);
  return names;
}

TEST(AdoptCellIndex, RowsAddedOrChangedByAnotherProgramAreTakenRowsMovedAreNot) {
  struct Case {
    const char* what;
    db::CellIndex now;
    int result;
    std::vector<std::string> names;  // the table afterwards
    int leafBoxes;
  };
  const db::CellIndex mine = Rows({{"LEAF", 1}, {"TOP", 2}});
  const Case cases[] = {
      {"the same rows", Rows({{"LEAF", 1}, {"TOP", 2}}), 1, {"LEAF", "TOP"}, 1},
      {"a cell added behind", Rows({{"LEAF", 1}, {"TOP", 2}, {"NEWC", 0}}), 1, {"LEAF", "TOP", "NEWC"}, 1},
      {"a cell replaced in place", Rows({{"LEAF", 7}, {"TOP", 2}}), 1, {"LEAF", "TOP"}, 7},
      {"a cell removed", Rows({{"TOP", 2}}), 0, {"LEAF", "TOP"}, 1},
      {"the rows sorted", Rows({{"TOP", 2}, {"LEAF", 1}}), 0, {"LEAF", "TOP"}, 1},
      {"a cell renamed", Rows({{"LEAF", 1}, {"TIP", 2}, {"NEWC", 0}}), 0, {"LEAF", "TOP"}, 1},
      {"an empty index", Rows({}), 0, {"LEAF", "TOP"}, 1},
  };
  for (const Case& c : cases) {
    db::CellIndex table = mine;
    table.rows[0].name = "MAKETEMP";
    EXPECT_EQ(db::AdoptCellIndex(table, c.now), c.result) << c.what;
    EXPECT_EQ(Names(table), c.names) << c.what;
    EXPECT_EQ(table.rows[1].boxCount, c.leafBoxes) << c.what;
    EXPECT_EQ(table.rows[0].name, "MAKETEMP") << c.what << ": Make's scratch row stays";
  }
}

// LEAF (rank 1, one box) and TOP (rank 2, LEAF placed once, one box) in the current folder.
struct TwoEditors : ::testing::Test {
  dbtest::DrawingFolder f;
  dbtest::Db a, b;

  void SetUp() override {
    f.Write("Form.dbd", "pool=\r\nlayer=none 1\r\n");
    f.Write("Cells6.dbd", "2\r\nLEAF\r\n1 0 0 10 10 1 0 0 0\r\nTOP\r\n2 0 0 50 50 1 0 0 1\r\n\r\n");
    f.Write("Leaf.bp6", Words({1, 0, 0, 10, 10}) + Zeros(20) + Zeros(12) + Zeros(16));
    f.Write("Top.bp6", Words({1, 40, 40, 50, 50}) + Zeros(20) + Zeros(12) + Zeros(16));
    f.Write("Top.cl6", Words({1, 0, 0}) + Zeros(12));
    for (dbtest::Db* d : {&a, &b}) {
      ASSERT_EQ(db::OpenCellCollection(**d), 1);
      ASSERT_EQ(db::LoadCell(**d, "TOP"), 1);
      d->talk.events.clear();
    }
  }
  // A box more in the open cell.
  static void AddBox(dbtest::Db& d, std::int32_t at) {
    db::ObjectStore& s = d->store;
    ASSERT_TRUE(s.PutBoxRecord(s.boxCount + 1, {1, at, at, at + 5, at + 5}));
    ++s.boxCount;
  }
  std::string TopWith(std::initializer_list<std::int32_t> ats) const {
    std::string boxes = Words({1, 40, 40, 50, 50});
    for (std::int32_t at : ats) boxes += Words({1, at, at, at + 5, at + 5});
    return boxes + Zeros(20) + Zeros(12) + Zeros(16);
  }
};

TEST_F(TwoEditors, TheLaterSaveAsksAndNoKeepsTheOtherProgramsCell) {
  AddBox(a, 100);
  AddBox(b, 200);
  ASSERT_EQ(db::SaveOpenCell(*a, db::kSaveCellFiles), 1);
  EXPECT_TRUE(dbtest::Messages(a.talk).empty());
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({100}));

  b.talk.boxAnswers = {tell::Answer::No};
  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 0);
  EXPECT_EQ(dbtest::Messages(b.talk),
            (Events{"box \"MERO\" \"TOP was Changed by Another Program since it was Opened ... Overwrite ?\" yesno",
                    "box \"MERO\" \"TOP not Saved ... the Other Program's Cell is Kept\""}));
  EXPECT_EQ(b->savesNotMade, 1);
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({100}));
  db::CellIndex index;
  ASSERT_EQ(db::ReadCellIndex(index), 1);
  EXPECT_EQ(index.rows[2].boxCount, 2) << "the row stays the other program's";

  // Asked again at the next save; Yes makes this editor's cell the one on disk, row and all.
  b.talk.events.clear();
  b.talk.boxAnswers = {tell::Answer::Yes};
  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 1);
  EXPECT_EQ(dbtest::Messages(b.talk).size(), 1u);
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({200}));
  ASSERT_EQ(db::ReadCellIndex(index), 1);
  EXPECT_EQ(index.rows[2].boxCount, 2);
  EXPECT_EQ(index.rows[2].right, 205);

  // Its own file since: the next change is saved without a question.
  AddBox(b, 300);
  b.talk.events.clear();
  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 1);
  EXPECT_TRUE(dbtest::Messages(b.talk).empty());
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({200, 300}));
}

// A Yes counts for the files as they were when asked: changed once more meanwhile, they are asked
// about again.
TEST_F(TwoEditors, FilesChangedAgainWhileTheUserIsAskedAreAskedAboutAgain) {
  struct Talk : tell::Recorder {
    std::function<void()> whileAsked;
    tell::Answer Box(std::string_view caption, std::string_view text, tell::Buttons buttons) override {
      if (buttons == tell::Buttons::YesNo && whileAsked) std::exchange(whileAsked, nullptr)();
      return Recorder::Box(caption, text, buttons);
    }
  } talk;
  b->SetTalk(&talk);
  AddBox(a, 100);
  ASSERT_EQ(db::SaveOpenCell(*a, db::kSaveCellFiles), 1);
  AddBox(b, 200);
  talk.whileAsked = [&] {
    AddBox(a, 300);
    ASSERT_EQ(db::SaveOpenCell(*a, db::kSaveCellFiles), 1);
  };
  talk.boxAnswers = {tell::Answer::Yes, tell::Answer::No, tell::Answer::Ok};
  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 0);
  EXPECT_EQ(dbtest::Messages(talk),
            (Events{"box \"MERO\" \"TOP was Changed by Another Program since it was Opened ... Overwrite ?\" yesno",
                    "box \"MERO\" \"TOP was Changed by Another Program since it was Opened ... Overwrite ?\" yesno",
                    "box \"MERO\" \"TOP not Saved ... the Other Program's Cell is Kept\""}));
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({100, 300}));
  b->SetTalk(&b.talk);
}

TEST_F(TwoEditors, AnEditorThatOnlyLookedWritesNothingAndACellAddedMeanwhileStays) {
  const std::string index = f.Read("Cells6.dbd");
  const os::FileStamp consts = os::StampFile("Consts6.dbd");
  const os::FileStamp top = os::StampFile("Top.bp6");
  // The other program adds a cell (as TLCIN would) and changes LEAF.
  a.hooks.ranks = {1};
  ASSERT_EQ(db::LoadCell(*a, "NEWC"), 1);
  AddBox(a, 7);
  ASSERT_EQ(db::SaveOpenCell(*a, db::kSaveCellFiles), 1);
  const std::string withNew = f.Read("Cells6.dbd");
  ASSERT_NE(withNew, index);

  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles | db::kSaveAllowTlc), 1);
  EXPECT_EQ(db::SaveCellState(*b, 0), 1);
  EXPECT_TRUE(dbtest::Messages(b.talk).empty());
  EXPECT_EQ(f.Read("Cells6.dbd"), withNew);
  EXPECT_EQ(os::StampFile("Consts6.dbd"), consts);
  EXPECT_EQ(os::StampFile("Top.bp6"), top);

  // A change of its own: its row is written, every other row as the file has it now.
  AddBox(b, 100);
  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 1);
  db::CellIndex back;
  ASSERT_EQ(db::ReadCellIndex(back), 1);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"LEAF", "TOP", "NEWC"}));
  EXPECT_EQ(back.rows[2].boxCount, 2);
  EXPECT_EQ(back.rows[3].boxCount, 1);
  EXPECT_EQ(b->index.count, 3) << "the editor's table follows the file";

  // A new cell of this editor takes the row after the other's.
  b.hooks.ranks = {1};
  ASSERT_EQ(db::LoadCell(*b, "MINE"), 1);
  ASSERT_EQ(db::ReadCellIndex(back), 1);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"LEAF", "TOP", "NEWC", "MINE"}));

  // A cell the other program made after this editor last read the index opens as it is.
  a.hooks.ranks = {1};
  ASSERT_EQ(db::LoadCell(*a, "THEIRS"), 1);
  b.hooks.ranks = {3};
  ASSERT_EQ(db::LoadCell(*b, "THEIRS"), 1);
  EXPECT_EQ(b->current.rank, 1);
  EXPECT_EQ(b->current.row, 5);
  ASSERT_EQ(db::ReadCellIndex(back), 1);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"LEAF", "TOP", "NEWC", "MINE", "THEIRS"}));
}

TEST_F(TwoEditors, AnIndexRenumberedByAnotherProgramRefusesTheSave) {
  AddBox(b, 100);
  // Rows sorted by another program (TOP first): this editor's references name rows by number.
  f.Write("Cells6.dbd", "2\r\nTOP\r\n2 0 0 50 50 1 0 0 1\r\nLEAF\r\n1 0 0 10 10 1 0 0 0\r\n\r\n");
  const std::string sorted = f.Read("Cells6.dbd");
  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 0);
  EXPECT_EQ(dbtest::Messages(b.talk),
            Events{"box \"MERO\" \"CELLS6.DBD was Renumbered by Another Program ... TOP not Saved\""});
  EXPECT_EQ(f.Read("Cells6.dbd"), sorted);
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({}));
  EXPECT_EQ(b->savesNotMade, 1);
}

// A lock file this editor cannot open (here a link to itself; another user's, made private, alike)
// keeps no other program out: the save is refused with the file and the reason, the cell stays as it
// was, and once the file is mended the same save goes through. Nothing was lost meanwhile: the
// refusal alone does not count as a save not made.
TEST_F(TwoEditors, ALockFileThatCannotBeOpenedRefusesTheSave) {
  AddBox(b, 100);
  std::filesystem::remove(f.Path(".mero-lock"));
  std::filesystem::create_symlink(".mero-lock", f.Path(".mero-lock"));
  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 0);
  EXPECT_EQ(dbtest::Messages(b.talk),
            Events{"box \"MERO\" \"Unable to Lock " + std::filesystem::canonical(f.folder).string() +
                   "/.mero-lock (" + std::strerror(ELOOP) + ") ... TOP not Saved\""});
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({}));
  EXPECT_EQ(b->savesNotMade, 0);
  std::filesystem::remove(f.Path(".mero-lock"));
  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 1);
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({100}));
}

// The editor's talk while a save waits for the folder: `atPause` runs before each pause (the
// program's turn to handle the user), with the number of pauses so far.
struct WaitTalk : tell::Recorder {
  std::function<void(int)> atPause;
  bool Pause(int milliseconds) override {
    if (atPause) atPause(pauses);
    return Recorder::Pause(milliseconds);
  }
};

// Another program holding the drawing folder's lock, as the suite's programs hold it.
struct HeldFolder {
  os::FileLock lock;
  explicit HeldFolder(os::LockMode mode) { EXPECT_TRUE(lock.Acquire(".mero-lock", mode, 0)); }
};

// A save kept out by programs reading the drawing (a check run from System Mode) waits as long as
// they read, the title saying so; one kept out by a writer waits the writers' time. Stopped by the
// user (Esc), the save is refused with the reason and the changes stay for the next save.
TEST_F(TwoEditors, ASaveWaitsForTheProgramHoldingTheFolderUntilItEndsOrTheUserStops) {
  struct Case {
    const char* what;
    os::LockMode held;
    int releaseAt;  // the pause at which the other program ends (-1: never)
    int stopAt;     // the pause at which the user stops waiting (-1: never)
    int notice;
    std::string refusal;  // empty: saved
  };
  const std::string here = std::filesystem::canonical(f.folder).string();
  const Case cases[] = {
      {"a reader that ends", os::LockMode::kShared, 3, -1, db::kNoticeWaitRead, ""},
      {"a writer that ends", os::LockMode::kExclusive, 2, -1, db::kNoticeWaitWrite, ""},
      {"a reader, waiting stopped", os::LockMode::kShared, -1, 2,
       db::kNoticeWaitRead, "Drawing Folder " + here + " is being Read by Another Program ... TOP not Saved"},
      {"a writer, waiting stopped", os::LockMode::kExclusive, -1, 1,
       db::kNoticeWaitWrite, "Drawing Folder " + here + " is being Written by Another Program ... TOP not Saved"},
  };
  int at = 100;
  std::vector<std::int32_t> saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaitTalk talk;
    b->SetTalk(&talk);
    b->waitWhileRead = true;
    auto other = std::make_unique<HeldFolder>(c.held);
    talk.cancelAtPause = c.stopAt;
    talk.atPause = [&](int n) {
      if (n == c.releaseAt) other.reset();
    };
    AddBox(b, at);
    const int result = db::SaveOpenCell(*b, db::kSaveCellFiles);
    other.reset();
    const std::vector<std::string> titles = talk.EventsOf("maintitle");
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "maintitle " + std::to_string(c.notice) + " \"TOP\"") << "the wait is shown";
    EXPECT_EQ(b->savesNotMade, 0);
    if (c.refusal.empty()) {
      saved.push_back(at);
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(talk.EventsOf("box").empty());
      EXPECT_TRUE(b->keptOut.empty());
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(talk.EventsOf("box"), Events{"box \"MERO\" \"" + c.refusal + "\""});
      EXPECT_EQ(b->keptOut, c.refusal);
    }
    EXPECT_EQ(talk.EventsOf("pause").size(), std::size_t(c.refusal.empty() ? c.releaseAt + 1 : c.stopAt + 1));
    std::string expected = Words({1, 40, 40, 50, 50});
    for (std::int32_t s : saved) expected += Words({1, s, s, s + 5, s + 5});
    EXPECT_EQ(f.Read("Top.bp6").substr(0, expected.size()), expected);
    if (!c.refusal.empty()) {
      // The folder free again, the changes kept are written by the next save.
      saved.push_back(at);
      talk.events.clear();
      EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 1);
      EXPECT_TRUE(talk.EventsOf("box").empty());
    }
    b->SetTalk(&b.talk);
    at += 100;
  }
  std::string expected = Words({1, 40, 40, 50, 50});
  for (std::int32_t s : saved) expected += Words({1, s, s, s + 5, s + 5});
  EXPECT_EQ(f.Read("Top.bp6"), expected + Zeros(20) + Zeros(12) + Zeros(16));
}

// Before the cell is closed (quit, another cell, System Mode) a save kept out is one question: the
// reason, then whether to close without saving. No keeps the cell open with its changes; Yes drops
// them, and the run counts a save not made.
TEST_F(TwoEditors, ASaveKeptOutBeforeClosingAsksWhetherToCloseUnsaved) {
  const std::string here = std::filesystem::canonical(f.folder).string();
  const std::string why = "Drawing Folder " + here + " is being Read by Another Program ... TOP not Saved ... ";
  struct Case {
    bool quitting;
    tell::Answer answer;
    const char* question;
  };
  for (const Case& c : {Case{true, tell::Answer::No, "Quit without Saving ?"},
                        Case{true, tell::Answer::Yes, "Quit without Saving ?"},
                        Case{false, tell::Answer::No, "Close TOP without Saving ?"},
                        Case{false, tell::Answer::Yes, "Close TOP without Saving ?"}}) {
    SCOPED_TRACE(c.question + std::string(c.answer == tell::Answer::Yes ? " yes" : " no"));
    const int notMadeBefore = b->savesNotMade;
    HeldFolder reader(os::LockMode::kShared);
    b->waitWhileRead = true;
    b.talk.events.clear();
    b.talk.pauses = 0;
    b.talk.cancelAtPause = 0;
    b.talk.boxAnswers = {c.answer};
    const int boxes = b->store.boxCount + 1;
    AddBox(b, 300);
    const int closes = db::SaveBeforeClosing(*b, db::kSaveCellFiles | db::kSaveAllowTlc, c.quitting);
    EXPECT_EQ(b.talk.EventsOf("box"), Events{"box \"MERO\" \"" + why + c.question + "\" yesno"});
    EXPECT_EQ(closes, c.answer == tell::Answer::Yes ? 1 : 0);
    EXPECT_EQ(b->savesNotMade - notMadeBefore, c.answer == tell::Answer::Yes ? 1 : 0);
    EXPECT_EQ(b->store.boxCount, boxes) << "the changes are still in the store";
    EXPECT_EQ(f.Read("Top.bp6"), TopWith({}));
    // Still open, the cell stays out of the recent list.
    if (!closes) EXPECT_EQ(db::FindRecentCell(b->recent, "TOP"), 0);
    b->store.boxCount = boxes - 1;
  }
  // Free again: the cell is saved and may be closed, nothing asked.
  b.talk.events.clear();
  AddBox(b, 300);
  EXPECT_EQ(db::SaveBeforeClosing(*b, db::kSaveCellFiles, false), 1);
  EXPECT_TRUE(b.talk.EventsOf("box").empty());
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({300}));
}

// The editor's window goes on handling messages while a save waits: a save asked for meanwhile (the
// window minimised, the close box) does nothing and closes nothing.
TEST_F(TwoEditors, NoSaveStartsInsideASaveThatWaits) {
  WaitTalk talk;
  b->SetTalk(&talk);
  b->waitWhileRead = true;
  auto reader = std::make_unique<HeldFolder>(os::LockMode::kShared);
  AddBox(b, 100);
  int nested = -1, closing = -1;
  talk.atPause = [&](int n) {
    if (n != 1) return;
    nested = db::SaveOpenCell(*b, db::kSaveCellFiles);
    closing = db::SaveBeforeClosing(*b, db::kSaveCellFiles, true);
    reader.reset();
  };
  EXPECT_EQ(db::SaveOpenCell(*b, db::kSaveCellFiles), 1);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(closing, 0);
  EXPECT_TRUE(talk.EventsOf("box").empty());
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({100}));
  b->SetTalk(&b.talk);
}

// What a program kept out says: a drawing or a folder of TLC files, and whether another program is
// writing it or reading it.
TEST(FolderBusyText, NamesTheFolderAndWhatTheOtherProgramDoes) {
  dbtest::DrawingFolder f;
  f.Write("CELLS6.DBD", "0\r\n\r\n");
  std::filesystem::create_directories(f.Path("tlc"));
  const std::string here = std::filesystem::canonical(f.folder).string();
  struct Case {
    const char* folder;
    bool read;
    std::string text;
  };
  for (const Case& c : {Case{"", false, "Drawing Folder " + here + " is being Written by Another Program ... X"},
                        Case{"", true, "Drawing Folder " + here + " is being Read by Another Program ... X"},
                        Case{"tlc", false, "Folder " + here + "/tlc is being Written by Another Program ... X"},
                        Case{"TLC\\", true, "Folder " + here + "/tlc is being Read by Another Program ... X"}})
    EXPECT_EQ(db::FolderBusyText(c.folder, "X", c.read), c.text) << c.folder;
}

TEST_F(TwoEditors, UndoNeverBringsBackAnotherProgramsBackup) {
  AddBox(a, 100);
  ASSERT_EQ(db::SaveUndoBackup(*a), 1);
  AddBox(a, 200);
  // The other editor's backup of its own TOP, under the same name.
  ASSERT_EQ(db::SaveUndoBackup(*b), 1);
  EXPECT_EQ(db::RestoreBackup(*a, 2), 0);
  EXPECT_EQ(dbtest::Messages(a.talk),
            Events{"box \"MERO\" \"Backup was Written by Another Program ... Undo not Possible\""});
  EXPECT_EQ(a->store.boxCount, 3) << "the open cell as it was";
  EXPECT_EQ(f.Read("Top.bp6"), TopWith({})) << "nothing saved";
}

}  // namespace
