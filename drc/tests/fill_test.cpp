// The scan fill of pixel polygons, against the rule it stands for: a pixel (i, r) is set when the point
// (i + 1/2, r) lies inside the outline just above the row (even-odd), checked by brute force on random
// outlines, self-crossing ones included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "drc/rasteriser.h"
#include "drc/tests/drc_fixture.h"

namespace drc {
namespace {

using namespace drctest;
using Poly = std::vector<PixelPoint>;

Pixels Fill(const Poly& poly, bool closed = true) {
  BitMap m = NewMap();
  FillPolygon(m, poly, closed);
  return SetPixels(m);
}

TEST(Fill, BoxFillsItsHalfOpenPixelRange) {
  EXPECT_EQ(Fill({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), Rect(0, 0, 10, 10));
  // Any direction round, and an extra point on an edge (so not the rectangle shortcut).
  EXPECT_EQ(Fill({{10, 10}, {10, 0}, {4, 0}, {0, 0}, {0, 10}, {10, 10}}), Rect(0, 0, 10, 10));
  // Clipped at the map's edges; a box ending at row 0 leaves row 0 empty.
  EXPECT_EQ(Fill({{-5, -5}, {3, -5}, {3, 2}, {-5, 2}, {-5, -5}}), Rect(0, 0, 3, 2));
  EXPECT_EQ(Fill({{-5, -9}, {3, -9}, {3, 0}, {2, 0}, {-5, 0}, {-5, -9}}), Pixels{});
  EXPECT_EQ(Fill({{1020, 630}, {1100, 630}, {1100, 700}, {1020, 700}, {1020, 630}}), Rect(1020, 630, 1024, 640));
  // A box of no height or no width covers no pixel.
  EXPECT_EQ(Fill({{2, 5}, {6, 5}, {6, 5}, {2, 5}, {2, 5}}), Pixels{});
  EXPECT_EQ(Fill({{2, 5}, {2, 9}, {2, 5}}), Pixels{});
}

TEST(Fill, OpenPolygonDrawsNothingUnlessClosedIsAsked) {
  Poly open{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(Fill(open, false), Pixels{});
  EXPECT_EQ(Fill(open, true), Rect(0, 0, 10, 10));
}

TEST(Fill, VerticesOnAScanRowCountOnlyWhereTheOutlinePassesThrough) {
  // A valley at (10, 0), sides passing through (0, 10) and (20, 10), a peak at (10, 20).
  Pixels diamond = Fill({{10, 0}, {20, 10}, {10, 20}, {0, 10}, {10, 0}});
  auto row = [&](int y) {
    std::vector<int> xs;
    for (auto [x, r] : diamond)
      if (r == y) xs.push_back(x);
    return xs;
  };
  EXPECT_TRUE(row(0).empty());  // the valley's two crossings meet
  EXPECT_EQ(row(10).size(), 20u);  // one crossing at each side vertex: columns 0..19
  EXPECT_EQ(row(10).front(), 0);
  EXPECT_TRUE(row(20).empty());  // no crossing at the peak
  EXPECT_EQ(row(19).size(), 2u);
}

// Even-odd inside test of (px, py) against the polygon.
bool Inside(const Poly& p, double px, double py) {
  bool in = false;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    double x0 = double(p[i].x), y0 = double(p[i].y), x1 = double(p[i + 1].x), y1 = double(p[i + 1].y);
    if ((y0 > py) != (y1 > py)) {
      double x = x0 + (py - y0) * (x1 - x0) / (y1 - y0);
      if (x > px) in = !in;
    }
  }
  return in;
}

// Pixels where an edge crosses row r exactly at the pixel's middle: the rounding of the crossing
// decides those, not the inside test.
bool Tie(const Poly& p, int i, int r) {
  for (std::size_t k = 0; k + 1 < p.size(); ++k) {
    long long x0 = p[k].x, y0 = p[k].y, x1 = p[k + 1].x, y1 = p[k + 1].y;
    if (y0 == y1 || r <= std::min(y0, y1) || r >= std::max(y0, y1)) continue;
    if (2 * ((x1 - x0) * (r - y0) + x0 * (y1 - y0)) == (2LL * i + 1) * (y1 - y0)) return true;
  }
  return false;
}

void CompareWithInsideTest(const Poly& poly, int width, int height) {
  Pixels got = Fill(poly);
  int mismatches = 0;
  for (int r = 0; r < height; ++r)
    for (int i = 0; i < width; ++i) {
      if (Tie(poly, i, r)) continue;
      bool want = Inside(poly, i + 0.5, r + 1e-7);
      if (want != (got.count({i, r}) == 1)) ++mismatches;
    }
  for (auto [x, y] : got) EXPECT_TRUE(x < width && y < height);
  EXPECT_EQ(mismatches, 0);
}

TEST(Fill, MatchesThePointInsideTestOnRandomPolygons) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(-10, 90), y(-10, 70), n(3, 12);
  for (int round = 0; round < 300; ++round) {
    Poly poly;
    int count = n(rng);
    for (int k = 0; k < count; ++k) poly.push_back({x(rng), y(rng)});
    poly.push_back(poly.front());
    SCOPED_TRACE(round);
    CompareWithInsideTest(poly, 100, 80);
  }
}

TEST(Fill, MatchesThePointInsideTestOnRandomStaircases) {
  // Rectilinear outlines: horizontal edges on scan rows everywhere, steps up and down, touching corners.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> v(-3, 60), n(2, 9);
  for (int round = 0; round < 300; ++round) {
    Poly poly;
    long long cx = v(rng), cy = v(rng);
    poly.push_back({cx, cy});
    int count = n(rng);
    for (int k = 0; k < count; ++k) {
      cx = v(rng);
      poly.push_back({cx, cy});
      cy = v(rng);
      poly.push_back({cx, cy});
    }
    poly.push_back({poly.front().x, cy});
    poly.push_back(poly.front());
    SCOPED_TRACE(round);
    CompareWithInsideTest(poly, 70, 70);
  }
}

TEST(Fill, RectangleShortcutMatchesTheGeneralFill) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> v(-20, 1100);
  for (int round = 0; round < 200; ++round) {
    long long a = v(rng), b = v(rng), c = v(rng) % 700, d = v(rng) % 700;
    if (a == b || c == d) continue;
    BitMap quick = NewMap(), general = NewMap();
    FillPolygon(quick, {{a, c}, {b, c}, {b, d}, {a, d}, {a, c}}, true);
    FillPolygon(general, {{a, c}, {(a + b) / 2, c}, {b, c}, {b, d}, {a, d}, {a, c}}, true);
    int differing = 0;
    for (int y = 0; y < quick.WritableRows(); ++y) differing += MapRow(quick, y) != MapRow(general, y);
    EXPECT_EQ(differing, 0) << a << " " << b << " " << c << " " << d;
  }
}

TEST(Fill, OverlapModeMarksPixelsCoveredTwice) {
  BitMap t = NewMap(), twice = NewMap();
  FillPolygon(t, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true, &twice);
  FillPolygon(t, {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}, true, &twice);
  // A triangle over both, taken through the general fill.
  FillPolygon(t, {{0, 20}, {0, 0}, {3, 0}, {0, 20}}, true, &twice);
  Pixels want = Rect(5, 5, 10, 10), boxes = Rect(0, 0, 10, 10);
  for (auto p : Rect(5, 5, 15, 15)) boxes.insert(p);
  BitMap tri = NewMap();
  FillPolygon(tri, {{0, 20}, {0, 0}, {3, 0}, {0, 20}}, true);
  for (auto p : SetPixels(tri))
    if (boxes.count(p)) want.insert(p);
  EXPECT_EQ(SetPixels(twice), want);
  // The triangle reaches above the boxes, where it is covered once only.
  EXPECT_TRUE(SetPixels(tri).count({0, 12}));
}

// The fill as its rule is written, a pixel at a time: each row's crossings from the edges in outline
// order (a vertex's x on its row where the outline passes through it, else the edge's x on the row
// from the division of its ends, rounded half away from zero by the library), sorted, and each pair
// set from the first to the second, the second left out; in overlap mode a pixel already set goes
// to the overlap map too.
void ReferenceFill(BitMap& m, Poly p, BitMap* overlap = nullptr) {
  if (!(p.front() == p.back())) p.push_back(p.front());
  long long low = p[0].y, high = p[0].y;
  for (const PixelPoint& q : p) low = std::min(low, q.y), high = std::max(high, q.y);
  for (long long r = std::max(low, 0LL); r < std::min(high, 640LL); ++r) {
    std::vector<long long> xs;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      const PixelPoint a = p[i], b = p[i + 1];
      if (a.y == b.y || r < std::min(a.y, b.y) || r >= std::max(a.y, b.y)) continue;
      if (r == a.y) xs.push_back(a.x);
      else if (r == b.y) xs.push_back(b.x);
      else xs.push_back(std::llround(double(b.x - a.x) / double(b.y - a.y) * double(r - a.y) + double(a.x)));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
      for (long long x = std::max(xs[i], 0LL); x < std::min(xs[i + 1], 1024LL); ++x) {
        if (overlap && TestMapPixel(m, int(x), int(r))) SetMapPixel(*overlap, int(x), int(r), 1);
        SetMapPixel(m, int(x), int(r), 1);
      }
  }
}

// Outlines of every kind against the rule a pixel at a time, the fills going into maps that already
// hold shapes (in overlap mode, too): slanted edges whose crossings fall on pixel middles, rectilinear
// outlines in bands of rows, boxes, and outlines far past the map.
TEST(Fill, GivesThePixelsOfTheRuleAsWrittenOnEveryKindOfOutline) {
  std::mt19937 rng(40);
  auto pick = [&](long long a, long long b) { return std::uniform_int_distribution<long long>(a, b)(rng); };
  enum Kind { Slanted, HalfSlopes, Staircase, Box, Far, Huge, kKinds };
  for (int round = 0; round < 240; ++round) {
    const Kind kind = Kind(round % kKinds);
    Poly poly;
    const int n = int(pick(3, 14));
    if (kind == Slanted) {
      for (int k = 0; k < n; ++k) poly.push_back({pick(-40, 1070), pick(-40, 680)});
    } else if (kind == HalfSlopes) {
      // Edges rising 2, 6 or 10 rows per run of odd columns: crossings exactly between two pixels,
      // where only the rounding of the quotient decides.
      long long x = pick(0, 900), y = pick(0, 500);
      for (int k = 0; k < n; ++k) {
        poly.push_back({x, y});
        const long long rise = std::array<long long, 3>{2, 6, 10}[std::size_t(pick(0, 2))];
        x += (2 * pick(-20, 20) + 1) * (pick(0, 1) ? 1 : -1);
        y += pick(0, 1) ? rise : -rise;
      }
    } else if (kind == Staircase) {
      long long x = pick(-5, 1000), y = pick(-5, 600);
      poly.push_back({x, y});
      for (int k = 0; k < n; ++k) {
        x = pick(-5, 1030);
        poly.push_back({x, y});
        y = pick(-5, 645);
        poly.push_back({x, y});
      }
      poly.push_back({poly.front().x, y});
    } else if (kind == Box) {
      const long long a = pick(-30, 1050), b = pick(-30, 670), w = pick(-70, 70), h = pick(-70, 70);
      poly = {{a, b}, {a + w, b}, {a + w, b + h}, {a, b + h}};
    } else if (kind == Far) {
      for (int k = 0; k < n; ++k) poly.push_back({pick(-3000000, 3000000), pick(-2000000, 2000000)});
    } else {
      // Points a wide path's outline may reach at a pixel of one database unit.
      for (int k = 0; k < n; ++k) poly.push_back({pick(-(1LL << 34), 1LL << 34), pick(-(1LL << 34), 1LL << 34)});
    }
    poly.push_back(poly.front());
    SCOPED_TRACE(testing::Message() << "round " << round << ", kind " << kind);
    BitMap got = NewMap(), want = NewMap(), gotTwice = NewMap(), wantTwice = NewMap();
    // What the map held before.
    for (int k = 0; k < 20; ++k) {
      const long long a = pick(0, 1000), b = pick(0, 620);
      FillPixelRectangle(got, a, b, a + pick(1, 200), b + pick(1, 100));
    }
    CopyMap(want, got);
    const bool overlap = round % 3 == 0;
    FillPolygon(got, poly, true, overlap ? &gotTwice : nullptr);
    ReferenceFill(want, poly, overlap ? &wantTwice : nullptr);
    int differing = 0;
    for (int y = 0; y < got.WritableRows(); ++y)
      differing += MapRow(got, y) != MapRow(want, y) || MapRow(gotTwice, y) != MapRow(wantTwice, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST(Fill, PixelRoundingIsTheLibrarysRoundingHalfAwayFromZero) {
  const double halves[] = {0.0, 0.5, -0.5, 1.5, -1.5, 2.5, 0.49999999999999994, -0.49999999999999994, 1e15 + 0.5,
                           4503599627370495.5, 4503599627370497.0, 9007199254740993.0, -3.4999999999999996,
                           1023.5, 639.5, -0.0, 1e-300, 8.9e18, -8.9e18};
  for (double v : halves) EXPECT_EQ(RoundToPixel(v), std::llround(v)) << v;
  std::mt19937_64 rng(41);
  std::uniform_real_distribution<double> wide(-1e12, 1e12), near(-3000, 3000);
  for (int i = 0; i < 100000; ++i) {
    const double v = i % 2 ? wide(rng) : std::round(near(rng) * 2) / 2 + (i % 4 == 0 ? 1e-13 : 0);
    ASSERT_EQ(RoundToPixel(v), std::llround(v)) << v;
  }
}

}  // namespace
}  // namespace drc
