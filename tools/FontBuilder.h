#pragma once
// The glyph textures of a font: one ".tpx" texture per range of code points, in which the glyph
// of First + i is segment i of the range's ".tsg" file.
//
// Every glyph cell is one line high (the font's size) with the baseline on the same row in all;
// its width is the glyph's advance plus the font's spacing, half of it on each side, since the
// engine takes the spacing off every advance when it sets glyphs side by side. The pixels are
// A8R8G8B8 white premultiplied by coverage (R = G = B = A), as the container's pixels are taken
// as stored; sprites tint them with the text's colour.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/TextureWriters.h"

// One glyph: Width x the line height coverage values (0 to 255) row by row; no values for a
// blank cell.
struct TGlyphCell {
  int Width = 0;
  std::vector<uint8_t> Coverage;
};

struct TGlyphTexture {
  std::string Tpx;
  std::string Segments;  // the ".tsg" file
  std::vector<TSegmentRect> Rects;
};

// Packs the cells, in order, into rows of a texture at most maxWidth wide, one transparent pixel
// between cells and rows. Throws std::invalid_argument for a cell wider than maxWidth.
TGlyphTexture PackGlyphTexture(const std::vector<TGlyphCell>& cells, int lineHeight,
                               int maxWidth = 1024);

constexpr const char* DefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Rasterises the glyphs of a font file with FreeType at a line height.
class TFontRasterizer {
 public:
  // Throws std::runtime_error "Font file "<path>" is missing" when there is no such file, and
  // one naming the file when FreeType cannot read it.
  TFontRasterizer(const std::filesystem::path& fontFile, int lineHeight, int spacing);
  ~TFontRasterizer();
  TFontRasterizer(const TFontRasterizer&) = delete;
  TFontRasterizer& operator=(const TFontRasterizer&) = delete;

  bool HasGlyph(char32_t codePoint) const;
  // The cell of a code point; one the font lacks is a blank cell of the space's width.
  TGlyphCell Glyph(char32_t codePoint) const;
  // The cells of First to Last, inclusive.
  std::vector<TGlyphCell> Range(char32_t first, char32_t last) const;
  int LineHeight() const { return Height; }
  // The row of the baseline, counted from the top of a cell.
  int Baseline() const { return BaselineRow; }
  int Spacing() const { return Margin; }

 private:
  struct TFace;
  std::unique_ptr<TFace> Face;
  int Height;
  int Margin;
  int BaselineRow = 0;
};
