/*
 * Connects the database's notices, waits and questions to the editor's window: titles, the WAIT
 * dialog, the new-cell rank dialog, a copy of the current view, and the quiet TLC copy. AttachTalk
 * registers one EditorTalk as both the database's talk and its hooks. wait_ holds the WAIT dialog
 * only while Wait runs, which lets SetMainTitle update that dialog's text during the wait.
 */
#include "editor/ui/editor_talk.h"

#include <chrono>
#include <thread>

#include "editor/db/current_cell.h"
#include "editor/tlc/tlcout.h"
#include "editor/ui/cell_dialogs.h"
#include "editor/ui/shell.h"
#include "editor/ui/status_bar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/program.h"
#include "platform/ui/talk_box.h"
#include "platform/ui/window.h"

namespace edui {

namespace {
constexpr int kWaitText = 500;
constexpr int kWaitTimer = 1;
}  // namespace

void EditorTalk::SetMainTitle(int kind, std::string_view cellName) {
  ui::SetTitle(ed_.main, MainTitleText(ed_, kind, cellName));
  // The title always changes. The wait text changes only while a WAIT dialog is open and only for
  // the two wait notices.
  if (wait_ && (kind == db::kNoticeWaitRead || kind == db::kNoticeWaitWrite))
    ui::SetItemText(wait_, kWaitText, WaitNoticeText(kind, cellName));
}

void EditorTalk::HoldNotice(int milliseconds) {
  const int ms = ui::ScaledPause(milliseconds);
  // A scaled pause of 0 or less skips the sleep. Otherwise the sleep blocks the calling thread.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// step runs once at start and again on each timer tick. 0 keeps waiting, a positive value ends in
// success and a negative value ends in failure. Cancel or closing the dialog counts as -1, so Wait
// returns true only when step returned a positive value.
bool EditorTalk::Wait(const std::function<int()>& step, int intervalMs) {
  int outcome = 0;
  const auto look = [&](ui::Wnd d) {
    outcome = step();
    if (outcome == 0) return;
    ui::StopTimer(d, kWaitTimer);
    ui::FinishDialog(d, outcome > 0 ? 1 : 0);
  };
  ui::RunDialog("WAIT", ed_.main, [&](ui::Wnd d, ui::Message m, ui::WParam wp, ui::LParam) -> ui::Result {
    switch (m) {
      case ui::msg::InitDialog:
        wait_ = d;
        ui::StartTimer(d, kWaitTimer, intervalMs);
        look(d);
        return 1;
      case ui::msg::Timer:
        look(d);
        return 1;
      case ui::msg::Command:
        // Commands other than Cancel are swallowed, so they cannot end the wait.
        if (ui::LowWord(wp) != ui::kIdCancel) return 1;
        [[fallthrough]];
      case ui::msg::Close:
        outcome = -1;
        ui::StopTimer(d, kWaitTimer);
        ui::FinishDialog(d, 0);
        return 1;
    }
    return 0;
  });
  wait_ = 0;
  return outcome > 0;
}

int EditorTalk::NewCellRank(std::string_view) { return RunNewCellDialog(ed_); }

bool EditorTalk::CurrentView(db::ViewNow& view) {
  view.width = ed_.view.width;
  view.centreX = ed_.view.centreX;
  view.centreY = ed_.view.centreY;
  view.workGrid = ed_.view.workGrid;
  view.dotGrid = ed_.view.dotGrid;
  view.dotShown = ed_.view.dotShown;
  return true;
}

int EditorTalk::QuietTlcOut(std::string_view cellName) {
  // The quiet TLC copy shows nothing unless something goes wrong.
  ui::WindowTalk talk;
  return tlc::QuietTlcOut(cellName, talk);
}

// The same object serves both roles, so it must outlive its attachment to the database.
void AttachTalk(Editor& ed, EditorTalk* talk) {
  ed.db.SetTalk(talk);
  ed.db.SetHooks(talk);
}

}  // namespace edui
