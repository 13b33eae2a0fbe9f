// Program start: the device, the log of what the user would see, the pause scale and the script.
#include "platform/ui/program.h"

#include <QApplication>
#include <QScreen>
#include <QStyleFactory>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/os/textfile.h"
#include "platform/ui/internal.h"
#include "platform/ui/keys.h"

namespace ui {
namespace detail {

namespace {

std::string logPath;
// Open while there is a log, so a line costs one write, not an open and a close. Every line that
// asks something of the user or the script (a dialog, a box, a title, a script's step) is handed to
// the file at once with all before it, so the log is whole whenever it is read. A program's item
// lines (the texts a display shows, which a long job sets many times a second) are handed over by a
// helper thread within a few milliseconds instead, and at the end of the run: they cost the job no
// system call each.
os::TextWriter logFile;
std::string logHeldLines;  // item lines not handed to the file yet, each ended by a new line
std::mutex logLock;
std::condition_variable logWake;
bool holdItems = false;  // a program's run, not a test reading its own log as it goes
bool logHeld = false;    // item lines not handed to the file yet
bool logEnding = false;
std::thread logHand;

// Under logLock: the held lines and all before them into the file.
void HandOver() {
  if (!logHeldLines.empty()) logFile.Write(logHeldLines);
  logHeldLines.clear();
  logFile.Flush();
  logHeld = false;
}

void HandHeldLines() {
  std::unique_lock<std::mutex> lock(logLock);
  for (;;) {
    logWake.wait(lock, [] { return logHeld || logEnding; });
    if (logEnding) return;
    // The lines of the next moment go with these.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    lock.lock();
    HandOver();
  }
}

// Declared after the file and the thread, so that it goes first: the thread ends, and what it held
// reaches the file.
struct LogEnd {
  ~LogEnd() {
    {
      std::lock_guard<std::mutex> lock(logLock);
      logEnding = true;
    }
    logWake.notify_all();
    if (logHand.joinable()) logHand.join();
    if (logHeld) HandOver();
  }
} logEnd;
double pauseScale = 1.0;

std::string Absolute(const std::string& path) {
  std::string native = os::NativePath(path);
  if (native.empty()) native = path;
  if (!native.empty() && native[0] != '/') native = os::CurrentFolder() + "/" + native;
  return native;
}

void OpenLog(std::string_view path, bool holdItemLines = false) {
  std::lock_guard<std::mutex> lock(logLock);
  logPath.clear();
  if (logHeld) HandOver();
  holdItems = holdItemLines;
  logFile.Abandon();
  if (path.empty()) return;
  std::string p = Absolute(std::string(path));
  os::TextWriter out;
  if (!out.Open(p, false, false) || !out.Commit() || !logFile.Open(p, false, true)) {
    std::fprintf(stderr, "MERO_LOG: cannot write %s\n", p.c_str());
    return;
  }
  logPath = p;
}

void ReadPauseScale() {
  const char* scale = std::getenv("MERO_PAUSE_SCALE");
  if (!scale || !*scale) return;
  char* end = nullptr;
  double v = std::strtod(scale, &end);
  if (end != scale && *end == '\0' && v >= 0 && std::isfinite(v)) pauseScale = v;
}

int screenPictures = 0;

// Drops the deferred repaints of every window while nothing is on a screen.
class RepaintDropper : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::UpdateRequest && screenPictures == 0;
  }
};

// The offscreen device cannot pass a window's size limits on, and Qt's message box sets them from
// its show event, after the device window exists, so no order of calls avoids it: that one warning
// is dropped, every other message goes where it went.
QtMessageHandler deviceMessages = nullptr;

void DeviceMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  if (deviceMessages) deviceMessages(type, context, text);
}

}  // namespace

bool NoScreen() {
  static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  return offscreen;
}

ScreenPictures::ScreenPictures() { ++screenPictures; }
ScreenPictures::~ScreenPictures() { --screenPictures; }

void EnsureApp() {
  if (QCoreApplication::instance()) return;
  // Pictures are shown pixel for pixel.
  if (!std::getenv("QT_ENABLE_HIGHDPI_SCALING")) setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  static int argc = 1;
  static char name[] = "mero";
  static char* argv[] = {name, nullptr};
  deviceMessages = qInstallMessageHandler(DeviceMessage);
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  QApplication::setQuitOnLastWindowClosed(false);
  if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
  if (NoScreen()) app->installEventFilter(new RepaintDropper);
  // The device set the user's locale; numbers in files are read and written in the "C" one.
  std::setlocale(LC_NUMERIC, "C");
  // A new screen size reaches every main window as a display change.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QObject::connect(screen, &QScreen::geometryChanged, screen, [](const QRect& g) {
      for (auto& [h, r] : S().windows)
        if (r->alive && r->kind == Kind::Top) PostInput(h, msg::DisplayChange, 32, MakeLParam(g.width(), g.height()));
    });
  }
}

}  // namespace detail

using namespace detail;

// A program of the suite started from a scripted run (the help viewer from Help, a utility from
// System Mode) must neither replay this script nor write over this log: it runs MERO_CHILD_SCRIPT
// with MERO_CHILD_LOG when the script's author gave them, else a script that only quits, unlogged,
// so that a headless child never waits for a user who is not there.
namespace {
void HandChildrenTheirOwnScript() {
  const char* childScript = std::getenv("MERO_CHILD_SCRIPT");
  const char* childLog = std::getenv("MERO_CHILD_LOG");
  const std::string script = childScript && *childScript ? Absolute(childScript) : std::string("/dev/null");
  const std::string log = childLog && *childLog ? Absolute(childLog) : std::string();
  setenv("MERO_SCRIPT", script.c_str(), 1);
  if (log.empty())
    unsetenv("MERO_LOG");
  else
    setenv("MERO_LOG", log.c_str(), 1);
  unsetenv("MERO_CHILD_SCRIPT");
  unsetenv("MERO_CHILD_LOG");
}
}  // namespace

void InitProgram(int argc, char** argv, std::string_view name) {
  os::InitProcess(argc, argv);
  S().programName = std::string(name);
  EnsureApp();
  DriverSetFolder(os::CurrentFolder());
  if (const char* log = std::getenv("MERO_LOG"); log && *log) OpenLog(log, true);
  const char* script = std::getenv("MERO_SCRIPT");
  if (!script || !*script) {
    ReadPauseScale();
    return;
  }
  std::string text;
  if (!os::ReadWholeFile(Absolute(script), text)) {
    std::fprintf(stderr, "MERO_SCRIPT: cannot read %s\n", script);
    std::exit(2);
  }
  // The end of a script is a quit, so an empty one quits at once rather than waiting for a user.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) text = "quit\n";
  std::string error;
  if (!DriverStart(text, error)) {
    std::fprintf(stderr, "MERO_SCRIPT %s\n", error.c_str());
    std::exit(2);
  }
  pauseScale = 0;
  ReadPauseScale();
  HandChildrenTheirOwnScript();
  // A failed script, or else a failed job, ends the run with its status whatever main returns.
  std::atexit([] {
    const int status = RunStatus();
    if (status == 0) return;
    {
      std::lock_guard<std::mutex> lock(logLock);
      if (logHeld) HandOver();
    }
    std::fflush(nullptr);
    std::_Exit(status);
  });
}

bool StartScriptForTests(std::string_view scriptText, std::string_view logPathText) {
  EnsureApp();
  DriverSetFolder(os::CurrentFolder());
  OpenLog(logPathText);
  std::string error;
  bool ok = DriverStart(scriptText, error);
  if (!ok) std::fprintf(stderr, "script %s\n", error.c_str());
  pauseScale = DriverActive() ? 0 : 1;
  ReadPauseScale();
  return ok;
}

void ResetForTests() {
  EnsureApp();
  std::string error;
  DriverStart("", error);
  OpenLog("");
  pauseScale = 1.0;
  std::vector<Wnd> all;
  for (auto& [h, r] : S().windows)
    if (r->alive && r->kind != Kind::Control) all.push_back(h);
  for (Wnd h : all) Destroy(h);
  Pump();
  S().queue.clear();
  S().timers.clear();
  S().quitPending = false;
  S().focus = 0;
  S().mainWindow = 0;
  S().pointerCount = 0;
  S().scriptReleases.clear();
  ReleaseAllKeys();
}

bool IsScripted() { return DriverActive(); }
int ScriptStatus() { return DriverStatus(); }
void TellJobFailed() { DriverJobFailed(); }
int RunStatus() {
  if (DriverStatus() != 0) return DriverStatus();
  return DriverActive() && DriverJobHasFailed() ? 1 : 0;
}
double PauseScale() { return pauseScale; }

int ScaledPause(int milliseconds) {
  double v = std::floor(double(milliseconds) * pauseScale + 0.5);
  return v <= 0 ? 0 : v >= 2147483647.0 ? 2147483647 : int(v);
}

void LogLine(std::string_view line, bool mayWait) {
  if (logPath.empty()) return;
  std::lock_guard<std::mutex> lock(logLock);
  if (!holdItems || (!mayWait && line.substr(0, 5) != "item ")) {
    if (!logHeldLines.empty()) logFile.Write(logHeldLines);
    logHeldLines.clear();
    logFile.Line(line);
    logFile.Flush();
    logHeld = false;
    return;
  }
  logHeldLines += line;
  logHeldLines += '\n';  // CR LF once written
  if (logHeld) return;
  logHeld = true;
  if (!logHand.joinable()) logHand = std::thread(HandHeldLines);
  logWake.notify_one();
}

}  // namespace ui
