/*
 * Checks the CIF writing dialect and the label-template tools. It covers the call transform of
 * each orientation code, line breaks in point lists, the file frame of comments, symbols and end,
 * and symbol scales from a grid. It also covers labels built from and split by templates, the
 * quoting of label texts with their round trip through the command splitter, the template history
 * and the leading digit of a name command.
 */
#include "convert/cif/dialect.h"

#include <gtest/gtest.h>

#include "convert/cif/lexer.h"
#include "convert/cif/text_template.h"

namespace {

TEST(CifDialect, CallsCarryTheTransformOfTheirOrientation) {
  // Codes 0 to 3 are quarter turns (none, R0 1, R-1 0, R0 -1). Codes 4 to 7 put MY before the same
  // turns, so code 5 gives "MY R0 1".
  const char* const expected[8] = {"C3 T100 -40;\n",         "C3 R0 1 T100 -40;\n",    "C3 R-1 0 T100 -40;\n",
                                   "C3 R0 -1 T100 -40;\n",   "C3 MY T100 -40;\n",      "C3 MY R0 1 T100 -40;\n",
                                   "C3 MY R-1 0 T100 -40;\n", "C3 MY R0 -1 T100 -40;\n"};
  for (int code = 0; code < 8; ++code) {
    cif::CifText t;
    t.Call(3, code, 100, -40);
    EXPECT_EQ(t.Text(), expected[code]);
  }
}

TEST(CifDialect, PointListsBreakAfterEverySixthPoint) {
  std::vector<db::PathPoint> points;
  // Seven points break the line after the sixth and indent the seventh by two blanks. Exactly six
  // points stay on one line, and thirteen give two full lines and a third of one point.
  for (int i = 0; i < 7; ++i) points.push_back({i, -i});
  cif::CifText t;
  t.Polygon(points);
  EXPECT_EQ(t.Text(), "P 0 0 1 -1 2 -2 3 -3 4 -4 5 -5\n  6 -6;\n");
  points.resize(6);
  cif::CifText w;
  w.Wire(10, points);
  EXPECT_EQ(w.Text(), "W 10 0 0 1 -1 2 -2 3 -3 4 -4 5 -5;\n");
  points.resize(13);
  cif::CifText twice;
  twice.Polygon(std::vector<db::PathPoint>(13, {1, 2}));
  EXPECT_EQ(twice.Text(), "P 1 2 1 2 1 2 1 2 1 2 1 2\n  1 2 1 2 1 2 1 2 1 2 1 2\n  1 2;\n");
}

TEST(CifDialect, FileFrame) {
  cif::CifText t;
  // The path, date and time are written as given, after "made by CALEXP".
  t.FileComment("WORK\\TOP.TLC", "03/07/24", "13:05:59");
  t.LayerComment(5, "NM");
  t.BlankLine();
  t.SymbolNameComment(1, "LEAF");
  t.BlankLine();
  // The grid 0.01 gives the scale 2/2. The digit "9" starts the name command "9 LEAF", and the
  // empty digit of symbol 2 writes no name command at all.
  t.SymbolStart(1, cif::ScaleForGrid(0.01), "9", "LEAF");
  t.Layer("NM");
  t.Box(100, 50, 25, -10);
  t.SymbolEnd();
  t.SymbolStart(2, cif::ScaleForGrid(0.05), "", "TOP");
  // End calls the given symbol by number and writes "E" without a ";".
  t.End(2);
  EXPECT_EQ(t.Text(),
            "(! CIF file of WORK\\TOP.TLC made by CALEXP  03/07/24  13:05:59);\n\n"
            "(LAYER 5 CIF=\"NM\");\n\n"
            "(#1 LEAF);\n\n"
            "DS#1 2/2;\n9 LEAF;\nLNM;\nB 100 50 25 -10;\nDF;\n"
            "DS#2 10/2;\n"
            "C#2;\nE\n");
}

TEST(CifDialect, SymbolScaleOfAGrid) {
  // The scale is a/b with b always 2 and a equal to 200 times the grid: 0.05 gives 10, and 0.015
  // gives 3.
  const struct {
    double grid;
    int a;
  } cases[] = {{0.01, 2}, {0.02, 4}, {0.05, 10}, {0.1, 20}, {1, 200}, {10, 2000}, {0.015, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(cif::ScaleForGrid(c.grid).a, c.a) << c.grid;
    EXPECT_EQ(cif::ScaleForGrid(c.grid).b, 2);
  }
}

TEST(CifTextTemplate, LabelsFollowTheirTemplate) {
  cif::LabelValues v;
  v.layer = 7;
  v.layerName = "NM";
  v.size = 450;
  v.orientation = 5;
  v.x = -100;
  v.y = 20;
  v.text = "VDD";
  const struct {
    const char* tmpl;
    bool named;
    const char* command;
  } cases[] = {
      {cif::kDefaultTemplate, true, "94 VDD -100 20 NM"},
      {"94 <TEXT> <X> <Y> <LNAME>", false, "94 VDD -100 20"},  // a layer outside the table loses its name
      {cif::kMeroTemplate, true, "99 7 450 5 -100 20 VDD"},
      {"94 <text>", true, "94 VDD"},                           // 8 characters: written
      {"94 <x>", true, ""},                                    // 6: nothing
      {"95 <y> KEEP <x>", true, "95 20 KEEP -100"},
      {"9 a b c d e f g h i j k", true, "9 a b c d e f g h i"},  // nine fields at most
  };
  // The first two cases differ only in the layer name: without one, the <LNAME> field vanishes and
  // the other fields stay. Field names match whatever their case, and words that are not fields
  // ("KEEP") stay where they stand.
  for (const auto& c : cases) {
    cif::LabelValues values = v;
    // A reset layer name stands for a layer that the layer table does not list.
    if (!c.named) values.layerName.reset();
    EXPECT_EQ(cif::BuildCifLabel(c.tmpl, values), c.command) << c.tmpl;
  }
}

TEST(CifTextTemplate, FieldsOfATextCommand) {
  using F = cif::TemplateField;
  using Fields = std::vector<std::pair<F, std::string>>;
  // Commas separate as blanks do; a last text field keeps its blanks.
  EXPECT_EQ(cif::SplitLabelFields("94 <TEXT> <X> <Y> <LNAME>", "94 lbl 100,200 0"),
            (Fields{{F::Text, "lbl"}, {F::X, "100"}, {F::Y, "200"}, {F::LayerName, "0"}}));
  // As the template's last field, the text takes the rest of the command, its blanks and the
  // trailing one included.
  EXPECT_EQ(cif::SplitLabelFields(cif::kMeroTemplate, "99 7 450 5 -100 20 two words here "),
            (Fields{{F::Layer, "7"}, {F::Size, "450"}, {F::Orientation, "5"}, {F::X, "-100"}, {F::Y, "20"},
                    {F::Text, "two words here "}}));
  // Fields missing at the end of the command are simply absent from the result.
  EXPECT_EQ(cif::SplitLabelFields("94 <text> <x> <y>", "94 A"), (Fields{{F::Text, "A"}}));
  // A template without any <...> field yields no fields at all.
  EXPECT_TRUE(cif::SplitLabelFields("94 text", "94 A 1 2").empty());
}

// A text field holds any text: what would split it, end the command, read as a quote or as an
// escape goes out in single quotes (as other writers quote texts), anything else as it is, and every
// text reads back whole, also where a ";" stands inside the quotes.
TEST(CifTextTemplate, TextsGoOutQuotedAndComeBackWhole) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"VDD", "VDD"},
      {"C:\\TEMP", "'C:\\\\TEMP'"},
      {"two words", "'two words'"},
      {"semi;colon", "'semi;colon'"},
      {"tab\tin", "'tab\tin'"},
      {"A,B", "A,B"},
      {"it's", "it's"},
      {"'q", "'\\'q'"},
      {"\"dq\"", "'\"dq\"'"},
      {"a(b)", "a(b)"},
      {"", "''"},
      {" ", "' '"},
      {"\\20", "'\\\\20'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cif::QuoteCifText(c.text), c.written) << c.text;
    cif::LabelValues v;
    v.text = c.text;
    v.x = 3;
    v.y = -4;
    // Each text is tried first and last in a template, because a last text field takes the rest of
    // the command while an earlier one ends at a blank.
    for (const char* tmpl : {"94 <text> <x> <y>", "99 <x> <y> <text>"}) {
      const std::string command = cif::BuildCifLabel(tmpl, v) + ";";
      // The command ends at its own ";", not at one inside the quotes.
      const std::string text = command + "B 1 1 0 0;";
      cif::CifLexer lex(text);
      cif::CifCommand split;
      ASSERT_TRUE(cif::NextCifCommand(lex, split));
      // split.end leaves out the ";", so it equals the command length less one. A ";" inside the
      // quotes that ended the command early would make it shorter.
      EXPECT_EQ(split.end, command.size() - 1) << command;
      const auto fields = cif::SplitLabelFields(tmpl, command.substr(0, split.end));
      ASSERT_EQ(fields.size(), 3u) << command;
      for (const auto& [field, piece] : fields)
        if (field == cif::TemplateField::Text) EXPECT_EQ(piece, c.text) << command;
        else EXPECT_EQ(piece, field == cif::TemplateField::X ? "3" : "-4") << command;
    }
  }
  using F = cif::TemplateField;
  using Fields = std::vector<std::pair<F, std::string>>;
  const struct {
    const char* command;
    Fields fields;
  } reads[] = {
      // Another writer's quoted text with its height after the point.
      {"94 'Hello world' 50,50 0.1", {{F::Text, "Hello world"}, {F::X, "50"}, {F::Y, "50"}, {F::LayerName, "0.1"}}},
      {"94 \"a b\" 1 2", {{F::Text, "a b"}, {F::X, "1"}, {F::Y, "2"}}},
      // A quote never closed is part of a plain text.
      {"94 it's 1 2", {{F::Text, "it's"}, {F::X, "1"}, {F::Y, "2"}}},
      // Texts of earlier versions: escapes read back, a backslash of no escape stays.
      {"94 two\\20words 1 2", {{F::Text, "two words"}, {F::X, "1"}, {F::Y, "2"}}},
      {"94 A\\B 1 2", {{F::Text, "A\\B"}, {F::X, "1"}, {F::Y, "2"}}},
  };
  for (const auto& r : reads) EXPECT_EQ(cif::SplitLabelFields(cif::kDefaultTemplate, r.command), r.fields) << r.command;
  // After a quoted last text, the rest of the command (here " c") is not taken into it, and the
  // ";" inside the quotes stays in the text.
  EXPECT_EQ(cif::SplitLabelFields(cif::kMeroTemplate, "99 1 15 0 0 0 'a;b' c"),
            (Fields{{F::Layer, "1"}, {F::Size, "15"}, {F::Orientation, "0"}, {F::X, "0"}, {F::Y, "0"}, {F::Text, "a;b"}}));
}

TEST(CifTextTemplate, HistoryAndDigits) {
  // The history holds five entries. A template equal to an entry but for case moves that entry to
  // the front in its new spelling, and a new one enters at the front and pushes the fifth out. An
  // empty template changes nothing, and one longer than kTemplateLength is cut to that length.
  std::vector<std::string> h = cif::DefaultTemplates();
  ASSERT_EQ(h.size(), 5u);
  cif::RememberTemplate(h, "99 <LAYER> <SIZE> <ORIEN> <X> <Y> <TEXT>");  // equal to entry 2 but for case
  EXPECT_EQ(h, (std::vector<std::string>{"99 <LAYER> <SIZE> <ORIEN> <X> <Y> <TEXT>", cif::kDefaultTemplate, "",
                                         "", ""}));
  for (const char* t : {"91 <text>", "92 <text>", "93 <text>"}) cif::RememberTemplate(h, t);
  cif::RememberTemplate(h, "90 <text>");
  EXPECT_EQ(h, (std::vector<std::string>{"90 <text>", "93 <text>", "92 <text>", "91 <text>",
                                         "99 <LAYER> <SIZE> <ORIEN> <X> <Y> <TEXT>"}));
  cif::RememberTemplate(h, "");
  EXPECT_EQ(h[0], "90 <text>");
  cif::RememberTemplate(h, std::string(80, '9'));
  EXPECT_EQ(h[0].size(), cif::kTemplateLength);

  // A first character that is not a digit becomes '9' when it is a letter and '0' otherwise, and
  // an empty string stays empty.
  const struct {
    const char* in;
    const char* out;
  } digits[] = {{"94 X", "94 X"}, {"ABC", "9BC"}, {" 4", "04"}, {"", ""}, {"/", "0"}};
  for (const auto& d : digits) {
    std::string s = d.in;
    cif::ForceLeadingDigit(s);
    EXPECT_EQ(s, d.out) << d.in;
  }
}

}  // namespace
