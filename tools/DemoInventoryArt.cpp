// The inventory's group headers: one sign per kind of prop on a faint rounded tile, drawn in
// light grey so that the dialog's tint gives them their colour.

#include <cstdint>
#include <vector>

#include "tools/DemoGuiArt.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

constexpr int HeaderCell = 90;
constexpr int HeaderCount = 5;  // property, talent, skill, companion, item
constexpr double Middle = HeaderCell / 2.0;

// A four-pointed spark: a tall and a wide diamond crossed over a bright middle.
TShape Spark(double reach, double waist) {
  return Union({ConvexPolygon({{Middle, Middle - reach},
                               {Middle + waist, Middle},
                               {Middle, Middle + reach},
                               {Middle - waist, Middle}}),
                ConvexPolygon({{Middle - reach, Middle},
                               {Middle, Middle - waist},
                               {Middle + reach, Middle},
                               {Middle, Middle + waist}}),
                Disc({Middle, Middle}, waist * 1.2)});
}

// The sign of each kind, in the order of the kinds.
std::vector<TShape> HeaderSigns() {
  // A stack of coins for what the player is.
  const TShape coins =
      Union({RoundedBox({Middle, 58}, {20, 6}, 5), RoundedBox({Middle, 45}, {20, 6}, 5),
             RoundedBox({Middle, 32}, {20, 6}, 5)});
  const TShape coinLines =
      Union({Stroke({27, 51.5}, {63, 51.5}, 2), Stroke({27, 38.5}, {63, 38.5}, 2)});
  // A hammer for what the player can do.
  const TShape hammer = Union(
      {Stroke({30, 64}, {56, 34}, 6), ConvexPolygon({{44, 24}, {56, 14}, {72, 32}, {62, 42}})});
  // Two walkers side by side.
  const TShape walkers = Union({Disc({34, 28}, 8), RoundedBox({34, 54}, {10, 14}, 6),
                                Disc({58, 30}, 7), RoundedBox({58, 55}, {9, 13}, 6)});
  // A sack tied at the neck.
  const TShape sack =
      Union({Disc({Middle, 54}, 19), ConvexPolygon({{37, 24}, {53, 24}, {50, 38}, {40, 38}}),
             Stroke({33, 22}, {57, 22}, 4)});
  return {Subtract(coins, coinLines), Spark(28, 7), hammer, walkers, sack};
}

std::string HeaderSheet() {
  const std::vector<TShape> signs = HeaderSigns();
  const TShape tile = RoundedBox({Middle, Middle}, {41, 41}, 10);
  const std::vector<uint32_t> tiles = PaintPixels(HeaderCell, HeaderCell, Solid(tile));
  const std::vector<uint32_t> rims = PaintPixels(HeaderCell, HeaderCell, Solid(InnerRim(tile, 3)));
  const int width = HeaderCell * HeaderCount;
  std::vector<uint32_t> sheet(static_cast<size_t>(width) * HeaderCell);
  for (int frame = 0; frame < HeaderCount; ++frame) {
    const std::vector<uint32_t> sign =
        PaintPixels(HeaderCell, HeaderCell, Solid(signs[static_cast<size_t>(frame)]));
    for (int y = 0; y < HeaderCell; ++y)
      for (int x = 0; x < HeaderCell; ++x) {
        const size_t i = static_cast<size_t>(y) * HeaderCell + x;
        const double onTile = (tiles[i] >> 24) / 255.0;
        const double onRim = (rims[i] >> 24) / 255.0;
        const double onSign = (sign[i] >> 24) / 255.0;
        // A faint tile with a brighter rim under a nearly white sign.
        const double tileAlpha = onTile * (0.18 + 0.37 * onRim);
        const double alpha = onSign + tileAlpha * (1.0 - onSign);
        const double level =
            alpha > 0.0 ? (0.95 * onSign + 0.8 * tileAlpha * (1.0 - onSign)) / alpha : 0.0;
        sheet[static_cast<size_t>(y) * width + frame * HeaderCell + x] =
            PremultipliedPixel(level, level, level, alpha);
      }
  }
  return WriteArgbTexture(width, HeaderCell, sheet);
}

}  // namespace

std::vector<TDemoFile> DemoInventoryArtFiles() {
  return {
      {"Ordinary/G2Inventory.tpx", HeaderSheet()},
      {"Ordinary/G2Inventory.tsg", WriteGridSegmentsFile(HeaderCount, 1, HeaderCell)},
  };
}
