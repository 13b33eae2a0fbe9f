/*
 * Loads DejaVu TrueType faces through FreeType and, when a Font is built, renders each of the 256
 * bytes of a code page into a one-bit glyph mask with its advance, then frees FreeType again.
 * After that, Measure and TextAt work only from the stored advances and metrics. MakeFont keeps
 * one Font per face, size and code page behind a mutex, and UiFont and OemFixedFont hold two of
 * them for the program's life. If the face file cannot be loaded, the font still gives metrics and
 * advances estimated from the pixel size.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/gfx/text.h"

namespace gfx {
namespace {

// A face value outside the three cases falls back to the plain sans file.
const char* FileOf(FontFace face) {
  switch (face) {
    case FontFace::Sans: return "DejaVuSans.ttf";
    case FontFace::SansBold: return "DejaVuSans-Bold.ttf";
    case FontFace::Mono: return "DejaVuSansMono.ttf";
  }
  return "DejaVuSans.ttf";
}

// MERO_FONT_DIR lets an installation carry its own copy of the faces.
std::string FontPath(FontFace face) {
  std::string dir = "/usr/share/fonts/truetype/dejavu";
  if (const char* env = std::getenv("MERO_FONT_DIR"); env && *env) dir = env;
  return dir + "/" + FileOf(face);
}

// Monochrome rendering with the font's own hints: crisp one-bit glyphs, the same on every run.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

// Returns false and leaves g untouched when FreeType cannot load the character. The advance is in
// 26.6 fixed point, so 832 becomes 13 pixels. Mono bitmaps pack eight pixels per byte with the
// high bit first: x = 10 reads bit 5 of byte 1. Other pixel modes are thresholded at 128.
bool RenderGlyph(FT_Face ftFace, char32_t cp, Glyph& g) {
  if (FT_Load_Char(ftFace, cp, kLoadFlags) != 0) return false;
  const FT_GlyphSlot slot = ftFace->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = int(bm.width);
  g.height = int(bm.rows);
  g.advance = int(slot->advance.x >> 6);
  g.mask.assign(std::size_t(g.width) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0
                                                          : row[x] >= 128;
      g.mask[std::size_t(y) * g.width + x] = on ? 1 : 0;
    }
  }
  return true;
}

}  // namespace

std::string FontFile(FontFace face) { return FontPath(face); }

std::optional<PictureText> TextAt(const Font& font, int x, int y, std::string_view text) {
  // An empty or all-blank line gives no text. Leading spaces only move the box right by their
  // measured width, and trailing spaces are left out of it.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t last = text.find_last_not_of(' ');
  PictureText t;
  const int left = x + font.Measure(text.substr(0, first)).cx;
  const std::string_view words = text.substr(first, last - first + 1);
  t.box = Rect{left, y, left + font.Measure(words).cx, y + font.metrics().height};
  for (char c : words) {
    const char32_t cp = CodePointOf(font.codePage(), static_cast<unsigned char>(c));
    // A byte with no code point in the font's code page is carried as a space.
    t.text += cp ? cp : U' ';
  }
  return t;
}

Font::Font(FontFace face, int pixelSize, CodePage cp) : codePage_(cp) {
  // The size is clamped to 4..200, but the cache key in MakeFont keeps the size as it was asked
  // for.
  pixelSize = std::clamp(pixelSize, 4, 200);
  const bool fixed = face == FontFace::Mono;
  FT_Library lib = nullptr;
  FT_Face ftFace = nullptr;
  // Each step runs only if the one before succeeded; whatever was created is freed below in every
  // case.
  if (FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, FontPath(face).c_str(), 0, &ftFace) == 0 &&
      FT_Set_Pixel_Sizes(ftFace, 0, FT_UInt(pixelSize)) == 0) {
    loaded_ = true;
    for (int b = 0; b < 256; ++b) {
      const char32_t code = CodePointOf(cp, (unsigned char)b);
      if (code != 0) RenderGlyph(ftFace, code, glyphs_[b]);
    }
    // A fixed face's cell is the full-height box-drawing stroke, so box characters join up from line
    // to line; a proportional face uses the font's own ascender and descender.
    Glyph bar;
    if (fixed && RenderGlyph(ftFace, 0x2502, bar) && bar.height > 0) {
      metrics_.ascent = bar.top;
      metrics_.descent = bar.height - bar.top;
    } else {
      metrics_.ascent = int(ftFace->size->metrics.ascender >> 6);
      metrics_.descent = int(-(ftFace->size->metrics.descender >> 6));
    }
  } else {
    // Used when FreeType failed: 13 pixels gives an ascent of 11, a descent of 3 and a height of
    // 14.
    metrics_.ascent = pixelSize - pixelSize / 5;
    metrics_.descent = pixelSize / 5 + 1;
  }
  if (ftFace) FT_Done_Face(ftFace);
  if (lib) FT_Done_FreeType(lib);

  metrics_.height = metrics_.ascent + metrics_.descent;
  // Never below zero; the 13-pixel fallback above gives 14 - 13 = 1.
  metrics_.internalLeading = std::max(0, metrics_.height - pixelSize);
  metrics_.externalLeading = 0;
  metrics_.fixedPitch = fixed;
  // The 'x' advance when it has one, else (3p + 4) / 5, which is 8 for 13 pixels.
  const int cell = glyphs_['x'].advance > 0 ? glyphs_['x'].advance : (pixelSize * 3 + 4) / 5;
  metrics_.aveCharWidth = cell;
  int widest = 0;
  for (Glyph& g : glyphs_) {
    // A fixed face gives every byte the cell width. An unloaded face gives it only to bytes still
    // at zero.
    if (fixed || (!loaded_ && g.advance == 0)) g.advance = cell;
    widest = std::max(widest, g.advance);
  }
  // Bytes without a character take no room in a proportional face.
  if (!fixed) {
    for (int b = 0; b < 256; ++b) {
      // This runs after the widest advance was taken, so the maximum width can count bytes that
      // are cleared here.
      if (CodePointOf(cp, (unsigned char)b) == 0) glyphs_[b] = Glyph{};
    }
  }
  metrics_.maxCharWidth = widest;
}

Size Font::Measure(std::string_view text) const {
  int w = 0;
  // Width is the sum of the per-byte advances. Height is always the font's line height, even for
  // empty text.
  for (unsigned char c : text) w += glyphs_[c].advance;
  return Size{w, metrics_.height};
}

std::shared_ptr<const Font> MakeFont(FontFace face, int pixelSize, CodePage cp) {
  static std::mutex lock;
  static std::map<std::tuple<int, int, int>, std::shared_ptr<const Font>> cache;
  std::lock_guard<std::mutex> guard(lock);
  // Fonts are never removed, so every shared_ptr handed out stays valid.
  auto& slot = cache[{int(face), pixelSize, int(cp)}];
  if (!slot) slot = std::make_shared<const Font>(face, pixelSize, cp);
  return slot;
}

std::shared_ptr<const Font> UiFont() {
  static const std::shared_ptr<const Font> font = MakeFont(FontFace::Sans, 13, CodePage::Cp1252);
  return font;
}

std::shared_ptr<const Font> OemFixedFont() {
  static const std::shared_ptr<const Font> font = MakeFont(FontFace::Mono, 13, CodePage::Cp437);
  return font;
}

}  // namespace gfx
