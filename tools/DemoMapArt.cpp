#include "tools/DemoMapArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

constexpr double Pi = std::numbers::pi;

// A tile of the map in design units; the terrain, water and background pictures draw one
// texture pixel per unit.
constexpr int TileWidth = 200;
constexpr int TileHeight = 100;
constexpr int MapColumns = 8;
constexpr int MapRows = 9;

struct TRgb {
  double R = 0, G = 0, B = 0;
};

TRgb Mix(TRgb a, TRgb b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}
TRgb Scaled(TRgb c, double f) {
  return {c.R * f, c.G * f, c.B * f};
}

double Smooth(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// 0 to 1 from the hash.
double Unit(int32_t x, int32_t y, uint32_t seed) {
  return static_cast<double>(Hash(x, y, seed) & 0xFFFFFFu) / 16777216.0;
}

// Within one period either side, which is all the pictures ask for, without a division.
int Wrap(int value, int period) {
  if (value < 0) return value + period;
  return value >= period ? value - period : value;
}

// Value noise over a lattice of cellsX x cellsY cells that repeats with period 1 in u and v,
// so a picture made from it tiles without a seam.
double TiledNoise(double u, double v, int cellsX, int cellsY, uint32_t seed) {
  const double x = u * cellsX, y = v * cellsY;
  const double fx = std::floor(x), fy = std::floor(y);
  const int x0 = Wrap(static_cast<int>(fx), cellsX), y0 = Wrap(static_cast<int>(fy), cellsY);
  const int x1 = Wrap(x0 + 1, cellsX), y1 = Wrap(y0 + 1, cellsY);
  const double tx = Smooth(0, 1, x - fx), ty = Smooth(0, 1, y - fy);
  const double top = Unit(x0, y0, seed) + (Unit(x1, y0, seed) - Unit(x0, y0, seed)) * tx;
  const double bottom = Unit(x0, y1, seed) + (Unit(x1, y1, seed) - Unit(x0, y1, seed)) * tx;
  return top + (bottom - top) * ty;
}

// Octaves of the noise, each twice as fine and half as strong: 0 to 1.
double TiledFbm(double u, double v, int cellsX, int cellsY, int octaves, uint32_t seed) {
  double sum = 0, weight = 0, amplitude = 1;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * TiledNoise(u, v, cellsX << i, cellsY << i, seed + static_cast<uint32_t>(i));
    weight += amplitude;
    amplitude *= 0.5;
  }
  return sum / weight;
}

// A smooth field worked out on a coarse grid and read with bilinear steps: the large pictures
// ask for their slow variations at every pixel, and this keeps the builder fast.
class TCoarseField {
 public:
  TCoarseField(int width, int height, const std::function<double(double, double)>& field)
      : width_(width), height_(height), values_(static_cast<size_t>(width) * height) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        values_[static_cast<size_t>(y) * width + x] =
            field(static_cast<double>(x) / width, static_cast<double>(y) / height);
  }
  // u and v repeat with period 1.
  double At(double u, double v) const {
    const double x = u * width_, y = v * height_;
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = Wrap(static_cast<int>(fx), width_), y0 = Wrap(static_cast<int>(fy), height_);
    const int x1 = Wrap(x0 + 1, width_), y1 = Wrap(y0 + 1, height_);
    const double tx = x - fx, ty = y - fy;
    const double top = Value(x0, y0) + (Value(x1, y0) - Value(x0, y0)) * tx;
    const double bottom = Value(x0, y1) + (Value(x1, y1) - Value(x0, y1)) * tx;
    return top + (bottom - top) * ty;
  }

 private:
  int width_, height_;
  std::vector<double> values_;
  double Value(int x, int y) const { return values_[static_cast<size_t>(y) * width_ + x]; }
};

uint32_t Channel(double level) {
  return static_cast<uint32_t>(std::clamp(level, 0.0, 1.0) * 255.0 + 0.5);
}

// The drawing helpers' pixel without their rounding calls: the large pictures have a million
// and a half pixels each.
uint32_t OpaquePixel(TRgb c) {
  return 0xFF000000u | Channel(c.R) << 16 | Channel(c.G) << 8 | Channel(c.B);
}

double Length(double x, double y) {
  return std::sqrt(x * x + y * y);
}

std::vector<uint32_t> PaintOpaque(int width, int height,
                                  const std::function<TRgb(int, int)>& colour) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] = OpaquePixel(colour(x, y));
  return pixels;
}

// ---- "G2Mask"

constexpr std::array<int32_t, MaskSegmentCount> SegmentRims = {
    68,  209,     197, 193, 17,  1,   112, 7,   0,  64,  4,   80,  5,   0,   16,  23,  84,
    21,  20,      116, 71,  81,  69,  65,  113, 31, 92,  29,  28,  124, 255, 215, 213, 245,
    247, RimFull, 87,  85,  117, 119, 0,   95,  93, 125, 127, 241, 223, 221, 253, 199};

constexpr int MaskCell = 2;  // units of the tile per mask pixel
constexpr int MaskWidth = TileWidth / MaskCell;
constexpr int MaskHeight = TileHeight / MaskCell;
constexpr int MaskGutter = 1;  // a copy of the edge pixels round each segment, for filtering
constexpr int MaskSheetColumns = 10;
constexpr int MaskSheetRows = 5;
constexpr int MaskPitchX = MaskWidth + 2 * MaskGutter;
constexpr int MaskPitchY = MaskHeight + 2 * MaskGutter;

// How far a rim part reaches into the tile, in units: the same share of the tile's width and
// of its height, so a revealed row between hidden rows, or a lake of one tile, keeps most of its
// middle clear (a reach of half the height left it a thin line).
constexpr double RimReachX = 64.0;
constexpr double RimReachY = 32.0;

// The coverage of a rim mask at (x, y) of a tile in units: 1 on a covered edge or corner,
// falling to 0 towards the inside. An edge's reach wavers along it, but not at its ends, where
// it meets the corner parts (and the neighbouring tiles) exactly; a corner part is a quarter
// ellipse of the two reaches.
double RimCoverage(int32_t rim, double x, double y) {
  if (rim == RimFull) return 1.0;
  const double u = x / TileWidth, v = y / TileHeight;
  // Slight grain inside the soft band; it repeats per tile, so neighbouring tiles agree.
  const double grain = 0.16 * (TiledNoise(u, v, 8, 4, 91) - 0.5);
  double coverage = 0;
  // share: the distance from the rim part as a share of its reach.
  auto part = [&](double share) {
    coverage = std::max(coverage, 1.0 - Smooth(0.2, 1.0, share + grain));
  };
  auto edge = [&](double share, double along, uint32_t seed) {
    const double waver = 0.5 * (TiledNoise(along, 0.5, 5, 1, seed) - 0.5) * std::sin(Pi * along);
    part(share / (1.0 + waver));
  };
  const double west = x / RimReachX, east = (TileWidth - x) / RimReachX;
  const double north = y / RimReachY, south = (TileHeight - y) / RimReachY;
  if (rim & 0x80) edge(north, u, 11);
  if (rim & 0x20) edge(east, v, 12);
  if (rim & 0x08) edge(south, u, 13);
  if (rim & 0x02) edge(west, v, 14);
  if (rim & 0x40) part(Length(east, north));
  if (rim & 0x10) part(Length(east, south));
  if (rim & 0x04) part(Length(west, south));
  if (rim & 0x01) part(Length(west, north));
  return coverage;
}

std::string MaskSheet() {
  const int width = MaskPitchX * MaskSheetColumns, height = MaskPitchY * MaskSheetRows;
  std::string pixels(static_cast<size_t>(width) * height, '\0');
  for (int s = 0; s < MaskSegmentCount; ++s) {
    const int left = (s % MaskSheetColumns) * MaskPitchX, top = (s / MaskSheetColumns) * MaskPitchY;
    for (int y = 0; y < MaskPitchY; ++y) {
      for (int x = 0; x < MaskPitchX; ++x) {
        // The gutter repeats the segment's outermost pixels.
        const int px = std::clamp(x - MaskGutter, 0, MaskWidth - 1);
        const int py = std::clamp(y - MaskGutter, 0, MaskHeight - 1);
        const double level =
            RimCoverage(SegmentRims[s], (px + 0.5) * MaskCell, (py + 0.5) * MaskCell);
        pixels[static_cast<size_t>(top + y) * width + left + x] =
            static_cast<char>(ByteLevel(level));
      }
    }
  }
  TTpxWriter writer;
  writer.AddImage({.Width = width, .Height = height, .Format = 28, .Pixels = pixels});
  return writer.Bytes();
}

std::string MaskSegments() {
  std::vector<TSegmentRect> rects;
  for (int s = 0; s < MaskSegmentCount; ++s)
    rects.push_back({(s % MaskSheetColumns) * MaskPitchX + MaskGutter,
                     (s / MaskSheetColumns) * MaskPitchY + MaskGutter, MaskWidth, MaskHeight});
  return WriteSegmentsFile(rects);
}

// ---- "G2BackgroundMap": old parchment with faint contour lines, darker towards the edges

std::string TileGridSegments(int columns, int rows) {
  std::vector<TSegmentRect> rects;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      rects.push_back({c * TileWidth, r * TileHeight, TileWidth, TileHeight});
  return WriteSegmentsFile(rects);
}

// Old paper: mottled stains, fibres, optional faint contour lines, browner towards the edges.
class TParchment {
 public:
  TParchment(uint32_t seed, double contours)
      : mottle_(160, 90, [seed](double u, double v) { return TiledFbm(u, v, 8, 5, 4, seed); }),
        relief_(320, 180,
                [seed](double u, double v) { return TiledFbm(u, v, 5, 3, 3, seed + 100); }),
        contours_(contours),
        seed_(seed) {}

  // At pixel (x, y), (u, v) across the picture from 0 to 1.
  TRgb At(int x, int y, double u, double v) const {
    TRgb c = Mix(Paper, {0.70, 0.58, 0.40}, Smooth(0.35, 0.8, mottle_.At(u, v)));
    if (contours_ > 0) {
      // Contour lines where the relief crosses its levels.
      const double level = relief_.At(u, v) * 9.0;
      const double line = std::abs(level - std::round(level));
      c = Mix(c, Ink, contours_ * (1.0 - Smooth(0.01, 0.04, line)));
    }
    c = Scaled(c, 0.96 + 0.06 * Unit(x, y, seed_ + 200));
    const double edge = std::min({u, v, 1.0 - u, 1.0 - v});
    return Scaled(c, 0.78 + 0.22 * Smooth(0.0, 0.08, edge));
  }

  static constexpr TRgb Paper = {0.86, 0.78, 0.61};
  static constexpr TRgb Ink = {0.45, 0.33, 0.22};

 private:
  TCoarseField mottle_, relief_;
  double contours_;
  uint32_t seed_;
};

std::string BackgroundMap() {
  constexpr int width = TileWidth * MapColumns, height = TileHeight * MapRows;
  const TParchment parchment(201, 0.25);
  return WriteArgbTexture(width, height, PaintOpaque(width, height, [&](int x, int y) {
                            return parchment.At(x, y, (x + 0.5) / width, (y + 0.5) / height);
                          }));
}

// ---- Terrains and waters: 400 x 200 pictures that repeat, cut into the four variants

constexpr int VariantWidth = 2 * TileWidth;
constexpr int VariantHeight = 2 * TileHeight;

std::string VariantSegments() {
  return TileGridSegments(2, 2);
}

// Round things scattered over the repeating picture, one in each cell of a jittered grid:
// tree crowns, boulders. The nearest in front (lowest on screen) wins.
struct TBlob {
  double Distance = 1e9;          // to the centre, as a share of the radius
  double LightX = 0, LightY = 0;  // the offset from the centre, as shares of the radius
  double Tone = 0;                // 0 to 1, a blob's own shade
};

TBlob NearestBlob(double x, double y, int cellsX, int cellsY, double minRadius, double maxRadius,
                  uint32_t seed) {
  const double cellW = static_cast<double>(VariantWidth) / cellsX;
  const double cellH = static_cast<double>(VariantHeight) / cellsY;
  const int cx = static_cast<int>(std::floor(x / cellW)),
            cy = static_cast<int>(std::floor(y / cellH));
  TBlob best;
  double bestY = -1e9;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int gx = cx + dx, gy = cy + dy;
      const int wx = Wrap(gx, cellsX), wy = Wrap(gy, cellsY);
      const double centreX = (gx + 0.2 + 0.6 * Unit(wx, wy, seed)) * cellW;
      const double centreY = (gy + 0.2 + 0.6 * Unit(wx, wy, seed + 1)) * cellH;
      const double radius = minRadius + (maxRadius - minRadius) * Unit(wx, wy, seed + 2);
      const double ox = (x - centreX) / radius, oy = (y - centreY) / (radius * 0.8);
      const double d = Length(ox, oy);
      if (d < 1.0 && centreY > bestY) {
        bestY = centreY;
        best = {d, ox, oy, Unit(wx, wy, seed + 3)};
      }
    }
  }
  return best;
}

// The slow variations of a terrain, at half its resolution.
TCoarseField TerrainField(int cellsX, int cellsY, int octaves, uint32_t seed) {
  return TCoarseField(VariantWidth / 2, VariantHeight / 2, [=](double u, double v) {
    return TiledFbm(u, v, cellsX, cellsY, octaves, seed);
  });
}

std::string TerrainTexture(const std::function<TRgb(int, int, double, double)>& colour) {
  return WriteArgbTexture(
      VariantWidth, VariantHeight, PaintOpaque(VariantWidth, VariantHeight, [&](int x, int y) {
        return colour(x, y, (x + 0.5) / VariantWidth, (y + 0.5) / VariantHeight);
      }));
}

std::string Sand() {
  const TCoarseField warp = TerrainField(4, 2, 3, 501), tone = TerrainField(6, 3, 3, 502);
  return TerrainTexture([&](int x, int y, double u, double v) {
    // Ripples across the picture: whole waves over its width and height, so they repeat.
    const double ripple = std::sin(2 * Pi * (9 * u + 6 * v) + 5.0 * warp.At(u, v));
    TRgb c = Mix({0.80, 0.70, 0.48}, {0.91, 0.83, 0.60}, tone.At(u, v));
    c = Scaled(c, 1.0 + 0.05 * ripple);
    return Scaled(c, 0.95 + 0.08 * Unit(x, y, 503));
  });
}

std::string Meadow() {
  const TCoarseField patches = TerrainField(5, 3, 4, 601);
  return TerrainTexture([&](int x, int y, double u, double v) {
    TRgb c = Mix({0.34, 0.54, 0.22}, {0.47, 0.65, 0.28}, Smooth(0.25, 0.8, patches.At(u, v)));
    // Blades of grass: a fine grain, and now and then a light fleck of flowers.
    c = Scaled(c, 0.88 + 0.2 * TiledNoise(u, v, 100, 50, 602));
    if (Unit(x / 2, y / 2, 603) > 0.994) c = Mix(c, {0.95, 0.92, 0.70}, 0.7);
    return c;
  });
}

std::string Forest() {
  const TCoarseField ground = TerrainField(6, 3, 3, 701);
  return TerrainTexture([&](int x, int y, double u, double v) {
    const TRgb floor = Mix({0.12, 0.22, 0.10}, {0.20, 0.30, 0.14}, ground.At(u, v));
    const TBlob crown = NearestBlob(x + 0.5, y + 0.5, 10, 5, 19, 28, 702);
    if (crown.Distance >= 1.0) return floor;
    // Lit from the upper left, with a darker rim where crowns overlap.
    const double light = std::clamp(0.75 - 0.45 * (crown.LightX + crown.LightY) / 1.4, 0.3, 1.2);
    TRgb leaf = Mix({0.17, 0.38, 0.15}, {0.25, 0.45, 0.16}, crown.Tone);
    leaf = Scaled(leaf, light * (0.9 + 0.2 * TiledNoise(u, v, 80, 40, 703)));
    return Mix(leaf, floor, Smooth(0.85, 1.0, crown.Distance));
  });
}

std::string Rocks() {
  const TCoarseField tone = TerrainField(6, 3, 4, 801), cracks = TerrainField(8, 4, 2, 802);
  return TerrainTexture([&](int x, int y, double u, double v) {
    TRgb c = Mix({0.45, 0.43, 0.40}, {0.62, 0.60, 0.55}, tone.At(u, v));
    // Cracks along the ridges of the noise.
    const double ridge = std::abs(cracks.At(u, v) - 0.5);
    c = Scaled(c, 0.88 + 0.12 * Smooth(0.0, 0.02, ridge));
    const TBlob boulder = NearestBlob(x + 0.5, y + 0.5, 6, 3, 10, 22, 803);
    if (boulder.Distance < 1.0 && boulder.Tone > 0.55) {
      const double light =
          std::clamp(0.9 - 0.5 * (boulder.LightX + boulder.LightY) / 1.4, 0.45, 1.3);
      c = Mix(Scaled({0.60, 0.58, 0.54}, light), c, Smooth(0.8, 1.0, boulder.Distance));
    }
    return Scaled(c, 0.94 + 0.08 * Unit(x, y, 804));
  });
}

// Moving light on the water: waves that fit the picture a whole number of times, their phase
// going once round over the frames, so the animation loops.
constexpr int WaterFrames = 6;

std::string WaterTexture(TRgb deep, TRgb light, int wavesX, int wavesY, uint32_t seed) {
  // Per pixel the sine and cosine of each wave train at phase 0; a frame turns them by its
  // phase, so the trigonometry is done once and not for every frame.
  struct TWaves {
    double Warp, Patch, SinA, CosA, SinB, CosB;
  };
  std::vector<TWaves> waves(static_cast<size_t>(VariantWidth) * VariantHeight);
  for (int y = 0; y < VariantHeight; ++y) {
    for (int x = 0; x < VariantWidth; ++x) {
      const double u = (x + 0.5) / VariantWidth, v = (y + 0.5) / VariantHeight;
      const double w = TiledFbm(u, v, 4, 2, 3, seed);
      const double patch = TiledFbm(u, v, 6, 3, 2, seed + 7);
      const double a = 2 * Pi * (wavesX * u + wavesY * v) + 9.0 * w;
      const double b = 2 * Pi * (-wavesY * u + wavesX * v) + 7.0 * patch;
      waves[static_cast<size_t>(y) * VariantWidth + x] = {w,           patch,       std::sin(a),
                                                          std::cos(a), std::sin(b), std::cos(b)};
    }
  }
  TTpxWriter writer;
  for (int frame = 0; frame < WaterFrames; ++frame) {
    const double phase = 2 * Pi * frame / WaterFrames;
    const double sinP = std::sin(phase), cosP = std::cos(phase);
    std::vector<uint32_t> pixels = PaintOpaque(VariantWidth, VariantHeight, [&](int x, int y) {
      const TWaves& p = waves[static_cast<size_t>(y) * VariantWidth + x];
      // sin(a - phase) and sin(b + phase): one train runs each way.
      const double a = p.SinA * cosP - p.CosA * sinP;
      const double b = p.SinB * cosP + p.CosB * sinP;
      // Thin crests of the two trains crossing, caught by the light only here and there.
      const double glint =
          (0.6 * Smooth(0.8, 1.0, a) + 0.35 * Smooth(0.88, 1.0, b)) * Smooth(0.4, 0.7, p.Patch);
      return Mix(Mix(deep, Scaled(deep, 1.25), p.Warp), light, glint);
    });
    writer.AddImage({.Width = VariantWidth,
                     .Height = VariantHeight,
                     .Format = 21,
                     .Pixels = ArgbPixels(pixels)});
  }
  writer.AddAnimation(1.8f, "0-1");
  return writer.Bytes();
}

// ---- Figures: layered shapes in colour, each shaded from a light point

struct TLayer {
  TShape Shape;
  TRgb Colour;
  double Alpha = 1.0;
  TVec Light = {};        // where the layer is brightest
  double LightReach = 0;  // 0: flat colour; else the distance at which it is darkest
};

std::vector<uint32_t> PaintLayers(int width, int height, const std::vector<TLayer>& layers) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TVec p = {x + 0.5, y + 0.5};
      // Premultiplied "over", front layer last; the outline is smoothed over one pixel.
      double r = 0, g = 0, b = 0, a = 0;
      for (const TLayer& layer : layers) {
        const double cover = std::clamp(0.5 - layer.Shape(p), 0.0, 1.0) * layer.Alpha;
        if (cover <= 0) continue;
        double shade = 1.0;
        if (layer.LightReach > 0)
          shade = 1.15 - 0.45 * std::min(1.0, Length(p.X - layer.Light.X, p.Y - layer.Light.Y) /
                                                  layer.LightReach);
        r = r * (1 - cover) + layer.Colour.R * shade * cover;
        g = g * (1 - cover) + layer.Colour.G * shade * cover;
        b = b * (1 - cover) + layer.Colour.B * shade * cover;
        a = a * (1 - cover) + cover;
      }
      pixels[static_cast<size_t>(y) * width + x] =
          a > 0 ? PremultipliedPixel(r / a, g / a, b / a, a) : 0u;
    }
  }
  return pixels;
}

TShape Ellipse(TVec centre, double rx, double ry) {
  return [=](TVec p) {
    const double dx = (p.X - centre.X) / rx, dy = (p.Y - centre.Y) / ry;
    return (Length(dx, dy) - 1.0) * std::min(rx, ry);
  };
}

constexpr TRgb ShadowColour = {0.05, 0.06, 0.04};

std::string StillFigure(int width, int height, const std::vector<TLayer>& layers) {
  return WriteArgbTexture(width, height, PaintLayers(width, height, layers));
}

std::string Tree() {
  constexpr int w = 100, h = 130;
  const TRgb leaf = {0.20, 0.46, 0.18};
  return StillFigure(w, h,
                     {{Ellipse({56, 118}, 36, 9), ShadowColour, 0.35},
                      {RoundedBox({50, 100}, {7, 20}, 3), {0.40, 0.27, 0.15}},
                      {Disc({34, 62}, 24), leaf, 1, {26, 50}, 40},
                      {Disc({66, 60}, 24), leaf, 1, {58, 48}, 40},
                      {Disc({50, 38}, 28), Scaled(leaf, 1.1), 1, {40, 24}, 44}});
}

// Reeds that sway: four frames round one swing, with brown heads on the stems.
// A figure of several frames that loop, each frame the layers make(frame) gives.
std::string AnimatedFigure(int width, int height, int frames, float seconds,
                           const std::function<std::vector<TLayer>(int)>& make) {
  TTpxWriter writer;
  for (int frame = 0; frame < frames; ++frame)
    writer.AddImage({.Width = width,
                     .Height = height,
                     .Format = 21,
                     .Pixels = ArgbPixels(PaintLayers(width, height, make(frame)))});
  writer.AddAnimation(seconds, "0-1");
  return writer.Bytes();
}

std::string Reeds() {
  constexpr int frames = 4;
  return AnimatedFigure(64, 64, frames, 2.0f, [](int frame) {
    const double sway = 4.0 * std::sin(2 * Pi * frame / frames);
    std::vector<TLayer> layers = {{Ellipse({32, 58}, 26, 5), ShadowColour, 0.3}};
    const double stems[][3] = {{14, 30, 0.8}, {22, 18, 1.0}, {30, 24, 0.9},
                               {38, 14, 1.1}, {46, 26, 0.8}, {52, 20, 1.0}};
    for (const auto& s : stems) {
      const TVec foot = {s[0], 58}, tip = {s[0] + sway * s[2] + (s[0] - 32) * 0.15, s[1]};
      const TVec along = {tip.X - foot.X, tip.Y - foot.Y};
      layers.push_back({Stroke(foot, tip, 2.2), {0.45, 0.55, 0.25}});
      const TVec head = {foot.X + along.X * 0.85, foot.Y + along.Y * 0.85};
      layers.push_back({Stroke(head, {head.X + along.X * 0.1, head.Y + along.Y * 0.12}, 4.5),
                        {0.45, 0.28, 0.14}});
    }
    return layers;
  });
}

std::string Tent() {
  constexpr int w = 120, h = 90;
  const TRgb canvas = {0.82, 0.74, 0.56};
  return StillFigure(w, h,
                     {{Ellipse({64, 80}, 54, 8), ShadowColour, 0.35},
                      {ConvexPolygon({{60, 12}, {108, 80}, {12, 80}}), canvas, 1, {44, 30}, 80},
                      {ConvexPolygon({{60, 34}, {74, 80}, {46, 80}}), {0.25, 0.18, 0.12}},
                      {Stroke({60, 4}, {60, 14}, 2.5), {0.35, 0.24, 0.14}},
                      {Stroke({12, 80}, {2, 86}, 1.5), {0.35, 0.24, 0.14}},
                      {Stroke({108, 80}, {118, 86}, 1.5), {0.35, 0.24, 0.14}}});
}

// A windmill whose four sails turn: a quarter turn over the frames brings them back.
std::string Mill() {
  constexpr int frames = 6;
  return AnimatedFigure(120, 160, frames, 1.5f, [](int frame) {
    const TVec hub = {60, 58};
    std::vector<TLayer> layers = {
        {Ellipse({66, 150}, 46, 8), ShadowColour, 0.35},
        {ConvexPolygon({{44, 60}, {76, 60}, {86, 150}, {34, 150}}),
         {0.88, 0.84, 0.76},
         1,
         {46, 80},
         90},
        {ConvexPolygon({{60, 36}, {82, 64}, {38, 64}}), {0.55, 0.22, 0.16}, 1, {52, 44}, 40},
        {RoundedBox({60, 138}, {7, 12}, 5), {0.30, 0.20, 0.12}},
        {RoundedBox({60, 96}, {5, 6}, 2), {0.25, 0.30, 0.40}}};
    const double turn = (Pi / 2) * frame / frames;
    for (int blade = 0; blade < 4; ++blade) {
      const double a = turn + blade * Pi / 2;
      const TVec dir = {std::sin(a), -std::cos(a)};
      const TVec side = {-dir.Y, dir.X};
      const TVec root = {hub.X + dir.X * 12, hub.Y + dir.Y * 12};
      const TVec tip = {hub.X + dir.X * 52, hub.Y + dir.Y * 52};
      layers.push_back({Stroke(hub, tip, 2.5), {0.35, 0.24, 0.14}});
      layers.push_back({ConvexPolygon({root,
                                       tip,
                                       {tip.X + side.X * 11, tip.Y + side.Y * 11},
                                       {root.X + side.X * 9, root.Y + side.Y * 9}}),
                        {0.93, 0.90, 0.82},
                        0.9});
    }
    layers.push_back({Disc(hub, 4), {0.30, 0.20, 0.12}});
    return layers;
  });
}

// A ring of standing stones seen from above and the south.
std::string Stones() {
  constexpr int w = 150, h = 90;
  std::vector<TLayer> layers = {{Ellipse({77, 56}, 66, 26), ShadowColour, 0.12}};
  constexpr int count = 8;
  // From the back of the ring to the front, so nearer stones cover farther ones.
  std::vector<std::pair<double, double>> places;
  for (int i = 0; i < count; ++i) {
    const double a = 2 * Pi * i / count + 0.3;
    places.emplace_back(75 + 58 * std::sin(a), 50 - 22 * std::cos(a));
  }
  std::sort(places.begin(), places.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& [x, y] : places) {
    const double height = 14 + 0.25 * (y - 28);
    layers.push_back({Ellipse({x + 4, y + 2}, 8, 3), ShadowColour, 0.4});
    layers.push_back({RoundedBox({x, y - height / 2}, {5.5, height / 2}, 3),
                      {0.58, 0.57, 0.54},
                      1,
                      {x - 3, y - height},
                      height + 6});
  }
  return StillFigure(w, h, layers);
}

// A soft warm light: drawn into the tint, it lifts the shade of the ground under it.
std::string Glow() {
  constexpr int w = 240, h = 160;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double d = Length((x + 0.5 - w / 2.0) / (w / 2.0), (y + 0.5 - h / 2.0) / (h / 2.0));
      pixels[static_cast<size_t>(y) * w + x] =
          PremultipliedPixel(1.0, 0.95, 0.8, 0.9 * (1.0 - Smooth(0.0, 1.0, d)));
    }
  return WriteArgbTexture(w, h, pixels);
}

// ---- Region pictures

// The world map's own picture, drawn as an old map on parchment: mountains along the north,
// woods, and the dotted roads between the places the region's sites lead to. It fills the
// map view of the play screen (1560 x 860 units); the world map's tiles have no terrain, so it
// shows through, with the lakes' water over it.
std::string WorldMapPicture() {
  constexpr int width = 1560, height = 860;
  const TParchment parchment(1001, 0.0);
  struct TRoad {
    TVec From, To;
  };
  // In map units, the origin at the centre.
  const TRoad roads[] = {{{0, 400}, {40, 240}},      {{40, 240}, {-120, 180}},
                         {{-120, 180}, {-400, 250}}, {{-120, 180}, {300, 0}},
                         {{300, 0}, {150, -200}},    {{150, -200}, {0, -350}}};
  const TVec woods[] = {{-220, -10}, {620, 120}, {-600, -120}};
  return WriteArgbTexture(
      width, height, PaintOpaque(width, height, [&](int x, int y) {
        const double mx = x + 0.5 - width / 2.0, my = y + 0.5 - height / 2.0;
        TRgb c = parchment.At(x, y, (x + 0.5) / width, (y + 0.5) / height);
        // Mountains: an inked peak in each cell of a loose grid along the north.
        if (my < -250) {
          constexpr double cellW = 90, cellH = 55;
          const int cx = static_cast<int>(std::floor((mx + 800) / cellW));
          const int cy = static_cast<int>(std::floor((my + 450) / cellH));
          const double px = (cx + 0.5) * cellW - 800 + 20 * (Unit(cx, cy, 1101) - 0.5);
          const double py = (cy + 0.95) * cellH - 450;
          const double dx = std::abs(mx - px), dy = py - my;  // dy: height above the foot
          const double peak = 30 + 14 * Unit(cx, cy, 1102);
          if (dy >= 0 && dy < peak && dx < (peak - dy) * 0.9) {
            const bool shaded = mx > px;
            c = Mix(c, shaded ? TRgb{0.62, 0.52, 0.38} : TRgb{0.90, 0.84, 0.70}, 0.7);
            if (std::abs(dx - (peak - dy) * 0.9) < 1.6) c = Mix(c, TParchment::Ink, 0.8);
          }
        }
        // Woods: small round trees drawn close together.
        for (const TVec& wood : woods) {
          if (std::abs(mx - wood.X) > 150 || std::abs(my - wood.Y) > 95 ||
              Length(mx - wood.X, (my - wood.Y) * 1.6) > 150)
            continue;
          constexpr double cell = 26;
          const int cx = static_cast<int>(std::floor(mx / cell)),
                    cy = static_cast<int>(std::floor(my / cell));
          const double tx = (cx + 0.5) * cell + 6 * (Unit(cx, cy, 1201) - 0.5);
          const double ty = (cy + 0.5) * cell + 6 * (Unit(cx, cy, 1202) - 0.5);
          if (Length(tx - wood.X, (ty - wood.Y) * 1.6) > 140) continue;
          const double d = Length(mx - tx, my - ty);
          if (d < 10) c = Mix(c, {0.42, 0.50, 0.28}, 0.55);
          if (std::abs(d - 10) < 1.2) c = Mix(c, TParchment::Ink, 0.7);
        }
        // Roads: dashes of ink.
        for (const TRoad& road : roads) {
          if (mx < std::min(road.From.X, road.To.X) - 3 ||
              mx > std::max(road.From.X, road.To.X) + 3 ||
              my < std::min(road.From.Y, road.To.Y) - 3 ||
              my > std::max(road.From.Y, road.To.Y) + 3)
            continue;
          const double rx = road.To.X - road.From.X, ry = road.To.Y - road.From.Y;
          const double length = Length(rx, ry);
          const double t = std::clamp(
              ((mx - road.From.X) * rx + (my - road.From.Y) * ry) / (length * length), 0.0, 1.0);
          const double d = Length(mx - road.From.X - t * rx, my - road.From.Y - t * ry);
          const double dash = t * length / 16.0;
          if (d < 2.2 && dash - std::floor(dash) < 0.55) c = Mix(c, {0.50, 0.22, 0.16}, 0.85);
        }
        return c;
      }));
}

}  // namespace

int32_t MaskSegmentRim(int32_t segment) {
  return segment >= 0 && segment < MaskSegmentCount ? SegmentRims[static_cast<size_t>(segment)] : 0;
}

namespace {

std::vector<TDemoFile> MakeMapArtFiles() {
  std::vector<TDemoFile> files = {
      {"Ordinary/G2Mask.tpx", MaskSheet()},
      {"Ordinary/G2Mask.tsg", MaskSegments()},
      {"Ordinary/G2BackgroundMap.tpx", BackgroundMap()},
      {"Ordinary/G2BackgroundMap.tsg", TileGridSegments(MapColumns, MapRows)},
  };
  const std::string terrains[] = {Sand(), Meadow(), Forest(), Rocks()};
  static_assert(std::size(terrains) == std::size(DemoTerrains));
  for (size_t i = 0; i < std::size(terrains); ++i) {
    const std::string name = DemoTerrains[i];
    files.push_back({"Ordinary/" + name + ".tpx", terrains[i]});
    files.push_back({"Ordinary/" + name + ".tsg", VariantSegments()});
  }
  files.push_back(
      {"Ordinary/W3River.tpx", WaterTexture({0.06, 0.24, 0.48}, {0.75, 0.88, 0.95}, 6, 3, 901)});
  files.push_back(
      {"Ordinary/W3Lake.tpx", WaterTexture({0.04, 0.18, 0.40}, {0.65, 0.80, 0.92}, 4, 2, 902)});
  for (const char* name : DemoWaters)
    files.push_back({std::string("Ordinary/") + name + ".tsg", VariantSegments()});
  files.push_back({"Ordinary/F3Tree.tpx", Tree()});
  files.push_back({"Ordinary/F3Reeds.tpx", Reeds()});
  files.push_back({"Ordinary/F3Tent.tpx", Tent()});
  files.push_back({"Ordinary/F3Mill.tpx", Mill()});
  files.push_back({"Ordinary/F3Stones.tpx", Stones()});
  files.push_back({"Ordinary/F3Glow.tpx", Glow()});
  files.push_back({"Ordinary/G2PictureWorldMap.tpx", WorldMapPicture()});
  return files;
}

}  // namespace

std::vector<TDemoFile> DemoMapArtFiles() {
  // The art depends on nothing but this code: drawn once per process, however often a build
  // (or a test of the builder) asks for it.
  static const std::vector<TDemoFile> files = MakeMapArtFiles();
  return files;
}
