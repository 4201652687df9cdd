// The art of the title's screens: the frames of the screen and the dialogs, the backgrounds of
// the framed dialogs and screens, the logo and the small particle sheet.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/DemoGuiArt.h"
#include "tools/FontBuilder.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

struct TColour {
  double R, G, B;
};

TColour Mix(TColour a, TColour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

// Coverage of a shape at a pixel centre, smoothed over one pixel.
double Cover(const TShape& shape, TVec p) {
  return std::clamp(0.5 - shape(p), 0.0, 1.0);
}

// A premultiplied pixel of colour c over the pixel already there (also premultiplied).
uint32_t Over(uint32_t under, TColour c, double alpha) {
  const double a = std::clamp(alpha, 0.0, 1.0);
  const auto channel = [&](int shift, double value) {
    const double below = ((under >> shift) & 0xFF) / 255.0;
    return ByteLevel(value * a + below * (1.0 - a)) << shift;
  };
  return channel(24, 1.0) | channel(16, c.R) | channel(8, c.G) | channel(0, c.B);
}

// A small deterministic grain, so large plain areas do not band.
double Grain(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0 - 0.5;
}

// "G2BackgroundForm", drawn at half the size: segment 0 is the whole picture behind a screen of
// 1564 x 864 units, segments 1 to 4 the centred parts behind the dialog panels of 580 x 280,
// 580 x 660, 1020 x 760 and 700 x 760 (each 36 units smaller than its panel). The picture is a
// dark green-brown cloth lit from its centre, even enough that every centred part shows alike.
std::vector<TDemoFile> BackgroundForm() {
  constexpr int width = 1564 / 2, height = 864 / 2;
  const TColour centre{0.20, 0.22, 0.14}, rim{0.09, 0.10, 0.07};
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double u = (x + 0.5 - width / 2.0) / (width / 2.0);
      const double v = (y + 0.5 - height / 2.0) / (height / 2.0);
      const double weave = 0.015 * std::sin(x * 1.7) * std::sin(y * 1.7);
      const double light = 0.35 * std::hypot(u, v) + 0.04 * Grain(x, y) + weave;
      const TColour c = Mix(centre, rim, light);
      pixels[static_cast<size_t>(y) * width + x] = PremultipliedPixel(c.R, c.G, c.B, 1.0);
    }
  std::vector<TSegmentRect> segments = {{0, 0, width, height}};
  for (auto [w, h] : {std::pair{544, 244}, {544, 624}, {984, 724}, {664, 724}})
    segments.push_back({(width - w / 2) / 2, (height - h / 2) / 2, w / 2, h / 2});
  return {{"Ordinary/G2BackgroundForm.tpx", WriteArgbTexture(width, height, pixels)},
          {"Ordinary/G2BackgroundForm.tsg", WriteSegmentsFile(segments)}};
}

constexpr int LogoWidth = 520 / 2, LogoHeight = 450 / 2;

// "G2LogoBack": a dark medallion with a gold rim and a lit lantern in its middle.
std::string LogoBack() {
  const TVec middle{LogoWidth / 2.0, LogoHeight / 2.0 - 8};
  const TShape disc = Disc(middle, 96);
  const TShape rim = InnerRim(disc, 7);
  const TShape glass = RoundedBox({middle.X, middle.Y + 6}, {22, 32}, 8);
  const TShape cap = ConvexPolygon({{middle.X - 30, middle.Y - 26},
                                    {middle.X + 30, middle.Y - 26},
                                    {middle.X + 14, middle.Y - 44},
                                    {middle.X - 14, middle.Y - 44}});
  const TShape base = RoundedBox({middle.X, middle.Y + 44}, {28, 6}, 3);
  const TShape handle =
      Subtract(Disc({middle.X, middle.Y - 50}, 13), Disc({middle.X, middle.Y - 50}, 8));
  const TShape metal = Union({cap, base, handle, InnerRim(glass, 4)});
  const TColour dark{0.10, 0.09, 0.07}, gold{0.86, 0.68, 0.30}, flame{1.0, 0.82, 0.42};
  std::vector<uint32_t> pixels(static_cast<size_t>(LogoWidth) * LogoHeight, 0);
  for (int y = 0; y < LogoHeight; ++y)
    for (int x = 0; x < LogoWidth; ++x) {
      const TVec p{x + 0.5, y + 0.5};
      uint32_t& pixel = pixels[static_cast<size_t>(y) * LogoWidth + x];
      // The lantern's glow reaches beyond the medallion as a soft halo.
      const double d = std::hypot(p.X - middle.X, p.Y - middle.Y - 6);
      pixel = Over(pixel, flame, 0.45 * std::max(0.0, 1.0 - d / 112.0));
      pixel = Over(pixel, Mix(dark, TColour{0.22, 0.17, 0.10}, 1.0 - d / 96.0), Cover(disc, p));
      pixel = Over(pixel, flame, Cover(glass, p) * std::clamp(1.1 - d / 40.0, 0.35, 1.0));
      pixel = Over(pixel, gold, Cover(metal, p));
      pixel = Over(pixel, gold, Cover(rim, p));
    }
  return WriteArgbTexture(LogoWidth, LogoHeight, pixels);
}

// "G2LogoLabel": the title's name on a ribbon across the lower part of the medallion, drawn over
// the back by the picture's second stage.
std::string LogoLabel() {
  constexpr int lineHeight = 44;
  const TFontRasterizer font(DefaultFontFile, lineHeight, 0);
  std::vector<TGlyphCell> glyphs;
  int textWidth = 0;
  for (char c : std::string("QUILLMOOR")) {
    glyphs.push_back(font.Glyph(static_cast<char32_t>(c)));
    textWidth += glyphs.back().Width;
  }
  // The glyph coverage at a pixel of the label, the text centred on the ribbon.
  const int left = (LogoWidth - textWidth) / 2, top = 186 - lineHeight / 2;
  std::vector<double> text(static_cast<size_t>(LogoWidth) * LogoHeight, 0.0);
  int at = left;
  for (const TGlyphCell& glyph : glyphs) {
    for (int y = 0; y < lineHeight && !glyph.Coverage.empty(); ++y)
      for (int x = 0; x < glyph.Width; ++x) {
        const int px = at + x, py = top + y;
        if (px < 0 || px >= LogoWidth || py < 0 || py >= LogoHeight) continue;
        text[static_cast<size_t>(py) * LogoWidth + px] =
            glyph.Coverage[static_cast<size_t>(y) * glyph.Width + x] / 255.0;
      }
    at += glyph.Width;
  }
  const auto textAt = [&](int x, int y) {
    if (x < 0 || x >= LogoWidth || y < 0 || y >= LogoHeight) return 0.0;
    return text[static_cast<size_t>(y) * LogoWidth + x];
  };
  const TShape ribbon =
      ConvexPolygon({{8, 164}, {LogoWidth - 8.0, 164}, {LogoWidth - 20.0, 208}, {20, 208}});
  const TShape inside = [ribbon](TVec p) { return ribbon(p) + 3.0; };
  const TColour cloth{0.45, 0.12, 0.10}, edge{0.86, 0.68, 0.30}, letters{1.0, 0.90, 0.62},
      outline{0.12, 0.06, 0.04};
  std::vector<uint32_t> pixels(static_cast<size_t>(LogoWidth) * LogoHeight, 0);
  for (int y = 0; y < LogoHeight; ++y)
    for (int x = 0; x < LogoWidth; ++x) {
      const TVec p{x + 0.5, y + 0.5};
      uint32_t& pixel = pixels[static_cast<size_t>(y) * LogoWidth + x];
      pixel = Over(pixel, edge, Cover(ribbon, p));
      pixel = Over(pixel, cloth, Cover(inside, p));
      double dark = 0.0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) dark = std::max(dark, textAt(x + dx, y + dy));
      pixel = Over(pixel, outline, dark);
      pixel = Over(pixel, letters, textAt(x, y));
    }
  return WriteArgbTexture(LogoWidth, LogoHeight, pixels);
}

// "G2ParticlesSmall": four white shapes of 16 x 16 for the tint, in a row: a soft dot, a ring,
// a four-pointed spark and a short streak.
std::vector<TDemoFile> ParticlesSmall() {
  constexpr int cell = 16, count = 4;
  const TShape shapes[count] = {
      Disc({8, 8}, 6),
      InnerRim(Disc({8, 8}, 6.5), 1.6),
      Union({ConvexPolygon({{8, 1}, {9.3, 8}, {8, 15}, {6.7, 8}}),
             ConvexPolygon({{1, 8}, {8, 6.7}, {15, 8}, {8, 9.3}})}),
      Stroke({8, 3}, {8, 13}, 2.5),
  };
  std::vector<uint32_t> pixels(static_cast<size_t>(cell) * count * cell, 0);
  for (int i = 0; i < count; ++i)
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        const TVec p{x + 0.5, y + 0.5};
        double alpha = Cover(shapes[i], p);
        // The dot fades towards its edge.
        if (i == 0) alpha *= std::max(0.0, 1.0 - std::hypot(p.X - 8, p.Y - 8) / 7.0);
        pixels[static_cast<size_t>(y) * cell * count + i * cell + x] =
            PremultipliedPixel(1.0, 1.0, 1.0, alpha);
      }
  return {{"Ordinary/G2ParticlesSmall.tpx", WriteArgbTexture(cell * count, cell, pixels)},
          {"Ordinary/G2ParticlesSmall.tsg", WriteGridSegmentsFile(count, 1, cell)}};
}

}  // namespace

TDemoFile DemoBorderFile(int width, int height) {
  const int w = width / 2, h = height / 2;
  constexpr int rim = 10;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
      if (edge >= rim) continue;
      // A dark outer line, a warm brown band and a light inner line.
      const double light = edge < 2 ? 0.35 : edge >= rim - 2 ? 1.0 : 0.75;
      pixels[static_cast<size_t>(y) * w + x] =
          PremultipliedPixel(0.62 * light, 0.45 * light, 0.27 * light, 1.0);
    }
  return {"Ordinary/G2Border" + std::to_string(width) + "x" + std::to_string(height) + ".tpx",
          WriteArgbTexture(w, h, pixels)};
}

std::vector<TDemoFile> DemoScreenArtFiles() {
  std::vector<TDemoFile> files = {DemoBorderFile(1600, 900),
                                  DemoBorderFile(580, 280),
                                  DemoBorderFile(1020, 760),
                                  {"Ordinary/G2LogoBack.tpx", LogoBack()},
                                  {"Ordinary/G2LogoLabel.tpx", LogoLabel()}};
  for (auto group : {BackgroundForm(), ParticlesSmall()})
    for (TDemoFile& file : group) files.push_back(std::move(file));
  return files;
}
