// The frames of the settings and about panels and the dots of the settings panel's volume rows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/DemoGuiArt.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

// One dot of 48 units, drawn at half the size.
constexpr int DotCell = 24;

// "G2Dots": segment 0 an empty socket (a dark hole in a brass ring), segment 1 the same socket
// holding a lit amber bead, side by side.
std::vector<TDemoFile> Dots() {
  constexpr double middle = DotCell / 2.0;
  const TShape ring = InnerRim(Disc({middle, middle}, 9.5), 2.0);
  const TShape hole = Disc({middle, middle}, 7.5);
  const TShape bead = Disc({middle, middle}, 6.0);
  std::vector<uint32_t> pixels(static_cast<size_t>(DotCell) * 2 * DotCell, 0);
  for (int lit = 0; lit < 2; ++lit)
    for (int y = 0; y < DotCell; ++y)
      for (int x = 0; x < DotCell; ++x) {
        const TVec p{x + 0.5, y + 0.5};
        const auto cover = [&](const TShape& shape) {
          return std::clamp(0.5 - shape(p), 0.0, 1.0);
        };
        double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
        // Painted back to front, each layer over what lies below it (premultiplied).
        const auto over = [&](double cr, double cg, double cb, double ca) {
          r = cr * ca + r * (1.0 - ca);
          g = cg * ca + g * (1.0 - ca);
          b = cb * ca + b * (1.0 - ca);
          a = ca + a * (1.0 - ca);
        };
        over(0.06, 0.07, 0.05, 0.85 * cover(hole));
        if (lit == 1) {
          // Brighter towards the upper left, as if lit from there.
          const double shine =
              std::clamp(1.0 - std::hypot(p.X - middle + 2.0, p.Y - middle + 2.0) / 7.0, 0.0, 1.0);
          over(0.95, 0.62 + 0.3 * shine, 0.18 + 0.5 * shine, cover(bead));
        }
        over(0.78, 0.60, 0.32, cover(ring));
        pixels[static_cast<size_t>(y) * DotCell * 2 + lit * DotCell + x] =
            (ByteLevel(a) << 24) | (ByteLevel(r) << 16) | (ByteLevel(g) << 8) | ByteLevel(b);
      }
  return {{"Ordinary/G2Dots.tpx", WriteArgbTexture(DotCell * 2, DotCell, pixels)},
          {"Ordinary/G2Dots.tsg", WriteGridSegmentsFile(2, 1, DotCell)}};
}

}  // namespace

std::vector<TDemoFile> DemoDialogArtFiles() {
  std::vector<TDemoFile> files = {DemoBorderFile(700, 760), DemoBorderFile(580, 660)};
  for (TDemoFile& file : Dots()) files.push_back(std::move(file));
  return files;
}
