/*
 * Keeps the printer choice from one print dialog to the next, turns page or screen measures into
 * gfx::DeviceCaps, and prints a picture onto one page of a job the caller has started.
 * RunPrinterSetup stores only a choice the user accepts.
 */
#include "editor/ui/print_setup.h"

#include <cmath>

#include "platform/ui/window.h"

namespace edui {

ui::PrinterChoice FillPrintDlg(const PrinterSetup& setup) { return setup.choice; }

bool RunPrinterSetup(ui::Wnd owner, PrinterSetup& setup) {
  // The dialog edits a copy, so a cancel leaves setup as it was.
  ui::PrinterChoice choice = FillPrintDlg(setup);
  if (!ui::ChoosePrinter(owner, choice)) return false;
  setup.choice = choice;
  setup.chosen = true;
  return true;
}

gfx::DeviceCaps PageDeviceCaps(const ui::PageCaps& page) {
  gfx::DeviceCaps caps;
  caps.logPixelsX = page.dpiX;
  caps.logPixelsY = page.dpiY;
  caps.horzRes = page.horzRes;
  caps.vertRes = page.vertRes;
  caps.horzSizeMm = page.horzSizeMm;
  caps.vertSizeMm = page.vertSizeMm;
  return caps;
}

gfx::DeviceCaps PrinterDeviceCaps(const ui::PrinterChoice& choice) { return PageDeviceCaps(ui::PrinterCaps(choice)); }

gfx::DeviceCaps DisplayDeviceCaps() {
  gfx::DeviceCaps caps;
  caps.horzRes = ui::SystemMetric(ui::Metric::ScreenWidth);
  caps.vertRes = ui::SystemMetric(ui::Metric::ScreenHeight);
  // Millimetres from pixels at logPixelsX dots per inch, in integer steps of 25.4 mm to the inch:
  // at 96 dpi, 1920 pixels give 1920*254/960 = 508.
  caps.horzSizeMm = caps.horzRes * 254 / (10 * caps.logPixelsX);
  caps.vertSizeMm = caps.vertRes * 254 / (10 * caps.logPixelsY);
  return caps;
}

int StretchOntoPage(ui::PrintJob& job, const gfx::Surface& picture, const gfx::Rect& area, gfx::StretchMode mode,
                    std::span<const gfx::PictureText> texts) {
  gfx::Surface* page = job.StartPage();
  if (!page) return 0;
  gfx::Canvas paper(*page);
  paper.SetStretchMode(mode);
  paper.StretchBlt(area.left, area.top, area.Width(), area.Height(), picture, 0, 0, picture.width, picture.height,
                   gfx::rop::kSrcCopy);
  if (picture.width > 0 && picture.height > 0) {
    // Text boxes take the bitmap's scale: a 100-pixel-wide picture on a 300-wide area at left 50
    // puts a box edge at 10 on 80. An empty picture adds no texts, but the page is still ended.
    const double sx = double(area.Width()) / picture.width, sy = double(area.Height()) / picture.height;
    auto x = [&](int v) { return area.left + int(std::lround(v * sx)); };
    auto y = [&](int v) { return area.top + int(std::lround(v * sy)); };
    for (const gfx::PictureText& t : texts)
      job.AddText({gfx::Rect{x(t.box.left), y(t.box.top), x(t.box.right), y(t.box.bottom)}, t.text});
  }
  return job.EndPage() ? 1 : 0;
}

}  // namespace edui
