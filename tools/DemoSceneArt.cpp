#include <algorithm>
#include <cmath>

#include "tools/DemoGuiArt.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

// The scene dialog frames itself with the shared nine-slice squares and draws its answers with
// the title's buttons and prop frames; of its own it has the illustrations of the demo's scenes.

namespace {

struct TRgb {
  double R, G, B;
};

// How much of a pixel a shape covers, from its signed distance at the pixel's centre.
double Coverage(const TShape& shape, double x, double y) {
  return std::clamp(0.5 - shape({x, y}), 0.0, 1.0);
}

TRgb Mix(TRgb under, TRgb over, double amount) {
  return {under.R + (over.R - under.R) * amount, under.G + (over.G - under.G) * amount,
          under.B + (over.B - under.B) * amount};
}

// The camp's workbench at dusk: a plank table on two trestles, an open book and a lit lantern,
// under a sky that darkens upwards. Wide enough that the illustration sets the panel's width.
std::string Workbench() {
  constexpr int width = 240, height = 150;
  const TShape top = RoundedBox({120, 92}, {96, 7}, 3);
  const TShape legs = Union({ConvexPolygon({{44, 98}, {56, 98}, {48, 142}, {36, 142}}),
                             ConvexPolygon({{184, 98}, {196, 98}, {204, 142}, {192, 142}})});
  const TShape book = Union({ConvexPolygon({{70, 84}, {104, 80}, {104, 86}, {70, 86}}),
                             ConvexPolygon({{104, 80}, {138, 84}, {138, 86}, {104, 86}})});
  const TShape lantern = RoundedBox({168, 72}, {9, 13}, 3);
  const TShape handle = Stroke({162, 56}, {174, 56}, 2.5);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double v = py / height;
      TRgb c = Mix({0.16, 0.18, 0.32}, {0.62, 0.42, 0.30}, v);  // sky, warm at the horizon
      if (py > 120) c = Mix(c, {0.22, 0.20, 0.14}, std::min(1.0, (py - 120) / 4));  // ground
      const double glow = std::exp(-std::hypot(px - 168, py - 72) / 28.0);
      c = Mix(c, {1.0, 0.82, 0.45}, 0.6 * glow);
      c = Mix(c, {0.36, 0.23, 0.13}, Coverage(legs, px, py));
      c = Mix(c, {0.52, 0.34, 0.18}, Coverage(top, px, py));
      c = Mix(c, {0.93, 0.89, 0.78}, Coverage(book, px, py));
      c = Mix(c, {0.20, 0.18, 0.16}, Coverage(handle, px, py));
      c = Mix(c, {1.0, 0.86, 0.50}, Coverage(lantern, px, py));
      pixels[static_cast<size_t>(y) * width + x] = PremultipliedPixel(c.R, c.G, c.B, 1.0);
    }
  }
  return WriteArgbTexture(width, height, pixels);
}

}  // namespace

std::vector<TDemoFile> DemoSceneArtFiles() {
  return {{"Ordinary/G2DemoWorkbench.tpx", Workbench()}};
}
