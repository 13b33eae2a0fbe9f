// Window table, classes, creation and destruction, geometry, titles, focus, timers and pictures.
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <thread>

#include "platform/ui/dialog.h"
#include "platform/ui/internal.h"
#include "platform/ui/menu.h"
#include "platform/ui/placement.h"
#include "platform/ui/program.h"

namespace ui {
namespace detail {

namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  // Used on both DefineClass and lookup, so class names match regardless of case. The cast to
  // unsigned char keeps toupper defined for bytes above 127.
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The Qt window of a top-level window: a menu bar over the client picture.
class TopWidget : public QWidget {
 public:
  explicit TopWidget(Wnd w) : w_(w) {}
  // The menu bar, when shown, takes its hinted height at the top, and the canvas gets the rest,
  // clamped to zero height. Nothing happens while the record or its canvas is missing, as during
  // construction or after Destroy.
  void Layout() {
    Record* r = Find(w_);
    if (!r || !r->canvas) return;
    int menuHeight = 0;
    if (r->menuBar && !r->menuBar->isHidden()) {
      menuHeight = r->menuBar->sizeHint().height();
      r->menuBar->setGeometry(0, 0, width(), menuHeight);
    }
    r->canvas->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
  }

 protected:
  void resizeEvent(QResizeEvent*) override { Layout(); }
  void closeEvent(QCloseEvent* event) override {
    // Qt is kept from closing the window itself; Close is posted, so the procedure decides.
    event->ignore();
    PostInput(w_, msg::Close, 0, 0);
  }
  void changeEvent(QEvent* event) override {
    // Only state changes made by the device are reported (ownGeometry is zero); Show reports its
    // own. Size carries lParam 0 for Minimized, and the client size otherwise.
    if (event->type() == QEvent::WindowStateChange && S().ownGeometry == 0) {
      Record* r = Find(w_);
      if (!r) return;
      int state = isMinimized() ? int(size::Minimized) : isMaximized() ? int(size::Maximized) : int(size::Restored);
      if (state != r->sizeState) {
        r->sizeState = state;
        PostInput(w_, msg::Size, WParam(state),
                  state == int(size::Minimized) ? 0 : MakeLParam(r->clientWidth, r->clientHeight));
      }
    }
    QWidget::changeEvent(event);
  }

 private:
  Wnd w_;
};

void FillRect(gfx::Surface& s, const Rect& rect, std::uint32_t colour) {
  // Counted as a change even when the clipped rectangle is empty.
  ++s.changes;
  int x0 = std::max(0, rect.left), y0 = std::max(0, rect.top);
  int x1 = std::min(s.width, rect.right), y1 = std::min(s.height, rect.bottom);
  for (int y = y0; y < y1; ++y) std::fill(s.Row(y) + x0, s.Row(y) + x1, colour);
}

Rect Union(const Rect& a, const Rect& b) {
  // An empty rectangle contributes nothing, so a union with an empty pending region is just the
  // other rectangle.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void RemoveTimers(Wnd w) {
  auto& t = S().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [w](const TimerEntry& e) { return e.wnd == w; }), t.end());
}

}  // namespace

State& S() {
  // A single state for the process, built on first use.
  static State state;
  return state;
}

Record* Find(Wnd w) {
  if (w == 0) return nullptr;
  auto& m = S().windows;
  auto it = m.find(w);
  // Handle 0, unknown handles and records already marked dead all give null, so every caller
  // treats a window in the middle of Destroy as gone.
  return it == m.end() || !it->second->alive ? nullptr : it->second.get();
}

std::shared_ptr<Record> Keep(Wnd w) {
  auto& m = S().windows;
  auto it = m.find(w);
  // Shared ownership lets a caller keep the record valid after S().windows.erase removes it, as
  // Destroy relies on.
  return it == m.end() || !it->second->alive ? nullptr : it->second;
}

Record* TopOf(Wnd w) {
  Record* r = Find(w);
  // Children, controls and docked dialogs live inside another window, so the walk climbs until it
  // reaches a record with its own frame, or null if a parent is gone.
  while (r && (r->kind == Kind::Child || r->kind == Kind::Control ||
               (r->kind == Kind::Dialog && r->dialogKind == DialogKind::Docked)))
    r = Find(r->parent);
  return r;
}

// Each call hands out the next number.
Wnd NewHandle() { return S().nextHandle++; }

Wnd WndOfWidget(const QObject* o) {
  // The handle is stored as a property only on top-level widgets. The walk climbs QObject parents
  // and returns the first handle whose window is still alive, or 0.
  for (; o; o = o->parent()) {
    QVariant v = o->property("_mero_wnd");
    if (v.isValid()) {
      Wnd w = Wnd(v.toUInt());
      if (Find(w)) return w;
    }
  }
  return 0;
}

void ResizeSurface(Record& r, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  // No-op at the same size, so `changes` is not bumped. Otherwise the top-left overlap is copied
  // and new pixels get the brush, or 0 with kNoBrush. For example, 100×50 to 80×60 copies 80×50,
  // and the bottom 10 rows are filled.
  if (r.surface.width == width && r.surface.height == height) return;
  std::uint32_t fill = r.brush == kNoBrush ? 0 : std::uint32_t(r.brush);
  gfx::Surface next(width, height, fill);
  int w = std::min(width, r.surface.width), h = std::min(height, r.surface.height);
  for (int y = 0; y < h; ++y) std::copy(r.surface.Row(y), r.surface.Row(y) + w, next.Row(y));
  r.surface.width = width;
  r.surface.height = height;
  r.surface.pixels.swap(next.pixels);
  ++r.surface.changes;
}

// The client size the program knows follows the widget; Size tells it (sent from our own calls,
// posted when the device resized the window).
void ClientChanged(Record& r, bool send) {
  if (!r.canvas && !r.window) return;
  QWidget* client = r.canvas ? static_cast<QWidget*>(r.canvas.data()) : r.window.data();
  int w = client->width(), h = client->height();
  if (w == r.clientWidth && h == r.clientHeight) return;
  // A negative clientWidth marks a record never measured. The first measurement always invalidates
  // the surface and sends no Size.
  bool first = r.clientWidth < 0;
  r.clientWidth = w;
  r.clientHeight = h;
  if (r.hasSurface) {
    ResizeSurface(r, w, h);
    if (r.classStyle & cls::Redraw || first) Invalidate(r.handle, nullptr, true);
  }
  if (first) return;  // the first Size comes with Show
  // No Size while minimized; the state change itself is reported by changeEvent or Show.
  if (r.sizeState == int(size::Minimized)) return;
  // A window never shown (sizeState below zero) reports Restored.
  WParam state = r.sizeState < 0 ? size::Restored : WParam(r.sizeState);
  // Our own calls get Size synchronously; device resizes get it queued.
  if (send)
    Call(r.handle, msg::Size, state, MakeLParam(w, h));
  else
    PostInput(r.handle, msg::Size, state, MakeLParam(w, h));
}

void LayoutTop(Record& r) {
  if (r.kind == Kind::Top && r.window) static_cast<TopWidget*>(r.window.data())->Layout();
}

bool HasTimer(Wnd w) {
  for (auto& t : S().timers)
    if (t.wnd == w) return true;
  return false;
}

// Only visible canvases are repainted, and only when their surface changed since last shown and is
// not being drawn.
void MarkAllPictures() {
  // a picture shown as it is needs no new paint
  for (auto& [w, r] : S().windows)
    if (r->alive && r->canvas && r->canvas->isVisible() && r->surface.changes != r->shownChanges &&
        !r->surface.beingDrawn)
      r->canvas->update();
}

}  // namespace detail

using namespace detail;

// Defining a name again replaces the earlier class.
void DefineClass(const WindowClass& windowClass) { S().classes[Upper(windowClass.name)] = windowClass; }

Wnd MakeWindow(std::string_view className, std::string_view title, unsigned windowStyle, int x, int y, int width,
               int height, Wnd parent, LParam createParam) {
  EnsureApp();
  auto c = S().classes.find(Upper(className));
  if (c == S().classes.end()) return 0;
  bool child = windowStyle & style::Child;
  Record* parentRecord = Find(parent);
  // A child needs a live parent; otherwise no window and handle 0.
  if (child && !parentRecord) return 0;

  auto rec = std::make_shared<Record>();
  rec->handle = NewHandle();
  rec->kind = child ? Kind::Child : Kind::Top;
  rec->proc = c->second.proc;
  rec->classStyle = c->second.style;
  rec->brush = c->second.background;
  rec->style = windowStyle;
  rec->hasSurface = true;
  Wnd h = rec->handle;
  // Registered before any widget exists, so Find works for the Layout, ClientChanged and Create
  // steps below.
  S().windows[h] = rec;
  {
    OwnGeometry own;

    if (child) {
      rec->parent = parent;
      QWidget* host =
          parentRecord->canvas ? static_cast<QWidget*>(parentRecord->canvas.data()) : parentRecord->window.data();
      // The child's canvas sits in the parent's canvas, or in its window when it has none, and
      // serves as its own window.
      rec->canvas = new Canvas(host, h, h, nullptr);
      rec->canvas->setGeometry(x, y, std::max(0, width), std::max(0, height));
      rec->window = rec->canvas.data();
    } else {
      rec->owner = parent;
      auto* top = new TopWidget(h);
      Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
      if (windowStyle & style::SysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (windowStyle & style::MinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
      if (windowStyle & style::MaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
      top->setWindowFlags(flags);
      top->setProperty("_mero_wnd", uint(h));
      top->setWindowTitle(Q(title));
      rec->window = top;
      rec->canvas = new Canvas(top, h, h, nullptr);
      rec->className = c->second.name;
      const int caption = SystemMetric(Metric::CaptionHeight);
      // The rectangle includes the caption, at least one pixel wide and one pixel taller than the
      // caption, so the client part cannot be negative.
      PlaceWidget(top, {x, y, x + std::max(1, width), y + std::max(caption + 1, height)}, rec->className, caption,
                  parent);
      if (!c->second.menu.empty()) SetMenuBar(h, c->second.menu);
      top->Layout();
      // The first top-level window becomes the main one, or the next one made after the main
      // window is gone.
      if (S().mainWindow == 0 || !Find(S().mainWindow)) S().mainWindow = h;
    }
    ClientChanged(*rec, true);
  }

  // Create returning -1 undoes the window. The procedure may also have destroyed it during Create,
  // hence the Find check.
  if (Call(h, msg::Create, 0, createParam) == -1) {
    Destroy(h);
    return 0;
  }
  if (!Find(h)) return 0;
  if (windowStyle & style::Visible) Show(h, show::Normal);
  return h;
}

bool Destroy(Wnd w) {
  auto keep = Keep(w);
  if (!keep) return false;
  Record& r = *keep;
  // Owned windows go first, then the window hears Destroy, then its children.
  std::vector<Wnd> owned, children;
  for (auto& [h, o] : S().windows) {
    if (!o->alive || h == w) continue;
    if (o->owner == w) owned.push_back(h);
    if (o->parent == w) children.push_back(h);
  }
  for (Wnd o : owned) Destroy(o);
  // Destroying an owned window can end this one too.
  if (!Find(w)) return true;
  if (r.window && r.kind != Kind::Control) r.window->hide();
  if (r.kind != Kind::Control) Call(w, msg::Destroy, 0, 0);
  for (Wnd c : children) Destroy(c);
  // The Destroy handler may have called Destroy on this window again, which already finished the
  // work.
  if (!r.alive) return true;
  r.alive = false;
  r.ended = true;
  RemoveTimers(w);
  if (S().focus == w) S().focus = 0;
  if (S().mainWindow == w) S().mainWindow = 0;
  // Widgets of controls belong to their dialog's widget tree and go with it.
  if (r.kind != Kind::Control && r.window && !(r.kind == Kind::Dialog && KeepBareDialog(r)))
    delete r.window.data();
  // Erasing frees the map's reference; `keep` holds the record until return, so `r` stays valid.
  S().windows.erase(w);
  return true;
}

bool IsAlive(Wnd w) { return Find(w) != nullptr; }
Wnd MainWindow() { return Find(S().mainWindow) ? S().mainWindow : 0; }

Wnd Parent(Wnd w) {
  Record* r = Find(w);
  if (!r) return 0;
  // Children report their parent, top-level windows their owner.
  return r->parent ? r->parent : r->owner;
}

void Show(Wnd w, int how) {
  Record* r = Find(w);
  if (!r || !r->window) return;
  QWidget* win = r->window;
  int before = r->sizeState;
  int state = before;
  OwnGeometry own;
  switch (how) {
    case show::Hide:
      // Hide returns before any state or size handling, so sizeState keeps its last value.
      win->hide();
      return;
    case show::Minimized:
      win->showMinimized();
      state = int(size::Minimized);
      break;
    case show::Maximized:
      if (r->kind == Kind::Top) {
        QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        // The widget is placed over the available area, below a caption's height, before
        // showMaximized.
        win->setGeometry(avail.x(), avail.y() + SystemMetric(Metric::CaptionHeight), avail.width(),
                         avail.height() - SystemMetric(Metric::CaptionHeight));
        win->showMaximized();
      } else {
        win->show();
      }
      state = int(size::Maximized);
      break;
    default:
      if (r->kind == Kind::Top && (win->isMinimized() || win->isMaximized()))
        win->showNormal();
      else
        win->show();
      state = int(size::Restored);
      break;
  }
  if (r->kind == Kind::Top) {
    static_cast<TopWidget*>(win)->Layout();
    if (LogPlaces() && MenuBarFolds(w)) LogLine("folded menu " + QuoteForLog(r->className));
    // Size is sent once. If ClientChanged saw a new size it has already sent Size; otherwise Size
    // is sent here only for a new state. Restoring a minimized window at its old size takes this
    // path.
    bool stateChanged = state != before;
    r->sizeState = state;
    int before = r->clientWidth, beforeH = r->clientHeight;
    ClientChanged(*r, true);
    bool sizeChanged = before != r->clientWidth || beforeH != r->clientHeight;
    if (Find(w) && stateChanged && !sizeChanged) {
      Call(w, msg::Size, WParam(state),
           state == int(size::Minimized) ? 0 : MakeLParam(r->clientWidth, r->clientHeight));
    }
  }
}

void Move(Wnd w, int x, int y, int width, int height) {
  Record* r = Find(w);
  if (!r) return;
  width = std::max(0, width);
  height = std::max(0, height);
  OwnGeometry own;
  if (r->kind == Kind::Top) {
    int caption = SystemMetric(Metric::CaptionHeight);
    // As in MakeWindow, the rectangle includes the caption and is kept at least one pixel wide and
    // one pixel taller than the caption.
    PlaceWidget(r->window, {x, y, x + std::max(1, width), y + std::max(caption + 1, height)}, r->className, caption,
                r->owner);
    static_cast<TopWidget*>(r->window.data())->Layout();
    ClientChanged(*r, true);
  } else if (r->kind == Kind::Control) {
    Record* d = Find(r->parent);
    // A control is moved through its dialog's item, not its own widget.
    if (r->control && d) MoveItem(d->handle, r->id, x, y, width, height);
  } else if (r->kind == Kind::Dialog && r->dialogKind != DialogKind::Docked && r->window) {
    // a dialog only resized where it was made (its corner as WindowRect gives it) still counts as
    // left in its place
    const QPoint corner = r->window->pos();
    // WindowRect gives a dialog's client origin; a Move to that point is turned back into the
    // frame corner pos() reports.
    if (QPoint(x, y) == r->window->mapToGlobal(QPoint(0, 0))) x = corner.x(), y = corner.y();
    // `resized`: the corner stays where the dialog was placed and only the size differs, so
    // placedAt follows the new position. `kept`: same corner and same size.
    const bool resized = corner == QPoint(x, y) && r->placedAt == QPoint(x, y) &&
                         (width != r->window->width() || height != r->window->height());
    // a Move to where it was made, at its size, puts it there on purpose: it is not centred again
    const bool kept = !resized && corner == QPoint(x, y) && r->placedAt == QPoint(x, y);
    PlaceWidget(r->window, {x, y, x + width, y + height}, r->templateName, 0, r->owner);
    if (resized) r->placedAt = r->window->pos();
    // placedAt now holds a point no Move can match, so later Moves count as neither resized nor
    // kept.
    if (kept) r->placedAt = QPoint(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
    ClientChanged(*r, true);
  } else if (r->window) {
    r->window->setGeometry(x, y, width, height);
    ClientChanged(*r, true);
  }
}

Rect ClientRect(Wnd w) {
  Record* r = Find(w);
  if (!r) return {};
  // Controls measure their widget; other windows use the known client size, then the window's
  // size, else an empty rectangle.
  if (r->kind == Kind::Control && r->control) return {0, 0, r->control->width(), r->control->height()};
  if (r->clientWidth >= 0) return {0, 0, r->clientWidth, r->clientHeight};
  if (r->window) return {0, 0, r->window->width(), r->window->height()};
  return {};
}

Rect WindowRect(Wnd w) {
  Record* r = Find(w);
  if (!r) return {};
  QWidget* widget = r->kind == Kind::Control ? r->control.data() : r->window.data();
  if (!widget) return {};
  QPoint p = widget->mapToGlobal(QPoint(0, 0));
  if (r->kind == Kind::Top) {
    int caption = SystemMetric(Metric::CaptionHeight);
    // Top-level rectangles extend upward by the fixed caption height, matching the rectangle Move
    // and MakeWindow take.
    return {p.x(), p.y() - caption, p.x() + widget->width(), p.y() + widget->height()};
  }
  return {p.x(), p.y(), p.x() + widget->width(), p.y() + widget->height()};
}

void BringToTop(Wnd w) {
  Record* r = Find(w);
  if (r && r->window) r->window->raise();
}

void SetTitle(Wnd w, std::string_view text) {
  Record* r = Find(w);
  if (!r) return;
  if (r->kind == Kind::Control) {
    Record* d = Find(r->parent);
    if (d) SetItemText(d->handle, r->id, text);
    return;
  }
  if (!r->window) return;
  const QString title = Q(text);
  const bool same = r->window->windowTitle() == title;
  r->window->setWindowTitle(title);
  // Only top-level titles are logged, once per call, even when unchanged.
  if (r->kind == Kind::Top) LogLine("title " + QuoteForLog(text));
  // A title changed in the middle of a long job must reach the display now.
  if (!same) Pump();
}

std::string Title(Wnd w) {
  Record* r = Find(w);
  if (!r) return {};
  if (r->kind == Kind::Control) {
    Record* d = Find(r->parent);
    return d ? ItemText(d->handle, r->id) : std::string();
  }
  return r->window ? B(r->window->windowTitle()) : std::string();
}

Wnd Focus(Wnd w) {
  Wnd previous = S().focus;
  Record* r = Find(w);
  if (!r) return previous;
  QWidget* widget = r->kind == Kind::Control ? r->control.data()
                    : r->canvas              ? static_cast<QWidget*>(r->canvas.data())
                                             : r->window.data();
  S().focus = w;  // first, so the device's own focus event finds it done
  if (widget) widget->setFocus(Qt::OtherFocusReason);
  // Focusing the focused window again sends no KillFocus or SetFocus.
  if (previous == w) return previous;
  if (Find(previous)) Call(previous, msg::KillFocus, w, 0);
  if (Find(w)) Call(w, msg::SetFocus, previous, 0);
  return previous;
}

Wnd Focused() { return Find(S().focus) ? S().focus : 0; }

bool IsForeground(Wnd w) {
  Record* top = TopOf(w);
  // Nothing counts as foreground while any modal runs or its top window is disabled. In a scripted
  // run the device's activation is ignored.
  if (!top || !S().modals.empty() || !top->enabled) return false;
  if (IsScripted()) return true;
  return top->window && top->window->isActiveWindow();
}

void Enable(Wnd w, bool enable) {
  Record* r = Find(w);
  if (!r) return;
  r->enabled = enable;
  QWidget* widget = r->kind == Kind::Control ? r->control.data() : r->window.data();
  if (widget) widget->setEnabled(enable);
}

bool IsEnabled(Wnd w) {
  Record* r = Find(w);
  return r && r->enabled;
}

void StartTimer(Wnd w, WParam id, int milliseconds) {
  if (!Find(w)) return;
  milliseconds = std::max(0, milliseconds);
  // Starting an existing id again replaces its interval and restarts it; negative intervals run as
  // 0.
  for (auto& t : S().timers)
    if (t.wnd == w && t.id == id) {
      t.interval = milliseconds;
      t.due = NowMs() + std::uint64_t(milliseconds);
      return;
    }
  S().timers.push_back({w, id, milliseconds, NowMs() + std::uint64_t(milliseconds)});
}

void StopTimer(Wnd w, WParam id) {
  auto& t = S().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const TimerEntry& e) { return e.wnd == w && e.id == id; }), t.end());
}

void Invalidate(Wnd w, const Rect* rect, bool erase) {
  Record* r = Find(w);
  if (!r) return;
  // A control is invalidated as its whole dialog.
  if (r->kind == Kind::Control) {  // an owner-painted area is painted by its dialog
    r = Find(r->parent);
    if (!r) return;
    rect = nullptr;
  }
  // whatever its pixels were written by, the window and its areas are shown again
  r->shownChanges = kUnshown;
  for (Wnd a : r->areas)
    if (Record* area = Find(a)) area->shownChanges = kUnshown;
  Rect all = ClientRect(r->handle);
  Rect add = rect ? *rect : all;
  // Clipped to the client area. A dialog stays invalid even with nothing left, so its Paint still
  // comes.
  add = {std::max(add.left, 0), std::max(add.top, 0), std::min(add.right, all.right), std::min(add.bottom, all.bottom)};
  if (add.IsEmpty() && r->kind != Kind::Dialog) return;
  // Pending rectangles add up to their bounding box, and a request to erase persists until
  // painted.
  r->update = r->invalid ? Union(r->update, add) : add;
  r->invalid = true;
  r->eraseOnPaint = r->eraseOnPaint || erase;
}

void Validate(Wnd w) {
  Record* r = Find(w);
  if (!r) return;
  r->invalid = false;
  r->eraseOnPaint = false;
  r->update = {};
}

PaintInfo BeginPaint(Wnd w) {
  PaintInfo info;
  Record* r = Find(w);
  // Returns an empty info when nothing is invalid. Otherwise the pending rectangle is erased with
  // the class brush when asked, and the window is validated.
  if (!r || !r->invalid) return info;
  info.rect = r->update;
  if (r->eraseOnPaint && r->hasSurface && r->brush != kNoBrush) {
    FillRect(r->surface, r->update, std::uint32_t(r->brush));
    info.erased = true;
  }
  Validate(w);
  return info;
}

void EndPaint(Wnd w) { ShowNow(w); }

void UpdateNow(Wnd w) {
  Record* r = Find(w);
  // Paint is sent only when something is pending, and synchronously.
  if (r && r->invalid) Call(w, msg::Paint, 0, 0);
}

gfx::Surface* WindowSurface(Wnd w) {
  Record* r = Find(w);
  return r && r->hasSurface ? &r->surface : nullptr;
}

void ShowNow(Wnd w) {
  Record* r = Find(w);
  if (!r) return;
  if (r->canvas) r->canvas->update();
  for (Wnd a : r->areas)
    if (Record* area = Find(a); area && area->canvas) area->canvas->update();
  Pump();
}

bool OnScreen() { return !NoScreen(); }

gfx::Surface GrabFromScreen(Wnd w) {
  Record* r = Find(w);
  if (!r || !r->canvas) return {};
  QWidget* c = r->canvas;
  ScreenPictures shown;
  // Waits up to 400 × 5 ms, two seconds, for the window to be exposed.
  for (int i = 0; i < 400; ++i) {  // a real display maps the window a little later
    QWindow* window = c->window()->windowHandle();
    if (window && window->isExposed()) break;
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // what the display shows: the paints asked for are made, none is forced
  Pump();
  QGuiApplication::sync();
  QScreen* screen = c->screen();
  if (!screen) return {};
  // grabWindow(0, …) takes coordinates relative to the screen's own origin.
  QPoint at = c->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
  QImage image =
      screen->grabWindow(0, at.x(), at.y(), c->width(), c->height()).toImage().convertToFormat(QImage::Format_RGB32);
  gfx::Surface shot(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    // RGB32 pixels carry 0xFF in the top byte; masking it off leaves 0xRRGGBB, as surfaces hold.
    for (int x = 0; x < image.width(); ++x) shot.Row(y)[x] = row[x] & 0x00FFFFFFu;
  }
  return shot;
}

int ShowPointer(bool show) {
  int& count = S().pointerCount;
  // A counter: the arrow shows while it is zero or more. Starting at 0, hiding gives -1 and a
  // blank pointer; showing again gives 0 and the arrow.
  count += show ? 1 : -1;
  for (auto& [h, r] : S().windows)
    if (r->alive && r->canvas && r->kind != Kind::Control)
      r->canvas->setCursor(count >= 0 ? Qt::ArrowCursor : Qt::BlankCursor);
  return count;
}

int SystemMetric(Metric m) {
  EnsureApp();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, the sizes fall back to 800×600.
  QRect full = screen ? screen->geometry() : QRect(0, 0, 800, 600);
  QRect avail = screen ? screen->availableGeometry() : full;
  // Fixed frame metrics: a tall title bar of some desktops must not make the programs warn.
  constexpr int kCaption = 19;
  constexpr int kMenu = 19;
  constexpr int kMenuButton = 18;
  switch (m) {
    case Metric::ScreenWidth:
      return full.width();
    case Metric::ScreenHeight:
      return full.height();
    case Metric::FullScreenWidth:
      return avail.width();
    case Metric::FullScreenHeight:
      // The height left to a window is the available height less the fixed caption.
      return avail.height() - kCaption;
    case Metric::CaptionHeight:
      return kCaption;
    case Metric::MenuHeight:
      return kMenu;
    case Metric::MenuButtonWidth:
      return kMenuButton;
    case Metric::MenuButtonHeight:
      return kMenuButton;
  }
  // Metrics not listed give 0.
  return 0;
}

}  // namespace ui
