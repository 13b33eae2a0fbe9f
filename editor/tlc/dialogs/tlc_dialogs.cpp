/*
 * Runs the dialogs of a TLCIN or TLCOUT run: the PAUSE between cells, the DISPLAY of progress, the
 * HELPER text, the ANYLIST picker and the set-up dialog. DialogTalk ties the run to them.
 * OpenDisplay disables the owner so no second command starts, Pause stops at once on a closed
 * display or a waiting Esc before it shows PAUSE over the display, and CloseDisplay re-enables the
 * owner only if OpenDisplay disabled it. The set-up dialog's List button fills the name from the
 * TLC files of the source folder or from its CELLS6.DBD cell index.
 */
#include "editor/tlc/dialogs/tlc_dialogs.h"

#include <memory>

#include "editor/db/cell_index.h"
#include "editor/tlc/help_text.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/text.h"
#include "platform/os/path.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keys.h"
#include "platform/ui/program.h"
#include "platform/ui/window.h"

namespace tlc {

namespace {
constexpr int kPauseTimer = 1;
constexpr std::size_t kSetupTextLength = 63;
}  // namespace

bool ShowPause(ui::Wnd owner, int milliseconds, bool closeStops) {
  // A pause of no time that nobody sees or answers: only its turn for the messages.
  if (ui::ScaledPause(milliseconds) == 0 && ui::PassInstantDialog("PAUSE")) return false;
  bool stopped = false;
  ui::RunDialog(
      "PAUSE", owner,
      [&](ui::Wnd d, ui::Message m, ui::WParam wp, ui::LParam) -> ui::Result {
        switch (m) {
          case ui::msg::InitDialog:
            ui::StartTimer(d, kPauseTimer, ui::ScaledPause(milliseconds));
            return 1;
          // The timer ends the pause with 1 and leaves stopped false; only Cancel or Close can
          // report a stop.
          case ui::msg::Timer:
            ui::StopTimer(d, kPauseTimer);
            ui::FinishDialog(d, 1);
            return 1;
          case ui::msg::Command:
            if (ui::LowWord(wp) == ui::kIdCancel) {
              stopped = true;
              ui::FinishDialog(d, 0);
            }
            return 1;
          case ui::msg::Close:
            // Close counts as a stop only when closeStops is set, but a Cancel already seen is
            // kept.
            stopped = stopped || closeStops;
            ui::FinishDialog(d, 0);
            return 1;
        }
        return 0;
      },
      milliseconds);
  return stopped;
}

void ProgressDisplay::Open(ui::Wnd owner, std::string_view title, std::string_view templateName) {
  // Closing first means a second Open never leaves the earlier dialog behind.
  Close();
  closed_ = false;
  const std::string caption(title);
  // The caption is captured as a string because the title view may not outlive the open dialog.
  handle_ = ui::OpenDialog(templateName, owner, [this, caption](ui::Wnd d, ui::Message m, ui::WParam wp, ui::LParam lp) -> ui::Result {
    // The extra handler gets the first say, and a nonzero return from it consumes the message.
    if (extra && extra(d, m, wp, lp)) return 1;
    switch (m) {
      case ui::msg::InitDialog:
        if (!caption.empty()) ui::SetTitle(d, caption);
        return 1;
      case ui::msg::Close:
        // A confirmClose that answers false keeps the display open and leaves closed_ unset.
        if (confirmClose && !confirmClose()) return 1;
        closed_ = true;
        // Zeroing handle_ here makes later SetItem and Close calls do nothing, and onClose already
        // sees the display closed.
        handle_ = 0;
        ui::FinishDialog(d, 0);
        if (onClose) onClose();
        return 1;
    }
    return 0;
  });
}

void ProgressDisplay::Close() {
  if (handle_) ui::Destroy(handle_);
  handle_ = 0;
}

void ProgressDisplay::SetItem(int item, std::string_view text) {
  if (handle_) ui::SetItemText(handle_, item, text);
}

void RunQuickHelp(ui::Wnd owner, bool tlcOut) {
  RunQuickHelp(owner, tlcOut ? TlcOutHelpLines() : TlcInHelpLines());
}

void RunQuickHelp(ui::Wnd owner, std::span<const std::string_view> lines) {
  HelpScroll scroll;
  const auto font = gfx::UiFont();
  // The floor of 1 guards the division below against a font reporting zero height.
  const int lineHeight = std::max(1, font->metrics().height);
  ui::RunDialog("HELPER", owner, [&](ui::Wnd d, ui::Message m, ui::WParam wp, ui::LParam) -> ui::Result {
    switch (m) {
      case ui::msg::InitDialog:
        scroll.lines = static_cast<int>(lines.size());
        // For example, a text area 160 high with 16-high lines shows 10 lines.
        scroll.visible = ui::ItemRect(d, kHelpText).Height() / lineHeight;
        scroll.top = 0;
        ui::SetScrollRange(d, kHelpScroll, 0, scroll.Range());
        ui::SetScrollPos(d, kHelpScroll, 0);
        ui::InvalidateItem(d, kHelpText);
        return 1;
      case ui::msg::Paint: {
        gfx::Surface* area = ui::ItemSurface(d, kHelpText);
        if (!area) return 0;
        gfx::Canvas canvas(*area);
        canvas.FillRect({0, 0, area->width, area->height}, gfx::Brush::Solid(gfx::Rgb(255, 255, 255)));
        canvas.SetFont(font);
        canvas.SetBackgroundMode(gfx::BackgroundMode::Opaque);
        canvas.SetBackgroundColor(gfx::Rgb(255, 255, 255));
        canvas.SetTextColor(gfx::Rgb(0, 0, 0));
        // Drawing stops at the last visible row or at the last line, whichever comes first.
        for (int i = 0; i < scroll.visible && scroll.top + i < scroll.lines; ++i)
          canvas.TextOut(2, i * lineHeight, lines[scroll.top + i]);
        return 0;
      }
      case ui::msg::VScroll: {
        // The table is indexed by the scroll code from 0 up to Bottom, and two neighbouring codes
        // both map to Thumb.
        static constexpr ScrollAction kActions[] = {
            ScrollAction::LineUp, ScrollAction::LineDown, ScrollAction::PageUp, ScrollAction::PageDown,
            ScrollAction::Thumb,  ScrollAction::Thumb,    ScrollAction::Top,    ScrollAction::Bottom};
        const int code = ui::LowWord(wp);
        // Codes outside the table are ignored rather than read past its end.
        if (code < 0 || code > ui::scroll::Bottom) return 1;
        scroll.Apply(kActions[code], ui::HighWord(wp));
        ui::SetScrollPos(d, kHelpScroll, scroll.top);
        ui::InvalidateItem(d, kHelpText);
        return 1;
      }
      case ui::msg::Command:
        // OK and Cancel both end help with 1, since it has nothing to accept.
        if (ui::LowWord(wp) == ui::kIdOk || ui::LowWord(wp) == ui::kIdCancel) ui::FinishDialog(d, 1);
        return 1;
    }
    return 0;
  });
}

int RunAnyList(ui::Wnd owner, std::string_view caption, const std::vector<std::string>& lines, char cut,
               std::string& name, int* row) {
  const int result = ui::RunDialog("ANYLIST", owner, [&](ui::Wnd d, ui::Message m, ui::WParam wp, ui::LParam) -> ui::Result {
    if (m == ui::msg::InitDialog) {
      ui::SetItemText(d, kAnyListCaption, caption);
      for (const std::string& line : lines) ui::ListAdd(d, kAnyListList, line);
      return 1;
    }
    if (m != ui::msg::Command) return 0;
    const int id = ui::LowWord(wp);
    if (id == kAnyListList && ui::HighWord(wp) == ui::notify::DblClk) {
      const int picked = ui::ListSelection(d, kAnyListList);
      // A double click with no selection leaves the list open.
      if (picked < 0) return 1;
      const std::string line = ui::ListText(d, kAnyListList, picked);
      // The name is the line up to the first cut character, so "INV.TLC" cut at '.' gives "INV";
      // without a cut the whole line is kept.
      name = line.substr(0, line.find(cut));
      if (row) *row = picked;
      ui::FinishDialog(d, 1);
    } else if (id == ui::kIdCancel) {
      ui::FinishDialog(d, 0);
    }
    return 1;
  });
  // Any result other than a pick, such as Cancel, is reported as 0.
  return result == 1 ? 1 : 0;
}

int PickTlcFile(ui::Wnd owner, std::string_view folder, std::string& name, std::string_view caption) {
  std::vector<std::string> lines;
  // The folder is expected to end in a separator, since the pattern is appended straight to it.
  for (const std::string& file : os::ListFiles(std::string(folder) + "*.TLC")) {
    std::string upper = UpperCase(file);
    // A file named only ".TLC" would give an empty name, so it is left out.
    if (upper != ".TLC") lines.push_back(std::move(upper));
  }
  return RunAnyList(owner, caption, lines, '.', name);
}

int PickIndexCell(ui::Wnd owner, const db::CellIndex& index, std::string& name, std::string_view caption) {
  std::vector<std::string> lines;
  // Index rows run from 1 to count, and each label is cut at its first space to give the cell
  // name.
  for (int row = 1; row <= index.count; ++row) lines.push_back(db::FormatCellLabel(index, row));
  return RunAnyList(owner, caption, lines, ' ', name);
}

bool RunTlcSetup(ui::Wnd owner, std::string_view caption, TlcSetup& values) {
  const bool tlcOut = caption == "TLCOUT";
  // The drawing folder's side while Global TLC is off.
  const int fixed = tlcOut ? kSetupSource : kSetupDestination;
  const int result = ui::RunDialog(caption, owner, [&](ui::Wnd d, ui::Message m, ui::WParam wp, ui::LParam) -> ui::Result {
    if (m == ui::msg::InitDialog) {
      ui::SetItemText(d, kSetupSource, values.source);
      ui::SetItemText(d, kSetupDestination, values.destination);
      ui::SetItemText(d, kSetupName, values.name);
      // Fast Run starts checked on every open, whatever values.fastRun held.
      ui::CheckItem(d, kSetupFastRun, true);
      if (!values.globalTlc) {
        // For example, TLCIN with Global TLC off shows the destination as ".\" and disables it.
        ui::SetItemText(d, fixed, ".\\");
        ui::EnableItem(d, fixed, false);
      }
      ui::FocusItem(d, kSetupName);
      return 1;
    }
    if (m != ui::msg::Command) return 0;
    switch (ui::LowWord(wp)) {
      case ui::kIdOk:
        // Each field is read up to kSetupTextLength characters.
        values.source = ui::ItemText(d, kSetupSource, kSetupTextLength);
        values.destination = ui::ItemText(d, kSetupDestination, kSetupTextLength);
        values.name = ui::ItemText(d, kSetupName, kSetupTextLength);
        // The fixed side is set again on OK, so it stays ".\" whatever the disabled field holds.
        if (!values.globalTlc) (tlcOut ? values.source : values.destination) = ".\\";
        values.fastRun = ui::IsItemChecked(d, kSetupFastRun);
        ui::FinishDialog(d, 1);
        return 1;
      case ui::kIdCancel:
        ui::FinishDialog(d, 0);
        return 1;
      case kSetupHelp:
        RunQuickHelp(d, tlcOut);
        return 1;
      case kSetupList: {
        // The folder comes from the source field as it stands now, upper-cased and normalised, not
        // from values.
        const std::string folder = NormaliseFolder(UpperCase(ui::ItemText(d, kSetupSource, kSetupTextLength)));
        std::string picked;
        if (!tlcOut) {
          if (PickTlcFile(d, folder, picked)) ui::SetItemText(d, kSetupName, picked);
          return 1;
        }
        auto index = std::make_unique<db::CellIndex>();
        // Any result other than 1 means there is no readable index, and that is told as the
        // message below.
        if (db::ReadCellIndexFile(*index, folder + "CELLS6.DBD") != 1) {
          ui::TalkBox(d, "TLCOUT", "No Source TLC Files", tell::Buttons::Ok);
          return 1;
        }
        if (PickIndexCell(d, *index, picked)) ui::SetItemText(d, kSetupName, picked);
        return 1;
      }
    }
    return 1;
  });
  return result == 1;
}

SetupDialog SetupDialogOf(ui::Wnd owner) {
  return [owner](std::string_view caption, TlcSetup& values) { return RunTlcSetup(owner, caption, values); };
}

void DialogTalk::OpenDisplay(std::string_view caption) {
  display_.Open(owner, caption);
  // Only an enabled owner is disabled, so CloseDisplay never enables a window that was already
  // disabled.
  if (owner && ui::IsEnabled(owner)) {
    ui::Enable(owner, false);
    disabledMain_ = true;
  }
}

void DialogTalk::CloseDisplay() {
  display_.Close();
  if (disabledMain_) ui::Enable(owner, true);
  disabledMain_ = false;
}

bool DialogTalk::Pause(int milliseconds) {
  // An Esc pressed while the run worked went to whatever window had the focus then.
  if (display_.closed() || ui::TakeKeyPress(ui::key::Escape)) return true;
  // PAUSE belongs to the display while it is open and otherwise to the owner.
  const bool stopped = ShowPause(display_.handle() ? display_.handle() : owner, milliseconds);
  // A display closed during the pause also stops the run, even when PAUSE itself closed by its
  // timer.
  return stopped || display_.closed();
}

// Taking the press uses it up, so a second call returns false until Esc is pressed again.
bool DialogTalk::EscapeWaiting() { return ui::TakeKeyPress(ui::key::Escape); }

}  // namespace tlc
