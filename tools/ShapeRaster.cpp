/*
 * Builds pictures out of closures: the shape functions return callables that give the distance at
 * a point, and the combinators capture other shapes and call them in turn. No pixel is computed
 * until PaintPixels asks a painter, such as the one Solid makes of a shape, at 64 points a pixel.
 * Each sample is wholly in or out of a Solid shape; its smooth edge comes from averaging the
 * samples.
 */
#include "tools/ShapeRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int SamplesPerSide = 8;

double Length(double x, double y) { return std::hypot(x, y); }

}  // namespace

TShape Disc(TVec centre, double radius) {
  return [=](TVec p) { return Length(p.X - centre.X, p.Y - centre.Y) - radius; };
}

TShape Stroke(TVec from, TVec to, double width) {
  return [=](TVec p) {
    const double dx = to.X - from.X, dy = to.Y - from.Y;
    const double squared = dx * dx + dy * dy;
    // Equal ends leave squared at 0, and t = 0 then gives a disc. From (0, 0) to (10, 0) with
    // width 4, the point (12, 0) has t = 1.2, clamped to 1, and distance 2 - 2 = 0: the tip of the
    // round end.
    double t = squared > 0 ? ((p.X - from.X) * dx + (p.Y - from.Y) * dy) / squared : 0;
    t = std::clamp(t, 0.0, 1.0);
    return Length(p.X - from.X - t * dx, p.Y - from.Y - t * dy) - width / 2;
  };
}

TShape ConvexPolygon(std::vector<TVec> corners) {
  double area = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const TVec a = corners[i], b = corners[(i + 1) % corners.size()];
    area += a.X * b.Y - b.X * a.Y;
  }
  // With y down a positive sum means clockwise, which the distance test below relies on: (0, 0),
  // (1, 0), (1, 1), (0, 1) sums to 2 and is kept.
  if (area < 0) std::reverse(corners.begin(), corners.end());
  // The sides are measured once: the shape is asked at every sample of every pixel.
  struct TSide {
    TVec From;
    double DX, DY, Length;
  };
  std::vector<TSide> sides;
  for (size_t i = 0; i < corners.size(); ++i) {
    const TVec a = corners[i], b = corners[(i + 1) % corners.size()];
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length = Length(dx, dy);
    // A repeated corner makes a side of length 0, which would divide by 0 below.
    if (length != 0) sides.push_back({a, dx, dy, length});
  }
  return [sides = std::move(sides)](TVec p) {
    double distance = -std::numeric_limits<double>::infinity();
    // The corners run clockwise on screen (y down): the inside is to the right of each side.
    for (const TSide& s : sides)
      distance = std::max(distance, ((p.X - s.From.X) * s.DY - (p.Y - s.From.Y) * s.DX) / s.Length);
    return distance;
  };
}

TShape RoundedBox(TVec centre, TVec half, double radius) {
  return [=](TVec p) {
    const double qx = std::abs(p.X - centre.X) - half.X + radius;
    const double qy = std::abs(p.Y - centre.Y) - half.Y + radius;
    return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
           radius;
  };
}

TShape Union(std::vector<TShape> shapes) {
  return [shapes = std::move(shapes)](TVec p) {
    double distance = std::numeric_limits<double>::infinity();
    for (const TShape& shape : shapes) distance = std::min(distance, shape(p));
    return distance;
  };
}

TShape Subtract(TShape keep, TShape cut) {
  return [keep = std::move(keep), cut = std::move(cut)](TVec p) {
    // Negating cut swaps its inside and outside: 3 deep in keep but 1 deep in cut gives max(-3, 1)
    // = 1, outside.
    return std::max(keep(p), -cut(p));
  };
}

TShape InnerRim(TShape shape, double width) {
  return [shape = std::move(shape), width](TVec p) {
    // With width 2, distances 0 and -2 both become 0, the band's two edges, and -1 stays -1, its
    // middle.
    return std::abs(shape(p) + width / 2) - width / 2;
  };
}

TShape Placed(TShape shape, double factor, TVec offset) {
  return [shape = std::move(shape), factor, offset](TVec p) {
    // Multiplying back keeps distances in the outer units, so an InnerRim around a Placed shape
    // keeps its width. factor must be above 0.
    return shape({(p.X - offset.X) / factor, (p.Y - offset.Y) / factor}) * factor;
  };
}

TPainter Solid(TShape shape) {
  return [shape = std::move(shape)](TVec p) { return TPaint{1, shape(p) <= 0 ? 1.0 : 0.0}; };
}

uint32_t ByteLevel(double level) {
  return static_cast<uint32_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255.0));
}

uint32_t PremultipliedPixel(double red, double green, double blue, double alpha) {
  return ByteLevel(alpha) << 24 | ByteLevel(red * alpha) << 16 | ByteLevel(green * alpha) << 8 |
         ByteLevel(blue * alpha);
}

std::vector<uint32_t> PaintPixels(int width, int height, const TPainter& painter) {
  std::vector<uint32_t> pixels(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0));
  constexpr double step = 1.0 / SamplesPerSide;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double alpha = 0, grey = 0;
      for (int sy = 0; sy < SamplesPerSide; ++sy) {
        for (int sx = 0; sx < SamplesPerSide; ++sx) {
          const TPaint paint = painter({x + (sx + 0.5) * step, y + (sy + 0.5) * step});
          alpha += paint.Alpha;
          // Weighting by alpha premultiplies the grey: half the samples opaque white and half
          // clear average 0.5 in both sums, giving 0x80808080.
          grey += paint.Grey * paint.Alpha;
        }
      }
      constexpr double samples = SamplesPerSide * SamplesPerSide;
      const uint32_t g = ByteLevel(grey / samples);
      pixels[static_cast<size_t>(y) * width + x] =
          ByteLevel(alpha / samples) << 24 | g << 16 | g << 8 | g;
    }
  }
  return pixels;
}
