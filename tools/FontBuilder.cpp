/*
 * Draws glyphs as cells of coverage values and packs such cells into one texture with its segment
 * list. The constructor of TFontRasterizer scales the face and sets a shift that makes each later
 * glyph come out in cell coordinates, which Glyph relies on. Range collects the cells in code
 * point order and PackGlyphTexture keeps that order, so cell i is segment i. Loading a glyph
 * overwrites the face's one glyph slot, so Glyph copies the pixels out before it returns, and one
 * rasteriser must not serve two threads at once.
 */
#include "tools/FontBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Works in two passes, since the row stride of the pixels is known only once all cells are placed.
// With a line height of 10, a maxWidth of 10 and widths 4, 5 and 3, the cells land at (0,0), (5,0)
// and (0,11), and the texture is 10 x 21.
TGlyphTexture PackGlyphTexture(const std::vector<TGlyphCell>& cells, int lineHeight,
                               int maxWidth) {
  TGlyphTexture result;
  int x = 0, y = 0, width = 1;
  for (const TGlyphCell& cell : cells) {
    // After this check a cell always fits a fresh row, so wrapping once is enough.
    if (cell.Width < 1 || cell.Width > maxWidth)
      throw std::invalid_argument("A glyph cell of width " + std::to_string(cell.Width) +
                                  " does not fit a texture " + std::to_string(maxWidth) + " wide");
    if (x > 0 && x + cell.Width > maxWidth) {
      x = 0;
      y += lineHeight + 1;
    }
    result.Rects.push_back({x, y, cell.Width, lineHeight});
    width = std::max(width, x + cell.Width);
    x += cell.Width + 1;
  }
  const int height = std::max(y + lineHeight, 1);
  // Starts as all zeros, so gaps and blank cells are transparent without being written.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < cells.size(); ++i) {
    const TGlyphCell& cell = cells[i];
    if (cell.Coverage.empty()) continue;
    const TSegmentRect& rect = result.Rects[i];
    for (int row = 0; row < lineHeight; ++row) {
      for (int column = 0; column < cell.Width; ++column) {
        // Coverage must hold Width x lineHeight values, so the cells have to be drawn at the line
        // height passed here.
        const uint32_t c = cell.Coverage[static_cast<size_t>(row) * cell.Width + column];
        pixels[static_cast<size_t>(rect.Y + row) * width + rect.X + column] =
            c << 24 | c << 16 | c << 8 | c;
      }
    }
  }
  result.Tpx = WriteArgbTexture(width, height, pixels);
  result.Segments = WriteSegmentsFile(result.Rects);
  return result;
}

struct TFontRasterizer::TFace {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  // The face goes before the library it belongs to. Both pointers start as null and the
  // constructor's unique_ptr already owns this object, so a constructor that throws halfway still
  // releases what it had opened.
  ~TFace() {
    if (Face != nullptr) FT_Done_Face(Face);
    if (Library != nullptr) FT_Done_FreeType(Library);
  }
};

namespace {

[[noreturn]] void FailOn(const std::filesystem::path& fontFile, const std::string& what) {
  throw std::runtime_error("Font file \"" + fontFile.string() + "\" " + what);
}

// 26.6 fixed point to pixels.
double Pixels(FT_Pos value) { return static_cast<double>(value) / 64.0; }

}  // namespace

TFontRasterizer::TFontRasterizer(const std::filesystem::path& fontFile, int lineHeight,
                                 int spacing)
    : Face(std::make_unique<TFace>()), Height(lineHeight), Margin(spacing) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fontFile, error)) FailOn(fontFile, "is missing");
  if (lineHeight < 1 || spacing < 0) throw std::invalid_argument("Invalid font size or spacing");
  if (FT_Init_FreeType(&Face->Library) != 0) FailOn(fontFile, "cannot be read: no FreeType");
  if (FT_New_Face(Face->Library, fontFile.c_str(), 0, &Face->Face) != 0)
    FailOn(fontFile, "cannot be read by FreeType");
  FT_Face face = Face->Face;
  // The second test also keeps the divisions below from dividing by zero; the descender is
  // normally negative, so the difference is the full height.
  if (!FT_IS_SCALABLE(face) || face->ascender - face->descender <= 0)
    FailOn(fontFile, "holds no scalable font");
  // The em size at which ascender and descender fill one line.
  const double em = lineHeight * static_cast<double>(face->units_per_EM) /
                    static_cast<double>(face->ascender - face->descender);
  // At 72 dpi a point is a pixel, and the size is given in 64ths of one; a width of 0 means the
  // same as the height.
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0)
    FailOn(fontFile, "cannot be scaled");
  // With ascender 1900, descender -500 and a line height of 20, this is 20 * 1900 / 2400 = 15.83,
  // so row 16.
  BaselineRow = static_cast<int>(
      std::lround(lineHeight * static_cast<double>(face->ascender) /
                  static_cast<double>(face->ascender - face->descender)));
  // The pen starts half the spacing into the cell.
  FT_Vector origin{static_cast<FT_Pos>(std::lround(spacing * 32.0)),
                   static_cast<FT_Pos>(-BaselineRow * 64)};
  // Applies to every glyph loaded from now on. FreeType's y axis points up, so moving the outline
  // down by BaselineRow pixels puts y = 0 at the cell's top edge.
  FT_Set_Transform(face, nullptr, &origin);
}

// Defined here because the unique_ptr can delete a TFace only where that type is complete.
TFontRasterizer::~TFontRasterizer() = default;

bool TFontRasterizer::HasGlyph(char32_t codePoint) const {
  return FT_Get_Char_Index(Face->Face, codePoint) != 0;
}

// For a blank glyph the method calls itself for the space, which has its own branch, so the
// recursion is one level deep at most.
TGlyphCell TFontRasterizer::Glyph(char32_t codePoint) const {
  FT_Face face = Face->Face;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  // A glyph the font lacks or cannot render is blank, as wide as the space (the space itself
  // then only as wide as the spacing).
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return {codePoint == U' ' ? std::max(Margin, 1) : Glyph(U' ').Width, {}};
  const FT_GlyphSlot slot = face->glyph;
  TGlyphCell cell;
  // The shift does not change the advance. An advance of 448 is 7 pixels, and with a spacing of 1
  // the cell is 8 wide; the minimum of 1 is what PackGlyphTexture demands.
  cell.Width = std::max(static_cast<int>(std::lround(Pixels(slot->advance.x))) + Margin, 1);
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.width == 0 || bitmap.rows == 0) return cell;
  cell.Coverage.assign(static_cast<size_t>(cell.Width) * Height, 0);
  // The transform put the origin at the baseline row, half the spacing in: bitmap_top counts
  // up from the cell's top edge, as a negative number.
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // A bitmap_top of -4 puts the first bitmap row on cell row 4. Pixels outside the cell are cut
    // off, so they cannot spill into a neighbour.
    const int y = -slot->bitmap_top + static_cast<int>(row);
    if (y < 0 || y >= Height) continue;
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = slot->bitmap_left + static_cast<int>(column);
      if (x < 0 || x >= cell.Width) continue;
      uint8_t& target = cell.Coverage[static_cast<size_t>(y) * cell.Width + x];
      target = std::max(target, source[column]);
    }
  }
  return cell;
}

std::vector<TGlyphCell> TFontRasterizer::Range(char32_t first, char32_t last) const {
  std::vector<TGlyphCell> cells;
  // The second condition ends the loop if c wraps to 0 after the largest value; a first beyond
  // last gives no cells.
  for (char32_t c = first; c <= last && c >= first; ++c) cells.push_back(Glyph(c));
  return cells;
}
