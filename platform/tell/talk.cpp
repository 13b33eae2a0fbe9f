/*
 * Default behaviour of Talk for a run that shows nothing, plus two text helpers used by logs and
 * job reports. Box answers as if the user went on, Wait alternates its step with Pause and a
 * sleep, and SetItemNumber formats the count and hands it to SetItemText, so an override of
 * SetItemText alone also receives numbers.
 */
#include "platform/tell/talk.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

namespace tell {

Answer GoOnAnswer(Buttons buttons) {
  // OkCancel gives Ok and YesNoCancel gives Yes, so a box that nobody sees never cancels or
  // refuses the work.
  return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

Answer Talk::Box(std::string_view, std::string_view, Buttons buttons) { return GoOnAnswer(buttons); }

bool Talk::Wait(const std::function<int()>& step, int intervalMs) {
  for (;;) {
    const int outcome = step();
    // Only the sign counts: any positive outcome ends with true and any negative one with false.
    if (outcome != 0) return outcome > 0;
    if (Pause(intervalMs)) return false;
    // The base Pause returns at once, so this sleep is what spaces the steps; an override that
    // waits inside Pause is followed by this sleep as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
  }
}

void Talk::SetItemNumber(int item, long long value) {
  // 24 bytes hold any long long: at most 20 characters with the sign, plus the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%lld", value);
  SetItemText(item, text);
}

std::string QuoteForLog(std::string_view text) {
  std::string q;
  q.reserve(text.size() + 2);
  q += '"';
  // A program logs many lines: the plain runs between the characters that need a backslash go in
  // whole.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r' && c != '"') continue;
    q.append(text.substr(from, i - from));
    q += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\\"";
    from = i + 1;
  }
  q.append(text.substr(from));
  q += '"';
  return q;
}

namespace {
bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(end[i])))
      return false;
  return true;
}
}  // namespace

bool IsFailureEnding(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (blank(text.back()) || text.back() == '.' || text.back() == '!')) text.remove_suffix(1);
  // The prefix test is case-sensitive, while the endings ignore case: "  Cell missing!. " trims to
  // "Cell missing" and gives true.
  if (text.starts_with("Aborted")) return true;
  return EndsWithNoCase(text, "Can't Continue") || EndsWithNoCase(text, "Missing");
}

}  // namespace tell
