#include "drc/markers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/os/textfile.h"

namespace drc {

void AppendFlagBoxes(const BitMap& m, int g, const AreaFrame& frame, std::vector<FlagBox>& boxes) {
  if (g < 0) g = 0;
  const int left = g, right = kMapWidth - 1 - g, bottom = g, top = m.Rows() - 1 - g;
  if (left > right || bottom > top) return;
  const int width = right - left + 1, height = top - bottom + 1;
  // Clear between calls: only the flags' pixels are marked, and unmarked at the end, so a map of a
  // few flags does not clear a picture's worth of marks.
  thread_local std::vector<char> seen;
  const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (seen.size() < cells) seen.assign(cells, 0);
  std::vector<std::size_t> marked;
  struct Unmark {
    std::vector<std::size_t>& marked;
    ~Unmark() {
      for (std::size_t i : marked) seen[i] = 0;
    }
  } unmark{marked};
  auto index = [&](int x, int y) { return static_cast<std::size_t>(y - bottom) * width + (x - left); };
  auto mark = [&](std::size_t i) {
    marked.push_back(i);
    seen[i] = 1;
  };
  auto set = [&](int x, int y) { return (m.Row(y)[ColumnWord(x)] & ColumnBit(x)) != 0; };
  std::vector<std::pair<int, int>> stack;
  for (int y = bottom; y <= top; ++y) {
    for (int w = ColumnWord(left); w <= ColumnWord(right); ++w) {
      if (m.Row(y)[w] == 0) continue;  // most words hold no flag
      for (int x = std::max(left, w * 64); x <= std::min(right, w * 64 + 63); ++x) {
        if (!set(x, y) || seen[index(x, y)]) continue;
        int x0 = x, x1 = x, y0 = y, y1 = y;
        mark(index(x, y));
        stack.assign(1, {x, y});
        while (!stack.empty()) {
          const auto [px, py] = stack.back();
          stack.pop_back();
          x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = px + dx, ny = py + dy;
              if (nx < left || nx > right || ny < bottom || ny > top || seen[index(nx, ny)] || !set(nx, ny)) continue;
              mark(index(nx, ny));
              stack.push_back({nx, ny});
            }
        }
        const double p = frame.pixel;
        boxes.push_back({double(frame.x0) + x0 * p, double(frame.y0) + y0 * p, double(frame.x0) + (x1 + 1) * p,
                         double(frame.y0) + (y1 + 1) * p});
      }
    }
  }
}

void MarkerDatabase::Add(int check, std::string_view title, const std::vector<FlagBox>& boxes) {
  auto it = std::find_if(checks_.begin(), checks_.end(), [&](const CheckMarkers& c) { return c.number == check; });
  if (it == checks_.end()) {
    checks_.push_back({check, std::string(title), {}});
    it = checks_.end() - 1;
  }
  it->boxes.insert(it->boxes.end(), boxes.begin(), boxes.end());
}

namespace {

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters have no place in XML 1.0 text.
        out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
    }
  }
  return out;
}

std::string Number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

std::string CategoryName(int check) { return "CHECK" + std::to_string(check); }

}  // namespace

std::string MarkerDatabase::Text(std::string_view cell, double scale, std::string_view unit) const {
  // klayout places markers in micrometres.
  const double um = (unit == "mil" || unit == "MIL" ? 25.4 : 1.0) / (scale > 0 ? scale : 1.0);
  const std::string name = Escaped(cell);
  std::string x;
  x += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<report-database>\n";
  x += " <description>MERODRC flags of " + name + "</description>\n";
  x += " <original-file/>\n <generator>MERODRC</generator>\n";
  x += " <top-cell>" + name + "</top-cell>\n <tags>\n </tags>\n <categories>\n";
  for (const CheckMarkers& c : checks_) {
    x += "  <category>\n   <name>" + CategoryName(c.number) + "</name>\n";
    x += "   <description>Check " + std::to_string(c.number) + ": " + Escaped(c.title) + "</description>\n";
    x += "   <categories>\n   </categories>\n  </category>\n";
  }
  x += " </categories>\n <cells>\n  <cell>\n   <name>" + name + "</name>\n   <variant/>\n";
  x += "   <references>\n   </references>\n  </cell>\n </cells>\n <items>\n";
  for (const CheckMarkers& c : checks_)
    for (const FlagBox& b : c.boxes) {
      x += "  <item>\n   <tags/>\n   <category>" + CategoryName(c.number) + "</category>\n";
      x += "   <cell>" + name + "</cell>\n   <visited>false</visited>\n   <multiplicity>1</multiplicity>\n";
      x += "   <image/>\n   <values>\n    <value>box: (" + Number(b.left * um) + "," + Number(b.bottom * um) + ";" +
           Number(b.right * um) + "," + Number(b.top * um) + ")</value>\n   </values>\n  </item>\n";
    }
  x += " </items>\n</report-database>\n";
  return x;
}

namespace {

// The text between <tag> and </tag> from `at` on; npos when there is none.
std::string_view Element(std::string_view x, std::string_view tag, std::size_t& at) {
  const std::string open = "<" + std::string(tag) + ">", close = "</" + std::string(tag) + ">";
  const std::size_t a = x.find(open, at);
  if (a == std::string_view::npos) {
    at = std::string_view::npos;
    return {};
  }
  const std::size_t b = x.find(close, a);
  if (b == std::string_view::npos) {
    at = std::string_view::npos;
    return {};
  }
  at = b + close.size();
  return x.substr(a + open.size(), b - a - open.size());
}

std::string Unescaped(std::string_view text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool done = false;
    for (const auto& [entity, c] : kEntities)
      if (text.substr(i, std::strlen(entity)) == entity) {
        out += c;
        i += std::strlen(entity) - 1;
        done = true;
        break;
      }
    if (!done) out += text[i];
  }
  return out;
}

}  // namespace

bool MarkerDatabase::Read(std::string_view path, double scale, std::string_view unit) {
  os::TextReader in;
  if (!in.Open(path)) return false;
  std::string x, line;
  while (in.ReadLine(line)) x += line + "\n";
  const double units = (scale > 0 ? scale : 1.0) / (unit == "mil" || unit == "MIL" ? 25.4 : 1.0);
  // The categories (each holding an empty list of its own) come before the items.
  const std::size_t at = x.find("<items>");
  if (at == std::string::npos) return false;
  const std::string_view categories = std::string_view(x).substr(0, at);
  for (std::size_t c = 0; c != std::string_view::npos;) {
    std::string_view category = Element(categories, "category", c);
    if (c == std::string_view::npos) break;
    std::size_t k = 0;
    const std::string_view name = Element(category, "name", k);
    const std::string description = Unescaped(Element(category, "description", k));
    if (name.rfind("CHECK", 0) != 0) continue;
    const int number = std::atoi(std::string(name.substr(5)).c_str());
    const std::size_t colon = description.find(": ");
    Add(number, colon == std::string::npos ? description : description.substr(colon + 2), {});
  }
  for (std::size_t i = at; i != std::string_view::npos;) {
    std::string_view item = Element(x, "item", i);
    if (i == std::string_view::npos) break;
    std::size_t k = 0;
    const std::string_view category = Element(item, "category", k);
    const std::string_view value = Element(item, "value", k);
    FlagBox b;
    if (category.rfind("CHECK", 0) != 0 ||
        std::sscanf(std::string(value).c_str(), "box: (%lf,%lf;%lf,%lf)", &b.left, &b.bottom, &b.right, &b.top) != 4)
      continue;
    b.left *= units, b.bottom *= units, b.right *= units, b.top *= units;
    const int number = std::atoi(std::string(category.substr(5)).c_str());
    auto it = std::find_if(checks_.begin(), checks_.end(), [&](const CheckMarkers& m) { return m.number == number; });
    if (it != checks_.end()) it->boxes.push_back(b);
  }
  return true;
}

bool MarkerDatabase::Write(std::string_view path, std::string_view cell, double scale, std::string_view unit) const {
  os::BinaryWriter out;
  if (!out.Open(path)) return false;
  const std::string text = Text(cell, scale, unit);
  out.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (out.Failed()) {
    out.Abandon();
    return false;
  }
  return out.Commit();
}

std::string MarkerFileName(std::string_view report) {
  const std::size_t slash = report.find_last_of("\\/:");
  const std::size_t dot = report.find('.', slash == std::string_view::npos ? 0 : slash + 1);
  return std::string(report.substr(0, dot)) + ".lyrdb";
}

}  // namespace drc
