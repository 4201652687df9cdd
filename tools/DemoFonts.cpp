#include "tools/DemoFonts.h"

#include <cmath>
#include <numbers>
#include <string>

#include "tools/ShapeRaster.h"

namespace {

struct TDemoFont {
  const char* Name;
  int Size;
};
constexpr TDemoFont Fonts[] = {{"F0FontEngine", 25}, {"F2FontGame", 30}};
constexpr int Spacing = 3;

struct TDemoRange {
  char32_t First, Last;
  const char* Suffix;
};
constexpr TDemoRange Ranges[] = {
    {0x0020, 0x007E, "00sdl"}, {0x00A0, 0x00FF, "01sl"}, {0x0100, 0x017F, "02"},
    {0x2010, 0x2027, "30hq"},
};
constexpr TDemoRange IconRange = {0xE000, 0xE00F, "90bi"};

TShape Box(double left, double top, double right, double bottom) {
  return ConvexPolygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

TShape Triangle(TVec a, TVec b, TVec c) { return ConvexPolygon({a, b, c}); }

// The icons in a unit square (y down); an empty shape for a code point without one.
TShape Icon(char32_t codePoint) {
  switch (codePoint) {
    case 0xE001:  // down
      return Union({Box(0.37, 0.05, 0.63, 0.55), Triangle({0.08, 0.5}, {0.92, 0.5}, {0.5, 0.95})});
    case 0xE002:  // up
      return Union({Box(0.37, 0.45, 0.63, 0.95), Triangle({0.08, 0.5}, {0.5, 0.05}, {0.92, 0.5})});
    case 0xE004: {  // achievements: a star
      std::vector<TVec> points;
      for (int i = 0; i < 10; ++i) {
        const double angle = i * std::numbers::pi / 5, radius = i % 2 == 0 ? 0.5 : 0.2;
        points.push_back({0.5 + radius * std::sin(angle), 0.55 - radius * std::cos(angle)});
      }
      // Five points around a pentagon: each point a triangle of the pentagon's side.
      std::vector<TShape> parts;
      std::vector<TVec> inner;
      for (int i = 0; i < 5; ++i) {
        parts.push_back(Triangle(points[(2 * i + 9) % 10], points[2 * i], points[2 * i + 1]));
        inner.push_back(points[2 * i + 1]);
      }
      parts.push_back(ConvexPolygon(inner));
      return Union(parts);
    }
    case 0xE005:  // about: an "i" in a circle
      return Union({InnerRim(Disc({0.5, 0.5}, 0.48), 0.09), Disc({0.5, 0.29}, 0.075),
                    Box(0.435, 0.42, 0.565, 0.76)});
    case 0xE008:  // make: a hammer
      return Union({ConvexPolygon({{0.5, 0.02}, {0.98, 0.5}, {0.78, 0.7}, {0.3, 0.22}}),
                    Stroke({0.62, 0.38}, {0.12, 0.88}, 0.13)});
    case 0xE009:  // inventory: a chest with its lid and clasp
      return Subtract(Union({Box(0.1, 0.4, 0.9, 0.9), RoundedBox({0.5, 0.28}, {0.43, 0.1}, 0.06)}),
                      Union({Box(0.0, 0.37, 1.0, 0.42), Box(0.45, 0.42, 0.55, 0.56)}));
    case 0xE00A:  // cancel, and the mark of a requirement not met: a cross
      return Union({Stroke({0.15, 0.15}, {0.85, 0.85}, 0.18), Stroke({0.85, 0.15}, {0.15, 0.85}, 0.18)});
    case 0xE00B:  // accept or close, and the mark of a requirement met: a check mark
      return Union({Stroke({0.1, 0.55}, {0.38, 0.83}, 0.18), Stroke({0.38, 0.83}, {0.9, 0.18}, 0.18)});
    case 0xE00C:  // barter: two opposed arrows
      return Union({Box(0.05, 0.25, 0.66, 0.35), Triangle({0.62, 0.1}, {0.96, 0.3}, {0.62, 0.5}),
                    Box(0.34, 0.65, 0.95, 0.75), Triangle({0.38, 0.5}, {0.04, 0.7}, {0.38, 0.9})});
    case 0xE00D:  // exit: an arrow out of a door
      return Union({Subtract(Box(0.05, 0.05, 0.6, 0.95), Box(0.16, 0.16, 0.49, 0.95)),
                    Box(0.3, 0.44, 0.76, 0.56), Triangle({0.72, 0.28}, {0.98, 0.5}, {0.72, 0.72})});
    case 0xE00E:  // camp: a tent with its door
      return Subtract(Triangle({0.5, 0.08}, {0.97, 0.92}, {0.03, 0.92}),
                      Triangle({0.5, 0.58}, {0.64, 0.95}, {0.36, 0.95}));
    case 0xE00F:  // world map: a map folded in three
      return Union({ConvexPolygon({{0.03, 0.2}, {0.33, 0.1}, {0.33, 0.8}, {0.03, 0.9}}),
                    ConvexPolygon({{0.36, 0.1}, {0.64, 0.2}, {0.64, 0.9}, {0.36, 0.8}}),
                    ConvexPolygon({{0.67, 0.2}, {0.97, 0.1}, {0.97, 0.8}, {0.67, 0.9}})});
    default:
      return {};
  }
}

void AddTexture(std::vector<TDemoFile>& files, const std::string& name,
                const std::vector<TGlyphCell>& cells, int lineHeight) {
  TGlyphTexture texture = PackGlyphTexture(cells, lineHeight);
  files.push_back({"Ordinary/" + name + ".tpx", std::move(texture.Tpx)});
  files.push_back({"Ordinary/" + name + ".tsg", std::move(texture.Segments)});
}

}  // namespace

std::vector<TGlyphCell> DemoIconCells(int lineHeight, int spacing, int blankWidth) {
  // A square of about three quarters of the line, centred in a cell with a little room and
  // the spacing around it.
  const int side = static_cast<int>(std::lround(lineHeight * 0.72));
  const int width = side + 4 + spacing;
  const TVec origin{(width - side) / 2.0, (lineHeight - side) / 2.0};
  std::vector<TGlyphCell> cells;
  for (char32_t c = IconRange.First; c <= IconRange.Last; ++c) {
    TShape shape = Icon(c);
    if (!shape) {
      cells.push_back({blankWidth, {}});
      continue;
    }
    TGlyphCell cell{width, {}};
    for (uint32_t pixel : PaintPixels(width, lineHeight, Solid(Placed(shape, side, origin))))
      cell.Coverage.push_back(static_cast<uint8_t>(pixel >> 24));
    cells.push_back(std::move(cell));
  }
  return cells;
}

std::vector<TDemoFile> DemoFontFiles(const std::filesystem::path& fontFile) {
  std::vector<TDemoFile> files;
  for (const TDemoFont& font : Fonts) {
    TFontRasterizer rasterizer(fontFile, font.Size, Spacing);
    for (const TDemoRange& range : Ranges)
      AddTexture(files, font.Name + std::string(range.Suffix),
                 rasterizer.Range(range.First, range.Last), font.Size);
    AddTexture(files, font.Name + std::string(IconRange.Suffix),
               DemoIconCells(font.Size, Spacing, rasterizer.Glyph(U' ').Width), font.Size);
  }
  return files;
}
