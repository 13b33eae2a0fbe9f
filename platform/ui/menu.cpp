// Menu bars of plain items and accelerator tables.
#include "platform/ui/menu.h"

#include <QAction>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cctype>

#include "platform/ui/internal.h"

namespace ui {

using namespace detail;

namespace {

// Matches the id kept in each action's data, skipping separators. With duplicate ids, only the
// first action is ever found.
QAction* FindAction(Wnd w, int id) {
  Record* r = Find(w);
  if (!r || !r->menuBar) return nullptr;
  for (QAction* a : r->menuBar->actions())
    if (!a->isSeparator() && a->data().toInt() == id) return a;
  return nullptr;
}

}  // namespace

void SetMenuBar(Wnd w, const std::vector<MenuItem>& items) {
  Record* r = Find(w);
  if (!r || r->kind != Kind::Top || !r->window) return;
  OwnGeometry own;
  if (!r->menuBar) {
    r->menuBar = new QMenuBar(r->window);
    // A non-native bar stays inside the window, where LayoutTop lays it out and MenuBarWidth can
    // measure its items.
    r->menuBar->setNativeMenuBar(false);
  }
  // Rebuilt from nothing each time; each old action's connection goes with the action.
  r->menuBar->clear();
  for (const MenuItem& item : items) {
    if (item.id == 0) {
      r->menuBar->addSeparator();
      continue;
    }
    QAction* a = r->menuBar->addAction(Q(item.text));
    a->setData(item.id);
    int id = item.id;
    // The window and id are copied into the handler, and the action is its context object.
    // PostInput drops the command if the window is gone by then.
    QObject::connect(a, &QAction::triggered, a,
                     [w, id] { PostInput(w, msg::Command, MakeWParam(id, notify::Clicked), 0); });
  }
  // The item list is kept because MenuMnemonic reads texts from it rather than from the actions.
  r->menu = items;
  r->menuBar->show();
  LayoutTop(*r);
  ClientChanged(*r, true);
}

// The right edge of the rightmost visible item, plus the style's item spacing, horizontal margin
// and panel width.
int MenuBarWidth(Wnd w) {
  Record* r = Find(w);
  if (!r || !r->menuBar) return 0;
  QMenuBar* bar = r->menuBar;
  (void)bar->sizeHint();  // lays the items out, those past the edge too
  int right = 0;
  for (QAction* a : bar->actions())
    if (a->isVisible()) right = std::max(right, bar->actionGeometry(a).x() + bar->actionGeometry(a).width());
  // No visible items gives 0, without any style extras.
  if (right == 0) return 0;
  QStyle* style = bar->style();
  return right + style->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, bar) +
         style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, bar) +
         style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar);
}

bool MenuBarFolds(Wnd w) {
  Record* r = Find(w);
  if (!r || !r->menuBar) return false;
  (void)r->menuBar->sizeHint();
  // The extension button is found by the object name Qt gives it. The bar folds only when that
  // button exists and is showing.
  const QToolButton* more = r->menuBar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  return more && !more->isHidden();
}

void SetMenuItemText(Wnd w, int id, std::string_view text) {
  if (QAction* a = FindAction(w, id)) a->setText(Q(text));
  // The stored item texts change too, so mnemonics follow the new text.
  if (Record* r = Find(w))
    for (MenuItem& m : r->menu)
      if (m.id == id) m.text = std::string(text);
}

void EnableMenuItem(Wnd w, int id, bool enable) {
  if (QAction* a = FindAction(w, id)) a->setEnabled(enable);
}

// Only the first single "&" in each text counts: "&&" is skipped, and the scan stops after the
// first marker whether it matched or not. Example: "S&ys" with 'Y' gives 'y', which matches.
// Disabled items are passed over; an item with no action still counts.
int MenuMnemonic(Wnd w, char ch) {
  Record* r = Find(w);
  if (!r) return 0;
  int wanted = std::tolower(static_cast<unsigned char>(ch));
  for (const MenuItem& m : r->menu) {
    const std::string& t = m.text;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i] != '&') continue;
      if (t[i + 1] == '&') {
        ++i;
        continue;
      }
      if (std::tolower(static_cast<unsigned char>(t[i + 1])) == wanted) {
        QAction* a = FindAction(w, m.id);
        if (!a || a->isEnabled()) return m.id;
      }
      break;
    }
  }
  return 0;
}

bool ApplyAccelerators(Wnd target, const AcceleratorTable& table, const Msg& m) {
  if (m.message != msg::KeyDown && m.message != msg::SysKeyDown) return false;
  if (!Find(target)) return false;
  int k = int(m.wParam);
  // Only Shift, Control and Alt bits are compared; every other bit in lParam is masked off first.
  unsigned modifiers = unsigned(m.lParam) & (mod::Shift | mod::Control | mod::Alt);
  for (const Accelerator& a : table.entries)
    if (a.key == k && a.modifiers == modifiers) {
      // Sent synchronously, so the command is handled before the key is reported as used.
      Send(target, msg::Command, MakeWParam(a.id, notify::Accelerator), 0);
      return true;
    }
  return false;
}

}  // namespace ui
