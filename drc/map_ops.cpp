#include "drc/map_ops.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "drc/wide_loops.h"
#include "editor/db/text_numbers.h"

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

int MapSlots::Exchange(BitMap& m, int key) {
  for (auto& [k, map] : slots_)
    if (k == key && map.SameShape(m)) {
      SwapMaps(map, m);
      return 1;
    }
  if (Count() >= kCapacity || Has(key)) return Store(m, key);
  BitMap fresh;
  if (!fresh.Allocate(m.Rows(), m.WritableRows())) return 0;
  SwapMaps(fresh, m);
  slots_.emplace_back(key, std::move(fresh));
  return 1;
}

bool MapSlots::Take(BitMap& m, int key) {
  for (auto& [k, map] : slots_)
    if (k == key) {
      if (map.SameShape(m)) SwapMaps(map, m);
      else CopyMap(m, map);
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

// 64 pixels of a row from column p on, the first in the top bit; columns past the row read as clear.
inline MapWord Bits64(const MapWord* row, int p) {
  const int q = ColumnWord(p), o = p & 63;
  const MapWord high = row[q] << o;
  return o && q + 1 < kMapWords ? high | (row[q + 1] >> (64 - o)) : high;
}

inline bool SameRow(const MapWord* a, const MapWord* b) {
  MapWord differ = 0;
  for (int w = 0; w < kMapWords; ++w) differ |= a[w] ^ b[w];
  return differ == 0;
}

// Across: in each row, every edge of `from` (a set pixel with a clear one right of it) at a column
// x with x + n inside the map marks the middle of the gap to the first set pixel of `to` among x + 2
// .. x + n. The edges are few; each finds its gap's end 64 columns at a time.
void MarkGapsAcross(const BitMap& from, const BitMap& to, BitMap& t, int n, bool fresh) {
  const int lastEdge = kMapWidth - 1 - n;
  if (lastEdge < 0) return;
  // A row like the one below it (shapes drawn on a grid are mostly rows upon rows the same) has the
  // marks that row had.
  MapWord marks[kMapWords] = {};
  for (int y = 0; y < from.Rows(); ++y) {
    const MapWord* f = from.Row(y);
    const MapWord* b = to.Row(y);
    MapWord* o = t.Row(y);
    if (y > 0 && SameRow(f, from.Row(y - 1)) && (&from == &to || SameRow(b, to.Row(y - 1)))) {
      for (int w = 0; w < kMapWords; ++w) o[w] = fresh ? marks[w] : o[w] | marks[w];
      continue;
    }
    for (int w = 0; w < kMapWords; ++w) marks[w] = 0;
    for (int w = 0; w <= ColumnWord(lastEdge); ++w) {
      if (!f[w]) continue;
      for (MapWord e = f[w] & ~MovedLeft(f, w); e;) {
        const int bit = __builtin_clzll(e);
        e &= ~(kLeftmost >> bit);
        const int x = 64 * w + bit;
        if (x > lastEdge) break;
        for (int p = x + 2, left = n - 1; left > 0; p += 64, left -= 64) {
          MapWord window = Bits64(b, p);
          if (left < 64) window &= kAllOnes << (64 - left);
          if (window) {
            const int c = p + __builtin_clzll(window);
            const int mark = x + (c - x) / 2;
            marks[ColumnWord(mark)] |= ColumnBit(mark);
            break;
          }
        }
      }
    }
    for (int w = 0; w < kMapWords; ++w) o[w] = fresh ? marks[w] : o[w] | marks[w];
  }
}

// near[y] = OR of rows y .. y + span - 1 of `to` (span a power of two; rows past the map are clear).
MERO_WIDE_LOOP void NearRows(MapWord* __restrict near, const MapWord* __restrict to, int rows, int span) {
  const std::size_t words = static_cast<std::size_t>(rows) * kMapWords;
  for (std::size_t i = 0; i < words; ++i) near[i] = to[i];
  for (int q = 1; q < span; q *= 2) {
    const std::size_t reach = static_cast<std::size_t>(q) * kMapWords;
    for (std::size_t i = 0; i + reach < words; ++i) near[i] |= near[i + reach];
  }
}

// Up: each column's edge (a set pixel of `from` with a clear one above it) takes the first set row of
// `to` among y + 2 .. y + n, all 16 words of a row at a time. Rows upon rows the same hold no edge,
// so only the rows that do are followed. When many do, edges with no set row within reach are left
// out first: `near` holds the OR of `p` rows from each row on, p the largest power of two within the
// reach, and two such windows cover it.
void MarkGapsUp(const BitMap& from, const BitMap& to, BitMap& t, int n) {
  const int rows = from.Rows();
  if (n >= rows) return;
  thread_local std::vector<int> edgeRows;
  edgeRows.clear();
  for (int y = 0; y + n < rows; ++y) {
    const MapWord* f = from.Row(y);
    const MapWord* above = from.Row(y + 1);
    MapWord any = 0;
    for (int w = 0; w < kMapWords; ++w) any |= f[w] & ~above[w];
    if (any) edgeRows.push_back(y);
  }
  const int reach = n - 1;  // rows y + 2 .. y + n
  int p = 1;
  while (2 * p <= reach) p *= 2;
  // Following an edge row costs up to n rows; the windows cost a few passes over the map.
  const bool windows = p > 1 && static_cast<long long>(edgeRows.size()) * n > 4LL * rows;
  thread_local std::vector<MapWord> nearRows;
  if (windows) {
    nearRows.resize(static_cast<std::size_t>(rows) * kMapWords);
    NearRows(nearRows.data(), to.Row(0), rows, p);
  }
  for (int y : edgeRows) {
    const MapWord* f = from.Row(y);
    const MapWord* above = from.Row(y + 1);
    MapWord e[kMapWords];
    MapWord any = 0;
    for (int w = 0; w < kMapWords; ++w) e[w] = f[w] & ~above[w];
    if (windows) {
      const MapWord* n1 = nearRows.data() + static_cast<std::size_t>(y + 2) * kMapWords;
      const MapWord* n2 = nearRows.data() + static_cast<std::size_t>(y + 2 + reach - p) * kMapWords;
      for (int w = 0; w < kMapWords; ++w) e[w] &= n1[w] | n2[w];
    }
    for (int w = 0; w < kMapWords; ++w) any |= e[w];
    for (int k = 2; any && k <= n; ++k) {
      const MapWord* b = to.Row(y + k);
      MapWord* o = t.Row(y + k / 2);
      any = 0;
      for (int w = 0; w < kMapWords; ++w) {
        const MapWord hit = e[w] & b[w];
        o[w] |= hit;
        e[w] &= ~hit;
        any |= e[w];
      }
    }
  }
}

// Marks the middle of the gaps that start at the edges of `from` and end at a set pixel of `to`
// within 2..n pixels, across and up.
// `fresh`: t holds nothing yet; the pass across writes every row of it.
void MarkGaps(const BitMap& from, const BitMap& to, BitMap& t, int n, bool fresh = false) {
  if (n < 2) return;
  MarkGapsAcross(from, to, t, n, fresh);
  MarkGapsUp(from, to, t, n);
}

}  // namespace

void GaugeMap(CheckMaps& m, bool two, int n) {
  // R and S are only read until the marks are made, so they need no copies: the maps change places
  // instead (T and the scratch maps hold nothing an operator reads afterwards).
  // The first pass across writes every row of T, when there is one: T then needs no clearing.
  const bool fresh = n >= 2 && n <= kMapWidth - 1;
  if (!fresh) ClearMap(m.T);
  if (two) {
    MarkGaps(m.R, m.S, m.T, n, fresh);
    MarkGaps(m.S, m.R, m.T, n);
    OrMaps(m.S, m.R);
  } else {
    MarkGaps(m.R, m.R, m.T, n, fresh);
    SwapMaps(m.S, m.R);
  }
  DoubleMap(m.T);
  SwapMaps(m.R, m.T);
}

// ---- Expansion ----

namespace {

constexpr MapWord kKeepAll = kAllOnes;

// Word i of a map's rows moved dx (-1, 0, 1) pixels right; i & 15 is its place in its row, and the
// word before the first row and after the last are there (and clear).
template <int dx>
inline MapWord MovedWord(const MapWord* c, std::size_t i) {
  if constexpr (dx == 0) {
    return c[i];
  } else if constexpr (dx > 0) {
    const MapWord carry = (i & (kMapWords - 1)) ? kKeepAll : 0;
    return (c[i] >> 1) | ((c[i - 1] << 63) & carry);
  } else {
    const MapWord carry = (i & (kMapWords - 1)) == kMapWords - 1 ? 0 : kKeepAll;
    return (c[i] << 1) | ((c[i + 1] >> 63) & carry);
  }
}

// Rows 1..Rows()-2 of one grown pass: d |= src moved (dx1, dy1) and (dx2, dy2) (with `into`, d = src
// and the moves). Rows have both neighbours there, so no row of the source is out of the map.
template <int dx1, int dy1, int dx2, int dy2, bool into>
inline __attribute__((always_inline)) void GrowInner(MapWord* __restrict d, const MapWord* __restrict c,
                                                     std::size_t from, std::size_t to) {
  constexpr std::ptrdiff_t s1 = -dy1 * kMapWords, s2 = -dy2 * kMapWords;
  for (std::size_t i = from; i < to; ++i) {
    const MapWord v = MovedWord<dx1>(c, i + s1) | MovedWord<dx2>(c, i + s2);
    d[i] = (into ? c[i] : d[i]) | v;
  }
}

// The first and last rows take only moves whose source row is in the map.
template <int dx1, int dy1, int dx2, int dy2, bool into>
void GrowEdgeRow(MapWord* d, const MapWord* c, int y, int rows) {
  const std::size_t at = static_cast<std::size_t>(y) * kMapWords;
  for (int w = 0; w < kMapWords; ++w) {
    const std::size_t i = at + static_cast<std::size_t>(w);
    MapWord v = 0;
    if (y - dy1 >= 0 && y - dy1 < rows) v |= MovedWord<dx1>(c, i - static_cast<std::ptrdiff_t>(dy1) * kMapWords);
    if (y - dy2 >= 0 && y - dy2 < rows) v |= MovedWord<dx2>(c, i - static_cast<std::ptrdiff_t>(dy2) * kMapWords);
    d[i] = (into ? c[i] : d[i]) | v;
  }
}

#define MERO_GROW_KERNEL(name, dx1, dy1, dx2, dy2, into)                                             \
  MERO_WIDE_LOOP void name(MapWord* __restrict d, const MapWord* __restrict c, std::size_t from,  \
                           std::size_t to) {                                                        \
    GrowInner<dx1, dy1, dx2, dy2, into>(d, c, from, to);                                           \
  }
MERO_GROW_KERNEL(GrowRightDownInto, 1, -1, 0, 0, true)
MERO_GROW_KERNEL(GrowRightUp, 1, 1, 0, 0, false)
MERO_GROW_KERNEL(GrowLeftDown, -1, -1, 0, 0, false)
MERO_GROW_KERNEL(GrowLeftUp, -1, 1, 0, 0, false)
MERO_GROW_KERNEL(GrowRightAndUpInto, 1, 0, 0, 1, true)
MERO_GROW_KERNEL(GrowLeftAndDown, -1, 0, 0, -1, false)
#undef MERO_GROW_KERNEL

using GrowKernel = void (*)(MapWord*, const MapWord*, std::size_t, std::size_t);

// Clear pixels of rows 1..Rows()-2 of g between two set ones, across or up, are set in t.
MERO_WIDE_LOOP void PinchWords(MapWord* __restrict o, const MapWord* __restrict g, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const MapWord v = g[i];
    o[i] |= ~v & ((MovedWord<1>(g, i) & MovedWord<-1>(g, i)) | (g[i + kMapWords] & g[i - kMapWords]));
  }
}

void PinchMarks(const BitMap& g, BitMap& t) {
  if (g.Rows() < 3) return;
  PinchWords(t.Words(), g.Words(), kMapWords, static_cast<std::size_t>(g.Rows() - 1) * kMapWords);
}

// One pass: g |= src moved (dx1, dy1) and moved (dx2, dy2), each -1..1 right and up (`into`: g =
// src and the moves, g's old contents not read); then, with t, the pinch marks of the grown g go
// into t.
template <int dx1, int dy1, int dx2, int dy2, bool into>
void Grow(BitMap& g, const BitMap& src, BitMap* t, GrowKernel inner) {
  const int rows = g.Rows();
  MapWord* d = g.Words();
  const MapWord* c = src.Words();
  GrowEdgeRow<dx1, dy1, dx2, dy2, into>(d, c, 0, rows);
  if (rows > 2) inner(d, c, kMapWords, static_cast<std::size_t>(rows - 1) * kMapWords);
  if (rows > 1) GrowEdgeRow<dx1, dy1, dx2, dy2, into>(d, c, rows - 1, rows);
  if (t) PinchMarks(g, *t);
}

void RightDownInto(BitMap& g, const BitMap& s, BitMap* t) { Grow<1, -1, 0, 0, true>(g, s, t, GrowRightDownInto); }
void RightUp(BitMap& g, const BitMap& s, BitMap* t) { Grow<1, 1, 0, 0, false>(g, s, t, GrowRightUp); }
void LeftDown(BitMap& g, const BitMap& s, BitMap* t) { Grow<-1, -1, 0, 0, false>(g, s, t, GrowLeftDown); }
void LeftUp(BitMap& g, const BitMap& s, BitMap* t) { Grow<-1, 1, 0, 0, false>(g, s, t, GrowLeftUp); }
void RightAndUpInto(BitMap& g, const BitMap& s, BitMap* t) { Grow<1, 0, 0, 1, true>(g, s, t, GrowRightAndUpInto); }
void LeftAndDown(BitMap& g, const BitMap& s, BitMap* t) { Grow<-1, 0, 0, -1, false>(g, s, t, GrowLeftAndDown); }

MERO_WIDE_LOOP bool AllWordsAre(const MapWord* __restrict w, std::size_t n, MapWord value) {
  MapWord differ = 0;
  for (std::size_t i = 0; i < n; ++i) differ |= w[i] ^ value;
  return differ == 0;
}

bool Settled(const BitMap& g) {
  const MapWord first = g.Row(0)[0];
  if (first != 0 && first != kAllOnes) return false;
  // Most maps differ early: a block at a time, so a map still growing costs little to look at.
  const std::size_t words = g.WordCount();
  constexpr std::size_t kBlock = 1024;
  for (std::size_t at = 0; at < words; at += kBlock)
    if (!AllWordsAre(g.Words() + at, std::min(kBlock, words - at), first)) return false;
  return true;
}

MERO_WIDE_LOOP void AndInto(MapWord* __restrict t, const MapWord* __restrict a, const MapWord* __restrict b,
                            std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) t[i] = a[i] & b[i];
}

}  // namespace

void ExpandMap(CheckMaps& m, bool two, int n, const std::function<bool()>& stop) {
  // Two maps' meeting is written whole into T; one map's pinch marks gather in it.
  if (!two) ClearMap(m.T);
  if (n <= 0) {
    // No step: one map takes the pinch marks of R as it is; two maps meet where they overlap.
    if (two) {
      AndInto(m.T.Words(), m.R.Words(), m.S.Words(), m.T.WordCount());
      OrMaps(m.S, m.R);
    } else {
      PinchMarks(m.R, m.T);
      SwapMaps(m.S, m.R);
    }
    DoubleMap(m.T);
    SwapMaps(m.R, m.T);
    return;
  }
  // The grown maps start as R and S; R and S then hold each step's starting maps, which its first
  // move writes whole.
  SwapMaps(m.G1, m.R);
  if (two) SwapMaps(m.G2, m.S);
  // Grown maps only grow, so the pixels set in both after every step are those set in both at the
  // end: with two maps, T is taken once, after the last step.
  BitMap* pinch = two ? nullptr : &m.T;
  auto meet = [&] {
    if (two) AndInto(m.T.Words(), m.G1.Words(), m.G2.Words(), m.T.WordCount());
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
  while (o + d < n) {
    if (d + 1 <= 0.7071 * o) {
      // A diagonal half step closes a gap across by one but a gap up by two: the marks are taken
      // after each of its moves, so a gap never jumps past the one-pixel state.
      first(RightDownInto), grow(RightUp);
      ++d;
      if (o + d < n) {
        grow(LeftDown), grow(LeftUp);
        ++d;
      }
    } else {
      first(RightAndUpInto);
      ++o;
      if (o + d < n) {
        grow(LeftAndDown);
        ++o;
      }
    }
    if (stop && stop()) {
      meet();
      return;
    }
    // An empty or a full map grows no further, and nothing else is left alone by a step in all four
    // directions: every later step would change nothing.
    if (Settled(m.G1) && (!two || Settled(m.G2))) break;
  }
  meet();
  DoubleMap(m.T);
  SwapMaps(m.R, m.T);
  SwapMaps(m.S, m.G1);
  if (two) OrMaps(m.S, m.G2);
}

}  // namespace drc
