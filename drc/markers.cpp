#include "drc/markers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/os/textfile.h"

namespace drc {

void AppendFlagBoxes(const BitMap& m, int g, const AreaFrame& frame, std::vector<FlagBox>& boxes) {
  if (g < 0) g = 0;
  const int left = g, right = kMapWidth - 1 - g, bottom = g, top = m.Rows() - 1 - g;
  if (left > right || bottom > top) return;
  // The set pixels of each row as runs; a run joins the runs of the row below it that it touches at a
  // side or a corner (each group's runs under one of them, the first in row order). A group's box
  // goes out where its first pixel comes, rows from the bottom, columns from the left.
  struct Run {
    int y, x0, x1;  // columns x0..x1 of row y
    int up;         // the run it joined (itself when it leads its group)
  };
  struct Group {
    int x0, y0, x1, y1;
    bool out;
  };
  thread_local std::vector<Run> runs;
  thread_local std::vector<Group> groups;
  runs.clear();
  auto lead = [&](int i) {
    while (runs[std::size_t(i)].up != i) {
      Run& r = runs[std::size_t(i)];
      r.up = runs[std::size_t(r.up)].up;
      i = r.up;
    }
    return i;
  };
  // The first column from x on (up to `right`) whose pixel is `set`; right + 1 when there is none.
  auto next = [&](const MapWord* row, int x, bool set) {
    while (x <= right) {
      const int w = ColumnWord(x);
      const MapWord v = (set ? row[w] : ~row[w]) & (kAllOnes >> (x & 63));
      if (v) return std::min((w << 6) + __builtin_clzll(v), right + 1);
      x = (w + 1) << 6;
    }
    return right + 1;
  };
  int below = 0, belowEnd = 0;  // the runs of the row below
  for (int y = bottom; y <= top; ++y) {
    const MapWord* row = m.Row(y);
    const int first = int(runs.size());
    MapWord any = 0;  // most rows hold no flag
    for (int w = 0; w < kMapWords; ++w) any |= row[w];
    if (!any) {
      below = belowEnd = first;
      continue;
    }
    for (int x = next(row, left, true); x <= right;) {
      const int end = next(row, x, false) - 1;
      runs.push_back({y, x, end, int(runs.size())});
      x = end + 1 <= right ? next(row, end + 1, true) : right + 1;
    }
    const int last = int(runs.size());
    if (below < belowEnd && runs[std::size_t(below)].y == y - 1)
      for (int i = first, j = below; i < last; ++i) {
        const Run r = runs[std::size_t(i)];
        while (j < belowEnd && runs[std::size_t(j)].x1 < r.x0 - 1) ++j;
        for (int k = j; k < belowEnd && runs[std::size_t(k)].x0 <= r.x1 + 1; ++k) {
          const int a = lead(i), b = lead(k);
          if (a != b) runs[std::size_t(std::max(a, b))].up = std::min(a, b);
        }
      }
    below = first, belowEnd = last;
  }
  groups.resize(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& r = runs[i];
    Group& k = groups[std::size_t(lead(int(i)))];
    if (lead(int(i)) == int(i)) k = {r.x0, r.y, r.x1, r.y, false};
    k.x0 = std::min(k.x0, r.x0), k.x1 = std::max(k.x1, r.x1), k.y1 = std::max(k.y1, r.y);
  }
  const double p = frame.pixel;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    Group& k = groups[std::size_t(lead(int(i)))];
    if (k.out) continue;
    k.out = true;
    boxes.push_back({double(frame.x0) + k.x0 * p, double(frame.y0) + k.y0 * p, double(frame.x0) + (k.x1 + 1) * p,
                     double(frame.y0) + (k.y1 + 1) * p});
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

// "%.10g" as printf writes it (to_chars promises the same text), for the many numbers of a run's
// boxes without printf's cost.
void AppendNumber(std::string& out, double v) {
  char b[40];
  const std::to_chars_result r = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 10);
  out.append(b, r.ec == std::errc() ? std::size_t(r.ptr - b) : 0);
}

std::string CategoryName(int check) { return "CHECK" + std::to_string(check); }

}  // namespace

void MarkerDatabase::Emit(std::string_view cell, double scale, std::string_view unit, int cores,
                          const std::function<void(std::string&)>& take) const {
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
  for (const CheckMarkers& c : checks_) {
    // All of an item but its box is the same for every box of the check.
    const std::string head = "  <item>\n   <tags/>\n   <category>" + CategoryName(c.number) + "</category>\n" +
                             "   <cell>" + name + "</cell>\n   <visited>false</visited>\n   <multiplicity>1</multiplicity>\n" +
                             "   <image/>\n   <values>\n    <value>box: (";
    const std::string_view tail = ")</value>\n   </values>\n  </item>\n";
    auto items = [&](std::size_t from, std::size_t to, std::string& out) {
      for (std::size_t i = from; i < to; ++i) {
        const FlagBox& b = c.boxes[i];
        out += head;
        AppendNumber(out, b.left * um);
        out += ',';
        AppendNumber(out, b.bottom * um);
        out += ';';
        AppendNumber(out, b.right * um);
        out += ',';
        AppendNumber(out, b.top * um);
        out += tail;
      }
    };
    // Parts of many boxes are written out on several cores at once, and taken in order.
    constexpr std::size_t kPartBoxes = 2048;
    const std::size_t parts = (c.boxes.size() + kPartBoxes - 1) / kPartBoxes;
    const std::size_t threads = std::min<std::size_t>(std::max(cores, 1), parts);
    if (threads < 2) {
      for (std::size_t at = 0; at < c.boxes.size(); at += kPartBoxes) {
        items(at, std::min(c.boxes.size(), at + kPartBoxes), x);
        if (x.size() >= kEmitChunk) take(x);
      }
      continue;
    }
    take(x);
    for (std::size_t first = 0; first < parts; first += threads) {
      std::vector<std::string> texts(std::min(threads, parts - first));
      std::vector<std::thread> workers;
      for (std::size_t k = 0; k < texts.size(); ++k)
        workers.emplace_back([&, k] {
          const std::size_t at = (first + k) * kPartBoxes;
          items(at, std::min(c.boxes.size(), at + kPartBoxes), texts[k]);
        });
      for (std::thread& t : workers) t.join();
      for (std::string& t : texts) take(t);
    }
  }
  x += " </items>\n</report-database>\n";
  take(x);
}

std::string MarkerDatabase::Text(std::string_view cell, double scale, std::string_view unit) const {
  std::string all;
  Emit(cell, scale, unit, 1, [&](std::string& part) {
    all += part;
    part.clear();
  });
  return all;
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

bool MarkerDatabase::Write(std::string_view path, std::string_view cell, double scale, std::string_view unit,
                           int cores) const {
  os::BinaryWriter out;
  if (!out.Open(path)) return false;
  // A run of many flags writes tens of megabytes: a part at a time, never the whole in memory.
  Emit(cell, scale, unit, cores, [&](std::string& part) {
    out.Write(reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
    part.clear();
  });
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
