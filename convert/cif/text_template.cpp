/*
 * Builds CIF label commands from a template and splits such commands back into fields. A template
 * is a space-separated line: its first word is the command, and each later word is either a
 * placeholder such as <x> or <text>, or literal text. BuildCifLabel fills the placeholders from
 * LabelValues and quotes the text when it needs it. SplitLabelFields pairs each placeholder with a
 * piece of a command line, reading quoted text through UnquoteCifText and bare text through
 * UnescapeCifText.
 */
#include "convert/cif/text_template.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "utilib/job.h"
#include "utilib/setup_file.h"

namespace cif {

// Matching ignores case and needs the whole token, so "<X>" gives X, but "<x>," gives Other.
TemplateField FieldOf(std::string_view token) {
  static const std::pair<const char*, TemplateField> kFields[] = {
      {"<layer>", TemplateField::Layer}, {"<lname>", TemplateField::LayerName},
      {"<size>", TemplateField::Size},   {"<orien>", TemplateField::Orientation},
      {"<x>", TemplateField::X},         {"<y>", TemplateField::Y},
      {"<text>", TemplateField::Text},
  };
  for (const auto& [name, field] : kFields)
    if (token.size() == std::strlen(name) && strncasecmp(token.data(), name, token.size()) == 0)
      return field;
  return TemplateField::Other;
}

std::vector<std::string> DefaultTemplates() {
  // Five template slots: the two defaults, then three empty ones.
  return {kDefaultTemplate, kMeroTemplate, "", "", ""};
}

void RememberTemplate(std::vector<std::string>& history, std::string_view typed) {
  // The typed template is cut to kTemplateLength characters before it goes to the front of the
  // history.
  utilib::MoveToFront(history, typed.substr(0, kTemplateLength));
}

// Clamps only the first character into '0'..'9': 'a' becomes '9' and a blank becomes '0'. An empty
// slot is left alone.
void ForceLeadingDigit(std::string& slot) {
  if (slot.empty()) return;
  if (slot[0] < '0') slot[0] = '0';
  if (slot[0] > '9') slot[0] = '9';
}

namespace {

// Runs of separators yield no empty tokens, so "a  b " gives {"a", "b"}. The views point into
// text, so text must outlive the result.
std::vector<std::string_view> Tokens(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && separators.find(text[i]) != std::string_view::npos) ++i;
    const std::size_t start = i;
    while (i < text.size() && separators.find(text[i]) == std::string_view::npos) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The characters a text field cannot hold as they are: blanks would split it, a ";" would end the
// command. Each goes out as a backslash and its two hex digits.
constexpr struct {
  char ch;
  const char* code;
} kEscapes[] = {{' ', "20"}, {'\t', "09"}, {';', "3B"}, {'\\', "5C"}};

// The character an escape at `at` (a backslash) stands for, or 0 when it is no escape.
char EscapedAt(std::string_view text, std::size_t at) {
  // An escape needs the backslash plus two characters. The digits are compared upper-cased, so
  // "\3b" decodes to ';'.
  if (at + 3 > text.size()) return 0;
  for (const auto& e : kEscapes)
    if (std::toupper(static_cast<unsigned char>(text[at + 1])) == e.code[0] &&
        std::toupper(static_cast<unsigned char>(text[at + 2])) == e.code[1])
      return e.ch;
  return 0;
}

}  // namespace

std::string QuoteCifText(std::string_view text) {
  const bool plain = !text.empty() && text[0] != '\'' && text[0] != '"' &&
                     std::none_of(text.begin(), text.end(), [](char c) {
                       return static_cast<unsigned char>(c) <= ' ' || c == ';' || c == '\\';
                     });
  if (plain) return std::string(text);
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// The first character is taken as the quote, and a backslash takes the next character literally.
// For 'a\'b' the result is a'b and used is 6. With no closing quote, used is npos and the input
// comes back whole; used must not be null.
std::string UnquoteCifText(std::string_view quoted, std::size_t* used) {
  std::string out;
  const char quote = quoted.empty() ? 0 : quoted[0];
  for (std::size_t i = 1; i < quoted.size(); ++i) {
    if (quoted[i] == quote) {
      *used = i + 1;
      return out;
    }
    if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
    out += quoted[i];
  }
  *used = std::string_view::npos;
  return std::string(quoted);
}

std::string UnescapeCifText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a backslash followed by one of the four codes is decoded; any other backslash is copied
    // as it is. The i += 2 skips the two digits.
    const char e = text[i] == '\\' ? EscapedAt(text, i) : 0;
    if (e) {
      out += e;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string BuildCifLabel(std::string_view tmpl, const LabelValues& v) {
  // Templates of seven characters or fewer give an empty label.
  if (tmpl.size() <= 7) return {};
  const std::vector<std::string_view> tokens = Tokens(tmpl, " ");
  if (tokens.empty()) return {};
  std::string out(tokens[0]);
  // The first token is copied as the command, and at most nine tokens after it are filled. A
  // missing layer name drops both its blank and its value.
  for (std::size_t i = 1; i < tokens.size() && i <= 9; ++i) {
    switch (FieldOf(tokens[i])) {
      case TemplateField::Layer: out += utilib::Format(" %d", v.layer); break;
      case TemplateField::LayerName:
        if (v.layerName) out += " " + *v.layerName;
        break;
      case TemplateField::Size: out += utilib::Format(" %lld", static_cast<long long>(v.size)); break;
      case TemplateField::Orientation: out += utilib::Format(" %d", v.orientation); break;
      case TemplateField::X: out += utilib::Format(" %lld", static_cast<long long>(v.x)); break;
      case TemplateField::Y: out += utilib::Format(" %lld", static_cast<long long>(v.y)); break;
      case TemplateField::Text: out += " " + QuoteCifText(v.text); break;
      case TemplateField::Other: out += " " + std::string(tokens[i]); break;
    }
  }
  return out;
}

std::vector<std::pair<TemplateField, std::string>> SplitLabelFields(std::string_view tmpl,
                                                                   std::string_view command) {
  std::vector<std::pair<TemplateField, std::string>> out;
  const std::size_t first = tmpl.find('<');
  // Placeholders are read from the template's first '<', and the first two characters of the
  // command are skipped.
  if (first == std::string_view::npos || command.size() < 2) return out;
  const std::vector<std::string_view> fields = Tokens(tmpl.substr(first), " ");
  constexpr std::string_view kSeparators = " \t\r\n,;";
  constexpr std::string_view kTextSeparators = " \t\r\n;";
  std::string_view rest = command.substr(2);
  for (std::size_t f = 0; f < fields.size(); ++f) {
    std::size_t i = 0;
    while (i < rest.size() && kSeparators.find(rest[i]) != std::string_view::npos) ++i;
    rest.remove_prefix(i);
    // When the command runs out, the loop stops, so the result may hold fewer pairs than there are
    // placeholders.
    if (rest.empty()) break;
    const TemplateField field = FieldOf(fields[f]);
    if (field == TemplateField::Text && (rest[0] == '\'' || rest[0] == '"')) {
      std::size_t used = 0;
      std::string text = UnquoteCifText(rest, &used);
      // An unterminated quote falls through and is read as bare text.
      if (used != std::string_view::npos) {
        out.emplace_back(field, std::move(text));
        rest.remove_prefix(used);
        continue;
      }
    }
    // A final text field takes everything up to ';', blanks included. With template "L <x> <text>"
    // and command "94 10 hello world;", this gives X "10" and Text "hello world".
    if (field == TemplateField::Text && f + 1 == fields.size()) {
      const std::size_t semicolon = rest.find(';');
      std::string_view text = rest.substr(0, semicolon);
      while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
      out.emplace_back(field, UnescapeCifText(text));
      break;
    }
    // A text keeps its commas: only blanks and the command's end close it.
    const std::string_view separators = field == TemplateField::Text ? kTextSeparators : kSeparators;
    std::size_t end = 0;
    while (end < rest.size() && separators.find(rest[end]) == std::string_view::npos) ++end;
    const std::string_view piece = rest.substr(0, end);
    out.emplace_back(field, field == TemplateField::Text ? UnescapeCifText(piece) : std::string(piece));
    rest.remove_prefix(end);
  }
  return out;
}

}  // namespace cif
