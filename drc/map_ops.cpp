#include "drc/map_ops.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor/db/text_numbers.h"
#include <string>

namespace drc {

bool CheckMaps::Allocate() {
  for (BitMap* m : {&R, &S, &T, &G1, &G2, &display})
    if (!m->Allocate()) {
      Free();
      return false;
    }
  return true;
}

void CheckMaps::Free() {
  for (BitMap* m : {&R, &S, &T, &G1, &G2, &display}) m->Free();
}

// ---- Slots ----

int MapSlots::Key(std::string_view name) {
  const long long key = static_cast<long long>(db::LeadingInt(name)) + 1;
  return static_cast<int>(std::clamp<long long>(key, 1, 2147483647));
}

int MapSlots::Store(const BitMap& m, int key) {
  for (auto& [k, map] : slots_)
    if (k == key) {
      CopyMap(map, m);
      return 1;
    }
  if (Count() >= kCapacity) return 0;
  BitMap copy;
  if (!copy.Allocate(m.Rows(), m.WritableRows())) return 0;
  CopyMap(copy, m);
  slots_.emplace_back(key, std::move(copy));
  return 1;
}

bool MapSlots::Load(BitMap& m, int key) const {
  for (const auto& [k, map] : slots_)
    if (k == key) {
      CopyMap(m, map);
      return true;
    }
  return false;
}

bool MapSlots::Has(int key) const {
  for (const auto& slot : slots_)
    if (slot.first == key) return true;
  return false;
}

void MapSlots::Clear() { slots_.clear(); }

// ---- Gauge ----

namespace {

// The first set column of row y from p to last, or -1.
int NextSet(const BitMap& m, int y, int p, int last) {
  while (p <= last) {
    const int s = p >> 5;
    const std::uint32_t w = m.Word(s, y) & (0xFFFFFFFFu >> (p & 31));
    if (w) {
      const int c = (s << 5) + __builtin_clz(w);
      return c <= last ? c : -1;
    }
    p = (s + 1) << 5;
  }
  return -1;
}

// Marks the middle of the gaps that start at the edges of `from` and end at a set pixel of `to`
// within 2..n pixels, across and up.
void MarkGaps(const BitMap& from, const BitMap& to, BitMap& t, int n) {
  if (n < 2) return;
  const int rows = from.Rows();
  const int lastEdge = kMapWidth - 1 - n;
  // Across, strip by strip down its rows, so that the edges are found reading each strip in turn.
  for (int s = 0; s < kMapStrips && (s << 5) <= lastEdge; ++s) {
    const std::uint32_t* f = from.Strip(s);
    const std::uint32_t* next = s + 1 < kMapStrips ? from.Strip(s + 1) : nullptr;
    for (int y = 0; y < rows; ++y) {
      const std::uint32_t w = f[y];
      if (!w) continue;
      const std::uint32_t right = (w << 1) | (next ? next[y] >> 31 : 0);
      for (std::uint32_t e = w & ~right; e;) {
        const int b = __builtin_clz(e);
        e &= ~ColumnBit(b);
        const int x = 32 * s + b;
        if (x > lastEdge) break;
        const int c = NextSet(to, y, x + 2, x + n);
        if (c >= 0) t.Word((x + (c - x) / 2) >> 5, y) |= ColumnBit(x + (c - x) / 2);
      }
    }
  }
  // Up, a whole word of columns at a time: each column's edge takes the first set row above it.
  // Columns with no set row within reach are left out first, so that only edges that find their
  // gap's end are followed up the rows: `near` holds the OR of `p` rows from each row on, p the
  // largest power of two within the reach, and two such windows cover it.
  if (n >= rows) return;
  const int reach = n - 1;  // rows y + 2 .. y + n
  int p = 1;
  while (2 * p <= reach) p *= 2;
  std::vector<std::uint32_t> near(static_cast<std::size_t>(rows));
  for (int s = 0; s < kMapStrips; ++s) {
    const std::uint32_t* f = from.Strip(s);
    const std::uint32_t* b = to.Strip(s);
    std::uint32_t* o = t.Strip(s);
    std::uint32_t* __restrict w = near.data();
    std::copy(b, b + rows, w);
    for (int q = 1; q < p; q *= 2)
      for (int y = 0; y + q < rows; ++y) w[y] |= w[y + q];
    for (int y = 0; y + n < rows; ++y) {
      std::uint32_t e = f[y] & ~f[y + 1] & (w[y + 2] | w[y + 2 + reach - p]);
      for (int k = 2; e && k <= n; ++k) {
        const std::uint32_t hit = e & b[y + k];
        o[y + k / 2] |= hit;
        e &= ~hit;
      }
    }
  }
}

}  // namespace

void GaugeMap(CheckMaps& m, bool two, int n) {
  // R and S are only read until the marks are made, so they need no copies: the maps change places
  // instead (T and the scratch maps hold nothing an operator reads afterwards).
  ClearMap(m.T);
  if (two) {
    MarkGaps(m.R, m.S, m.T, n);
    MarkGaps(m.S, m.R, m.T, n);
    OrMaps(m.S, m.R);
  } else {
    MarkGaps(m.R, m.R, m.T, n);
    SwapMaps(m.S, m.R);
  }
  DoubleMap(m.T);
  SwapMaps(m.R, m.T);
}

// ---- Expansion ----

namespace {

// Strips beyond the map's sides read as clear; long enough for the tallest map.
constexpr std::uint32_t kClearStrip[kTileRows + 8] = {};

// Strip s's neighbours, clear beyond the map's sides.
const std::uint32_t* LeftOf(const BitMap& m, int s) { return s > 0 ? m.Strip(s - 1) : kClearStrip; }
const std::uint32_t* RightOf(const BitMap& m, int s) { return s + 1 < kMapStrips ? m.Strip(s + 1) : kClearStrip; }

// Row r of a strip (c, with its neighbours l and r) moved dx (-1, 0, 1) right.
template <int dx>
inline std::uint32_t Moved(const std::uint32_t* __restrict l, const std::uint32_t* __restrict c,
                           const std::uint32_t* __restrict rt, int r) {
  if constexpr (dx == 0) return c[r];
  else if constexpr (dx > 0) return (c[r] >> 1) | (l[r] << 31);
  else return (c[r] << 1) | (rt[r] >> 31);
}

// Clear pixels of strip s of g between two set ones, across or up (rows 1..Rows()-2), are set in t.
void PinchStrip(const BitMap& g, int s, BitMap& t) {
  const int rows = g.Rows();
  const std::uint32_t* __restrict w = g.Strip(s);
  const std::uint32_t* __restrict l = LeftOf(g, s);
  const std::uint32_t* __restrict r = RightOf(g, s);
  std::uint32_t* __restrict o = t.Strip(s);
  for (int y = 1; y + 1 < rows; ++y) {
    const std::uint32_t v = w[y];
    const std::uint32_t left = (v >> 1) | (l[y] << 31);
    const std::uint32_t right = (v << 1) | (r[y] >> 31);
    o[y] |= ~v & ((left & right) | (w[y + 1] & w[y - 1]));
  }
}

void PinchMarks(const BitMap& g, BitMap& t) {
  for (int s = 0; s < kMapStrips; ++s) PinchStrip(g, s, t);
}

// One pass: g |= src moved (dx1, dy1) and moved (dx2, dy2), each -1..1 right and up (`into`: g =
// src and the moves, g's old contents not read); then, with t, the pinch marks of the grown g go
// into t, a strip behind the growth (a strip's marks need its neighbours grown).
template <int dx1, int dy1, int dx2, int dy2, bool into = false>
void Grow(BitMap& g, const BitMap& src, BitMap* t) {
  const int rows = g.Rows();
  for (int s = 0; s < kMapStrips; ++s) {
    std::uint32_t* __restrict d = g.Strip(s);
    const std::uint32_t* __restrict c = src.Strip(s);
    const std::uint32_t* __restrict l = LeftOf(src, s);
    const std::uint32_t* __restrict r = RightOf(src, s);
    // The first and last rows take only moves whose source row is in the map.
    auto edge = [&](int y) {
      std::uint32_t v = 0;
      if (y - dy1 >= 0 && y - dy1 < rows) v |= Moved<dx1>(l, c, r, y - dy1);
      if (y - dy2 >= 0 && y - dy2 < rows) v |= Moved<dx2>(l, c, r, y - dy2);
      d[y] = (into ? c[y] : d[y]) | v;
    };
    edge(0);
    if constexpr (into) {
      for (int y = 1; y + 1 < rows; ++y) d[y] = c[y] | Moved<dx1>(l, c, r, y - dy1) | Moved<dx2>(l, c, r, y - dy2);
    } else {
      for (int y = 1; y + 1 < rows; ++y) d[y] |= Moved<dx1>(l, c, r, y - dy1) | Moved<dx2>(l, c, r, y - dy2);
    }
    if (rows > 1) edge(rows - 1);
    if (t && s > 0) PinchStrip(g, s - 1, *t);
  }
  if (t) PinchStrip(g, kMapStrips - 1, *t);
}

bool Settled(const BitMap& g) {
  const std::uint32_t first = g.Word(0, 0);
  if (first != 0 && first != 0xFFFFFFFFu) return false;
  for (int s = 0; s < kMapStrips; ++s) {
    const std::uint32_t* w = g.Strip(s);
    for (int r = 0; r < g.Rows(); ++r)
      if (w[r] != first) return false;
  }
  return true;
}

}  // namespace

void ExpandMap(CheckMaps& m, bool two, int n, const std::function<bool()>& stop) {
  ClearMap(m.T);
  CopyMap(m.G1, m.R);
  if (two) CopyMap(m.G2, m.S);
  // Grown maps only grow, so the pixels set in both after every step are those set in both at the
  // end: with two maps, T is taken once, after the last step.
  BitMap* pinch = two ? nullptr : &m.T;
  auto meet = [&] {
    if (two) {
      CopyMap(m.T, m.G1);
      AndMaps(m.T, m.G2);
    }
  };
  // Every move of a step comes from the maps as they were before it, kept in R and S: the step's
  // first move writes the grown map into R, which then changes places with G1 (so R holds G1 as it
  // was), and the later moves add to G1.
  auto grow = [&](auto move) {
    move(m.G1, m.R, pinch);
    if (two) move(m.G2, m.S, nullptr);
  };
  auto first = [&](auto move) {
    move(m.R, m.G1, pinch);
    SwapMaps(m.R, m.G1);
    if (two) {
      move(m.S, m.G2, nullptr);
      SwapMaps(m.S, m.G2);
    }
  };
  // Shapes a pixel apart already are marked before they grow into each other.
  if (pinch) PinchMarks(m.G1, m.T);
  int o = 0, d = 0;
  bool stepped = false;
  while (o + d < n) {
    if (d + 1 <= 0.7071 * o) {
      // A diagonal half step closes a gap across by one but a gap up by two: the marks are taken
      // after each of its moves, so a gap never jumps past the one-pixel state.
      first(Grow<1, -1, 0, 0, true>), grow(Grow<1, 1, 0, 0>);
      ++d;
      if (o + d < n) {
        grow(Grow<-1, -1, 0, 0>), grow(Grow<-1, 1, 0, 0>);
        ++d;
      }
    } else {
      first(Grow<1, 0, 0, 1, true>);
      ++o;
      if (o + d < n) {
        grow(Grow<-1, 0, 0, -1>);
        ++o;
      }
    }
    stepped = true;
    if (stop && stop()) {
      meet();
      return;
    }
    // An empty or a full map grows no further, and nothing else is left alone by a step in all four
    // directions: every later step would change nothing.
    if (Settled(m.G1) && (!two || Settled(m.G2))) break;
  }
  if (stepped) {
    meet();
  } else if (two) {
    AndMaps(m.R, m.S);
    CopyMap(m.T, m.R);
  }
  DoubleMap(m.T);
  SwapMaps(m.R, m.T);
  SwapMaps(m.S, m.G1);
  if (two) OrMaps(m.S, m.G2);
}

}  // namespace drc
