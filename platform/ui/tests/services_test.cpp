// The services beside windows and dialogs: key polls, the clipboard, the file-open dialog, printing,
// titles in the log and the pause scale.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <cstdio>

#include "platform/ui/clipboard.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/keys.h"
#include "platform/ui/print.h"
#include "platform/ui/tests/fixture.h"

namespace uitest {
namespace {

using namespace ui;

TEST_F(UiTest, KeyPollsFollowTheDeviceWithoutDispatching) {
  Wnd w = MakeRecorded();
  Show(w, show::Normal);
  Focus(w);
  QWindow* window = WidgetOf(w)->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  // QCoreApplication::sendEvent delivers each event synchronously, so the key state has changed by
  // the time the next check runs.
  auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(type, key, mods);
    QCoreApplication::sendEvent(window, &e);
  };
  EXPECT_FALSE(IsKeyDown(key::Escape));
  send(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Ctrl is held only through the event's modifier flags. No Control key event is sent, so
  // IsKeyDown(key::Control) below has to come from those flags.
  send(QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier);
  EXPECT_TRUE(IsKeyDown(key::Escape));
  EXPECT_TRUE(IsKeyDown(key::F1));
  EXPECT_TRUE(IsKeyDown(key::Control));  // from the event's modifiers
  // Cleared so that the next check sees only what TakeKeyPress itself causes: it must consume the
  // waiting press without any message reaching the fixture's record.
  seen.clear();
  EXPECT_TRUE(TakeKeyPress(key::Escape));  // a waiting Esc is taken, nothing else runs
  EXPECT_FALSE(TakeKeyPress(key::Escape));
  EXPECT_TRUE(seen.empty());
  send(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  send(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
  EXPECT_FALSE(IsKeyDown(key::Escape));
  EXPECT_FALSE(IsKeyDown(key::F1));
  EXPECT_FALSE(IsKeyDown(key::Control));
  // Codes below zero, and the code equal to key::Count, are expected to read as up.
  EXPECT_FALSE(IsKeyDown(-1));
  EXPECT_FALSE(IsKeyDown(key::Count));
}

// Names match regardless of case ("enter", "f1"). A single letter gives its upper-case code,
// modifiers are joined with '+', and function keys stop at F12. A trailing '+', junk after a
// number or an unknown word fails.
TEST_F(UiTest, KeyNamesOfTheScript) {
  struct Case {
    const char* name;
    bool ok;
    int key;
    unsigned mods;
  } cases[] = {
      {"Esc", true, key::Escape, 0},
      {"enter", true, key::Enter, 0},
      {"F12", true, key::F12, 0},
      {"f1", true, key::F1, 0},
      {"ctrl+alt+C", true, 'C', mod::Control | mod::Alt},
      {"shift+Tab", true, key::Tab, mod::Shift},
      {"Left", true, key::Left, 0},
      {"a", true, 'A', 0},
      {"F13", false, 0, 0},
      {"F1x", false, 0, 0},
      {"ctrl+", false, 0, 0},
      {"Banana", false, 0, 0},
  };
  for (const Case& c : cases) {
    int k = 0;
    unsigned m = 0;
    // The key and modifiers are only compared when parsing succeeds; their values after a failure
    // are not checked.
    EXPECT_EQ(ParseKeyName(c.name, k, m), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(k, c.key) << c.name;
      EXPECT_EQ(m, c.mods) << c.name;
    }
  }
}

// Text must come back exactly, CR LF included. The picture is zeroed after CopyImageToClipboard,
// so ClipboardImage must return the pixels as they were at the copy.
TEST_F(UiTest, TheClipboardTakesTextBothWaysAndKeepsItsOwnPicture) {
  ASSERT_TRUE(CopyTextToClipboard("Get 0 0\r\nPut"));
  EXPECT_EQ(ClipboardText(), "Get 0 0\r\nPut");
  gfx::Surface picture(3, 2, 0x112233);
  // One pixel of row 1 differs from the fill, so a swapped or misread row would show.
  picture.Row(1)[2] = 0xFF0000;
  ASSERT_TRUE(CopyImageToClipboard(picture));
  picture.pixels.assign(picture.pixels.size(), 0);  // the program frees its bitmap
  gfx::Surface back = ClipboardImage();
  ASSERT_EQ(back.width, 3);
  ASSERT_EQ(back.height, 2);
  EXPECT_EQ(back.Row(0)[0], 0x112233u);
  EXPECT_EQ(back.Row(1)[2], 0xFF0000u);
}

TEST_F(UiTest, TheFileDialogTakesAScriptedNameThatMustExist) {
  std::string folder = TempPath("files");
  // The only file has an upper-case name, so finding it from a lower-case answer shows the match
  // ignores case.
  std::string cmd = "mkdir -p " + folder + " && touch " + folder + "/X_1_1.PCX";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string log = TempPath("files.log");
  OpenFileOptions o;
  o.title = "Open Map File";
  o.filters = {{"PCX Files", "*.pcx"}};
  o.defaultExtension = "pcx";
  o.folder = folder;

  ASSERT_TRUE(StartScriptForTests("answer OPENFILE set 100 x_1_1 press ok\n", log));
  std::string path;
  // The scripted answer is lower case and has no extension. The default extension is appended, and
  // the result is the file's real name on disk.
  EXPECT_TRUE(ChooseFileToOpen(o, path));  // extension added, case-blind match
  EXPECT_EQ(path, folder + "/X_1_1.PCX");
  // A status of 0 follows a successful answer. A name that does not exist fails the call and
  // leaves the status at 2.
  EXPECT_EQ(ScriptStatus(), 0);

  ASSERT_TRUE(StartScriptForTests("answer OPENFILE press cancel\n", log));
  // Set beforehand to show that a cancelled dialog leaves the output untouched.
  path = "unchanged";
  EXPECT_FALSE(ChooseFileToOpen(o, path));
  EXPECT_EQ(path, "unchanged");

  ASSERT_TRUE(StartScriptForTests("answer OPENFILE set 100 missing.pcx press ok\n", log));
  EXPECT_FALSE(ChooseFileToOpen(o, path));
  EXPECT_EQ(ScriptStatus(), 2);
  std::system(("rm -rf " + folder).c_str());
}

// The map viewer's file list shows each file's size, type and date whole, beside a name column a
// map's name fits in: nothing of them lies past the dialog's edge.
TEST_F(UiTest, TheFileDialogShowsEveryColumnWhole) {
  std::string folder = TempPath("columns");
  // One file of 123456 bytes gives the size column a long text to fit.
  std::string cmd = "mkdir -p " + folder + " && head -c 123456 /dev/zero > " + folder + "/TOP_12_3.PCX && touch " +
                    folder + "/X_1_1.PCX";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  OpenFileOptions o;
  o.title = "Open Map File";
  o.filters = {{"PCX Files", "*.pcx"}};
  o.folder = folder;
  struct Seen {
    bool found = false;
    int viewport = 0, used = 0, nameWidth = 0, nameNeeds = 0;
    std::vector<std::pair<int, int>> columns;  // width, width its texts need
  } seen;
  // ChooseFileToOpen blocks in the dialog's own loop, so the checks run from timers queued
  // beforehand. `look` re-queues itself every 20 ms until the tree lists both files.
  std::function<void()> look = [&] {
    QFileDialog* fd = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) fd = d;
    auto* tree = fd ? fd->findChild<QTreeView*>("treeView") : nullptr;
    // The folder is listed on a thread of the model's: look again until its files are there.
    if (!tree || !tree->model() || tree->model()->rowCount(tree->rootIndex()) < 2) {
      QTimer::singleShot(20, look);
      return;
    }
    // A further 100 ms lets the header settle before it is measured. reject() then closes the
    // dialog, so ChooseFileToOpen returns false.
    QTimer::singleShot(100, [&, fd, tree] {
      seen.found = tree->isVisible();
      QHeaderView* h = tree->header();
      seen.viewport = tree->viewport()->width();
      // Column 0, the name, is measured separately below. Each other visible column records its
      // width against the larger of its content's and header's size hints. `used` tracks the right
      // edge of the farthest column in viewport coordinates.
      for (int c = 1; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        seen.columns.push_back({h->sectionSize(c), std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c), h->sectionSizeHint(c))});
        seen.used = std::max(seen.used, h->sectionViewportPosition(c) + h->sectionSize(c));
      }
      seen.nameWidth = h->sectionSize(0);
      seen.nameNeeds = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0);
      fd->reject();
    });
  };
  // Queued at zero delay, so it first runs once the dialog's event loop is going.
  QTimer::singleShot(0, look);
  std::string path;
  EXPECT_FALSE(ChooseFileToOpen(o, path));
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.columns.size(), 3u);
  for (const auto& [width, needs] : seen.columns) EXPECT_GE(width, needs);
  EXPECT_LE(seen.used, seen.viewport) << "a column lies past the edge";
  EXPECT_GE(seen.nameWidth, seen.nameNeeds);
  std::system(("rm -rf " + folder).c_str());
}

TEST_F(UiTest, APrintJobWritesItsPagesIntoAPdfOnlyWhenItEndsWell) {
  PrinterChoice choice;
  choice.device = "PDF";
  choice.port = TempPath("print.pdf");
  choice.dpi = 100;
  PageCaps caps = PrinterCaps(choice);
  EXPECT_GE(caps.horzRes, caps.vertRes);  // landscape unless asked
  // A landscape A4 page is 297 mm wide: 297 / 25.4 × 100 dpi ≈ 1169.3, giving 1169 pixels.
  EXPECT_EQ(caps.horzRes, 1169);          // A4 at 100 dpi
  EXPECT_EQ(caps.horzSizeMm, 297);
  // The height in millimetres is derived back from the pixels: vertRes × 25.4 / 100, rounded.
  EXPECT_EQ(caps.vertSizeMm, int(std::lround(caps.vertRes * 25.4 / 100)));

  {
    // Start, then a StartPage and EndPage pair for each page, then End. Each page is drawn into
    // the surface StartPage returns.
    PrintJob job(choice);
    ASSERT_TRUE(job.Start("MERO Hardcopy"));
    for (int page = 0; page < 2; ++page) {
      gfx::Surface* s = job.StartPage();
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->width, caps.horzRes);
      EXPECT_EQ(s->Row(5)[5], 0xFFFFFFu);  // a page starts white
      // A black line on row 10, so the page is not blank.
      for (int x = 0; x < 100; ++x) s->Row(10)[x] = 0;
      ASSERT_TRUE(job.EndPage());
    }
    ASSERT_TRUE(job.End());
    EXPECT_EQ(job.PageCount(), 2);
  }
  std::string pdf = ReadFile(choice.port);
  ASSERT_GE(pdf.size(), 5u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The page tree's count shows both pages reached the file.
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);

  {  // an abandoned document leaves the old file alone
    // The job is destroyed after a page but without End; the file from the first job must stay
    // byte for byte.
    PrintJob job(choice);
    ASSERT_TRUE(job.Start("MERO Hardcopy"));
    ASSERT_NE(job.StartPage(), nullptr);
    job.EndPage();
  }
  EXPECT_EQ(ReadFile(choice.port), pdf);

  // A default choice cannot start, and StartPage then returns null rather than a surface.
  PrinterChoice none;  // no printer chosen: nothing starts
  PrintJob job(none);
  EXPECT_FALSE(job.Start("x"));
  EXPECT_EQ(job.StartPage(), nullptr);
  std::remove(choice.port.c_str());
}

TEST_F(UiTest, ThePrinterComesFromTheEnvironmentInAScriptedRun) {
  // In the variable's value, the "file:" prefix marks a file printer; the port is what follows it.
  setenv("MERO_PRINTER", "file:/tmp/out.pdf", 1);
  PrinterChoice choice;
  EXPECT_TRUE(ChoosePrinter(0, choice));
  EXPECT_TRUE(choice.IsFile());
  EXPECT_EQ(choice.port, "/tmp/out.pdf");
  unsetenv("MERO_PRINTER");

  std::string log = TempPath("print.log");
  ASSERT_TRUE(StartScriptForTests("answer PRINTSETUP press cancel\n", log));
  PrinterChoice kept;
  // Cancel returns false and leaves the choice as constructed, whose device reads "none".
  EXPECT_FALSE(ChoosePrinter(0, kept));
  EXPECT_EQ(kept.device, "none");
  ASSERT_TRUE(StartScriptForTests("answer PRINTSETUP press ok\n", log));
  // OK, with the variable unset, still yields a file printer.
  EXPECT_TRUE(ChoosePrinter(0, kept));
  EXPECT_TRUE(kept.IsFile());
}

TEST_F(UiTest, TitlesOfMainWindowsGoToTheLog) {
  std::string log = TempPath("title.log");
  ASSERT_TRUE(StartScriptForTests("wait\n", log));
  Wnd w = MakeRecorded();
  SetTitle(w, "MERO 6.0     Cell: \"A\"");
  EXPECT_EQ(Title(w), "MERO 6.0     Cell: \"A\"");
  // The logged line is "title " plus the text in quotes, inner quotes escaped with backslashes,
  // ending in CR LF.
  EXPECT_EQ(ReadFile(log), "title \"MERO 6.0     Cell: \\\"A\\\"\"\r\n");
  // Another log starts empty, and the first takes no more lines.
  std::string second = TempPath("second.log");
  // Starting another script switches logging to its file; the earlier log keeps only its own line.
  ASSERT_TRUE(StartScriptForTests("wait\n", second));
  SetTitle(w, "B");
  EXPECT_EQ(ReadFile(second), "title \"B\"\r\n");
  EXPECT_EQ(ReadFile(log), "title \"MERO 6.0     Cell: \\\"A\\\"\"\r\n");
}

TEST_F(UiTest, PausesTakeNoTimeInAScriptedRunUnlessScaled) {
  // Outside a scripted run the pause is returned as asked.
  EXPECT_EQ(ScaledPause(200), 200);
  ASSERT_TRUE(StartScriptForTests("wait\n", ""));
  EXPECT_EQ(ScaledPause(200), 0);
  // The scale is set before the script starts and halves 200 ms to 100.
  setenv("MERO_PAUSE_SCALE", "0.5", 1);
  ASSERT_TRUE(StartScriptForTests("wait\n", ""));
  EXPECT_EQ(ScaledPause(200), 100);
  unsetenv("MERO_PAUSE_SCALE");
}

}  // namespace
}  // namespace uitest
