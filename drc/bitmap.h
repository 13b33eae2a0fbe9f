// One-bit raster maps: the picture of one scan area that the design-rule checker's operators work on
// and that the layer rasteriser (rasteriser.h) draws a layer into. The layer-logic program uses the
// same type with a taller map.
//
// A map is 1024 pixels wide. Its rows lie one after another, row 0 (the bottom of the area) first,
// each as 16 words of 64 bits: word w holds columns 64 w .. 64 w + 63, the leftmost in the top bit
// (0x8000000000000000) and the rightmost in bit 1. So a row is one run of memory (a span is a few
// words), a move up or down is a step of 16 words, and every operation works 64 pixels at a time.
//
// Two heights matter: the rows the whole-map operations work on (Rows(): 640 for the checker, 1025 for
// layer logic) and the rows a single pixel may be written and read in (WritableRows(): 643 for the
// checker, whose rows 640..642 were once the polygon fill's scratch rows; 1025 for layer logic).
// Pixels outside 0..1023 by 0..WritableRows()-1 are never written and read as clear.
//
// Every whole-map operation works over rows 0..Rows()-1. Operations on two maps need maps of the same
// shape.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace drc {

constexpr int kMapWidth = 1024;
constexpr int kMapWords = 16;         // 64-bit words of a row
constexpr int kCheckRows = 640;       // rows of a checker map
constexpr int kCheckWritableRows = 643;
constexpr int kTileRows = 1025;       // rows of a layer-logic map (a 1024-row tile and one row more)

using MapWord = std::uint64_t;
constexpr MapWord kAllOnes = ~MapWord{0};
constexpr MapWord kLeftmost = MapWord{1} << 63;

class BitMap {
 public:
  BitMap() = default;
  BitMap(BitMap&&) noexcept = default;
  BitMap& operator=(BitMap&&) noexcept = default;
  BitMap(const BitMap&) = delete;
  BitMap& operator=(const BitMap&) = delete;

  // Memory for a cleared map; false (and no map) when it cannot be had. Allocating again replaces
  // the map. writableRows below rows counts as rows.
  bool Allocate(int rows = kCheckRows, int writableRows = kCheckWritableRows);
  void Free();
  bool Allocated() const { return words_ != nullptr; }

  int Rows() const { return rows_; }
  int WritableRows() const { return writable_; }

  // The 16 words of row y, 0 <= y < WritableRows(). No range checks: callers index within the map.
  // The word before row 0 and the word after the last row are there and always 0, so a loop over
  // the rows may read one word beyond either end (and mask it).
  MapWord* Row(int y) { return words_.get() + kPad + static_cast<std::size_t>(y) * kMapWords; }
  const MapWord* Row(int y) const { return words_.get() + kPad + static_cast<std::size_t>(y) * kMapWords; }
  // Rows 0..Rows()-1 as one array of Rows() * kMapWords words.
  MapWord* Words() { return Row(0); }
  const MapWord* Words() const { return Row(0); }
  std::size_t WordCount() const { return static_cast<std::size_t>(rows_) * kMapWords; }

  bool SameShape(const BitMap& other) const {
    return rows_ == other.rows_ && writable_ == other.writable_;
  }

 private:
  // Room before and after the rows: a cache line's worth, so rows start on a line of their own.
  static constexpr std::size_t kPad = 8;
  struct Release {
    void operator()(MapWord* p) const;
  };
  std::unique_ptr<MapWord[], Release> words_;
  int rows_ = 0;
  int writable_ = 0;
};

// The mask of column x within its word (x & 63), and the word of the row that holds it.
constexpr MapWord ColumnBit(int x) { return kLeftmost >> (x & 63); }
constexpr int ColumnWord(int x) { return x >> 6; }

// Tests: allow only this many further map allocations (-1: no limit, the default).
void SetMapBudgetForTests(int maps);

// ---- Pixels ----
// on = 1 sets, 0 clears; nothing happens outside the writable map.
void SetMapPixel(BitMap& m, int x, int y, int on);
// 1 when set; 0 outside the writable map.
int TestMapPixel(const BitMap& m, int x, int y);
// Sets columns x1 .. x2 - 1 of row y, clipped to the map (a word at a time).
void SetMapSpan(BitMap& m, int y, long long x1, long long x2);
// Row y as its 16 words; all 0 outside the writable map. And the reverse.
std::array<MapWord, kMapWords> MapRow(const BitMap& m, int y);
void PutMapRow(BitMap& m, int y, const std::array<MapWord, kMapWords>& words);

// ---- Whole maps ----
void ClearMap(BitMap& m);                   // every word 0
void CopyMap(BitMap& dst, const BitMap& src);
void SwapMaps(BitMap& a, BitMap& b);        // exchanges the contents
void NotMap(BitMap& m);                     // every word inverted
void AndMaps(BitMap& dst, const BitMap& src);
void OrMaps(BitMap& dst, const BitMap& src);
void XorMaps(BitMap& dst, const BitMap& src);
void FillMap(BitMap& m);                    // every pixel set
// Clears the one-pixel frame: columns 0 and 1023, rows 0 and Rows() - 1.
void ClearMapBorder(BitMap& m);
// What NotMap (or AndMaps, OrMaps, XorMaps with `src`) then ClearMapBorder give, in one pass.
enum class MapLogic { Not, And, Or, Xor };
void LogicThenClearBorder(BitMap& m, MapLogic op, const BitMap* src = nullptr);
// Every set pixel (x, y) also sets (x-1, y), (x, y-1) and (x-1, y-1). Rows 1..Rows()-1 grow left
// (carrying across words); each row then ORs into the row below it. Row 0 does not grow left by
// itself.
void DoubleMap(BitMap& m);
// 1 when any pixel is set.
int IsMapNotEmpty(const BitMap& m);
// 1 when any pixel of rows 1..Rows()-2 is clear, columns 0 and 1023 not counted.
int IsMapNotFull(const BitMap& m);
// 1 when any pixel inside the guard window is set: columns g..1023-g and rows g..Rows()-1-g, g being
// the guard band in whole pixels.
int TestFlags(const BitMap& m, int guardPixels);

// Row y of a map moved one pixel right (each pixel x taking pixel x - 1) or left (taking x + 1):
// word w of the moved row, from the words of the row (w - 1 and w + 1 read as clear beyond its ends).
inline MapWord MovedRight(const MapWord* row, int w) { return (row[w] >> 1) | (w > 0 ? row[w - 1] << 63 : 0); }
inline MapWord MovedLeft(const MapWord* row, int w) {
  return (row[w] << 1) | (w + 1 < kMapWords ? row[w + 1] >> 63 : 0);
}

}  // namespace drc
