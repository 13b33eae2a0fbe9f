/*
 * Runs the checker's dialogs and run-time windows on the ui layer. SETUP copies the settings slots
 * into its fields and reads them back on OK, and normalises them after OK, Cancel, Reset and Fit.
 * It keeps a copy of the slots and the resume point when it opens, so Cancel can undo what Fit and
 * Reset wrote into the settings. VIEWER loads a map file once it is open, then zooms and scrolls
 * it through a Viewer captured by its handler. WindowView repaints the progress picture at most
 * every 100 ms and keeps one mapper window placed clear of the display.
 */
#include "drc/windows.h"

#include <algorithm>
#include <chrono>

#include "drc/pcx.h"
#include "editor/db/cell_index.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/talk_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/placement.h"
#include "platform/ui/window.h"
#include "utilib/frame/dialogs.h"
#include "utilib/layer_filter.h"
#include "utilib/setup_file.h"

namespace drc {

// ---- SETUP ----

namespace {

// The check-box ids; every other id in the SETUP range is a text field, and a check's slot holds
// "Y" when it is checked.
constexpr int kChecks[] = {113, 114, 115};

// A control id maps to its slot by subtracting kSetupFirst, so ids must follow slot order: id
// kSetupFirst + kAreaLeft shows slot kAreaLeft.
void ShowSlots(ui::Wnd d, const DrcSettings& s, int first, int last) {
  for (int id = first; id <= last; ++id) {
    const std::string& v = s.slots[static_cast<std::size_t>(id - kSetupFirst)];
    if (std::find(std::begin(kChecks), std::end(kChecks), id) != std::end(kChecks)) ui::CheckItem(d, id, v == "Y");
    else ui::SetItemText(d, id, v);
  }
}

}  // namespace

// Returns true only when OK ends the dialog. kept and keptResume outlive each message because the
// handler captures them by reference; InitDialog fills them and Cancel reads them.
int RunSetupDialog(ui::Wnd owner, DrcSettings& s, const DrawingUnits& drawing) {
  std::vector<std::string> kept, keptResume;
  return ui::RunDialog("SETUP", owner, [&](ui::Wnd d, ui::Message m, ui::WParam wp, ui::LParam) -> ui::Result {
    if (m == ui::msg::InitDialog) {
      ShowSlots(d, s, kSetupFirst, kSetupFirst + kReportName);
      ui::SetItemText(d, kSetupNameList, s.nameGroup[0]);
      kept = s.slots;
      keptResume = s.resume;
      return 1;
    }
    if (m != ui::msg::Command) return 0;
    switch (ui::LowWord(wp)) {
      case ui::kIdOk:
        // Each check becomes a single 'Y' or 'N' and each text is read up to kSlotLength, exactly
        // as typed. NormaliseSettings then brings the fields to normal form, so Lambda typed as
        // "500" comes back as "100".
        for (int id = kSetupFirst; id <= kSetupFirst + kReportName; ++id) {
          std::string& slot = s.slots[static_cast<std::size_t>(id - kSetupFirst)];
          if (std::find(std::begin(kChecks), std::end(kChecks), id) != std::end(kChecks))
            slot.assign(1, ui::IsItemChecked(d, id) ? 'Y' : 'N');
          else
            slot = ui::ItemText(d, id, utilib::kSlotLength);
        }
        s.nameGroup[0] = ui::ItemText(d, kSetupNameList, utilib::kSlotLength);
        NormaliseSettings(s, drawing);
        ui::FinishDialog(d, 1);
        return 1;
      case ui::kIdCancel:
        // Fit and Reset changed the settings themselves: their fields go back.
        s[kCell] = kept[kCell];
        for (int slot = kAreaLeft; slot <= kScanTop; ++slot) s.slots[std::size_t(slot)] = kept[std::size_t(slot)];
        s.resume = keptResume;
        // Clears the outline flag Fit may have set before the restored slots are normalised.
        s.editorWindow = false;
        NormaliseSettings(s, drawing);
        ui::FinishDialog(d, 0);
        return 1;
      // Reset forgets the resume point and empties Area Left and Bottom, then redraws only those
      // two fields.
      case kSetupReset:
        s.resume.assign(kResumeCount, "");
        s[kAreaLeft].clear();
        s[kAreaBottom].clear();
        NormaliseSettings(s, drawing);
        ShowSlots(d, s, kSetupFirst + kAreaLeft, kSetupFirst + kAreaBottom);
        return 1;
      case kSetupFit: {
        // Fit looks up the cell as typed in the field, not yet stored, in upper case. An unknown
        // name or a found row below 1 leaves everything unchanged.
        std::string name = ui::ItemText(d, kSetupFirst + kCell, utilib::kSlotLength);
        utilib::UpperCase(name);
        if (!drawing.index || !db::FindCell(*drawing.index, name) || drawing.index->foundRow < 1) return 1;
        const db::CellIndexEntry& e = drawing.index->rows[static_cast<std::size_t>(drawing.index->foundRow)];
        const double u = drawing.scale;
        s.editorWindow = true;
        // The outline in database units is divided by the scale: NAND2's -20, -40, 300, 500 at
        // scale 20 gives -1, -2, 15, 25. The normalisation that follows writes these into the Scan
        // fields.
        s.editorLeft = e.left / u, s.editorBottom = e.bottom / u, s.editorRight = e.right / u, s.editorTop = e.top / u;
        s.resume.assign(kResumeCount, "");
        s[kAreaLeft].clear();
        s[kAreaBottom].clear();
        NormaliseSettings(s, drawing);
        ShowSlots(d, s, kSetupFirst + kAreaLeft, kSetupFirst + kScanTop);
        return 1;
      }
      // List only fills the cell field; the name is stored when OK is pressed.
      case kSetupList: {
        std::string picked;
        if (drawing.index && utilib::RunCellPicker(d, *drawing.index, picked) == 1)
          ui::SetItemText(d, kSetupFirst + kCell, picked);
        return 1;
      }
    }
    return 0;
  }) == 1;
}

// ---- VIEWER ----

namespace {

// Posted from InitDialog so the file dialog and the load run once the viewer is open.
constexpr ui::Message kViewerStart = ui::msg::User + 1;
// Picture pixels moved by one press of a scroll arrow.
constexpr int kLineStep = 8;

// x and y count picture pixels, so the control shows viewWidth / zoom by viewHeight / zoom of
// them.
struct Viewer {
  gfx::Surface picture;  // the whole map file
  int zoom = 1;
  int viewWidth = 0, viewHeight = 0;  // the picture control
  int x = 0, y = 0;                   // the scroll position: the picture's pixel at the control's corner

  int MaxX() const { return ViewerScrollLimit(picture.width, viewWidth, zoom); }
  int MaxY() const { return ViewerScrollLimit(picture.height, viewHeight, zoom); }

  void Paint(ui::Wnd d) {
    gfx::Surface* s = ui::ItemSurface(d, kViewerPicture);
    if (!s) return;
    PaintViewer(*s, picture, zoom, x, y);
    ui::InvalidateItem(d, kViewerPicture);
  }

  void Bars(ui::Wnd d) {
    ui::SetScrollRange(d, kViewerHScroll, 0, MaxX());
    // A page is the picture pixels the control shows at this zoom, at least 1: 544 wide at 4x
    // gives 136.
    ui::SetScrollPage(d, kViewerHScroll, std::max(1, viewWidth / zoom));
    ui::SetScrollPos(d, kViewerHScroll, x);
    ui::SetScrollRange(d, kViewerVScroll, 0, MaxY());
    ui::SetScrollPage(d, kViewerVScroll, std::max(1, viewHeight / zoom));
    ui::SetScrollPos(d, kViewerVScroll, y);
  }

  // The scroll limits change with the zoom, so the position goes back to the corner before the
  // bars are set.
  void Zoom(ui::Wnd d, int z) {
    zoom = z;
    x = y = 0;
    Bars(d);
    Paint(d);
  }

  void Scroll(ui::Wnd d, int bar, int code, int position) {
    const bool across = bar == kViewerHScroll;
    int& at = across ? x : y;
    const int page = std::max(1, (across ? viewWidth : viewHeight) / zoom);
    const int most = across ? MaxX() : MaxY();
    switch (code) {
      case ui::scroll::LineUp: at -= kLineStep; break;
      case ui::scroll::LineDown: at += kLineStep; break;
      case ui::scroll::PageUp: at -= page; break;
      case ui::scroll::PageDown: at += page; break;
      // The thumb codes take their position from the message's high word.
      case ui::scroll::ThumbPosition:
      case ui::scroll::ThumbTrack: at = position; break;
      case ui::scroll::Top: at = 0; break;
      case ui::scroll::Bottom: at = most; break;
      // Any other code, such as the end of a scroll, leaves the position and the picture as they
      // are.
      default: return;
    }
    // Steps past either end stop at 0 or at the limit.
    at = std::clamp(at, 0, most);
    ui::SetScrollPos(d, bar, at);
    Paint(d);
  }

  void Box(ui::Wnd d, const char* text) { ui::TalkBox(d, kProgram, text, tell::Buttons::Ok); }

  // False when there is nothing to show.
  bool Load(ui::Wnd d) {
    std::string path;
    // A cancelled file dialog returns false, and the caller ends the viewer.
    if (!utilib::ChooseMapFile(d, path)) return false;
    ui::SetItemText(d, kViewerPicture, "Mapping ...");
    PcxMap map;
    PcxRead r = ReadPcxMap(path, false, map);
    if (r == PcxRead::CannotOpen) Box(d, "Can't Open Map File");
    if (r == PcxRead::NotMapFile) Box(d, "Not MERODRC Map File");
    // A failed read returns false after its box, if it has one, and the old picture stays.
    if (r != PcxRead::Ok) return false;
    picture = std::move(map.picture);
    // The control takes the picture's size, within the room the dialog has for it.
    const ui::Rect room = ui::ItemRect(d, kViewerPicture);
    // The control shrinks to the picture when the picture is smaller than the room; it never grows
    // beyond the room.
    viewWidth = std::min(picture.width, room.Width());
    viewHeight = std::min(picture.height, room.Height());
    ui::MoveItem(d, kViewerPicture, room.left, room.top, viewWidth, viewHeight);
    Zoom(d, 1);
    return true;
  }
};

}  // namespace

void RunViewerDialog(ui::Wnd owner) {
  Viewer v;
  ui::RunDialog("VIEWER", owner, [&](ui::Wnd d, ui::Message m, ui::WParam wp, ui::LParam lp) -> ui::Result {
    switch (m) {
      case ui::msg::InitDialog:
        ui::Post(d, kViewerStart);
        return 1;
      case kViewerStart:
        // A failed load ends the viewer with 0.
        if (!v.Load(d)) ui::FinishDialog(d, 0);
        return 1;
      case ui::msg::HScroll:
      case ui::msg::VScroll:
        v.Scroll(d, m == ui::msg::HScroll ? kViewerHScroll : kViewerVScroll, ui::LowWord(wp), ui::HighWord(wp));
        return 1;
      case ui::msg::Command:
        switch (ui::LowWord(wp)) {
          case kViewer2x:
          case kViewer4x: {
            const int id = ui::LowWord(wp);
            const bool on = ui::IsItemChecked(d, id);
            // 2x and 4x exclude each other: checking one unchecks the other, and unchecking the
            // checked one returns to 1x.
            if (on) ui::CheckItem(d, id == kViewer2x ? kViewer4x : kViewer2x, false);
            v.Zoom(d, on ? (id == kViewer2x ? 2 : 4) : 1);
            return 1;
          }
          case ui::kIdOk:
          case ui::kIdCancel:
            v.picture = {};
            ui::FinishDialog(d, ui::LowWord(wp) == ui::kIdOk ? 1 : 0);
            return 1;
        }
        return 0;
    }
    (void)lp;
    return 0;
  });
}

// ---- The run's windows ----

bool AskAbortChecking(ui::Wnd display, ui::Message m, ui::WParam wp, bool& abort) {
  // Returns true for any stop request, whether or not the answer is Yes. abort is only ever set
  // here, never cleared, and other messages return false for the caller to handle.
  const bool cancel = (m == ui::msg::Command && ui::LowWord(wp) == ui::kIdCancel) || m == ui::msg::Close;
  if (!cancel) return false;
  if (ui::TalkBox(display, kProgram, "Do You Want to Abort Checking?", tell::Buttons::YesNo) == tell::Answer::Yes)
    abort = true;
  return true;
}

void ShowProgressLegend(ui::Wnd display, std::string_view reportName) {
  auto swatch = [display](int id, std::uint32_t colour) {
    gfx::Surface* s = ui::ItemSurface(display, id);
    if (!s) return;
    gfx::Canvas c(*s);
    const gfx::Rect all{0, 0, s->width, s->height};
    c.FillRect(all, gfx::Brush::Solid(colour));
    // Only the scan swatch is framed in white.
    if (colour == kProgressScanFill) c.FrameRect(all, gfx::Brush::Solid(0xFFFFFF));
    ui::InvalidateItem(display, id);
  };
  swatch(kLegendScanSwatch, kProgressScanFill);
  swatch(kLegendAreaSwatch, kProgressAreaFill);
  ui::SetItemText(display, kLegendScanText, "Scan Window");
  ui::SetItemText(display, kLegendAreaText, "Area being Checked");
  ui::SetItemText(display, kLegendFlagsText, "Flagged Areas are Listed in " + std::string(reportName));
}

void WindowView::ShowProgress(const AreaProgress& area) {
  gfx::Surface* s = display_ ? ui::ItemSurface(display_, kDisplayPicture) : nullptr;
  if (!s) return;
  // An area is checked in a few milliseconds: painting and showing each one would cost more than
  // checking it, and no eye follows faster than this.
  constexpr auto kPeriod = std::chrono::milliseconds(100);
  const auto now = std::chrono::steady_clock::now();
  // The first call always paints. Later calls paint only on a screen and at least 100 ms after the
  // last paint, so without a screen only the first area is ever drawn.
  if (painted_ && (!ui::OnScreen() || now - paintedAt_ < kPeriod)) return;
  painted_ = true;
  paintedAt_ = now;
  DrawAreaProgress(*s, gfx::Rect{0, 0, s->width, s->height}, area);
  ui::InvalidateItem(display_, kDisplayPicture);
  ui::ShowNow(display_);
}

void WindowView::ShowMapper(const gfx::Surface& picture, std::string_view line1, std::string_view line2) {
  // A mapper window is opened on the first call or after the old one is gone, and reused
  // otherwise.
  if (!ui::IsAlive(mapper_)) {
    // It goes when the area is done, not at the user's close box.
    mapper_ = ui::OpenDialog("MAPPER", owner_, [](ui::Wnd, ui::Message m, ui::WParam, ui::LParam) -> ui::Result {
      // Handling Close without destroying the window leaves it open; only CloseMapper removes it.
      return m == ui::msg::Close ? 1 : 0;
    });
    // The progress stays in sight beside the map.
    if (ui::IsAlive(display_)) ui::PlaceClearOf(mapper_, display_);
  }
  if (gfx::Surface* s = ui::ItemSurface(mapper_, kMapperPicture)) {
    gfx::Canvas c(*s);
    // Copies from the picture's corner at the control's size, so a larger picture is cropped.
    c.BitBlt(0, 0, s->width, s->height, picture, 0, 0, gfx::rop::kSrcCopy);
    ui::InvalidateItem(mapper_, kMapperPicture);
  }
  ui::SetItemText(mapper_, kMapperItem1, line1);
  ui::SetItemText(mapper_, kMapperItem2, line2);
  // Nobody waits for a window no screen shows: the picture stays in the window for a snapshot.
  if (ui::OnScreen()) ui::ShowNow(mapper_);
}

void WindowView::CloseMapper() {
  if (ui::IsAlive(mapper_)) ui::Destroy(mapper_);
  // Reset so the next ShowMapper opens a new window.
  mapper_ = 0;
}

}  // namespace drc
