/*
 * Splits CIF text held in memory into commands and reads numbers and names from them. A CifLexer
 * walks the text by position and records the class of each character it reads; the number and name
 * readers below build on that. NextCifCommand gives the bounds of each command: a parenthesised
 * comment, a lone E, or anything else up to its ";". ParseCifLayers walks those commands and
 * collects each comment's "LAYER n ... CIF = name" entries into a layer table, and
 * ReadCifLayerFile does the same over a whole file.
 */
#include "convert/cif/lexer.h"

#include <cstring>

#include "platform/os/textfile.h"

namespace cif {

// Anything not listed, including "_", bytes above 127 and the end value -1, is kBlank.
int ClassOf(int ch) {
  if (ch == ';') return kSemicolon;
  if (ch == '(') return kOpen;
  if (ch == ')') return kClose;
  if (ch >= 'A' && ch <= 'Z') return kUpper;
  if (ch >= '0' && ch <= '9') return kDigit;
  if (ch == '-') return kMinus;
  if (ch >= 'a' && ch <= 'z') return kLower;
  return kBlank;
}

// At the end nothing is read and class_ becomes kSemicolon, so loops that read up to a ";" stop
// there too.
int CifLexer::ClassifyCifChar() {
  if (pos_ >= text_.size()) {
    class_ = kSemicolon;
    return -1;
  }
  const int ch = static_cast<unsigned char>(text_[pos_++]);
  class_ = ClassOf(ch);
  return ch;
}

void CifLexer::SkipCifCommand() {
  while (MoreCifCommand()) ClassifyCifChar();
}

namespace {

// The largest 32-bit unsigned value.
constexpr std::uint64_t kSaturate = 0xFFFFFFFFull;

// Digits from the lexer's position; the character after them is read when it is a blank or ";".
std::uint64_t CollectDigits(CifLexer& lex) {
  std::uint64_t value = 0;
  while (ClassOf(lex.Peek()) == kDigit) {
    value = value * 10 + static_cast<unsigned>(lex.ClassifyCifChar() - '0');
    // Clamping at each step keeps the value in 64 bits: a clamped value times 10 plus 9 still
    // fits, so a long digit run stays at the limit.
    if (value > kSaturate) value = kSaturate;
  }
  const int next = ClassOf(lex.Peek());
  // The Peek() check is needed because the end value -1 also classifies as kBlank.
  if (lex.Peek() >= 0 && (next == kBlank || next == kSemicolon)) lex.ClassifyCifChar();
  return value;
}

// The same without a limit.
double CollectWholeDigits(CifLexer& lex) {
  double value = 0;
  while (ClassOf(lex.Peek()) == kDigit) value = value * 10 + (lex.ClassifyCifChar() - '0');
  const int next = ClassOf(lex.Peek());
  if (lex.Peek() >= 0 && (next == kBlank || next == kSemicolon)) lex.ClassifyCifChar();
  return value;
}

// Moves to the first digit; false at a ";" (read), an upper-case letter or the end. Counts the
// minus signs passed.
bool SkipToDigit(CifLexer& lex, bool* negative) {
  for (;;) {
    const int ch = lex.Peek();
    const int c = ClassOf(ch);
    // An upper-case letter is left unread so the caller still sees the next command letter.
    if (ch < 0 || c == kUpper) return false;
    if (c == kDigit) return true;
    lex.ClassifyCifChar();
    if (c == kSemicolon) return false;
    // A minus anywhere before the digits counts, so "- 5" reads as -5 in the signed readers.
    if (c == kMinus && negative) *negative = true;
  }
}

bool IsNameChar(int ch, bool importer) {
  const int c = ClassOf(ch);
  if (c == kUpper || c == kDigit) return true;
  return importer && (c == kLower || ch == '_' || ch == '$');
}

}  // namespace

// No sign is kept: "-7" reads as 7.
std::uint32_t CifLexer::ReadCifNumber(bool* found) {
  const bool any = SkipToDigit(*this, nullptr);
  if (found) *found = any;
  return any ? static_cast<std::uint32_t>(CollectDigits(*this)) : 0;
}

std::int32_t CifLexer::ReadCifInteger(bool* found) {
  bool negative = false;
  const bool any = SkipToDigit(*this, &negative);
  if (found) *found = any;
  if (!any) return 0;
  std::uint64_t v = CollectDigits(*this);
  // Clamping before negation keeps the result in range, so "-99999999999" gives -2147483647.
  if (v > 0x7FFFFFFFull) v = 0x7FFFFFFFull;
  return negative ? -static_cast<std::int32_t>(v) : static_cast<std::int32_t>(v);
}

double CifLexer::ReadCifWhole(bool* found) {
  bool negative = false;
  const bool any = SkipToDigit(*this, &negative);
  if (found) *found = any;
  if (!any) return 0;
  const double v = CollectWholeDigits(*this);
  return negative ? -v : v;
}

// Characters before the name and characters that are neither name characters nor blanks are
// dropped without ending it: "AB-C" gives "ABC". "_" is kBlank, so without importer "A_B" ends at
// "A", while importer mode takes "A_B".
std::string CifLexer::ReadCifName(bool importer) {
  std::string name;
  while (!AtEnd()) {
    const int ch = ClassifyCifChar();
    if (class_ == kSemicolon) break;
    if (IsNameChar(ch, importer)) {
      name += static_cast<char>(ch);
    } else if (class_ == kBlank && !name.empty()) {
      break;
    }
  }
  return name;
}

// A backslash skips the character after it. Returns the closing quote's index, or npos when the
// quote never closes.
std::size_t QuotedEnd(std::string_view text, std::size_t open) {
  const char quote = text[open];
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == quote) return i;
  }
  return std::string_view::npos;
}

bool NextCifCommand(CifLexer& lex, CifCommand& command) {
  for (;;) {
    const int ch = lex.Peek();
    if (ch < 0) return false;
    const int c = ClassOf(ch);
    // Lower-case letters cannot start a command and are skipped.
    if (c == kUpper || c == kDigit || c == kOpen) break;
    lex.ClassifyCifChar();  // blanks, stray ";" and ")" between commands
  }
  command.kind = static_cast<char>(lex.Peek());
  command.begin = lex.Position();
  // Depth counting lets comments nest; an unclosed comment runs to the end of the text.
  if (command.kind == '(') {
    int depth = 0;
    while (!lex.AtEnd()) {
      const int ch = lex.ClassifyCifChar();
      if (ch == '(') ++depth;
      if (ch == ')' && --depth == 0) break;
    }
    command.end = lex.Position();
    return true;
  }
  if (command.kind == 'E') {
    lex.ClassifyCifChar();
    command.end = lex.Position();
    return true;
  }
  // A user command may quote a text that holds a ";": the quote opens at a token's start and closes
  // at the same quote not escaped by a backslash; one never closed is an ordinary character.
  const bool user = ClassOf(command.kind) == kDigit;
  const std::string_view text = lex.Text();
  while (!lex.AtEnd() && lex.Peek() != ';') {
    const std::size_t at = lex.Position();
    const int ch = lex.ClassifyCifChar();
    // Only a quote after a blank opens a text, so in "94 'a;b' 1 2;" the inner ";" does not end
    // the command.
    if (!user || (ch != '\'' && ch != '"') || ClassOf(static_cast<unsigned char>(text[at - 1])) != kBlank) continue;
    const std::size_t close = QuotedEnd(text, at);
    if (close != std::string_view::npos) lex.Seek(close + 1);
  }
  // end stops before the ";", which is then read so the next call starts after it.
  command.end = lex.Position();
  if (!lex.AtEnd()) lex.ClassifyCifChar();
  return true;
}

namespace {

// The entries of one comment's text.
void LayersOfComment(std::string_view text, bool importer, std::vector<CifLayer>& table) {
  std::size_t at = 0;
  while ((at = text.find("LAYER", at)) != std::string_view::npos) {
    CifLexer lex(text.substr(at + 5));
    // Moving past "LAYER" keeps the search going even when this entry is skipped.
    at += 5;
    bool found = false;
    const std::uint32_t number = lex.ReadCifNumber(&found);
    if (!found) continue;
    // "CIF", blanks, then "=".
    const std::string_view rest = lex.Text().substr(lex.Position());
    std::size_t cifAt = 0;
    bool matched = false;
    // Finds "CIF", optional blanks or tabs, then "=": in "LAYER 3 CIF = CPG", rest starts at
    // "CIF", so i lands on "=" and the lexer moves just past it.
    while ((cifAt = rest.find("CIF", cifAt)) != std::string_view::npos) {
      std::size_t i = cifAt + 3;
      while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
      cifAt += 3;
      if (i < rest.size() && rest[i] == '=') {
        lex.Seek(lex.Position() + i + 1);
        matched = true;
        break;
      }
    }
    if (!matched) continue;
    const std::string name = lex.ReadCifName(importer);
    // Empty names and numbers outside 1..kMaxCifLayers are dropped; for a repeated layer the first
    // entry wins.
    if (name.empty() || number < 1 || number > static_cast<std::uint32_t>(kMaxCifLayers)) continue;
    bool known = false;
    for (const CifLayer& e : table) known = known || e.layer == static_cast<int>(number);
    if (!known) table.push_back({static_cast<int>(number), name});
  }
}

}  // namespace

std::vector<CifLayer> ParseCifLayers(std::string_view text, bool importer) {
  std::vector<CifLayer> table;
  CifLexer lex(text);
  CifCommand command;
  while (NextCifCommand(lex, command)) {
    if (command.kind != '(') continue;
    // The body is the comment without its "(" and its closing ")".
    std::string_view body = text.substr(command.begin + 1, command.end - command.begin - 1);
    if (!body.empty() && body.back() == ')') body.remove_suffix(1);
    LayersOfComment(body, importer, table);
  }
  return table;
}

int ReadCifLayerFile(std::string_view path, std::vector<CifLayer>& table, bool importer) {
  // Clearing first means an empty path or a failed read leaves an empty table and returns 0.
  table.clear();
  std::string bytes;
  if (path.empty() || !os::ReadWholeFile(path, bytes)) return 0;
  table = ParseCifLayers(bytes, importer);
  return static_cast<int>(table.size());
}

}  // namespace cif
