/*
 * Reads numbers from setting fields strictly. ScanNumber finds the extent of the leading number
 * and flags an exponent with no digits. OutOfRange uses from_chars to catch values no double
 * holds. db::LeadingDouble and db::LeadingInt do the conversion itself. RefusedFields keeps at
 * most one refusal per label in the order they came, and the first one becomes the stop text.
 */
#include "utilib/setting_numbers.h"

#include <charconv>
#include <cmath>

#include "editor/db/text_numbers.h"

namespace utilib {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the number at the start of `text` ends, with whether it has an exponent; nothing for an
// exponent without digits. `digits` tells whether there was a mantissa at all.
struct Scan {
  std::size_t start = 0, end = 0;
  bool digits = false, exponent = false, bad = false;
};

// Leading blanks and '\t' .. '\r' are skipped. An exponent counts only after mantissa digits:
// "1.5e" is bad, "1.5e+3x" ends after the 3 with `exponent` set, and ".5" has digits. In "e5"
// there are no digits, so end stays at start.
Scan ScanNumber(std::string_view text) {
  Scan s;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  s.start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size() && IsDigit(text[i]); ++i) s.digits = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) s.digits = true;
  }
  s.end = i;
  if (!s.digits || i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return s;
  std::size_t j = i + 1;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  if (j >= text.size() || !IsDigit(text[j])) {
    s.bad = true;
    return s;
  }
  while (j < text.size() && IsDigit(text[j])) ++j;
  s.exponent = true;
  s.end = j;
  return s;
}

// The value no double holds: a mantissa with a digit other than 0 that comes out 0 or beyond range.
bool OutOfRange(std::string_view number) {
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  double v = 0;
  const auto [end, ec] = std::from_chars(number.data() + i, number.data() + number.size(), v,
                                         std::chars_format::general);
  return ec == std::errc::result_out_of_range || !std::isfinite(v);
}

}  // namespace

// A field with no digits, such as "" or "abc", reads as 0.0 rather than being refused.
std::optional<double> ReadSettingReal(std::string_view text) {
  const Scan s = ScanNumber(text);
  if (s.bad) return std::nullopt;
  if (!s.digits) return 0.0;
  if (OutOfRange(text.substr(s.start, s.end - s.start))) return std::nullopt;
  return db::LeadingDouble(text);
}

// Without an exponent the text goes to LeadingInt as it stands. With one, the value goes through a
// double and must be whole and fit an int32: "2e3" gives 2000, while "2.5e0" and "3e9" give
// nothing.
std::optional<std::int32_t> ReadSettingWhole(std::string_view text) {
  const Scan s = ScanNumber(text);
  if (s.bad) return std::nullopt;
  if (!s.exponent) return db::LeadingInt(text);
  const std::optional<double> v = ReadSettingReal(text);
  if (!v || *v != std::trunc(*v) || *v > 2147483647.0 || *v < -2147483648.0) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

// Dropping first means a label never has two refusals, and a new refusal for a label moves it to
// the end. The text reads LABEL: "SLOT" WHY.
void RefusedFields::Refuse(std::string_view label, const std::string& slot, const char* why) {
  Drop(label);
  refusals_.emplace_back(std::string(label), std::string(label) + ": \"" + slot + "\" " + why);
}

void RefusedFields::Drop(std::string_view label) {
  for (auto it = refusals_.begin(); it != refusals_.end(); ++it) {
    if (it->first == label) {
      refusals_.erase(it);
      return;
    }
  }
}

bool RefusedFields::Holds(std::string_view label) const {
  for (const auto& r : refusals_)
    if (r.first == label) return true;
  return false;
}

std::string RefusedFields::StopText() const {
  return refusals_.empty() ? std::string() : refusals_.front().second + " ... Can't Continue";
}

namespace {

// Called only after ReadSettingReal failed: a dangling exponent is "not a Number", and anything
// else there is an overflow.
const char* WhyNotReal(std::string_view text) {
  return ScanNumber(text).bad ? "is not a Number" : "is out of Range";
}

}  // namespace

std::optional<double> RefusedFields::Real(std::string_view label, const std::string& slot) {
  const std::optional<double> v = ReadSettingReal(slot);
  if (!v) Refuse(label, slot, WhyNotReal(slot));
  else Drop(label);
  return v;
}

// A failed whole read is explained through the real read: "1e" is not a Number, "2.5e0" is not a
// Whole Number, "3e9" is out of Range. The empty result is returned in each case.
std::optional<std::int32_t> RefusedFields::Whole(std::string_view label, const std::string& slot) {
  const std::optional<std::int32_t> v = ReadSettingWhole(slot);
  if (v) {
    Drop(label);
    return v;
  }
  const std::optional<double> real = ReadSettingReal(slot);
  if (!real) Refuse(label, slot, WhyNotReal(slot));
  else if (*real != std::trunc(*real)) Refuse(label, slot, "is not a Whole Number");
  else Refuse(label, slot, "is out of Range");
  return v;
}

}  // namespace utilib
