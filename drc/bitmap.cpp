/*
 * Implements the one-bit raster maps declared in bitmap.h. Allocate surrounds the rows with zeroed
 * padding. Pixel, span and row access is bounded by the writable rows, while whole-map logic works
 * a word at a time over rows 0..Rows()-1. The whole-map operations pass contiguous runs of words
 * to the MERO_WIDE_LOOP helpers, which take __restrict pointers, so every public two-map operation
 * first screens out a map paired with itself or with one of another shape. The border variants
 * mask columns 0 and 1023 per word and zero the first and last rows.
 */
#include "drc/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "drc/wide_loops.h"

namespace drc {

namespace {

// Allocations still allowed: -1 means no limit, and 0 makes Allocate fail. A positive count drops
// by one for each allocation that passes the rows check, even when its memory then cannot be had.
std::atomic<int> mapBudget{-1};

// With kPad of 8 words (64 bytes) before row 0 and 16 words (128 bytes) per row, every row begins
// on a 64-byte boundary of this aligned block.
constexpr std::align_val_t kLine{64};

// The word's own columns of a row edge: all but the first column of a row's first word, all but the
// last column of its last word.
constexpr MapWord kNotFirstColumn = kAllOnes >> 1, kNotLastColumn = kAllOnes << 1;

}  // namespace

// The memory comes from the aligned nothrow operator new[], so it goes back through the aligned
// operator delete[] with the same alignment.
void BitMap::Release::operator()(MapWord* p) const { ::operator delete[](p, kLine); }

void SetMapBudgetForTests(int maps) { mapBudget = maps; }

// Free runs first, so every failure leaves no map. For a checker map the count is 2 * 8 + 643 * 16
// = 10304 words (82432 bytes), all zeroed, which also makes the guard words before row 0 and after
// the last writable row read 0.
bool BitMap::Allocate(int rows, int writableRows) {
  Free();
  if (rows <= 0) return false;
  writableRows = std::max(rows, writableRows);
  int budget = mapBudget.load();
  if (budget == 0) return false;
  if (budget > 0) mapBudget = budget - 1;
  const std::size_t count = 2 * kPad + static_cast<std::size_t>(writableRows) * kMapWords;
  void* p = ::operator new[](count * sizeof(MapWord), kLine, std::nothrow);
  if (!p) return false;
  std::memset(p, 0, count * sizeof(MapWord));
  words_.reset(static_cast<MapWord*>(p));
  rows_ = rows;
  writable_ = writableRows;
  return true;
}

void BitMap::Free() {
  words_.reset();
  rows_ = writable_ = 0;
}

// The bound is WritableRows, not Rows, so a checker map's rows 640..642 can hold pixels that
// whole-map operations never touch. For x = 70 the pixel is in word 1 with mask kLeftmost >> 6.
void SetMapPixel(BitMap& m, int x, int y, int on) {
  if (x < 0 || x >= kMapWidth || y < 0 || y >= m.WritableRows()) return;
  MapWord& w = m.Row(y)[ColumnWord(x)];
  if (on) w |= ColumnBit(x);
  else w &= ~ColumnBit(x);
}

int TestMapPixel(const BitMap& m, int x, int y) {
  if (x < 0 || x >= kMapWidth || y < 0 || y >= m.WritableRows()) return 0;
  return (m.Row(y)[ColumnWord(x)] & ColumnBit(x)) ? 1 : 0;
}

// Clipping is done in long long before narrowing, so coordinates far outside the map cannot
// overflow int. For x1 = 10, x2 = 130: a = 10, b = 129, words 0..2; first keeps columns 10..63,
// last = kAllOnes << 62 keeps columns 128 and 129, and word 1 is filled whole.
void SetMapSpan(BitMap& m, int y, long long x1, long long x2) {
  if (y < 0 || y >= m.WritableRows()) return;
  x1 = std::max(x1, 0LL);
  x2 = std::min(x2, static_cast<long long>(kMapWidth));
  if (x1 >= x2) return;
  const int a = static_cast<int>(x1), b = static_cast<int>(x2) - 1;  // inclusive
  const int wa = ColumnWord(a), wb = ColumnWord(b);
  const MapWord first = kAllOnes >> (a & 63);
  const MapWord last = kAllOnes << (63 - (b & 63));
  MapWord* row = m.Row(y);
  if (wa == wb) {
    row[wa] |= first & last;
    return;
  }
  row[wa] |= first;
  for (int w = wa + 1; w < wb; ++w) row[w] = kAllOnes;
  row[wb] |= last;
}

std::array<MapWord, kMapWords> MapRow(const BitMap& m, int y) {
  std::array<MapWord, kMapWords> words{};
  if (y < 0 || y >= m.WritableRows()) return words;
  std::copy(m.Row(y), m.Row(y) + kMapWords, words.begin());
  return words;
}

void PutMapRow(BitMap& m, int y, const std::array<MapWord, kMapWords>& words) {
  if (y < 0 || y >= m.WritableRows()) return;
  std::copy(words.begin(), words.end(), m.Row(y));
}

namespace {

// The helpers below take __restrict pointers, so d and s must not overlap; the public callers
// screen out a map paired with itself.
MERO_WIDE_LOOP void NotWords(MapWord* __restrict d, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) d[i] = ~d[i];
}
MERO_WIDE_LOOP void AndWords(MapWord* __restrict d, const MapWord* __restrict s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) d[i] &= s[i];
}
MERO_WIDE_LOOP void OrWords(MapWord* __restrict d, const MapWord* __restrict s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) d[i] |= s[i];
}
MERO_WIDE_LOOP void XorWords(MapWord* __restrict d, const MapWord* __restrict s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) d[i] ^= s[i];
}
MERO_WIDE_LOOP MapWord AnyWords(const MapWord* __restrict w, std::size_t n) {
  MapWord any = 0;
  for (std::size_t i = 0; i < n; ++i) any |= w[i];
  return any;
}

// Word w of `any` = the OR of word w of `rows` rows from `first` on.
MERO_WIDE_LOOP void OrOfRows(const MapWord* __restrict first, std::size_t rows, MapWord* __restrict any) {
  // Accumulated in a local array and stored once at the end.
  MapWord acc[kMapWords] = {};
  for (std::size_t r = 0; r < rows; ++r)
    for (int w = 0; w < kMapWords; ++w) acc[w] |= first[r * kMapWords + std::size_t(w)];
  for (int w = 0; w < kMapWords; ++w) any[w] = acc[w];
}

// Words 0..n-1 of the rows become those rows grown left (the next column carried in from the word to
// the right within the row) ORed with the row above grown likewise. Worked in place upward: a word is
// read, with the one after it and the two above, before it is written.
MERO_WIDE_LOOP void DoubleRows(MapWord* w, std::size_t n) {
  // Called with Row(1) over rows 1..Rows()-2, so j reaches the still unchanged top row. At a row's
  // last word (i & 15 == 15), w[i + 1] is the next row's first word, and keep drops that carry;
  // the mask works because kMapWords is a power of two.
  for (std::size_t i = 0; i < n; ++i) {
    const MapWord keep = (i & (kMapWords - 1)) == kMapWords - 1 ? 0 : kAllOnes;
    const std::size_t j = i + kMapWords;
    w[i] = w[i] | (w[i] << 1) | ((w[i + 1] >> 63) & keep) | w[j] | (w[j] << 1) | ((w[j + 1] >> 63) & keep);
  }
}

// The row grown one pixel left: each set pixel also sets the one to its left.
MapWord GrownWord(const MapWord* row, int w) { return row[w] | MovedLeft(row, w); }

// Words of whole rows: d = op(d, s), the first and last column of each row cleared.
template <MapLogic op>
inline __attribute__((always_inline)) void LogicInFrame(MapWord* __restrict d, const MapWord* __restrict s,
                                                        std::size_t n) {
  // d starts at a row's first word, so i & 15 is the word within the row, and the masks clear
  // columns 0 and 1023; for Not, s is never read and may be null.
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t w = i & (kMapWords - 1);
    const MapWord keep = w == 0 ? kNotFirstColumn : w == kMapWords - 1 ? kNotLastColumn : kAllOnes;
    MapWord v = d[i];
    if constexpr (op == MapLogic::Not) v = ~v;
    else if constexpr (op == MapLogic::And) v &= s[i];
    else if constexpr (op == MapLogic::Or) v |= s[i];
    else v ^= s[i];
    d[i] = v & keep;
  }
}
MERO_WIDE_LOOP void NotInFrame(MapWord* __restrict d, const MapWord* __restrict s, std::size_t n) {
  LogicInFrame<MapLogic::Not>(d, s, n);
}
MERO_WIDE_LOOP void AndInFrame(MapWord* __restrict d, const MapWord* __restrict s, std::size_t n) {
  LogicInFrame<MapLogic::And>(d, s, n);
}
MERO_WIDE_LOOP void OrInFrame(MapWord* __restrict d, const MapWord* __restrict s, std::size_t n) {
  LogicInFrame<MapLogic::Or>(d, s, n);
}
MERO_WIDE_LOOP void XorInFrame(MapWord* __restrict d, const MapWord* __restrict s, std::size_t n) {
  LogicInFrame<MapLogic::Xor>(d, s, n);
}

}  // namespace

// Only rows 0..Rows()-1 are touched; a checker map's extra writable rows keep their pixels, here
// and in the other whole-map operations.
void ClearMap(BitMap& m) {
  if (!m.Allocated()) return;
  std::memset(m.Words(), 0, m.WordCount() * sizeof(MapWord));
}

// A map copied onto itself, or onto one of another shape, is left as it is, with no error.
void CopyMap(BitMap& dst, const BitMap& src) {
  if (&dst == &src || !dst.SameShape(src)) return;
  std::memcpy(dst.Words(), src.Words(), dst.WordCount() * sizeof(MapWord));
}

// Exchanges the owned buffers, so no words are copied; maps of different shape are not swapped.
void SwapMaps(BitMap& a, BitMap& b) {
  if (a.SameShape(b)) std::swap(a, b);
}

void NotMap(BitMap& m) {
  if (m.Allocated()) NotWords(m.Words(), m.WordCount());
}

void AndMaps(BitMap& dst, const BitMap& src) {
  if (&dst != &src && dst.SameShape(src) && dst.Allocated()) AndWords(dst.Words(), src.Words(), dst.WordCount());
}

void OrMaps(BitMap& dst, const BitMap& src) {
  if (&dst != &src && dst.SameShape(src) && dst.Allocated()) OrWords(dst.Words(), src.Words(), dst.WordCount());
}

void XorMaps(BitMap& dst, const BitMap& src) {
  if (!dst.SameShape(src) || !dst.Allocated()) return;
  // XorWords needs distinct buffers, so a map XORed with itself is cleared directly, which gives
  // the same result.
  if (&dst == &src) ClearMap(dst);
  else XorWords(dst.Words(), src.Words(), dst.WordCount());
}

void FillMap(BitMap& m) {
  if (m.Allocated()) std::memset(m.Words(), 0xFF, m.WordCount() * sizeof(MapWord));
}

void ClearMapBorder(BitMap& m) {
  if (!m.Allocated()) return;
  // Allocate rejects rows <= 0, so an allocated map has a row 0; with one row, both fills below
  // clear the same row.
  for (int r = 0; r < m.Rows(); ++r) {
    MapWord* row = m.Row(r);
    row[0] &= kNotFirstColumn;
    row[kMapWords - 1] &= kNotLastColumn;
  }
  std::fill(m.Row(0), m.Row(0) + kMapWords, MapWord{0});
  std::fill(m.Row(m.Rows() - 1), m.Row(m.Rows() - 1) + kMapWords, MapWord{0});
}

void LogicThenClearBorder(BitMap& m, MapLogic op, const BitMap* src) {
  if (!m.Allocated()) return;
  // With no usable src the two-step path would skip the logic, as AndMaps and the others do
  // nothing then, so only the border is cleared.
  if (op != MapLogic::Not && (!src || !m.SameShape(*src))) {
    ClearMapBorder(m);
    return;
  }
  if (op != MapLogic::Not && src == &m) {
    // The map with itself: done as the two steps.
    if (op == MapLogic::Xor) ClearMap(m);
    ClearMapBorder(m);
    return;
  }
  const int rows = m.Rows();
  // Only the interior rows 1..Rows()-2 go through the operation; rows 0 and Rows()-1 are then
  // zeroed whatever op gave, as the border clear would do.
  if (rows > 2) {
    MapWord* d = m.Row(1);
    const MapWord* s = op != MapLogic::Not ? src->Row(1) : nullptr;
    const std::size_t n = static_cast<std::size_t>(rows - 2) * kMapWords;
    switch (op) {
      case MapLogic::Not: NotInFrame(d, nullptr, n); break;
      case MapLogic::And: AndInFrame(d, s, n); break;
      case MapLogic::Or: OrInFrame(d, s, n); break;
      case MapLogic::Xor: XorInFrame(d, s, n); break;
    }
  }
  std::fill(m.Row(0), m.Row(0) + kMapWords, MapWord{0});
  std::fill(m.Row(rows - 1), m.Row(rows - 1) + kMapWords, MapWord{0});
}

void DoubleMap(BitMap& m) {
  const int rows = m.Rows();
  // An unallocated map has Rows() 0 and returns here.
  if (rows < 2) return;
  // Row 0 does not grow by itself: it keeps its own pixels and takes grown row 1.
  MapWord bottom[kMapWords];
  // Taken before DoubleRows rewrites row 1; once rewritten, row 1 would also carry row 2's pixels
  // down into row 0.
  for (int w = 0; w < kMapWords; ++w) bottom[w] = m.Row(0)[w] | GrownWord(m.Row(1), w);
  // With exactly 2 rows this is skipped: row 1 only grows left and row 0 takes it.
  if (rows > 2) DoubleRows(m.Row(1), static_cast<std::size_t>(rows - 2) * kMapWords);
  // The top row has no row above it.
  MapWord* top = m.Row(rows - 1);
  MapWord grown[kMapWords];
  // DoubleRows never writes the top row, so this reads it unchanged.
  for (int w = 0; w < kMapWords; ++w) grown[w] = GrownWord(top, w);
  std::copy(grown, grown + kMapWords, top);
  std::copy(bottom, bottom + kMapWords, m.Row(0));
}

int IsMapNotEmpty(const BitMap& m) {
  if (!m.Allocated()) return 0;
  return AnyWords(m.Words(), m.WordCount()) != 0;
}

int IsMapNotFull(const BitMap& m) {
  for (int r = 1; r + 1 < m.Rows(); ++r) {
    const MapWord* row = m.Row(r);
    // Column 0 (the top bit of word 0) and column 1023 (the low bit of word 15) are forced set so
    // they never count. ANDing the row's 16 words leaves kAllOnes only when no other bit is clear.
    // A map of fewer than 3 rows returns 0.
    MapWord all = (row[0] | kLeftmost) & (row[kMapWords - 1] | 1);
    for (int w = 1; w + 1 < kMapWords; ++w) all &= row[w];
    if (all != kAllOnes) return 1;
  }
  return 0;
}

int TestFlags(const BitMap& m, int g) {
  // A negative guard counts as 0. For g = 3 on a 640-row map the window is columns 3..1020 and
  // rows 3..636; word 0 is masked with kAllOnes >> 3 and word 15 with kAllOnes << 3, dropping
  // columns 1021..1023. A window with no columns or rows (g >= 512, or 2g > Rows() - 1) returns 0.
  if (g < 0) g = 0;
  const int first = g, last = kMapWidth - 1 - g;  // columns
  const int lastRow = m.Rows() - 1 - g;
  if (first > last || g > lastRow) return 0;
  const int wa = ColumnWord(first), wb = ColumnWord(last);
  MapWord any[kMapWords];
  // One OR over the window's rows gives a flag word per column word, so the column masks are
  // applied once rather than per row.
  OrOfRows(m.Row(g), static_cast<std::size_t>(lastRow - g + 1), any);
  for (int w = wa; w <= wb; ++w) {
    MapWord mask = kAllOnes;
    if (w == wa) mask &= kAllOnes >> (first & 63);
    if (w == wb) mask &= kAllOnes << (63 - (last & 63));
    if (any[w] & mask) return 1;
  }
  return 0;
}

}  // namespace drc
