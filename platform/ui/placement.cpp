/*
 * Keeps windows on the screen. PlaceInside, CentredOn and ClearOf only do arithmetic on outer
 * rectangles against a screen's available area, with right and bottom one past the last pixel. The
 * Qt-facing functions read frames and screens, run that arithmetic, then move or resize the
 * widget. The screen is the one under the owner's top window, else the one under the wanted
 * rectangle's centre, else the primary one. PlaceWidget is the common placing step that
 * PlaceCentred feeds, while PlaceClearOf moves through Move; setting MERO_LOG_PLACES logs each
 * PlaceWidget result.
 */
#include "platform/ui/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/internal.h"
#include "platform/ui/program.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// Uses the screen under the frame's centre, then the widget's own screen when that centre is off
// every screen, then the primary screen.
QScreen* ScreenUnder(QWidget* widget) {
  QScreen* screen = nullptr;
  if (widget) screen = QGuiApplication::screenAt(widget->frameGeometry().center());
  if (!screen && widget) screen = widget->screen();
  return screen ? screen : QGuiApplication::primaryScreen();
}

Rect AreaOf(QScreen* screen) {
  // A fixed 800 by 600 area when there is no screen at all.
  if (!screen) return {0, 0, 800, 600};
  const QRect a = screen->availableGeometry();
  return {a.x(), a.y(), a.x() + a.width(), a.y() + a.height()};
}

}  // namespace

Rect PlaceInside(const Rect& wanted, const Rect& area) {
  // Sizes are cut to the area first, so each clamp's low bound never exceeds its high bound, and
  // negative sizes become 0. Example: 100..1300 in 0..1024 gives width 1024, left clamp(100, 0, 0)
  // = 0, so 0..1024.
  const int width = std::min(std::max(0, wanted.Width()), std::max(0, area.Width()));
  const int height = std::min(std::max(0, wanted.Height()), std::max(0, area.Height()));
  const int left = std::clamp(wanted.left, area.left, area.right - width);
  const int top = std::clamp(wanted.top, area.top, area.bottom - height);
  return {left, top, left + width, top + height};
}

Rect CentredOn(const Rect& owner, int width, int height) {
  // Integer halving rounds toward zero, and left goes below the owner's left when the rectangle is
  // wider than the owner.
  const int left = owner.left + (owner.Width() - width) / 2;
  const int top = owner.top + (owner.Height() - height) / 2;
  return {left, top, left + width, top + height};
}

Rect ClearOf(const Rect& wanted, const Rect& other, const Rect& area) {
  const int w = wanted.Width(), h = wanted.Height();
  const Rect tries[] = {wanted,
                        {other.right, other.top, other.right + w, other.top + h},
                        {other.left, other.bottom, other.left + w, other.bottom + h},
                        {other.right, other.bottom, other.right + w, other.bottom + h},
                        {other.left - w, other.top, other.left, other.top + h},
                        {other.left, other.top - h, other.left + w, other.top}};
  auto covered = [&](const Rect& r) {
    // The overlap is taken as long long so large rectangles cannot overflow the product.
    const long long across = std::max(0, std::min(r.right, other.right) - std::max(r.left, other.left));
    const long long up = std::max(0, std::min(r.bottom, other.bottom) - std::max(r.top, other.top));
    return across * up;
  };
  // Each try is pulled inside the area before its overlap with `other` is measured. The search
  // stops at the first try with no overlap; a tie keeps the earlier try. Example: 0,0,200,100 over
  // 0,0,300,300 in 0,0,1000,800 covers 20000; the try right of `other`, at 300,0, covers 0 and
  // wins.
  Rect best = PlaceInside(wanted, area);
  long long least = covered(best);
  for (const Rect& t : tries) {
    if (least == 0) break;
    const Rect at = PlaceInside(t, area);
    if (const long long c = covered(at); c < least) best = at, least = c;
  }
  return best;
}

void PlaceClearOf(Wnd w, Wnd other) {
  detail::Record* r = detail::Find(w);
  detail::Record* o = detail::Find(other);
  // Missing windows, or a window placed against itself, leave everything where it is.
  if (!r || !o || !r->window || !o->window || w == other) return;
  auto frameOf = [](QWidget* widget) {
    const QRect f = widget->frameGeometry();
    return Rect{f.x(), f.y(), f.x() + f.width(), f.y() + f.height()};
  };
  const Rect at = ClearOf(frameOf(r->window), frameOf(o->window), AvailableArea(w));
  Move(w, at.left, at.top, r->window->width(), r->window->height());
}

Rect AvailableArea(Wnd near) {
  detail::EnsureApp();
  detail::Record* top = detail::TopOf(near);
  return AreaOf(ScreenUnder(top ? top->window.data() : nullptr));
}

namespace detail {

bool LogPlaces() {
  static const bool on = [] {
    const char* v = std::getenv("MERO_LOG_PLACES");
    // Read once per process; logging is on for any non-empty value other than "0".
    return v && *v && std::string_view(v) != "0";
  }();
  return on;
}

Rect PlaceWidget(QWidget* widget, Rect wanted, std::string_view name, int captionAbove, Wnd owner) {
  if (!widget) return wanted;
  Record* top = TopOf(owner);
  QScreen* screen = top && top->window ? ScreenUnder(top->window) : nullptr;
  // Without an owner's screen, uses the screen under the wanted rectangle's centre.
  if (!screen) screen = QGuiApplication::screenAt(QPoint(wanted.left + wanted.Width() / 2, wanted.top + wanted.Height() / 2));
  const Rect area = AreaOf(screen ? screen : QGuiApplication::primaryScreen());
  Rect at;
  // With a caption strip drawn above the widget, `wanted` includes that strip and the widget
  // starts below it. Each size stays at least 1.
  if (captionAbove > 0) {
    at = PlaceInside(wanted, area);
    widget->setGeometry(at.left, at.top + captionAbove, std::max(1, at.Width()), std::max(1, at.Height() - captionAbove));
  } else {
    // `wanted` is the widget's size at the frame's corner; the frame the device adds stays inside too
    const QRect frame = widget->frameGeometry(), inner = widget->geometry();
    const int extraWidth = std::max(0, frame.width() - inner.width());
    const int extraHeight = std::max(0, frame.height() - inner.height());
    at = PlaceInside({wanted.left, wanted.top, wanted.right + extraWidth, wanted.bottom + extraHeight}, area);
    const int width = std::max(1, at.Width() - extraWidth), height = std::max(1, at.Height() - extraHeight);
    // Resized only when the size really changes.
    if (width != widget->width() || height != widget->height()) widget->resize(width, height);
    widget->move(at.left, at.top);
  }
  if (LogPlaces())
    LogLine("place " + QuoteForLog(name) + " " + std::to_string(at.left) + " " + std::to_string(at.top) + " " +
            std::to_string(at.right) + " " + std::to_string(at.bottom) + " in " + std::to_string(area.left) + " " +
            std::to_string(area.top) + " " + std::to_string(area.right) + " " + std::to_string(area.bottom));
  return at;
}

void PlaceCentred(QWidget* widget, std::string_view name, Wnd owner) {
  if (!widget) return;
  Record* top = TopOf(owner);
  Rect around;
  // Top windows are measured with WindowRect and other kinds by their frame. With no owner window,
  // the dialog centres on AvailableArea(0).
  if (top && top->window && top->kind == Kind::Top) {
    around = WindowRect(top->handle);
  } else if (top && top->window) {
    const QRect f = top->window->frameGeometry();
    around = {f.x(), f.y(), f.x() + f.width(), f.y() + f.height()};
  } else {
    around = AvailableArea(0);
  }
  const QSize frame = widget->frameGeometry().size();
  const Rect centred = CentredOn(around, frame.width(), frame.height());
  // Centred by its frame size, but passed as its inner size at that corner, which PlaceWidget
  // enlarges by the frame again.
  PlaceWidget(widget, {centred.left, centred.top, centred.left + widget->width(), centred.top + widget->height()}, name,
              0, owner);
}

}  // namespace detail

}  // namespace ui
