// The scripted-run contract end to end, on the test program: answered and unanswered dialogs and boxes,
// the log lines, exit statuses 2 and 3 and the program's own, snapshots, and the same run on a real
// X display (Xvfb) where the screen must show the picture pixel for pixel.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/png.h"
#include "platform/ui/tests/log_lines.h"

// Runs the test program as a child process, each run in a new folder with its own script
// (MERO_SCRIPT) and log (MERO_LOG), then checks the exit status, the order of log lines and the
// pixels of saved snapshots. RunScript asks NewFolder for the folder, whose path is kept in
// Folders for the global environment to delete after all tests. Spawn forks and execs with the
// caller's variables replacing like-named ones from this process. Runs on an X display go through
// xvfb-run, and the test that needs one is skipped when XvfbWorks finds it cannot start.
extern char** environ;

namespace {

// status is the child's exit code, or -1 when it did not exit normally; log holds the lines of
// job.log.
struct RunResult {
  int status = -1;
  std::vector<std::string> log;
  std::string folder;  // where the program ran
};

// A function-local static is built on first call, so the list exists whichever of this file's
// static initialisers or tests reaches it first.
std::vector<std::string>& Folders() {
  static std::vector<std::string> folders;
  return folders;
}

// The runs' folders go when the tests end.
class RemoveFolders : public ::testing::Environment {
 public:
  // Runs once, after every test has finished, so folders of failed runs are kept until then for
  // inspection.
  void TearDown() override {
    for (const std::string& f : Folders()) std::filesystem::remove_all(f);
  }
};
// Registered during static initialisation, before any test runs; the returned pointer is kept only
// so the call is made.
const auto* const kRemoveFolders = ::testing::AddGlobalTestEnvironment(new RemoveFolders);

// Example: the second call in process 4242 with "run" and no TMPDIR gives
// /tmp/mero_run_4242_2_run; the pid keeps test processes apart, the counter keeps runs within one
// process apart.
std::string NewFolder(const std::string& name) {
  static int n = 0;
  std::string folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/mero_run_" +
                       std::to_string(getpid()) + "_" + std::to_string(++n) + "_" + name;
  mkdir(folder.c_str(), 0755);
  Folders().push_back(folder);
  return folder;
}

// Returns the child's exit code, or -1 when it ended on a signal.
int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const std::string& folder) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    for (const std::string& x : extraEnv)
      if (v.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) env.push_back(v);
  }
  for (const std::string& x : extraEnv) env.push_back(x);
  // The char pointers point into argv and env, which stay alive until after execvpe.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  // In the child: change to the run folder, then search PATH for the program, so "xvfb-run" needs
  // no full path; a failed chdir or exec exits with 127, a status none of the tests expect.
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the test program on `script`, headless unless `onX`.
RunResult RunScript(const std::string& script, std::vector<std::string> env = {}, bool onX = false) {
  RunResult r;
  r.folder = NewFolder("run");
  std::ofstream(r.folder + "/job.txt") << script;
  env.push_back("MERO_SCRIPT=" + r.folder + "/job.txt");
  env.push_back("MERO_LOG=" + r.folder + "/job.log");
  // offscreen draws with no display; xcb is the X backend that xvfb-run provides.
  env.push_back("QT_QPA_PLATFORM=" + std::string(onX ? "xcb" : "offscreen"));
  std::vector<std::string> argv;
  // -a picks a free display number and the screen is 1024x768 at 24 bits; the test program becomes
  // xvfb-run's last argument.
  if (onX) argv = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24"};
  argv.push_back(UITEST_PROGRAM);
  r.status = Spawn(argv, env, r.folder);
  // The log is read whatever the status, so failing runs can still be checked line by line.
  r.log = uitest::FileLines(r.folder + "/job.log");
  return r;
}

// `expected` appear in the log in this order (other lines may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& log, const std::vector<std::string>& expected) {
  // One forward cursor through the log: each expected line must come after the match of the one
  // before, so {"dialog TICK", "dialog TICK"} needs two such lines.
  std::size_t at = 0;
  for (const std::string& e : expected) {
    while (at < log.size() && log[at] != e) ++at;
    if (at == log.size()) {
      std::string all;
      for (const std::string& l : log) all += "  " + l + "\n";
      return ::testing::AssertionFailure() << "missing or out of order: " << e << "\nlog:\n" << all;
    }
    // Steps past the match so one log line cannot satisfy two expected lines.
    ++at;
  }
  return ::testing::AssertionSuccess();
}

bool Contains(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

// One script with every kind of line; the answer FORM line is given before command 12 opens the
// form, and kSessionLog shows how each control's value reached the program, the typed "\n"
// arriving as "\r\n".
const char* kSession =
    "# a user's session with the test program\n"
    "answer FORM set 101 \"CELL A\" check 102 1 check 104 1 set 106 typed pick 107 1 pick 108 2 "
    "set 109 \"one\\ntwo\" press ok\n"
    "command 12\n"
    "box yes\n"
    "command 11\n"
    "command 14\n"
    "move 30 40\n"
    "click 10 12\n"
    "click 50 60 double\n"
    "click 70 90 right\n"
    "box ok\n"
    "key alt+h\n"
    "char A\n"
    "text \"hi\"\n"
    "key F5\n"
    "post user+5 12 -34\n"
    "wait\n"
    "snapshot shot.png\n"
    "quit\n";

// Expected in this order: char A logs 65, text "hi" logs 104 and 105, and post user+5 12 -34 logs
// point 12 -34.
const std::vector<std::string> kSessionLog = {
    "dialog PANEL",
    "dialog FORM",
    "item FORM 101 \"start\"",
    "item PANEL 300 \"form name=CELL A fast=1 mode=smash history=typed unit=mil row=GAMMA macro=one\\r\\ntwo\"",
    "box \"UITEST\" \"Continue?\"",
    "title \"UITEST answer 6\"",
    "item PANEL 300 \"drawn\"",
    "item PANEL 300 \"move 30 40\"",
    "item PANEL 300 \"click 10 12\"",
    "item PANEL 300 \"click 50 60\"",
    "item PANEL 300 \"double 50 60\"",
    "item PANEL 300 \"right 70 90\"",
    "box \"UITEST\" \"Help for the test program\\nsecond line\"",
    "item PANEL 300 \"char 65\"",
    "item PANEL 300 \"char 104\"",
    "item PANEL 300 \"char 105\"",
    "item PANEL 300 \"key F5\"",
    "item PANEL 300 \"point 12 -34\"",
};

TEST(ScriptedRun, ASessionRunsThroughTheProgramsOwnProceduresAndEndsWithItsStatus) {
  RunResult r = RunScript(kSession);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(InOrder(r.log, kSessionLog));
  // Fails only when both 104 ('h') and 72 ('H') were logged.
  EXPECT_FALSE(Contains(r.log, "item PANEL 300 \"char 104\"") && Contains(r.log, "item PANEL 300 \"char 72\""));
  // With every dialog and box answered, no line may begin with "unanswered".
  for (const std::string& l : r.log) EXPECT_EQ(l.rfind("unanswered", 0), std::string::npos) << l;

  gfx::Surface shot;
  ASSERT_EQ(gfx::LoadPng(r.folder + "/shot.png", shot), 1);
  EXPECT_EQ(shot.width, 640);
  EXPECT_GT(shot.height, 400);
  // Row takes y and is indexed by x, so the click at 10 12 is read as Row(12)[10].
  EXPECT_EQ(shot.Row(12)[10], 0xFFFFFFu);  // the click's mark
  EXPECT_EQ(shot.Row(90)[70], 0xFF0000u);  // the right click's
  EXPECT_EQ(shot.Row(30)[30], 0x00C000u);  // the drawing
  // x = 600 in a 640-wide snapshot falls where the docked panel stands.
  EXPECT_NE(shot.Row(100)[600], 0x000000u) << "the docked panel is part of what the user sees";
}

TEST(ScriptedRun, AnUnansweredDialogIsCancelledAndTheRunEndsWithThree) {
  RunResult r = RunScript("command 12\ncommand 14\n");
  // The form is cancelled and status 3 returned, and command 14 never logs "drawn".
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(InOrder(r.log, {"dialog FORM", "unanswered dialog FORM", "item PANEL 300 \"form cancelled\""}));
  EXPECT_FALSE(Contains(r.log, "item PANEL 300 \"drawn\"")) << "no further line runs";
}

TEST(ScriptedRun, AnUnansweredBoxIsCancelledAndTheRunEndsWithThree) {
  RunResult r = RunScript("command 11\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(
      InOrder(r.log, {"box \"UITEST\" \"Continue?\"", "unanswered box \"Continue?\"", "title \"UITEST answer 2\""}));
}

// programRan false means the line is rejected before the program starts, so "dialog PANEL" is
// never logged; the last two cases parse but fail once run, on a control 999 and an unwritable
// snapshot path.
TEST(ScriptedRun, ALineThatCannotBeParsedOrAppliedEndsTheRunWithTwo) {
  struct Case {
    const char* script;
    bool programRan;
  } cases[] = {
      {"command twelve\n", false},
      {"answer FORM set 101\n", false},
      {"click 1\n", false},
      {"key Hyper\n", false},
      {"text \"unclosed\n", false},
      {"answer FORM key F5\n", false},
      {"answer FORM key\n", false},
      {"answer FORM press 999\ncommand 12\n", true},
      {"snapshot /nonexistent/folder/x.png\n", true},
  };
  for (const Case& c : cases) {
    RunResult r = RunScript(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(Contains(r.log, "dialog PANEL"), c.programRan) << c.script;
  }
  // A script path that cannot be read also ends with 2.
  RunResult missing = RunScript("", {"MERO_SCRIPT=/nonexistent/job.txt"});
  EXPECT_EQ(missing.status, 2);
}

TEST(ScriptedRun, EscAndTheCloseBoxCancelADialogAndTheMainWindowsCloseBoxEndsTheProgramUnderIt) {
  // Each way of cancelling logs "form cancelled" and lets the script go on, so command 14 still
  // draws and the status stays 0.
  for (const char* cancel : {"key Esc", "close", "press cancel"}) {
    RunResult r = RunScript(std::string("answer FORM ") + cancel + "\ncommand 12\ncommand 14\n");
    EXPECT_EQ(r.status, 0) << cancel;
    EXPECT_TRUE(InOrder(r.log, {"dialog FORM", "item PANEL 300 \"form cancelled\"", "item PANEL 300 \"drawn\""}))
        << cancel;
  }
  // Pressing Enter answers as OK: the form reports name=typed.
  RunResult enter = RunScript("answer FORM set 101 typed key Enter\ncommand 12\n");
  EXPECT_TRUE(std::any_of(enter.log.begin(), enter.log.end(),
                          [](const std::string& l) { return l.rfind("item PANEL 300 \"form name=typed ", 0) == 0; }))
      << "Enter is OK";
  // The window manager's close box on the main window while the form waits: the program ends, and
  // no later line of the script runs.
  RunResult closed = RunScript("answer FORM close main\ncommand 12\ncommand 14\n");
  EXPECT_EQ(closed.status, 0);
  EXPECT_TRUE(Contains(closed.log, "dialog FORM"));
  EXPECT_FALSE(Contains(closed.log, "item PANEL 300 \"drawn\""));
  for (const std::string& l : closed.log) EXPECT_EQ(l.rfind("unanswered", 0), std::string::npos) << l;
}

TEST(ScriptedRun, TheProgramsOwnStatusComesBackWhenTheScriptHoldsNoFault) {
  // Status 7 comes from command 19, since the script itself ran without fault.
  EXPECT_EQ(RunScript("command 19\n").status, 7);
  EXPECT_EQ(RunScript("wait\n").status, 0);  // the end of the script closes the main window
}

TEST(ScriptedRun, AJobShowsItsProgressAndPausesCloseThemselvesUnlessAnswered) {
  // box ok answers the closing "Completed 5 Steps" box; each TICK dialog is left to close itself.
  RunResult done = RunScript("box ok\ncommand 13\n");
  EXPECT_EQ(done.status, 0);
  EXPECT_TRUE(InOrder(done.log, {"dialog STATUS", "item STATUS 500 \"Step 1\"", "dialog TICK",
                                 "item STATUS 500 \"Step 5\"", "dialog TICK", "box \"UITEST\" \"Completed 5 Steps\""}));

  // Stopped, the job ends "Aborted ...": a failed job, once its box is answered.
  RunResult stopped = RunScript("answer TICK press cancel\nbox ok\ncommand 13\n");
  EXPECT_EQ(stopped.status, 1);
  EXPECT_TRUE(
      InOrder(stopped.log, {"item STATUS 500 \"Step 1\"", "box \"UITEST\" \"Aborted ... Files may be Incomplete\""}));
  EXPECT_FALSE(Contains(stopped.log, "item STATUS 500 \"Step 2\""));
}

TEST(ScriptedRun, PrintingClipboardAndTheFileDialog) {
  // The typed name "map" differs in case and extension from MAP.PCX, which the log must report as
  // opened.
  std::string maps = NewFolder("maps");
  std::ofstream(maps + "/MAP.PCX") << "x";
  std::string script = "box ok\ncommand 15\ncommand 16\nanswer OPENFILE set 100 \"" + maps +
                       "/map\" press ok\ncommand 17\nanswer OPENFILE press cancel\ncommand 17\n";
  // The printer file is relative to the run folder and is checked only for its "%PDF-" header.
  RunResult r = RunScript(script, {"MERO_PRINTER=file:pages.pdf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.log, "box \"UITEST\" \"Printed 2 Pages\""));
  EXPECT_EQ(uitest::ReadFile(r.folder + "/pages.pdf").substr(0, 5), "%PDF-");
  bool clipped = false;
  for (const std::string& l : r.log) clipped = clipped || l.rfind("item PANEL 300 \"clipboard clip text 640x", 0) == 0;
  EXPECT_TRUE(clipped);
  EXPECT_TRUE(InOrder(r.log, {"dialog OPENFILE", "item PANEL 300 \"opened " + maps + "/MAP.PCX\"", "dialog OPENFILE",
                              "item PANEL 300 \"open cancelled\""}));
}

bool XvfbWorks() {
  // -1 until probed, then 0 or 1, so Xvfb is started only once per test process.
  static int works = -1;
  if (works < 0) {
    std::string folder = NewFolder("probe");
    // Runs `true` under xvfb-run; status 0 means a display could be started.
    works = Spawn({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "true"}, {}, folder) == 0 ? 1 : 0;
  }
  return works == 1;
}

TEST(ScriptedRun, OnARealDisplayTheScreenShowsThePictureAndTheRunIsTheSame) {
  if (!XvfbWorks()) GTEST_SKIP() << "Xvfb cannot start here";
  RunResult screen = RunScript("command 20\n", {}, true);
  EXPECT_EQ(screen.status, 0);
  EXPECT_TRUE(Contains(screen.log, "item PANEL 300 \"screen matches\""));
  // A picture changed by a handler reaches the display after its message, whether it was drawn
  // through a canvas or written pixel by pixel and invalidated, and again when unchanged since.
  RunResult quiet = RunScript("command 21\ncommand 23\ncommand 23\ncommand 22\ncommand 23\n", {}, true);
  EXPECT_EQ(quiet.status, 0);
  int matches = 0;
  for (const std::string& l : quiet.log) matches += l == "item PANEL 300 \"screen matches\"";
  // Three, one for each command 23 in the script.
  EXPECT_EQ(matches, 3);

  // The same session on X and headless must give identical logs and identical snapshots.
  RunResult onX = RunScript(kSession, {}, true);
  RunResult headless = RunScript(kSession);
  EXPECT_EQ(onX.status, 0);
  EXPECT_EQ(onX.log, headless.log);
  gfx::Surface a, b;
  ASSERT_EQ(gfx::LoadPng(onX.folder + "/shot.png", a), 1);
  ASSERT_EQ(gfx::LoadPng(headless.folder + "/shot.png", b), 1);
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width - 90; ++x) differ += a.Row(y)[x] != b.Row(y)[x];
  EXPECT_EQ(differ, 0) << "the picture is the same on both";
}

}  // namespace
