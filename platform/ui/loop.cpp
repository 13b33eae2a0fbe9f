// The queue, the message loop, the modal loop and dispatching.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "platform/ui/dialog.h"
#include "platform/ui/internal.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/program.h"

namespace ui {
namespace detail {

namespace {

// NowMs time of the last device pump. TakeNext and PumpSoon pump again once 10 ms have passed
// since then, RefreshInput once 20 ms have, so the device keeps being served while the queue stays
// busy.
std::uint64_t lastPump = 0;

// The first live, visible window still marked invalid gets a Paint. Nothing here clears the mark,
// so that window keeps coming back until its handler or DefaultProc calls Validate.
bool MakePaint(Msg& m) {
  for (auto& [h, r] : S().windows) {
    if (!r->alive || !r->invalid) continue;
    if (!r->window || !r->window->isVisible()) continue;
    m = Msg{h, msg::Paint, 0, 0, std::uint32_t(NowMs()), 0};
    return true;
  }
  return false;
}

// The due timer with the earliest due time wins and is re-armed one interval from now, not from
// its old due time, so late ticks do not pile up. Example: due 1000, interval 250, taken at 1040,
// so next due 1290. wParam carries the timer's id.
bool MakeTimer(Msg& m) {
  std::uint64_t now = NowMs();
  TimerEntry* best = nullptr;
  for (auto& t : S().timers)
    if (t.due <= now && (!best || t.due < best->due)) best = &t;
  if (!best || !Find(best->wnd)) return false;
  best->due = now + std::uint64_t(best->interval);
  m = Msg{best->wnd, msg::Timer, best->id, 0, std::uint32_t(now), 0};
  return true;
}

// Blocks until the device has something, or the next timer is due.
void Wait() {
  // Single-shot and made once; it only exists to make the waiting processEvents call return when
  // the next timer falls due.
  static QTimer* waker = nullptr;
  if (!waker) {
    waker = new QTimer;
    waker->setSingleShot(true);
  }
  std::uint64_t now = NowMs();
  bool timed = false;
  std::uint64_t next = 0;
  for (auto& t : S().timers)
    if (!timed || t.due < next) {
      next = t.due;
      timed = true;
    }
  // The wait is 0 when a timer is already late and never more than 60000 ms. Example: next due
  // 1500, now 1200, so 300 ms. With no timers at all, only device events end the wait.
  if (timed) waker->start(int(std::min<std::uint64_t>(next > now ? next - now : 0, 60000)));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Stopped so a timer that did not fire cannot end a later wait early.
  waker->stop();
  lastPump = NowMs();
}

// Only the queue's last message is replaced, and only when both window and message match. A burst
// of mouse moves keeps just the latest position, while moves separated by any other message keep
// their order.
void PostMsg(const Msg& m, bool coalesce) {
  auto& q = S().queue;
  if (coalesce && !q.empty() && q.back().wnd == m.wnd && q.back().message == m.message) {
    q.back() = m;
    return;
  }
  q.push_back(m);
}

}  // namespace

std::uint64_t NowMs() {
  using namespace std::chrono;
  // Steady clock, so the differences taken against lastPump and timer due times never go negative
  // when the wall clock is set.
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Pump() {
  // Does nothing before the application object exists.
  if (!QCoreApplication::instance()) return;
  ShowHeldLabels();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  lastPump = NowMs();
}

void PumpSoon() {
  if (NowMs() - lastPump >= 10) Pump();
}

void PostInput(Wnd w, Message m, WParam wParam, LParam lParam) {
  if (!Find(w)) return;
  // Only MouseMove and SetCursor coalesce; clicks, commands and everything else keep every copy.
  PostMsg(Msg{w, m, wParam, lParam, std::uint32_t(NowMs()), 0}, m == msg::MouseMove || m == msg::SetCursor);
}

void PostCommand(Wnd dialog, int id, int code, Wnd control) {
  PostInput(dialog, msg::Command, MakeWParam(id, code), LParam(control));
}

void PostKey(Wnd w, Message m, int k, unsigned modifiers, std::uint32_t ch) {
  if (!Find(w)) return;
  // Keys never coalesce. The modifiers travel in lParam and the character in charCode, which
  // TranslateKeys later turns into Char or SysChar.
  PostMsg(Msg{w, m, WParam(k), LParam(modifiers), std::uint32_t(NowMs()), ch}, false);
}

Result Call(Wnd w, Message m, WParam wParam, LParam lParam) {
  // The record is used only through Keep's result for the whole call. A window that cannot be
  // found, and any control, answer 0.
  auto keep = Keep(w);
  if (!keep) return 0;
  Record& r = *keep;
  if (r.kind == Kind::Control) return 0;
  // For a dialog, a proc result of 0 means unhandled. An unhandled Close becomes a synchronous
  // Cancel click carrying the Cancel item's handle. An unhandled Paint is validated so it does not
  // come back. Neither happens when the proc left the dialog no longer alive.
  if (r.kind == Kind::Dialog) {
    // Answered here with 1, before the dialog's proc ever sees it.
    if (m == kFieldRefused) {
      RefuseLongText(w, int(wParam));
      return 1;
    }
    Result res = r.proc ? r.proc(w, m, wParam, lParam) : 0;
    if (res == 0 && r.alive) {
      if (m == msg::Close)
        Call(w, msg::Command, MakeWParam(kIdCancel, notify::Clicked), LParam(ui::Item(w, kIdCancel)));
      else if (m == msg::Paint)
        Validate(w);
    }
    return res;
  }
  if (r.proc) return r.proc(w, m, wParam, lParam);
  return DefaultProc(w, m, wParam, lParam);
}

bool TakeNext(Msg& m, bool wait) {
  // Sources in order: the queue, a pending Quit, paints, driver answer steps, the end of a modal
  // frame, timers, driver idle steps. It blocks only when all of them are empty and `wait` is set,
  // and otherwise returns false.
  for (;;) {
    auto& q = S().queue;
    // Pumps when the queue is empty, and also every 10 ms while it is not, so new device events
    // still arrive.
    if (q.empty() || NowMs() - lastPump >= 10) Pump();
    if (!q.empty()) {
      m = q.front();
      q.pop_front();
      // A key-up for a key listed in scriptReleases uses up one listing and zeroes that key's
      // keyTable entry. A key listed twice needs two key-ups.
      if (m.message == msg::KeyUp || m.message == msg::SysKeyUp) {
        auto& rel = S().scriptReleases;
        auto it = std::find(rel.begin(), rel.end(), int(m.wParam));
        if (it != rel.end()) {
          rel.erase(it);
          if (m.wParam < WParam(key::Count)) keyTable[m.wParam] = 0;
        }
      }
      return true;
    }
    if (S().quitPending) {
      S().quitPending = false;
      m = Msg{0, msg::Quit, WParam(S().quitCode), 0, std::uint32_t(NowMs()), 0};
      return true;
    }
    if (MakePaint(m)) return true;
    // A true result restarts the search from the queue, where the step may have put messages.
    if (DriverAnswerStep()) continue;
    // A modal loop whose end came without a message (a box's button) must get control back.
    if (!S().modals.empty() && S().modals.back()->ended) {
      // An empty message dispatches to no window, so RunModal's loop reaches its `ended` test.
      m = Msg{};
      return true;
    }

    if (MakeTimer(m)) return true;
    if (DriverIdleStep()) continue;
    if (!wait) return false;
    Wait();
  }
}

void RunModal(ModalFrame& frame) {
  auto& stack = S().modals;
  // Pushed only if absent, because callers such as ChoosePrinter push the frame themselves. It is
  // removed on every way out, before DriverFrameEnded.
  if (std::find(stack.begin(), stack.end(), &frame) == stack.end()) stack.push_back(&frame);
  while (!frame.ended) {
    // A dialog destroyed underneath the frame ends it without a result.
    if (frame.dialog && !Find(frame.dialog)) {
      frame.ended = true;
      break;
    }
    Msg m;
    TakeNext(m, true);
    if (m.message == msg::Quit) {
      // The outer loop must still see the Quit.
      S().quitPending = true;
      S().quitCode = int(m.wParam);
      // forceEnd gives the frame's owner a chance to close its own interface before the loop
      // leaves.
      if (frame.forceEnd) frame.forceEnd();
      frame.ended = true;
      break;
    }
    // A message the dialog takes is neither translated nor dispatched.
    if (frame.dialog && RouteDialogMessage(frame.dialog, m)) continue;
    TranslateKeys(m);
    Dispatch(m);
  }
  auto& modals = S().modals;
  modals.erase(std::remove(modals.begin(), modals.end(), &frame), modals.end());
  DriverFrameEnded(frame);
}

void RefreshInput() {
  // The poll budget is reset on every call, but the pump below runs at most once every 20 ms,
  // after pictures are marked.
  pollBudget = 256;
  if (!QCoreApplication::instance()) return;
  if (NowMs() - lastPump < 20) return;
  MarkAllPictures();
  Pump();
}

}  // namespace detail

using namespace detail;

Result Send(Wnd w, Message m, WParam wParam, LParam lParam) { return Call(w, m, wParam, lParam); }

bool Post(Wnd w, Message m, WParam wParam, LParam lParam) {
  // Window 0 is accepted; Call finds no record for it, so dispatching it does nothing. Posted
  // messages never coalesce.
  if (w != 0 && !Find(w)) return false;
  S().queue.push_back(Msg{w, m, wParam, lParam, std::uint32_t(NowMs()), 0});
  return true;
}

void PostQuit(int code) {
  // Quit never enters the queue. TakeNext delivers it only once the queue is empty, so messages
  // posted earlier still arrive first.
  S().quitPending = true;
  S().quitCode = code;
}

bool NextMessage(Msg& m) {
  EnsureApp();
  TakeNext(m, true);
  // False only on Quit, with wParam as the exit code, replaced by ScriptStatus when that is not 0.
  if (m.message != msg::Quit) return true;
  if (ScriptStatus() != 0) m.wParam = WParam(ScriptStatus());
  return false;
}

bool PeekMessage(Msg& m) {
  EnsureApp();
  return TakeNext(m, false);
}

void TranslateKeys(const Msg& m) {
  if ((m.message != msg::KeyDown && m.message != msg::SysKeyDown) || m.charCode == 0) return;
  Message c = m.message == msg::KeyDown ? msg::Char : msg::SysChar;
  // Pushed to the front, so the character is the very next message taken, ahead of anything queued
  // earlier.
  S().queue.push_front(Msg{m.wnd, c, WParam(m.charCode), m.lParam, m.time, 0});
}

Result Dispatch(const Msg& m) {
  // Pictures are marked after every dispatched message; Quit is never dispatched.
  if (m.message == msg::Quit) return 0;
  Result r = Call(m.wnd, m.message, m.wParam, m.lParam);
  MarkAllPictures();
  return r;
}

Result DefaultProc(Wnd w, Message m, WParam wParam, LParam) {
  switch (m) {
    case msg::Close:
      Destroy(w);
      return 0;
    case msg::Paint:
      Validate(w);
      return 0;
    case msg::SysChar: {
      Record* top = TopOf(w);
      if (!top) return 0;
      // char(wParam) keeps only the low byte, so mnemonics match byte by byte. The Command is
      // posted, not sent, and carries lParam 0.
      int id = MenuMnemonic(top->handle, char(wParam));
      if (id) Post(top->handle, msg::Command, MakeWParam(id, notify::Clicked), 0);
      return 0;
    }
    default:
      return 0;
  }
}

int RunMessageLoop(Wnd main, const AcceleratorTable* accelerators, const Wnd* dialog) {
  Msg m;
  // For each message: the dialog first, then accelerators, then key translation, then dispatch.
  // The return value is the Quit's exit code.
  while (NextMessage(m)) {
    if (dialog && *dialog && RouteDialogMessage(*dialog, m)) continue;
    if (accelerators && ApplyAccelerators(main, *accelerators, m)) continue;
    TranslateKeys(m);
    Dispatch(m);
  }
  return int(m.wParam);
}

bool TakeKeyPress(int k) {
  // Pumps first so a key just pressed is already queued. Only the earliest matching key-down is
  // removed; its key-up stays.
  Pump();
  auto& q = S().queue;
  for (auto it = q.begin(); it != q.end(); ++it)
    if ((it->message == msg::KeyDown || it->message == msg::SysKeyDown) && int(it->wParam) == k) {
      q.erase(it);
      return true;
    }
  return false;
}

}  // namespace ui
