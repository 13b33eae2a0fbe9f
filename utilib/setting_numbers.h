// Numbers typed into the utilities' set-up fields. Every field that takes a real number (and the
// GDSII exporter's units, a whole number often typed as one: "1e+06") is read here, so that a
// number with an exponent is read as written in every program, or refused with the field's name,
// and never taken for its leading digits.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace utilib {

// Read as atof reads it in the "C" locale: blanks, a sign, digits with at most one point, an
// exponent; what follows is ignored, and text that begins with no number is 0. Refused (nothing)
// are a number whose exponent has no digits ("1e", "2.5E+x"), which atof would take for its
// mantissa alone, and one no double holds ("1e999").
std::optional<double> ReadSettingReal(std::string_view text);

// A whole number: without an exponent its integer part (as atoi reads "1000.7" and "-5"), held to
// 32 bits; with one, the value must be whole and within 32 bits ("1e+06", "2.5e3"), else refused.
std::optional<std::int32_t> ReadSettingWhole(std::string_view text);

// The fields of one set-up whose numbers were refused, each told with its name. A refused field
// keeps its text as typed, so the user sees it again in its dialog; reading the field again with a
// number it takes drops its refusal.
class RefusedFields {
 public:
  bool Any() const { return !refusals_.empty(); }
  // "GDS Units per Phys Unit: "1e" is not a Number ... Can't Continue" for the first field refused.
  std::string StopText() const;

  // The value of a real field, or nothing with the refusal noted.
  std::optional<double> Real(std::string_view label, const std::string& slot);
  std::optional<std::int32_t> Whole(std::string_view label, const std::string& slot);
  // A field that holds no number to read (left empty, or set by the program itself) is refused no
  // more.
  void Drop(std::string_view label);
  bool Holds(std::string_view label) const;

 private:
  void Refuse(std::string_view label, const std::string& slot, const char* why);
  std::vector<std::pair<std::string, std::string>> refusals_;  // label, message
};

}  // namespace utilib
