#include <algorithm>
#include <string>

#include "tools/DemoGuiArt.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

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
  return {};
}
