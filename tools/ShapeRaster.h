#pragma once
// A small anti-aliased rasteriser for the pictures the demo draws by code (icons, frames):
// shapes are signed distances (negative inside), painted with 8 x 8 samples a pixel.

#include <cstdint>
#include <functional>
#include <vector>

struct TVec {
  double X = 0, Y = 0;
};

// Signed distance of a point to a shape's outline: below 0 inside, above 0 outside.
using TShape = std::function<double(TVec)>;

TShape Disc(TVec centre, double radius);
// A line of the given width with round ends.
TShape Stroke(TVec from, TVec to, double width);
// A convex polygon; the corners may run either way round.
TShape ConvexPolygon(std::vector<TVec> corners);
// A box of centre and half size whose corners are rounded with radius.
TShape RoundedBox(TVec centre, TVec half, double radius);
TShape Union(std::vector<TShape> shapes);
// What of keep lies outside cut.
TShape Subtract(TShape keep, TShape cut);
// The band of the given width inside the outline of shape.
TShape InnerRim(TShape shape, double width);
// The shape scaled by factor about the origin and then moved by offset.
TShape Placed(TShape shape, double factor, TVec offset);

// The grey level and opacity (both 0 to 1) a picture has at a point.
struct TPaint {
  double Grey = 1, Alpha = 0;
};
using TPainter = std::function<TPaint(TVec)>;
// White where the shape is, transparent elsewhere.
TPainter Solid(TShape shape);

// A level from 0 to 1 (clamped) as a byte value, rounded.
uint32_t ByteLevel(double level);
// A premultiplied 0xAARRGGBB pixel of colour channels and alpha from 0 to 1.
uint32_t PremultipliedPixel(double red, double green, double blue, double alpha);

// Premultiplied 0xAARRGGBB pixels of a width x height picture, row by row; pixel (x, y) covers
// the points from (x, y) to (x + 1, y + 1).
std::vector<uint32_t> PaintPixels(int width, int height, const TPainter& painter);
