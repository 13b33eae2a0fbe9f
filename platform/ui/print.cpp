// Printing: pages drawn into white surfaces at the printer's resolution, handed to Qt's printer or to
// its PDF writer. A PDF goes to memory first and replaces the file only when the document ends well.
#include "platform/ui/print.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/os/path.h"
#include "platform/os/textfile.h"
#include "platform/ui/internal.h"
#include "platform/ui/program.h"

namespace ui {

using namespace detail;

namespace {

// Unknown paper names fall back to A4. PaperName maps back the same way and turns any other Qt
// size into "A4".
QPageSize::PageSizeId PaperId(const std::string& paper) {
  if (paper == "A3") return QPageSize::A3;
  if (paper == "Letter") return QPageSize::Letter;
  if (paper == "Legal") return QPageSize::Legal;
  return QPageSize::A4;
}

std::string PaperName(QPageSize::PageSizeId id) {
  switch (id) {
    case QPageSize::A3:
      return "A3";
    case QPageSize::Letter:
      return "Letter";
    case QPageSize::Legal:
      return "Legal";
    default:
      return "A4";
  }
}

// Holds dpi within 72..600.
int ClampDpi(int dpi) { return dpi < 72 ? 72 : dpi > 600 ? 600 : dpi; }

// The face the pictures' fixed text is drawn in, for the words a PDF file carries over them.
QString WordsFamily() {
  // The font file is added once per process. "monospace" is used when the file cannot be added or
  // has no families.
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(Q(gfx::FontFile(gfx::FontFace::Mono)));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString("monospace") : families.front();
  }();
  return family;
}

// Each text unseen (no ink) over its box: as tall as the box, stretched across it.
void DrawWords(QPainter& painter, const std::vector<gfx::PictureText>& texts) {
  if (texts.empty()) return;
  painter.save();
  // A fully transparent pen draws glyphs with no ink, while the PDF still carries them as text.
  painter.setPen(QColor(0, 0, 0, 0));
  QFont font(WordsFamily());
  for (const gfx::PictureText& t : texts) {
    if (t.box.IsEmpty() || t.text.empty()) continue;
    // The pixel size makes the font as tall as the box, and the horizontal scale then stretches
    // the text's advance to the box's width. Example: box 100 wide, advance 80, so x scale 1.25.
    font.setPixelSize(std::max(1, t.box.Height()));
    const QFontMetricsF metrics(font);
    const QString words = QString::fromUcs4(t.text.data(), qsizetype(t.text.size()));
    const double width = metrics.horizontalAdvance(words);
    // A zero or NaN width is skipped, which also keeps the division below away from zero.
    if (!(width > 0)) continue;
    // The font's ascent and descent share the box's height as its own cells' do.
    const double scaleY = t.box.Height() / std::max(1.0, metrics.height());
    painter.setFont(font);
    // The transform moves the origin to the box's top-left corner, so drawing at the ascent puts
    // the baseline inside the box.
    painter.setTransform(QTransform(t.box.Width() / width, 0, 0, scaleY, t.box.left, t.box.top));
    painter.drawText(QPointF(0, metrics.ascent()), words);
  }
  painter.restore();
}

}  // namespace

PageCaps PrinterCaps(const PrinterChoice& choice) {
  PageCaps caps;
  int dpi = ClampDpi(choice.dpi);
  // Pixels come from Qt's page size at the clamped dpi and are swapped for landscape. Millimetres
  // are worked back from the pixels. Example: 2400 px at 300 dpi gives 203.2, stored as 203.
  QSize px = QPageSize::sizePixels(PaperId(choice.paper), dpi);
  if (choice.landscape) px.transpose();
  caps.horzRes = px.width();
  caps.vertRes = px.height();
  caps.dpiX = caps.dpiY = dpi;
  caps.horzSizeMm = int(std::lround(caps.horzRes * 25.4 / dpi));
  caps.vertSizeMm = int(std::lround(caps.vertRes * 25.4 / dpi));
  return caps;
}

bool ChoosePrinter(Wnd owner, PrinterChoice& choice) {
  EnsureApp();
  // "file:" takes the path after its 5 characters, "printer:" the name after its 8. Paper,
  // orientation and dpi stay as they are. Any other value falls through to the dialog.
  if (const char* preset = std::getenv("MERO_PRINTER"); preset && *preset) {
    std::string p = preset;
    if (p.rfind("file:", 0) == 0) {
      choice.device = "PDF";
      choice.port = p.substr(5);
      return true;
    }
    if (p.rfind("printer:", 0) == 0) {
      choice.device = choice.port = p.substr(8);
      return true;
    }
  }
  Record* ownerTop = TopOf(owner);
  Wnd ownerHandle = ownerTop ? ownerTop->handle : 0;
  // The owner is disabled only if it was enabled, and re-enabled later only in that case and only
  // if it still exists.
  bool disabled = ownerTop && ownerTop->enabled;
  if (disabled) Enable(ownerHandle, false);

  ModalFrame frame;
  frame.name = "PRINTSETUP";
  // The first result sticks, so a later finished signal or cancel cannot overwrite an answer
  // already given.
  auto end = [&](int result) {
    if (frame.ended) return;
    frame.ended = true;
    frame.result = result;
  };
  QPrinter printer(QPrinter::HighResolution);
  QPointer<QPrintDialog> dialog;
  // Scripted runs show no Qt dialog; the driver answers through `apply`.
  if (IsScripted()) {
    // Without a preset a scripted run keeps the choice (print.pdf in the current folder when none).
    frame.apply = [&](const Action& a, std::string& error) {
      if (a.kind == Action::Kind::Press && (a.id == kIdOk || a.id == kIdCancel)) {
        end(a.id == kIdOk ? 1 : 0);
        return true;
      }
      error = "the print dialog takes press ok and press cancel";
      return false;
    };
  } else {
    printer.setPageSize(QPageSize(PaperId(choice.paper)));
    printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (choice.IsFile()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(Q(os::NativePath(choice.port)));
    } else if (choice.device != "none") {
      printer.setPrinterName(Q(choice.device));
    }
    dialog = new QPrintDialog(&printer);
    dialog->setOptions(QAbstractPrintDialog::PrintToFile);
    // A non-zero dialog result counts as OK.
    QObject::connect(dialog, &QDialog::finished, dialog, [&](int r) { end(r ? 1 : 0); });
    frame.apply = [&](const Action&, std::string& error) {
      error = "the print dialog takes no answer with a display";
      return false;
    };
    dialog->show();
    // Shown first, then placed, since PlaceCentred works from the dialog's frame geometry.
    PlaceCentred(dialog, "PRINTSETUP", owner);
  }
  frame.cancel = [&] { end(0); };
  frame.forceEnd = [&] { end(0); };
  // Pushed before RunModal, which then leaves it on the stack without adding it a second time.
  S().modals.push_back(&frame);
  LogLine("dialog PRINTSETUP");
  DriverDialogOpened(frame, false);
  RunModal(frame);
  // The QPointer is null if the dialog is already gone, so this deletes at most once.
  delete dialog.data();
  if (disabled && Find(ownerHandle)) Enable(ownerHandle, true);
  if (!frame.result) return false;

  if (IsScripted()) {
    if (choice.device == "none") {
      choice.device = "PDF";
      choice.port = "print.pdf";
    }
    return true;
  }
  // The new choice is read back from the printer object that the dialog edited.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    choice.device = "PDF";
    choice.port = B(printer.outputFileName());
  } else {
    choice.device = choice.port = B(printer.printerName());
  }
  choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  choice.paper = PaperName(printer.pageLayout().pageSize().id());
  return true;
}

// pdf and printer are never both set, and Device returns whichever exists. The painter begins on
// the first EndPage, not in Start. `failed` blocks new pages until End.
struct PrintJob::Impl {
  PrinterChoice choice;
  PageCaps caps;
  QByteArray pdfBytes;
  // Declared after pdfBytes: members are built in declaration order, so the buffer gets an
  // already-built array.
  QBuffer pdfBuffer{&pdfBytes};
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPrinter> printer;
  QPainter painter;
  gfx::Surface page;
  std::vector<gfx::PictureText> texts;  // of the page being drawn
  bool started = false;
  bool inPage = false;
  bool failed = false;
  int pages = 0;

  QPagedPaintDevice* Device() {
    return pdf ? static_cast<QPagedPaintDevice*>(pdf.get()) : static_cast<QPagedPaintDevice*>(printer.get());
  }
};

PrintJob::PrintJob(const PrinterChoice& choice) : impl_(std::make_unique<Impl>()) {
  impl_->choice = choice;
  // The dpi is clamped before the caps are worked out, so Caps and the device's resolution agree.
  impl_->choice.dpi = ClampDpi(choice.dpi);
  impl_->caps = PrinterCaps(impl_->choice);
}

// Abort does nothing for a job that was never started or has already ended.
PrintJob::~PrintJob() { Abort(); }

const PageCaps& PrintJob::Caps() const { return impl_->caps; }
int PrintJob::PageCount() const { return impl_->pages; }

bool PrintJob::Start(std::string_view documentName) {
  EnsureApp();
  Impl& j = *impl_;
  // A second Start fails until End or Abort clears `started`.
  if (j.started) return false;
  QPageLayout layout(QPageSize(PaperId(j.choice.paper)),
                     j.choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  if (j.choice.IsFile()) {
    if (!j.pdfBuffer.open(QIODevice::WriteOnly)) return false;
    j.pdf = std::make_unique<QPdfWriter>(&j.pdfBuffer);
    j.pdf->setResolution(j.choice.dpi);
    j.pdf->setPageLayout(layout);
    j.pdf->setTitle(Q(documentName));
    j.pdf->setCreator("MERO 6.0");
  } else if (j.choice.device != "none") {
    j.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    j.printer->setPrinterName(Q(j.choice.device));
    // An unknown printer name fails, and the printer object is dropped.
    if (!j.printer->isValid()) {
      j.printer.reset();
      return false;
    }
    j.printer->setResolution(j.choice.dpi);
    j.printer->setFullPage(true);
    j.printer->setPageLayout(layout);
    j.printer->setDocName(Q(documentName));
  } else {
    return false;
  }
  j.started = true;
  return true;
}

gfx::Surface* PrintJob::StartPage() {
  Impl& j = *impl_;
  // Returns nullptr when not started, when a page is already open, or after a failure. Running out
  // of memory for a large page also gives nullptr rather than an exception.
  if (!j.started || j.inPage || j.failed) return nullptr;
  try {
    j.page = gfx::Surface(j.caps.horzRes, j.caps.vertRes, 0xFFFFFF);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  j.inPage = true;
  j.texts.clear();
  return &j.page;
}

void PrintJob::AddText(const gfx::PictureText& text) {
  Impl& j = *impl_;
  // Texts are kept only for a PDF and only while a page is open.
  if (j.inPage && j.pdf) j.texts.push_back(text);
}

bool PrintJob::EndPage() {
  Impl& j = *impl_;
  if (!j.inPage) return false;
  j.inPage = false;
  QPagedPaintDevice* device = j.Device();
  // begin opens the first page itself; every later page needs newPage.
  if (j.pages == 0) {
    if (!j.painter.begin(device)) {
      j.failed = true;
      return false;
    }
  } else if (!device->newPage()) {
    j.failed = true;
    return false;
  }
  // The QImage wraps the page's pixels without copying: 4 bytes per pixel, rows width*4 bytes
  // apart. It is drawn before the page is released below.
  QImage image(reinterpret_cast<const uchar*>(j.page.pixels.data()), j.page.width, j.page.height, j.page.width * 4,
               QImage::Format_RGB32);
  // Lossless rendering keeps the page's pixels exact in the PDF.
  j.painter.setRenderHint(QPainter::LosslessImageRendering);
  j.painter.drawImage(QRect(0, 0, j.caps.horzRes, j.caps.vertRes), image);
  DrawWords(j.painter, j.texts);
  j.texts.clear();
  ++j.pages;
  // The page's memory is released between pages.
  j.page = gfx::Surface();
  return true;
}

bool PrintJob::End() {
  Impl& j = *impl_;
  if (!j.started) return false;
  if (j.inPage) EndPage();
  // An open page is ended first. A document without pages fails.
  bool ok = !j.failed && j.pages > 0;
  // The painter's end result joins `ok`.
  if (j.painter.isActive()) ok = j.painter.end() && ok;
  j.started = false;
  if (j.pdf) {
    // The writer is destroyed before the buffer closes, so its output is in pdfBytes. The file is
    // written only when everything has gone well.
    j.pdf.reset();
    j.pdfBuffer.close();
    if (ok) {
      os::BinaryWriter out;
      // Write's own result is not checked; success rests on Open and on Commit returning 1.
      ok = out.Open(j.choice.port) && (out.Write(j.pdfBytes.constData(), std::size_t(j.pdfBytes.size())), true) &&
           out.Commit() == 1;
    }
    j.pdfBytes.clear();
  }
  j.printer.reset();
  return ok;
}

void PrintJob::Abort() {
  Impl& j = *impl_;
  if (!j.started) return;
  // A printer job is aborted only once painting has begun. PDF bytes are simply dropped, leaving
  // the file untouched.
  if (j.printer && j.painter.isActive()) j.printer->abort();
  if (j.painter.isActive()) j.painter.end();
  j.pdf.reset();
  j.pdfBuffer.close();
  j.pdfBytes.clear();
  j.printer.reset();
  j.texts.clear();
  j.started = false;
  j.inPage = false;
}

}  // namespace ui
