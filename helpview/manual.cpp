/*
 * Lays out printed help. ComputePrintArea turns device resolution and margins into a page
 * kPageWidth pixels wide, with its height scaled to the paper's shape and cut into whole lines.
 * PageComposer draws lines onto an off-screen surface, collects the boxes of the text it draws,
 * and passes each finished page to a PageSink. ComposeTopic and ComposeManual feed it lines and
 * leave the last page to the caller's End. ComposeManual writes a title page and each owned
 * secondary topic, recording the page each starts on, then an index built from those numbers.
 */
#include "helpview/manual.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gfx/text.h"

namespace hpv {

namespace {

constexpr int kMinLinesPerPage = 8;

}  // namespace

// The NaN test comes first because std::clamp returns a NaN unchanged.
double TypedMargin(double typed) { return std::isnan(typed) ? 0 : std::clamp(typed, 0.0, 2.0); }

PrintArea ComputePrintArea(const gfx::DeviceCaps& caps, const Margins& m) {
  PrintArea a;
  // A device that reports no resolution is taken as 96 dots per inch.
  const int dpi = caps.logPixelsX > 0 ? caps.logPixelsX : 96;
  const int left = int(dpi * TypedMargin(m.left));
  const int top = int(dpi * TypedMargin(m.top));
  // At 300 dpi with margins 1, 0.5, 2 and 0 on 2480 x 3508 pixels: width 2480 - 150 - 300 = 2030,
  // height 3508 - 0 - 600 = 2908, page height round(2908 * 572 / 2030) = 819. Width and line
  // height are kept at least 1 because both are divisors.
  const int width = std::max(1, caps.horzRes - int(dpi * TypedMargin(m.right)) - left);
  const int height = std::max(1, caps.vertRes - int(dpi * TypedMargin(m.bottom)) - top);
  a.paper = gfx::Rect{left, top, left + width, top + height};
  const gfx::TextMetrics& font = gfx::OemFixedFont()->metrics();
  a.lineHeight = std::max(1, font.height + font.externalLeading);
  // Margins that leave a sliver of paper still give pages that hold a heading and some text.
  a.pageHeight = std::max(int(std::lround(double(height) * kPageWidth / width)), kMinLinesPerPage * a.lineHeight);
  a.linesPerPage = a.pageHeight / a.lineHeight;
  return a;
}

PageComposer::PageComposer(const PrintArea& area, PageSink* sink, bool manual, int firstPage, int from, int to)
    : area_(area), sink_(sink), manual_(manual), from_(from), to_(to), page_(firstPage) {
  // Without a sink no surface is made and Write draws nothing, so the composer only counts lines
  // and pages.
  if (sink_) surface_ = gfx::Surface(kPageWidth, area_.pageHeight, 0xFFFFFF);
}

void PageComposer::Clear() {
  if (sink_) std::fill(surface_.pixels.begin(), surface_.pixels.end(), 0xFFFFFFu);
  texts_.clear();
}

void PageComposer::Write(int x, int y, std::string_view text) {
  if (!sink_ || text.empty()) return;
  gfx::Canvas c(surface_);
  c.SetFont(gfx::OemFixedFont());
  c.SetBackgroundMode(gfx::BackgroundMode::Transparent);
  c.SetTextColor(0x000000);
  c.TextOut(x, y, text);
  if (auto words = gfx::TextAt(*gfx::OemFixedFont(), x, y, text)) texts_.push_back(std::move(*words));
}

void PageComposer::WriteLine(std::string_view text) {
  Write(0, (line_ - 1) * area_.lineHeight, text);
  Advance(0);
}

void PageComposer::TopicLine(std::string_view line) {
  if (!IsPageMark(line)) return WriteLine(line);
  if (LinesLeft() < PageMarkLines(line)) NewPage();
  WriteLine("");
}

void PageComposer::Advance(int mode) {
  ++line_;
  if (mode == 0 && line_ <= area_.linesPerPage) return;
  // Pages outside From..To in manual mode are still composed, so page numbers stay as in a full
  // print.
  const bool wanted = !manual_ || (page_ >= from_ && page_ <= to_);
  if (wanted && sink_) {
    if (page_ > 0) {
      char label[24];
      std::snprintf(label, sizeof label, "Page %d", page_);
      Write(kPageWidth - 80, 0, label);
    }
    if (!failed_ && !sink_->Emit(surface_, texts_)) failed_ = true;
  }
  if (mode == 1) return;
  Clear();
  ++page_;
  line_ = 2;
}

bool ComposeTopic(PageComposer& pages, std::string_view title, const std::vector<std::string>& lines,
                  tell::Talk& ui) {
  pages.WriteLine(title);
  for (const std::string& line : lines) {
    if (ui.IsEscapePressed() || pages.failed()) return false;
    pages.TopicLine(line);
  }
  return true;
}

std::string TopicHeading(const TopicIndex& index, int s) {
  const int m = index.OwnerOf(s);
  const std::string& secondary = index.secondaries[std::size_t(s)].name;
  if (m == 0) return " " + secondary;
  const std::string& main = index.mains[std::size_t(m)].name;
  return main == secondary ? " " + main : " " + main + "/" + secondary;
}

// A name too long for the dots gets none: a 70-character name ends "  3".
std::string IndexLine(std::string_view name, int page) {
  std::string line = "  " + std::string(name) + " ";
  if (line.size() < 60) line.append(60 - line.size(), '.');
  return line + " " + std::to_string(page);
}

std::string CTimeText(std::time_t t) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  // The table indexes are clamped so an out-of-range field cannot read past them.
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[std::clamp(tm.tm_wday, 0, 6)],
                kMonths[std::clamp(tm.tm_mon, 0, 11)], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                tm.tm_year + 1900);
  return text;
}

int ComposeManual(PageComposer& pages, os::TextReader& in, const TopicIndex& index, tell::Talk& ui,
                  std::string_view fileName, std::string_view dated, std::vector<int>* topicPages) {
  std::vector<int> numbers(std::size_t(index.SecondaryCount() + 1), 0);
  // About a third of the page's lines are left blank above the title block.
  for (int i = 0; i < pages.LinesLeft() / 3; ++i) pages.WriteLine("");
  pages.WriteLine("               ============ MERO HELP MANUAL ===========");
  pages.WriteLine(" ");
  pages.WriteLine("                    Derived from: " + std::string(fileName));
  pages.WriteLine("                    Dated: " + std::string(dated));
  pages.WriteLine(" ");
  pages.WriteLine("               =========================================");
  pages.NewPage();

  int result = 1;
  for (int s = 1; s <= index.SecondaryCount() && result; ++s) {
    if (index.OwnerOf(s) == 0) continue;
    numbers[std::size_t(s)] = pages.page();
    pages.WriteLine("");
    pages.WriteLine(TopicHeading(index, s));
    pages.WriteLine("");
    for (const std::string& line : LoadTopicText(in, index, s, ui)) {
      // A sink failure returns at once, without the index and without filling topicPages.
      if (pages.failed()) return 0;
      // Only Ok on the box stops; Cancel carries on with the next line.
      if (ui.IsEscapePressed() &&
          ui.Box(kCaption, "Manual Compile Paused ... Abort?", tell::Buttons::OkCancel) ==
              tell::Answer::Ok) {
        result = 0;
        break;
      }
      pages.TopicLine(line);
    }
  }
  if (result) {
    pages.NewPage();
    for (int s = 1; s <= index.SecondaryCount(); ++s) {
      const int m = index.OwnerOf(s);
      if (m == 0) continue;
      const std::string& main = index.mains[std::size_t(m)].name;
      const std::string& secondary = index.secondaries[std::size_t(s)].name;
      // A main name goes before its first secondary, unless that secondary has the same name.
      if (s == index.FirstOf(m) && main != secondary) pages.WriteLine(main);
      pages.WriteLine(IndexLine(secondary, numbers[std::size_t(s)]));
    }
  }
  // numbers is moved out only here, after the index has read it.
  if (topicPages) *topicPages = std::move(numbers);
  return result;
}

}  // namespace hpv
