// The prop controls' art: "G2Props", the plate under a prop's picture and the frames around it,
// "G2PropIcons", the demo's prop pictures, and "G2PropReward", the glow behind a reward.
//
// The plate is grey for the control's brown tint. The frames are drawn in their own colours
// (the frame sprite is white) and are empty inside, so the plate and the picture show through.
// A prop picture lies over the whole plate, so every icon keeps a clear margin.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/DemoGuiArt.h"
#include "tools/EffectWriters.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

struct TRgb {
  double R = 0, G = 0, B = 0;
};

TRgb Scaled(TRgb c, double f) { return {c.R * f, c.G * f, c.B * f}; }
TRgb Mixed(TRgb a, TRgb b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

// A picture in straight (not premultiplied) colour, painted shape by shape with the "over" rule;
// edges are smoothed from the shapes' distances.
class TPicturePainter {
 public:
  TPicturePainter(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

  // Later shapes are drawn at this size about the picture's centre.
  void SetZoom(double zoom) { zoom_ = zoom; }

  // colour(p) paints where the shape is, with the opacity alpha.
  void Paint(const TShape& shape, const std::function<TRgb(TVec)>& colour, double alpha = 1.0) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const TVec p = {(x + 0.5 - width_ / 2.0) / zoom_ + width_ / 2.0,
                        (y + 0.5 - height_ / 2.0) / zoom_ + height_ / 2.0};
        const double cover = std::clamp(0.5 - shape(p) * zoom_, 0.0, 1.0) * alpha;
        if (cover <= 0) continue;
        Over(pixels_[static_cast<size_t>(y) * width_ + x], colour(p), cover);
      }
  }
  void Paint(const TShape& shape, TRgb colour, double alpha = 1.0) {
    Paint(shape, [colour](TVec) { return colour; }, alpha);
  }
  // The shape in its colour over a dark outline of the given width, which keeps small icons
  // readable on any plate.
  void Outlined(const TShape& shape, TRgb colour, double outline = 2.0) {
    Paint([&shape, outline](TVec p) { return shape(p) - outline; }, TRgb{0.12, 0.08, 0.05});
    Paint(shape, colour);
  }

  std::vector<uint32_t> Premultiplied() const {
    std::vector<uint32_t> out;
    out.reserve(pixels_.size());
    for (const TPixel& p : pixels_) out.push_back(PremultipliedPixel(p.C.R, p.C.G, p.C.B, p.A));
    return out;
  }

 private:
  struct TPixel {
    TRgb C;
    double A = 0;
  };
  int width_, height_;
  double zoom_ = 1.0;
  std::vector<TPixel> pixels_;

  static void Over(TPixel& under, TRgb colour, double alpha) {
    const double a = alpha + under.A * (1 - alpha);
    if (a <= 0) return;
    const double keep = under.A * (1 - alpha);
    under.C = {(colour.R * alpha + under.C.R * keep) / a, (colour.G * alpha + under.C.G * keep) / a,
               (colour.B * alpha + under.C.B * keep) / a};
    under.A = a;
  }
};

// A shape's outward direction at a point, from its distance field.
TVec Normal(const TShape& shape, TVec p) {
  constexpr double h = 0.5;
  const double dx = shape({p.X + h, p.Y}) - shape({p.X - h, p.Y});
  const double dy = shape({p.X, p.Y + h}) - shape({p.X, p.Y - h});
  const double length = std::hypot(dx, dy);
  return length > 0 ? TVec{dx / length, dy / length} : TVec{0, 0};
}

// Light falls from the top left.
double Lit(TVec normal) { return -(normal.X + normal.Y) / std::sqrt(2.0); }

// ---------------------------------------------------------------------------------------------
// "G2Props"

constexpr int PlatePixels = 82;
constexpr int FramePixels = 90;
constexpr int PropsCell = 92;  // one segment a cell, in a row
constexpr int PropsSegments = 5;

std::vector<uint32_t> Plate() {
  TPicturePainter picture(PlatePixels, PlatePixels);
  const double half = PlatePixels / 2.0;
  const TShape box = RoundedBox({half, half}, {half, half}, 9);
  // Grey: light in the middle, darker towards the rim, with a faint grain, for the tint.
  picture.Paint(box, [half](TVec p) {
    const double d = std::hypot(p.X - half, p.Y - half) / half;
    const double grain = 0.025 * std::sin(p.X * 1.7 + std::sin(p.Y * 0.9) * 2.0) *
                         std::cos(p.Y * 1.3 + p.X * 0.2);
    const double level = std::clamp(1.0 - 0.32 * d * d + grain, 0.0, 1.0);
    return TRgb{level, level, level};
  });
  return picture.Premultiplied();
}

struct TFrameLook {
  TRgb Metal;
  double Shine;    // how bright the lit side gets
  bool Studs;      // small bright studs in the corners
};

// A bevelled band 8 pixels wide just inside the edge, empty within.
std::vector<uint32_t> FrameRing(const TFrameLook& look) {
  TPicturePainter picture(FramePixels, FramePixels);
  const double half = FramePixels / 2.0;
  const TShape outer = RoundedBox({half, half}, {half, half}, 12);
  const TShape inner = RoundedBox({half, half}, {half - 8, half - 8}, 7);
  const TShape band = Subtract(outer, inner);
  picture.Paint(band, TRgb{0.1, 0.06, 0.03});
  auto faceShape = [outer, inner](TVec p) { return std::max(outer(p) + 1.2, -(inner(p) - 1.2)); };
  picture.Paint(faceShape, [&](TVec p) {
    // The outer half of the band slopes towards the light, the inner half away from it.
    const double toOuter = -outer(p), toInner = inner(p);
    const TVec n = toOuter < toInner ? Normal(outer, p) : TVec{-Normal(inner, p).X,
                                                                 -Normal(inner, p).Y};
    const double light = Lit(n);
    const double level = 0.78 + 0.35 * light * look.Shine;
    TRgb c = Scaled(look.Metal, std::max(level, 0.2));
    if (light > 0.6) c = Mixed(c, TRgb{1, 0.97, 0.85}, (light - 0.6) * 0.6 * look.Shine);
    return c;
  });
  if (look.Studs) {
    for (TVec at : {TVec{7, 7}, TVec{FramePixels - 7.0, 7}, TVec{FramePixels - 7.0, FramePixels - 7.0},
                    TVec{7, FramePixels - 7.0}}) {
      const TShape stud = Disc(at, 3.2);
      picture.Paint(Disc(at, 4.2), TRgb{0.25, 0.14, 0.04});
      picture.Paint(stud, [at](TVec p) {
        const double d = std::hypot(p.X - at.X + 1, p.Y - at.Y + 1) / 3.5;
        return Mixed(TRgb{1, 1, 0.85}, TRgb{0.95, 0.65, 0.15}, std::min(d, 1.0));
      });
    }
  }
  return picture.Premultiplied();
}

// The light laid over a frame while the pointer is on it: a warm white band with a glow inwards.
std::vector<uint32_t> HoverLight() {
  TPicturePainter picture(FramePixels, FramePixels);
  const double half = FramePixels / 2.0;
  const TShape outer = RoundedBox({half, half}, {half, half}, 12);
  const TShape inner = RoundedBox({half, half}, {half - 8, half - 8}, 7);
  picture.Paint(Subtract(outer, inner), TRgb{1, 0.95, 0.7}, 0.55);
  for (int step = 0; step < 4; ++step) {
    const TShape ring = Subtract(RoundedBox({half, half}, {half - 8 - 2.0 * step, half - 8 - 2.0 * step}, 7),
                                 RoundedBox({half, half}, {half - 10 - 2.0 * step, half - 10 - 2.0 * step}, 7));
    picture.Paint(ring, TRgb{1, 0.9, 0.55}, 0.3 - 0.07 * step);
  }
  return picture.Premultiplied();
}

TDemoFile PropsTexture() {
  const int width = PropsCell * PropsSegments, height = FramePixels;
  std::vector<uint32_t> sheet(static_cast<size_t>(width) * height, 0);
  auto put = [&](int index, int size, const std::vector<uint32_t>& pixels) {
    const int left = index * PropsCell, top = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        sheet[static_cast<size_t>(top + y) * width + left + x] =
            pixels[static_cast<size_t>(y) * size + x];
  };
  put(0, PlatePixels, Plate());
  put(1, FramePixels, FrameRing({{0.50, 0.30, 0.28}, 0.6, false}));  // a loss: dull, reddish iron
  put(2, FramePixels, FrameRing({{0.80, 0.58, 0.30}, 1.0, false}));  // bronze
  put(3, FramePixels, FrameRing({{0.98, 0.78, 0.30}, 1.3, true}));   // a reward: bright gold
  put(4, FramePixels, HoverLight());
  return {"Ordinary/G2Props.tpx", WriteArgbTexture(width, height, sheet)};
}

TDemoFile PropsSegmentsFile() {
  std::vector<TSegmentRect> segments;
  segments.push_back({0, 0, PlatePixels, PlatePixels});
  for (int i = 1; i < PropsSegments; ++i) segments.push_back({i * PropsCell, 0, FramePixels, FramePixels});
  return {"Ordinary/G2Props.tsg", WriteSegmentsFile(segments)};
}

// ---------------------------------------------------------------------------------------------
// "G2PropIcons": 64 x 64 pictures in a row of eight, in the order the demo's props name them:
// courage, lore, rowing, a wren, a lantern, coins, the ferryman's task and herbs.

constexpr int IconPixels = 64;
constexpr int IconCount = 8;

// The lens between two discs: a leaf.
TShape Leaf(TVec from, TVec to, double width) {
  const double length = std::hypot(to.X - from.X, to.Y - from.Y);
  const TVec mid = {(from.X + to.X) / 2, (from.Y + to.Y) / 2};
  const TVec across = {-(to.Y - from.Y) / length, (to.X - from.X) / length};
  // Two circles through both ends whose overlap is width across.
  const double h = width / 2, c = length / 2;
  const double radius = (c * c + h * h) / (2 * h);
  const double offset = radius - h;
  const TShape a = Disc({mid.X + across.X * offset, mid.Y + across.Y * offset}, radius);
  const TShape b = Disc({mid.X - across.X * offset, mid.Y - across.Y * offset}, radius);
  return [a, b](TVec p) { return std::max(a(p), b(p)); };
}

TShape Ellipse(TVec centre, double rx, double ry) {
  return [=](TVec p) {
    const double dx = (p.X - centre.X) / rx, dy = (p.Y - centre.Y) / ry;
    return (std::hypot(dx, dy) - 1.0) * std::min(rx, ry);
  };
}

void Courage(TPicturePainter& p) {
  // A heart on a small shield.
  const TShape shield = ConvexPolygon({{14, 12}, {50, 12}, {50, 34}, {32, 54}, {14, 34}});
  p.Outlined(shield, TRgb{0.30, 0.40, 0.62});
  p.Paint(ConvexPolygon({{18, 16}, {46, 16}, {46, 22}, {18, 22}}), TRgb{0.55, 0.65, 0.85}, 0.6);
  const TShape heart = Union({Disc({26, 27}, 6.5), Disc({38, 27}, 6.5),
                              ConvexPolygon({{20, 30}, {44, 30}, {32, 44}})});
  p.Outlined(heart, TRgb{0.86, 0.16, 0.14}, 1.5);
  p.Paint(Disc({25, 25}, 2.2), TRgb{1, 0.75, 0.7}, 0.8);
}

void Lore(TPicturePainter& p) {
  // An open book.
  const TShape left = ConvexPolygon({{8, 18}, {31, 22}, {31, 50}, {8, 46}});
  const TShape right = ConvexPolygon({{33, 22}, {56, 18}, {56, 46}, {33, 50}});
  p.Outlined(Union({left, right, Stroke({31, 22}, {33, 50}, 3)}), TRgb{0.95, 0.90, 0.75});
  p.Paint(Stroke({32, 21}, {32, 51}, 2.5), TRgb{0.45, 0.25, 0.12});
  for (int line = 0; line < 5; ++line) {
    const double y = 26 + 4.5 * line;
    p.Paint(Stroke({12, y - 3.4}, {27, y - 1}, 1.2), TRgb{0.45, 0.38, 0.3}, 0.8);
    p.Paint(Stroke({37, y - 1}, {52, y - 3.4}, 1.2), TRgb{0.45, 0.38, 0.3}, 0.8);
  }
}

void Rowing(TPicturePainter& p) {
  // An oar across the picture, its blade at the lower right.
  p.Outlined(Stroke({12, 12}, {42, 42}, 5), TRgb{0.68, 0.48, 0.26});
  p.Outlined(Stroke({10, 10}, {16, 16}, 7), TRgb{0.45, 0.30, 0.16});
  const TShape blade = Union({Leaf({38, 38}, {56, 56}, 14), Stroke({38, 38}, {47, 47}, 6)});
  p.Outlined(blade, TRgb{0.78, 0.58, 0.32});
  p.Paint(Stroke({42, 42}, {52, 52}, 1.5), TRgb{0.55, 0.38, 0.2}, 0.8);
  // Ripples under it.
  p.Paint(InnerRim(Ellipse({20, 52}, 12, 4), 1.6), TRgb{0.55, 0.75, 0.95}, 0.9);
}

void Wren(TPicturePainter& p) {
  // A small round bird with its tail up.
  const TShape tail = ConvexPolygon({{14, 36}, {6, 14}, {14, 14}, {24, 32}});
  const TShape body = Ellipse({30, 38}, 15, 12);
  const TShape head = Disc({42, 26}, 8.5);
  p.Outlined(Union({tail, body, head}), TRgb{0.58, 0.38, 0.22});
  p.Paint(Ellipse({31, 43}, 10, 6), TRgb{0.85, 0.70, 0.50});
  p.Paint(Leaf({20, 34}, {36, 40}, 8), TRgb{0.42, 0.26, 0.14});
  p.Outlined(ConvexPolygon({{49, 24}, {58, 27}, {49, 29}}), TRgb{0.9, 0.7, 0.3}, 1.2);
  p.Paint(Disc({44, 24}, 2), TRgb{0.05, 0.05, 0.05});
  p.Paint(Disc({44.6, 23.4}, 0.7), TRgb{1, 1, 1});
  p.Paint(Stroke({28, 50}, {26, 57}, 1.6), TRgb{0.3, 0.2, 0.1});
  p.Paint(Stroke({34, 50}, {34, 57}, 1.6), TRgb{0.3, 0.2, 0.1});
}

void Lantern(TPicturePainter& p) {
  p.Outlined(InnerRim(Disc({32, 11}, 6), 2.2), TRgb{0.35, 0.33, 0.32}, 1.2);
  const TShape glass = RoundedBox({32, 35}, {11, 14}, 3);
  for (double r : {24.0, 20.0, 16.0}) p.Paint(Disc({32, 35}, r), TRgb{1, 0.8, 0.35}, 0.12);
  p.Outlined(glass, TRgb{1, 0.82, 0.4});
  p.Paint(Ellipse({32, 38}, 4, 7), TRgb{1, 0.97, 0.8});
  p.Outlined(RoundedBox({32, 19}, {14, 3.5}, 2), TRgb{0.42, 0.40, 0.38}, 1.5);
  p.Outlined(RoundedBox({32, 51}, {14, 3.5}, 2), TRgb{0.42, 0.40, 0.38}, 1.5);
  p.Paint(Stroke({32, 22}, {32, 48}, 1.6), TRgb{0.3, 0.28, 0.26}, 0.7);
}

void Coins(TPicturePainter& p) {
  auto coin = [&](TVec at, double r) {
    const TShape face = Disc(at, r);
    p.Outlined(face, TRgb{0.95, 0.75, 0.25}, 1.5);
    p.Paint(InnerRim(Disc(at, r - 2.5), 1.4), TRgb{0.75, 0.52, 0.12});
    p.Paint(Disc({at.X - r * 0.3, at.Y - r * 0.3}, r * 0.25), TRgb{1, 0.97, 0.8}, 0.7);
  };
  coin({22, 40}, 12);
  coin({42, 42}, 11);
  coin({32, 24}, 12);
}

void Ferryman(TPicturePainter& p) {
  // A rolled-up note with a seal.
  const TShape sheet = RoundedBox({32, 32}, {17, 19}, 2);
  p.Outlined(sheet, TRgb{0.93, 0.85, 0.65});
  p.Outlined(RoundedBox({32, 13}, {21, 4.5}, 4), TRgb{0.82, 0.70, 0.48}, 1.5);
  p.Outlined(RoundedBox({32, 51}, {21, 4.5}, 4), TRgb{0.82, 0.70, 0.48}, 1.5);
  for (int line = 0; line < 4; ++line)
    p.Paint(Stroke({21, 22 + 5.0 * line}, {line == 3 ? 33.0 : 43.0, 22 + 5.0 * line}, 1.3),
            TRgb{0.4, 0.3, 0.22}, 0.85);
  p.Outlined(Disc({41, 41}, 5), TRgb{0.75, 0.12, 0.1}, 1.2);
}

void Herbs(TPicturePainter& p) {
  p.Paint(Stroke({32, 56}, {32, 24}, 2.2), TRgb{0.25, 0.4, 0.15});
  const TRgb green = {0.35, 0.68, 0.25}, dark = {0.25, 0.52, 0.18};
  p.Outlined(Leaf({32, 44}, {12, 30}, 11), dark, 1.5);
  p.Outlined(Leaf({32, 44}, {52, 30}, 11), dark, 1.5);
  p.Outlined(Leaf({32, 34}, {18, 14}, 10), green, 1.5);
  p.Outlined(Leaf({32, 34}, {46, 14}, 10), green, 1.5);
  p.Outlined(Leaf({32, 30}, {32, 6}, 10), TRgb{0.45, 0.78, 0.3}, 1.5);
  p.Paint(Stroke({32, 28}, {32, 10}, 0.9), TRgb{0.25, 0.45, 0.15}, 0.8);
}

std::vector<TDemoFile> PropIcons() {
  using TIcon = void (*)(TPicturePainter&);
  const TIcon icons[IconCount] = {Courage, Lore, Rowing, Wren, Lantern, Coins, Ferryman, Herbs};
  const int width = IconPixels * IconCount;
  std::vector<uint32_t> sheet(static_cast<size_t>(width) * IconPixels, 0);
  for (int i = 0; i < IconCount; ++i) {
    TPicturePainter picture(IconPixels, IconPixels);
    // Drawn smaller than the cell: the frame's band covers the rim of the picture.
    picture.SetZoom(0.8);
    icons[i](picture);
    const std::vector<uint32_t> pixels = picture.Premultiplied();
    for (int y = 0; y < IconPixels; ++y)
      std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * IconPixels, IconPixels,
                  sheet.begin() + static_cast<ptrdiff_t>(y) * width + i * IconPixels);
  }
  return {{"Ordinary/G2PropIcons.tpx", WriteArgbTexture(width, IconPixels, sheet)},
          {"Ordinary/G2PropIcons.tsg", WriteGridSegmentsFile(IconCount, 1, IconPixels)}};
}

// ---------------------------------------------------------------------------------------------
// "G2PropReward": a warm glow that breathes behind the icon and motes that drift up from its
// rim, for as long as the reward is shown.

constexpr int SegmentDot = 0;  // of "G2Particles"
constexpr int SegmentStar = 2;

std::string RewardEffect() {
  TEmitterRecord glow;
  glow.Name = "Glow";
  glow.IntervalMin = glow.IntervalMax = 0.6f;
  glow.DurationMode = 0;  // durationEndless
  glow.Segment1 = SegmentDot;
  glow.Prewarm = 1.5f;
  glow.ScaleA[0] = glow.ScaleA[1] = 150.0f;
  glow.ColorA[0] = 1.0f;
  glow.ColorA[1] = 0.82f;
  glow.ColorA[2] = 0.35f;
  glow.Alpha = 0.45f;
  glow.Life = 1.8f;
  glow.AlphaCurve = "0-1-1-0";

  TEmitterRecord motes;
  motes.Name = "Motes";
  motes.IntervalMin = 0.08f;
  motes.IntervalMax = 0.2f;
  motes.DurationMode = 0;
  motes.Segment1 = SegmentStar;
  motes.Prewarm = 1.0f;
  motes.StartMode = 8;  // startPerformerOutline
  motes.DirectionMode = 1;  // directionSpread
  motes.Angle = 0.0f;
  motes.AngleSpread = 30.0f;
  motes.TravelMode = 1;  // travelSpread
  motes.Travel = 30.0f;
  motes.TravelSpread = 20.0f;
  motes.ScaleMode = 1;  // scaleSpread
  motes.ScaleA[0] = motes.ScaleA[1] = 12.0f;
  motes.ScaleB[0] = motes.ScaleB[1] = 6.0f;
  motes.RotationMode = 2;  // rotationRandom
  motes.ColorMode = 1;     // colorRandom
  motes.ColorA[0] = 1.0f;
  motes.ColorA[1] = 0.85f;
  motes.ColorA[2] = 0.4f;
  motes.ColorB[0] = motes.ColorB[1] = 1.0f;
  motes.ColorB[2] = 0.8f;
  motes.Life = 1.1f;
  motes.MotionCurveMode = 1;
  motes.MotionCurve = "0-1";
  motes.AlphaCurve = "0-1-0";

  TEffectFile effect;
  effect.Size[0] = effect.Size[1] = 88.0f;
  effect.Emitters = {glow, motes};
  return WriteEffectFile(effect);
}

}  // namespace

std::vector<TDemoFile> DemoPropArtFiles() {
  std::vector<TDemoFile> files = {PropsTexture(), PropsSegmentsFile()};
  for (TDemoFile& file : PropIcons()) files.push_back(std::move(file));
  files.push_back({"Ordinary/G2PropReward.emt", RewardEffect()});
  return files;
}
