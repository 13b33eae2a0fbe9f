// The expansion, the gauge and the doubling against plain models of them (pixel by pixel, or one move
// of the whole map by one pixel per pass as the expansion was first written), over many random maps
// and spans: both registers must come out bit for bit the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <random>
#include <vector>

#include "drc/map_ops.h"

namespace drc {
namespace {

// ---- The models ----

// A map as rows of 1024 bits, bit x for column x, read and written pixel by pixel: the models work
// on these, apart from the maps' own words.
using Picture = std::vector<std::bitset<kMapWidth>>;

Picture PictureOf(const BitMap& m) {
  Picture p(std::size_t(m.Rows()));
  for (int y = 0; y < m.Rows(); ++y)
    for (int x = 0; x < kMapWidth; ++x) p[std::size_t(y)][std::size_t(x)] = TestMapPixel(m, x, y);
  return p;
}

struct Registers {
  Picture R, S, T, G1, G2;
};

// dst |= src moved dx right and dy up, the expansion's moves as first written: a whole map by one
// pixel per pass.
void RefOrShifted(Picture& dst, const Picture& src, int dx, int dy) {
  const int rows = int(dst.size());
  for (int y = std::max(0, dy); y < std::min(rows, rows + dy); ++y) {
    const auto& row = src[std::size_t(y - dy)];
    dst[std::size_t(y)] |= dx > 0 ? row << 1 : dx < 0 ? row >> 1 : row;
  }
}

// A clear pixel between two set ones, across or up, rows 1..rows-2.
void RefPinchMarks(const Picture& g, Picture& t) {
  for (std::size_t y = 1; y + 1 < g.size(); ++y) {
    const auto& row = g[y];
    t[y] |= ~row & (((row << 1) & (row >> 1)) | (g[y - 1] & g[y + 1]));
  }
}

bool RefSettled(const Picture& g) {
  const bool empty = g[0].none(), full = g[0].all();
  if (!empty && !full) return false;
  for (const auto& row : g)
    if (empty ? row.any() : !row.all()) return false;
  return true;
}

void RefAndInto(Picture& t, const Picture& a, const Picture& b) {
  for (std::size_t y = 0; y < t.size(); ++y) t[y] |= a[y] & b[y];
}

void RefOr(Picture& t, const Picture& a) {
  for (std::size_t y = 0; y < t.size(); ++y) t[y] |= a[y];
}

Picture Cleared(std::size_t rows) { return Picture(rows); }

// Rows 1.. grow left; every grown row then ORs into the one below; row 0 keeps what it had.
void RefDoubleMap(Picture& m) {
  const std::size_t rows = m.size();
  auto grown = [&](std::size_t y) { return y >= 1 ? m[y] | (m[y] >> 1) : m[y]; };
  Picture out(rows);
  for (std::size_t y = 0; y < rows; ++y) out[y] = grown(y) | (y + 1 < rows ? grown(y + 1) : std::bitset<kMapWidth>());
  m = out;
}

void RefExpandMap(Registers& m, bool two, int n) {
  m.T = Cleared(m.R.size());
  m.G1 = m.R;
  if (two) m.G2 = m.S;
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
    m.R = m.G1;
    if (two) m.S = m.G2;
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
    for (std::size_t y = 0; y < m.R.size(); ++y) m.R[y] &= m.S[y];
    m.T = m.R;
  }
  RefDoubleMap(m.T);
  m.R = m.T;
  m.S = m.G1;
  if (two) RefOr(m.S, m.G2);
}

// Marks the middle of every gap of 2..n pixels from an edge of `from` to the next set pixel of `to`.
void RefMarkGaps(const Picture& from, const Picture& to, Picture& t, int n) {
  if (n < 2) return;
  const int rows = int(from.size());
  auto at = [](const Picture& p, int x, int y) { return bool(p[std::size_t(y)][std::size_t(x)]); };
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x + n < kMapWidth; ++x) {
      if (!at(from, x, y) || at(from, x + 1, y)) continue;
      for (int k = 2; k <= n; ++k)
        if (at(to, x + k, y)) {
          t[std::size_t(y)][std::size_t(x + k / 2)] = true;
          break;
        }
    }
  for (int x = 0; x < kMapWidth; ++x)
    for (int y = 0; y + n < rows; ++y) {
      if (!at(from, x, y) || at(from, x, y + 1)) continue;
      for (int k = 2; k <= n; ++k)
        if (at(to, x, y + k)) {
          t[std::size_t(y + k / 2)][std::size_t(x)] = true;
          break;
        }
    }
}

void RefGaugeMap(Registers& m, bool two, int n) {
  m.T = Cleared(m.R.size());
  m.G1 = m.R;
  if (two) {
    m.G2 = m.S;
    RefMarkGaps(m.G1, m.G2, m.T, n);
    RefMarkGaps(m.G2, m.G1, m.T, n);
  } else {
    RefMarkGaps(m.G1, m.G1, m.T, n);
  }
  RefDoubleMap(m.T);
  m.R = m.T;
  m.S = m.G1;
  if (two) RefOr(m.S, m.G2);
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

// The registers; T and the scratch maps are the operators' own.
void ExpectSameMaps(const CheckMaps& a, const Registers& b) {
  EXPECT_TRUE(PictureOf(a.R) == b.R);
  EXPECT_TRUE(PictureOf(a.S) == b.S);
}

int RandomSpan(std::mt19937& rng) {
  const int kind = std::uniform_int_distribution<int>(0, 5)(rng);
  if (kind == 0) return std::uniform_int_distribution<int>(-3, 1)(rng);
  if (kind == 1) return std::uniform_int_distribution<int>(40, 120)(rng);
  return std::uniform_int_distribution<int>(2, 24)(rng);
}

TEST(MapOperatorsAgainstModels, ExpansionOfRandomMaps) {
  std::mt19937 rng(35);
  CheckMaps a = NewMaps();
  for (int round = 0; round < 48; ++round) {
    const bool two = round % 2;
    const int n = RandomSpan(rng);
    SCOPED_TRACE(testing::Message() << "round " << round << ", span " << n << (two ? ", R and S" : ", R"));
    RandomMap(a.R, rng), RandomMap(a.S, rng);
    Registers b{PictureOf(a.R), PictureOf(a.S), {}, {}, {}};
    // The scratch maps' old contents must not show through.
    RandomMap(a.G1, rng), RandomMap(a.G2, rng), RandomMap(a.T, rng);
    ExpandMap(a, two, n);
    RefExpandMap(b, two, n);
    ExpectSameMaps(a, b);
  }
}

TEST(MapOperatorsAgainstModels, GaugeAndDoublingOfRandomMaps) {
  std::mt19937 rng(36);
  CheckMaps a = NewMaps();
  for (int round = 0; round < 40; ++round) {
    const bool two = round % 2;
    const int n = RandomSpan(rng);
    SCOPED_TRACE(testing::Message() << "round " << round << ", span " << n << (two ? ", R and S" : ", R"));
    RandomMap(a.R, rng), RandomMap(a.S, rng);
    Registers b{PictureOf(a.R), PictureOf(a.S), {}, {}, {}};
    // The scratch maps' old contents must not show through.
    RandomMap(a.G1, rng), RandomMap(a.G2, rng), RandomMap(a.T, rng);
    GaugeMap(a, two, n);
    RefGaugeMap(b, two, n);
    ExpectSameMaps(a, b);
  }
  // The doubling alone, of the taller maps of layer logic too.
  for (int rows : {kCheckRows, kTileRows}) {
    BitMap m;
    ASSERT_TRUE(m.Allocate(rows, rows == kCheckRows ? kCheckWritableRows : rows));
    for (int round = 0; round < 6; ++round) {
      RandomMap(m, rng);
      Picture ref = PictureOf(m);
      DoubleMap(m);
      RefDoubleMap(ref);
      EXPECT_TRUE(PictureOf(m) == ref) << rows << " rows, round " << round;
    }
  }
}

}  // namespace
}  // namespace drc
