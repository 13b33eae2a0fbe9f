// The expansion, the gauge and the doubling against plain models of them (pixel by pixel, or one move
// of the whole map by one pixel per pass as the expansion was first written), over many random maps
// and spans: both registers must come out bit for bit the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "drc/map_ops.h"

namespace drc {
namespace {

// ---- The models ----

// The expansion's moves as first written: one move of the whole map by one pixel per pass.
void RefOrShifted(BitMap& dst, const BitMap& src, int dx, int dy) {
  const int rows = dst.Rows();
  const int first = std::max(0, dy), last = std::min(rows, rows + dy);
  for (int s = 0; s < kMapStrips; ++s) {
    std::uint32_t* d = dst.Strip(s);
    const std::uint32_t* w = src.Strip(s);
    if (dx == 0) {
      for (int y = first; y < last; ++y) d[y] |= w[y - dy];
    } else if (dx > 0) {
      if (s == 0) {
        for (int y = first; y < last; ++y) d[y] |= w[y - dy] >> 1;
      } else {
        const std::uint32_t* l = src.Strip(s - 1);
        for (int y = first; y < last; ++y) d[y] |= (w[y - dy] >> 1) | (l[y - dy] << 31);
      }
    } else if (s + 1 == kMapStrips) {
      for (int y = first; y < last; ++y) d[y] |= w[y - dy] << 1;
    } else {
      const std::uint32_t* r = src.Strip(s + 1);
      for (int y = first; y < last; ++y) d[y] |= (w[y - dy] << 1) | (r[y - dy] >> 31);
    }
  }
}

// Pixel by pixel: a clear pixel between two set ones, across or up.
void RefPinchMarks(const BitMap& g, BitMap& t) {
  for (int y = 1; y + 1 < g.Rows(); ++y)
    for (int x = 0; x < kMapWidth; ++x) {
      if (TestMapPixel(g, x, y)) continue;
      const bool across = x > 0 && x + 1 < kMapWidth && TestMapPixel(g, x - 1, y) && TestMapPixel(g, x + 1, y);
      const bool up = TestMapPixel(g, x, y - 1) && TestMapPixel(g, x, y + 1);
      if (across || up) SetMapPixel(t, x, y, 1);
    }
}

bool RefSettled(const BitMap& g) {
  const std::uint32_t first = g.Word(0, 0);
  if (first != 0 && first != 0xFFFFFFFFu) return false;
  for (int s = 0; s < kMapStrips; ++s)
    for (int r = 0; r < g.Rows(); ++r)
      if (g.Word(s, r) != first) return false;
  return true;
}

void RefAndInto(BitMap& t, const BitMap& a, const BitMap& b) {
  for (int s = 0; s < kMapStrips; ++s)
    for (int r = 0; r < t.Rows(); ++r) t.Word(s, r) |= a.Word(s, r) & b.Word(s, r);
}

void RefDoubleMap(BitMap& m) {
  BitMap out;
  ASSERT_TRUE(out.Allocate(m.Rows(), m.WritableRows()));
  // Rows 1.. grow left; every grown row then ORs into the one below; row 0 keeps what it had.
  for (int y = 0; y < m.Rows(); ++y)
    for (int x = 0; x < kMapWidth; ++x) {
      auto grown = [&](int gx, int gy) {
        return TestMapPixel(m, gx, gy) || (gy >= 1 && gx + 1 < kMapWidth && TestMapPixel(m, gx + 1, gy));
      };
      bool on = grown(x, y) || (y + 1 < m.Rows() && grown(x, y + 1));
      if (y == 0) on = TestMapPixel(m, x, 0) || (m.Rows() > 1 && grown(x, 1));
      SetMapPixel(out, x, y, on);
    }
  CopyMap(m, out);
}

void RefExpandMap(CheckMaps& m, bool two, int n) {
  ClearMap(m.T);
  CopyMap(m.G1, m.R);
  if (two) CopyMap(m.G2, m.S);
  auto grow = [&](int dx, int dy) {
    RefOrShifted(m.G1, m.R, dx, dy);
    if (two) {
      RefOrShifted(m.G2, m.S, dx, dy);
      RefAndInto(m.T, m.G1, m.G2);
    }
  };
  auto pinch = [&] {
    if (!two) RefPinchMarks(m.G1, m.T);
  };
  pinch();
  int o = 0, d = 0;
  bool stepped = false;
  while (o + d < n) {
    CopyMap(m.R, m.G1);
    if (two) CopyMap(m.S, m.G2);
    if (d + 1 <= 0.7071 * o) {
      grow(1, -1), pinch(), grow(1, 1), pinch();
      ++d;
      if (o + d < n) {
        grow(-1, -1), pinch(), grow(-1, 1), pinch();
        ++d;
      }
    } else {
      grow(1, 0), grow(0, 1), pinch();
      ++o;
      if (o + d < n) {
        grow(-1, 0), grow(0, -1), pinch();
        ++o;
      }
    }
    stepped = true;
    if (RefSettled(m.G1) && (!two || RefSettled(m.G2))) break;
  }
  if (!stepped && two) {
    AndMaps(m.R, m.S);
    CopyMap(m.T, m.R);
  }
  RefDoubleMap(m.T);
  CopyMap(m.R, m.T);
  CopyMap(m.S, m.G1);
  if (two) OrMaps(m.S, m.G2);
}

// Marks the middle of every gap of 2..n pixels from an edge of `from` to the next set pixel of `to`.
void RefMarkGaps(const BitMap& from, const BitMap& to, BitMap& t, int n) {
  if (n < 2) return;
  const int rows = from.Rows();
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x + n < kMapWidth; ++x) {
      if (!TestMapPixel(from, x, y) || TestMapPixel(from, x + 1, y)) continue;
      for (int k = 2; k <= n; ++k)
        if (TestMapPixel(to, x + k, y)) {
          SetMapPixel(t, x + k / 2, y, 1);
          break;
        }
    }
  for (int x = 0; x < kMapWidth; ++x)
    for (int y = 0; y + n < rows; ++y) {
      if (!TestMapPixel(from, x, y) || TestMapPixel(from, x, y + 1)) continue;
      for (int k = 2; k <= n; ++k)
        if (TestMapPixel(to, x, y + k)) {
          SetMapPixel(t, x, y + k / 2, 1);
          break;
        }
    }
}

void RefGaugeMap(CheckMaps& m, bool two, int n) {
  ClearMap(m.T);
  CopyMap(m.G1, m.R);
  if (two) {
    CopyMap(m.G2, m.S);
    RefMarkGaps(m.G1, m.G2, m.T, n);
    RefMarkGaps(m.G2, m.G1, m.T, n);
  } else {
    RefMarkGaps(m.G1, m.G1, m.T, n);
  }
  RefDoubleMap(m.T);
  CopyMap(m.R, m.T);
  CopyMap(m.S, m.G1);
  if (two) OrMaps(m.S, m.G2);
}

// ---- Random maps ----

CheckMaps NewMaps() {
  CheckMaps m;
  EXPECT_TRUE(m.Allocate());
  return m;
}

// Boxes of random sizes and, now and then, scattered pixels, a line along a side of the map or a
// map almost full, so edges, strip borders and the map's sides all come up.
void RandomMap(BitMap& m, std::mt19937& rng) {
  ClearMap(m);
  const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
  if (kind == 0) {
    FillMap(m);
    for (int i = 0; i < 40; ++i)
      SetMapPixel(m, std::uniform_int_distribution<int>(0, kMapWidth - 1)(rng),
                  std::uniform_int_distribution<int>(0, m.Rows() - 1)(rng), 0);
    return;
  }
  const int boxes = std::uniform_int_distribution<int>(0, kind == 1 ? 3 : 60)(rng);
  std::uniform_int_distribution<int> x(-10, kMapWidth + 10), y(-10, m.Rows() + 10), size(1, kind < 5 ? 12 : 90);
  for (int i = 0; i < boxes; ++i) {
    const int a = x(rng), b = y(rng), w = size(rng), h = size(rng);
    for (int r = std::max(b, 0); r < std::min(b + h, m.Rows()); ++r) SetMapSpan(m, r, a, a + w);
  }
  if (kind == 2)
    for (int i = 0; i < 3000; ++i)
      SetMapPixel(m, std::uniform_int_distribution<int>(0, kMapWidth - 1)(rng),
                  std::uniform_int_distribution<int>(0, m.Rows() - 1)(rng), 1);
  if (kind == 3) {
    SetMapSpan(m, 0, 0, kMapWidth);
    SetMapSpan(m, m.Rows() - 1, 0, kMapWidth);
    for (int r = 0; r < m.Rows(); ++r) SetMapPixel(m, 0, r, 1), SetMapPixel(m, kMapWidth - 1, r, 1);
  }
}

bool SameMap(const BitMap& a, const BitMap& b) {
  for (int s = 0; s < kMapStrips; ++s)
    for (int r = 0; r < a.Rows(); ++r)
      if (a.Word(s, r) != b.Word(s, r)) return false;
  return true;
}

// The registers; T and the scratch maps are the operators' own.
void ExpectSameMaps(const CheckMaps& a, const CheckMaps& b) {
  EXPECT_TRUE(SameMap(a.R, b.R));
  EXPECT_TRUE(SameMap(a.S, b.S));
}

int RandomSpan(std::mt19937& rng) {
  const int kind = std::uniform_int_distribution<int>(0, 5)(rng);
  if (kind == 0) return std::uniform_int_distribution<int>(-3, 1)(rng);
  if (kind == 1) return std::uniform_int_distribution<int>(40, 120)(rng);
  return std::uniform_int_distribution<int>(2, 24)(rng);
}

TEST(MapOperatorsAgainstModels, ExpansionOfRandomMaps) {
  std::mt19937 rng(35);
  CheckMaps a = NewMaps(), b = NewMaps();
  for (int round = 0; round < 48; ++round) {
    const bool two = round % 2;
    const int n = RandomSpan(rng);
    SCOPED_TRACE(testing::Message() << "round " << round << ", span " << n << (two ? ", R and S" : ", R"));
    RandomMap(a.R, rng), RandomMap(a.S, rng);
    CopyMap(b.R, a.R), CopyMap(b.S, a.S);
    // The scratch maps' old contents must not show through.
    RandomMap(a.G1, rng), RandomMap(a.G2, rng), RandomMap(a.T, rng);
    CopyMap(b.G1, a.G1), CopyMap(b.G2, a.G2), CopyMap(b.T, a.T);
    ExpandMap(a, two, n);
    RefExpandMap(b, two, n);
    ExpectSameMaps(a, b);
  }
}

TEST(MapOperatorsAgainstModels, GaugeAndDoublingOfRandomMaps) {
  std::mt19937 rng(36);
  CheckMaps a = NewMaps(), b = NewMaps();
  for (int round = 0; round < 40; ++round) {
    const bool two = round % 2;
    const int n = RandomSpan(rng);
    SCOPED_TRACE(testing::Message() << "round " << round << ", span " << n << (two ? ", R and S" : ", R"));
    RandomMap(a.R, rng), RandomMap(a.S, rng);
    CopyMap(b.R, a.R), CopyMap(b.S, a.S);
    GaugeMap(a, two, n);
    RefGaugeMap(b, two, n);
    ExpectSameMaps(a, b);
  }
  // The doubling alone, of the taller maps of layer logic too.
  for (int rows : {kCheckRows, kTileRows}) {
    BitMap m, ref;
    ASSERT_TRUE(m.Allocate(rows, rows == kCheckRows ? kCheckWritableRows : rows));
    ASSERT_TRUE(ref.Allocate(m.Rows(), m.WritableRows()));
    for (int round = 0; round < 6; ++round) {
      RandomMap(m, rng);
      CopyMap(ref, m);
      DoubleMap(m);
      RefDoubleMap(ref);
      EXPECT_TRUE(SameMap(m, ref)) << rows << " rows, round " << round;
    }
  }
}

}  // namespace
}  // namespace drc
