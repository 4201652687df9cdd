// The frame textures of squares and balloons: eight border pieces each B x B by direction
// (0 north edge, then clockwise to 7 the north-west corner), cut from one picture of 3B x 3B
// laid out as the frame itself, so that neighbouring pieces also meet in the texture. Edges are
// stretched along their length, so every edge is the same across its whole length. The pieces
// are white and grey for the tint; the inner side of a filled frame is plain white, as the flat
// centre that joins it. A balloon adds the tails of the four edges as segments 8 to 11.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tools/DemoTextures.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

constexpr double RimGrey = 0.62;
constexpr int TailSize = 24;

// Where each direction's piece lies in the 3 x 3 layout, in units of B.
constexpr int PieceColumn[8] = {1, 2, 2, 2, 1, 0, 0, 0};
constexpr int PieceRow[8] = {0, 0, 1, 2, 2, 2, 1, 0};

// A panel of one grey rim around a white inside.
TPainter FilledPanel(TShape outline, double rim) {
  TShape band = InnerRim(outline, rim);
  return [outline, band](TVec p) {
    if (outline(p) > 0) return TPaint{1, 0};
    return TPaint{band(p) <= 0 ? RimGrey : 1.0, 1};
  };
}

TShape FrameOutline(int border) {
  const double half = 1.5 * border;
  return RoundedBox({half, half}, {half, half}, 0.8 * border);
}

double RimWidth(int border) { return std::max(1.5, border / 4.0); }

// The decorative wide border: a dark outer line, a light band, a thin inner line, a diamond in
// every corner, and nothing further in.
TPainter DecoratedBorder(int border) {
  TShape outline = FrameOutline(border);
  const double s = 3.0 * border, at = border * 0.45, size = border * 0.22;
  std::vector<TShape> diamonds;
  for (TVec c : {TVec{at, at}, TVec{s - at, at}, TVec{s - at, s - at}, TVec{at, s - at}})
    diamonds.push_back(ConvexPolygon(
        {{c.X, c.Y - size}, {c.X + size, c.Y}, {c.X, c.Y + size}, {c.X - size, c.Y}}));
  TShape diamond = Union(diamonds);
  return [outline, diamond](TVec p) {
    const double inDiamond = diamond(p);
    if (inDiamond <= 0) return TPaint{inDiamond > -1.2 ? 0.5 : 1.0, 1};
    const double depth = -outline(p);
    if (depth < 0) return TPaint{1, 0};
    if (depth < 2.5) return TPaint{0.5, 1};
    if (depth < 7) return TPaint{0.95, 1};
    if (depth >= 9.5 && depth < 11) return TPaint{0.8, 1};
    return TPaint{1, 0};
  };
}

// The tail of the north edge in a T x T picture: the edge's strip along the bottom, B high, and
// a triangle rising from it to a point at the top.
TPainter NorthTail(int border) {
  constexpr double t = TailSize;
  TShape strip = ConvexPolygon({{-2, t - border}, {t + 2, t - border}, {t + 2, t + 2}, {-2, t + 2}});
  TShape triangle = ConvexPolygon({{t / 2 - 7, t + 2}, {t / 2, 1}, {t / 2 + 7, t + 2}});
  return FilledPanel(Union({strip, triangle}), RimWidth(border));
}

struct TFramePicture {
  int Width, Height;
  std::vector<uint32_t> Pixels;
  std::vector<TSegmentRect> Segments;

  void Put(int left, int top, int width, int height, const std::vector<uint32_t>& pixels) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        Pixels[static_cast<size_t>(top + y) * Width + left + x] =
            pixels[static_cast<size_t>(y) * width + x];
  }
};

TFramePicture Frame(int border, const TPainter& painter, int extraWidth = 0, int extraHeight = 0) {
  const int side = 3 * border;
  TFramePicture picture{std::max(side, extraWidth), side + extraHeight, {}, {}};
  picture.Pixels.assign(static_cast<size_t>(picture.Width) * picture.Height, 0);
  picture.Put(0, 0, side, side, PaintPixels(side, side, painter));
  for (int i = 0; i < 8; ++i)
    picture.Segments.push_back({PieceColumn[i] * border, PieceRow[i] * border, border, border});
  return picture;
}

// Segments 8 to 11: the tails of the north, east, south and west edges, in a row below the frame.
TFramePicture Balloon(int border) {
  constexpr int t = TailSize;
  TFramePicture picture = Frame(border, FilledPanel(FrameOutline(border), RimWidth(border)),
                                4 * (t + 1) - 1, t + 1);
  const TPainter north = NorthTail(border);
  // Each side's picture is the north tail turned so that it points away from its edge.
  const std::function<TVec(TVec)> toNorth[4] = {
      [](TVec p) { return p; },
      [](TVec p) { return TVec{p.Y, t - p.X}; },
      [](TVec p) { return TVec{p.X, t - p.Y}; },
      [](TVec p) { return TVec{p.Y, p.X}; },
  };
  for (int side = 0; side < 4; ++side) {
    const TSegmentRect rect{side * (t + 1), 3 * border + 1, t, t};
    const auto& turn = toNorth[side];
    picture.Put(rect.X, rect.Y, t, t, PaintPixels(t, t, [&](TVec p) { return north(turn(p)); }));
    picture.Segments.push_back(rect);
  }
  return picture;
}

void Add(std::vector<TDemoFile>& files, const std::string& name, const TFramePicture& picture) {
  files.push_back(
      {"Ordinary/" + name + ".tpx", WriteArgbTexture(picture.Width, picture.Height, picture.Pixels)});
  files.push_back({"Ordinary/" + name + ".tsg", WriteSegmentsFile(picture.Segments)});
}

}  // namespace

std::vector<TDemoFile> DemoFrameFiles() {
  std::vector<TDemoFile> files;
  for (int border : {6, 9}) {
    const std::string size = border < 10 ? "0" + std::to_string(border) : std::to_string(border);
    Add(files, "G2Square" + size + "Filled",
        Frame(border, FilledPanel(FrameOutline(border), RimWidth(border))));
    Add(files, "G2Square" + size + "Outline",
        Frame(border, Solid(InnerRim(FrameOutline(border), RimWidth(border)))));
  }
  Add(files, "G2Square28Border", Frame(28, DecoratedBorder(28)));
  Add(files, "G2Ballon06Filled", Balloon(6));
  return files;
}
