#include "drc/markers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "drc/bitmap.h"
#include "drc/tests/drc_fixture.h"

namespace drc {
namespace {

TEST(FlagBoxes, EachGroupOfFlagPixelsInsideTheGuardWindowIsOneBox) {
  BitMap m = drctest::NewMap();
  // Two pixels touching at a corner are one group; a lone pixel another; pixels in the guard band
  // (the first 10 columns and rows, the last 10) are not flags.
  SetMapPixel(m, 100, 50, 1);
  SetMapPixel(m, 101, 51, 1);
  SetMapPixel(m, 102, 51, 1);
  SetMapPixel(m, 31, 10, 1);  // on the first row of the guard window, beside a strip's edge
  SetMapPixel(m, 32, 10, 1);
  SetMapPixel(m, 9, 300, 1);
  SetMapPixel(m, 500, 630, 1);
  SetMapPixel(m, 1013, 629, 1);  // the window's far corner
  SetMapPixel(m, 1014, 629, 1);  // and beside it, in the band
  AreaFrame frame;
  frame.x0 = -1000;
  frame.y0 = 200;
  frame.pixel = 2.5;
  std::vector<FlagBox> boxes;
  AppendFlagBoxes(m, 10, frame, boxes);
  ASSERT_EQ(boxes.size(), 3u);
  auto is = [](const FlagBox& b, double l, double bo, double r, double t) {
    return b.left == l && b.bottom == bo && b.right == r && b.top == t;
  };
  // Row by row from the bottom: the first pixel of a group finds it.
  EXPECT_TRUE(is(boxes[0], -1000 + 31 * 2.5, 200 + 10 * 2.5, -1000 + 33 * 2.5, 200 + 11 * 2.5));
  EXPECT_TRUE(is(boxes[1], -1000 + 100 * 2.5, 200 + 50 * 2.5, -1000 + 103 * 2.5, 200 + 52 * 2.5));
  EXPECT_TRUE(is(boxes[2], -1000 + 1013 * 2.5, 200 + 629 * 2.5, -1000 + 1014 * 2.5, 200 + 630 * 2.5));

  // A map full of flags is one box over the whole guard window.
  const std::vector<FlagBox> first = boxes;
  BitMap few = drctest::NewMap();
  CopyMap(few, m);
  FillMap(m);
  boxes.clear();
  AppendFlagBoxes(m, 4, frame, boxes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(is(boxes[0], -1000 + 4 * 2.5, 200 + 4 * 2.5, -1000 + 1020 * 2.5, 200 + 636 * 2.5));

  // Nothing of one map's groups is left over for the next.
  boxes.clear();
  AppendFlagBoxes(few, 10, frame, boxes);
  ASSERT_EQ(boxes.size(), first.size());
  for (std::size_t i = 0; i < boxes.size(); ++i)
    EXPECT_TRUE(is(boxes[i], first[i].left, first[i].bottom, first[i].right, first[i].top)) << i;
}

// Groups found pixel by pixel: from each set pixel not yet in a group, in rows from the bottom and
// columns from the left, everything it reaches through set pixels at a side or a corner inside the
// window; a group's box where its first pixel comes.
std::vector<FlagBox> ReferenceBoxes(const BitMap& m, int g, const AreaFrame& f) {
  std::vector<FlagBox> out;
  const int left = g, right = kMapWidth - 1 - g, bottom = g, top = m.Rows() - 1 - g;
  std::set<std::pair<int, int>> seen;
  for (int y = bottom; y <= top; ++y)
    for (int x = left; x <= right; ++x) {
      if (!TestMapPixel(m, x, y) || seen.count({x, y})) continue;
      int x0 = x, x1 = x, y0 = y, y1 = y;
      std::vector<std::pair<int, int>> stack{{x, y}};
      seen.insert({x, y});
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (nx < left || nx > right || ny < bottom || ny > top || seen.count({nx, ny}) || !TestMapPixel(m, nx, ny))
              continue;
            seen.insert({nx, ny});
            stack.push_back({nx, ny});
          }
      }
      out.push_back({double(f.x0) + x0 * f.pixel, double(f.y0) + y0 * f.pixel, double(f.x0) + (x1 + 1) * f.pixel,
                     double(f.y0) + (y1 + 1) * f.pixel});
    }
  return out;
}

// Maps of scattered pixels, doubled marks along gaps, shapes that wind round and join far from where
// they start (a U, a comb, a spiral's turns), groups across word edges and on the window's edges.
TEST(FlagBoxes, GroupsAreThoseFoundPixelByPixelInTheSameOrder) {
  std::mt19937 rng(43);
  auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  for (int round = 0; round < 60; ++round) {
    BitMap m = drctest::NewMap();
    const int kind = round % 4;
    for (int k = 0; k < (kind == 0 ? 3000 : 60); ++k) {
      const int x = pick(0, 1023), y = pick(0, 639);
      if (kind == 0) SetMapPixel(m, x, y, 1);
      if (kind == 1)  // a U opening upward, or downward: its arms meet only at its foot
        for (int i = 0; i < 30; ++i) {
          const int foot = k % 2 ? y : y + 29;
          SetMapPixel(m, x, y + i, 1), SetMapPixel(m, x + 12, y + i, 1), SetMapPixel(m, x + i % 13, foot, 1);
        }
      if (kind == 2)  // a comb: teeth joined at the top row only
        for (int i = 0; i < 40; ++i) {
          SetMapPixel(m, x + i, y + 20, 1);
          if (i % 3 == 0)
            for (int j = 0; j < 20; ++j) SetMapPixel(m, x + i, y + j, 1);
        }
      if (kind == 3) {  // a diagonal staircase: pixels touching only at corners
        const int n = pick(2, 90);
        for (int i = 0; i < n; ++i) SetMapPixel(m, x + i, y + (k % 2 ? i : -i), 1);
      }
    }
    AreaFrame f;
    f.x0 = pick(-5000, 5000), f.y0 = pick(-5000, 5000), f.pixel = 0.5 * pick(2, 9);
    const int g = pick(0, 50);
    std::vector<FlagBox> got;
    AppendFlagBoxes(m, g, f, got);
    const std::vector<FlagBox> want = ReferenceBoxes(m, g, f);
    ASSERT_EQ(got.size(), want.size()) << "round " << round;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(got[i].left == want[i].left && got[i].bottom == want[i].bottom && got[i].right == want[i].right &&
                  got[i].top == want[i].top)
          << "round " << round << ", box " << i;
  }
}

// A box's numbers as printf's %.10g gives them, whatever their size or sign.
TEST(MarkerDatabase, BoxNumbersAreWrittenAsPrintfWritesThem) {
  std::mt19937_64 rng(44);
  std::uniform_real_distribution<double> any(-3e9, 3e9), small(-2, 2);
  MarkerDatabase db;
  std::vector<FlagBox> boxes;
  std::string want;
  auto number = [](double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.10g", v);
    return std::string(b);
  };
  for (int i = 0; i < 2000; ++i) {
    FlagBox b{any(rng), small(rng), double(std::int64_t(any(rng))), any(rng) * 1e-9};
    if (i % 7 == 0) b.left = std::ldexp(1.0, int(i % 120) - 60), b.bottom = -0.0;
    boxes.push_back(b);
    const double um = 1.0 / 20;  // micrometres a database unit
    want += "<value>box: (" + number(b.left * um) + "," + number(b.bottom * um) + ";" + number(b.right * um) + "," +
            number(b.top * um) + ")</value>\n";
  }
  db.Add(1, "Any", boxes);
  std::string got;
  const std::string x = db.Text("TOP", 20, "um");
  for (std::size_t at = x.find("<value>"); at != std::string::npos; at = x.find("<value>", at + 1))
    got += x.substr(at, x.find('\n', at) - at + 1);
  EXPECT_EQ(got, want);
}

TEST(MarkerDatabase, OneCategoryPerCheckAndOneItemPerBoxInMicrometres) {
  MarkerDatabase db;
  db.Add(2, "Met1 <space> & \"gap\"", {{10, 20, 30, 40}});
  db.Add(1, "Width", {});
  db.Add(2, "Met1 <space> & \"gap\"", {{-5, 0, 5, 1}});
  ASSERT_EQ(db.Checks().size(), 2u);
  EXPECT_EQ(db.Checks()[0].boxes.size(), 2u);
  const std::string x = db.Text("INV_1", 1000, "um");
  EXPECT_NE(x.find("<top-cell>INV_1</top-cell>"), std::string::npos);
  EXPECT_NE(x.find("<description>Check 2: Met1 &lt;space&gt; &amp; &quot;gap&quot;</description>"), std::string::npos) << x;
  EXPECT_NE(x.find("<value>box: (0.01,0.02;0.03,0.04)</value>"), std::string::npos) << x;
  EXPECT_NE(x.find("<value>box: (-0.005,0;0.005,0.001)</value>"), std::string::npos) << x;
  EXPECT_EQ(x.find("CHECK1</category>"), std::string::npos);  // no flags, no item
  // A mil drawing's markers are placed in micrometres too.
  EXPECT_NE(db.Text("C", 10, "mil").find("<value>box: (25.4,50.8;76.2,101.6)</value>"), std::string::npos);
}

// What a stopped run wrote comes back as it was, so the run carried on keeps it.
TEST(MarkerDatabase, ReadsBackWhatItWrote) {
  drctest::Drawing drawing({}, 20);
  MarkerDatabase db;
  db.Add(3, "Gap < 2 & \"more\"", {{10, 20, 30, 40}, {-100, -5, 0, 0}});
  db.Add(1, "Width", {{1, 2, 3, 4}});
  ASSERT_TRUE(db.Write("FLAGS.lyrdb", "TOP", 20, "mil"));
  MarkerDatabase back;
  ASSERT_TRUE(back.Read("FLAGS.lyrdb", 20, "mil"));
  ASSERT_EQ(back.Checks().size(), 2u);
  EXPECT_EQ(back.Text("TOP", 20, "mil"), db.Text("TOP", 20, "mil"));
  EXPECT_EQ(back.Checks()[0].title, "Gap < 2 & \"more\"");
  EXPECT_NEAR(back.Checks()[0].boxes[1].left, -100, 1e-9);
  EXPECT_FALSE(back.Read("NONE.lyrdb", 20, "um"));
}

// Many boxes are written out on several cores in parts: the file is the text one core makes.
TEST(MarkerDatabase, AFileOfManyBoxesIsTheSameOnAnyNumberOfCores) {
  drctest::Drawing drawing({}, 20);
  MarkerDatabase db;
  std::vector<FlagBox> boxes;
  for (int i = 0; i < 9000; ++i) boxes.push_back({i * 0.5, -i * 1.25, i * 0.5 + 3, 7.0 * i});
  db.Add(2, "Space", boxes);
  db.Add(1, "Width", {{1, 2, 3, 4}});
  db.Add(3, "Enclosure", std::vector<FlagBox>(boxes.begin(), boxes.begin() + 5000));
  const std::string one = db.Text("TOP", 20, "um");
  for (int cores : {1, 3, 8}) {
    ASSERT_TRUE(db.Write("MANY.lyrdb", "TOP", 20, "um", cores));
    EXPECT_TRUE(drawing.scratch.Read("MANY.lyrdb") == one) << cores;
  }
}

TEST(MarkerDatabase, ItsFileSitsBesideTheReport) {
  EXPECT_EQ(MarkerFileName("MERODRC.RPT"), "MERODRC.lyrdb");
  EXPECT_EQ(MarkerFileName("OUT\\FLAGS"), "OUT\\FLAGS.lyrdb");
  EXPECT_EQ(MarkerFileName("D.IR/REPORT.TXT"), "D.IR/REPORT.lyrdb");
}

}  // namespace
}  // namespace drc
