// The art of the title's buttons, recommendation arrow and site markers, drawn by code.
//
// Buttons: four segments side by side, each the button's own size: 0 a faint gloss laid over
// the face, 1 the lit rim of the hovered button, 2 the face, 3 the disabled face. Site icons are
// white glyphs with a dark outline on a grid, so the marker's gold tint colours only the glyph.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "tools/DemoGuiArt.h"
#include "tools/EffectWriters.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

// A straight (not premultiplied) colour with alpha.
struct TRgba {
  double R = 0, G = 0, B = 0, A = 0;
};
using TColorPainter = std::function<TRgba(TVec)>;

TRgba Mix(TRgba a, TRgba b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t,
          a.A + (b.A - a.A) * t};
}

// Coverage of a distance at a sample: 1 inside, 0 outside, a one-pixel ramp between.
double Cover(double distance) {
  return std::clamp(0.5 - distance, 0.0, 1.0);
}

// A picture of colour painters, 4 x 4 samples a pixel, premultiplied where the samples meet.
struct TPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;

  TPicture(int width, int height)
      : Width(width), Height(height), Pixels(static_cast<size_t>(width) * height, 0) {}

  // Paints the painter into the rectangle; the painter sees points relative to its top left,
  // scaled by factor (pixels per unit of the painter).
  void Paint(int left, int top, int width, int height, double factor,
             const TColorPainter& painter) {
    constexpr int n = 4;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        double r = 0, g = 0, b = 0, a = 0;
        for (int sy = 0; sy < n; ++sy)
          for (int sx = 0; sx < n; ++sx) {
            const TVec p = {(x + (sx + 0.5) / n) / factor, (y + (sy + 0.5) / n) / factor};
            const TRgba c = painter(p);
            r += c.R * c.A;
            g += c.G * c.A;
            b += c.B * c.A;
            a += c.A;
          }
        const double count = n * n;
        Pixels[static_cast<size_t>(top + y) * Width + left + x] =
            PremultipliedColor(r / count, g / count, b / count, a / count);
      }
  }

  static uint32_t PremultipliedColor(double r, double g, double b, double a) {
    return ByteLevel(a) << 24 | ByteLevel(r) << 16 | ByteLevel(g) << 8 | ByteLevel(b);
  }

  std::string Bytes() const { return WriteArgbTexture(Width, Height, Pixels); }
};

// Lays colour c over what is below by alpha.
TRgba Over(TRgba below, TRgba c) {
  const double a = c.A + below.A * (1 - c.A);
  if (a <= 0) return {};
  return {(c.R * c.A + below.R * below.A * (1 - c.A)) / a,
          (c.G * c.A + below.G * below.A * (1 - c.A)) / a,
          (c.B * c.A + below.B * below.A * (1 - c.A)) / a, a};
}

// ---------------------------------------------------------------------------------------------
// Buttons

constexpr TRgba Ink = {0.10, 0.06, 0.03, 1};
constexpr TRgba Gold = {0.86, 0.68, 0.34, 1};
constexpr TRgba PaleGold = {1.0, 0.90, 0.58, 1};
constexpr TRgba FaceTop = {0.45, 0.31, 0.17, 1};
constexpr TRgba FaceBottom = {0.22, 0.14, 0.08, 1};
constexpr TRgba GreyTop = {0.36, 0.35, 0.33, 1};
constexpr TRgba GreyBottom = {0.20, 0.20, 0.19, 1};
constexpr TRgba GreyRim = {0.52, 0.50, 0.46, 1};

enum TButtonLayer { buttonGloss, buttonHover, buttonFace, buttonDisabled };

TColorPainter ButtonPainter(int width, int height, TButtonLayer layer) {
  const double w = width, h = height;
  const double radius = std::min(12.0, h * 0.22);
  TShape outline = RoundedBox({w / 2, h / 2}, {w / 2 - 1, h / 2 - 1}, radius);
  return [=](TVec p) -> TRgba {
    const double d = outline(p);  // below 0 inside
    const double inside = Cover(d);
    if (inside <= 0) return {};
    const double depth = -d;
    const double t = p.Y / h;
    switch (layer) {
      case buttonGloss: {
        // A soft light over the upper half, fading towards the middle.
        if (depth < 4) return {};
        const double light = std::max(0.0, 0.55 - t) / 0.55;
        return {1, 0.95, 0.85, 0.16 * light * light * inside};
      }
      case buttonHover: {
        // A bright rim and a warm glow inwards from it.
        const double rim = depth < 2.5 ? 0 : depth < 5.5 ? 1 : std::exp(-(depth - 5.5) / 5);
        TRgba c = PaleGold;
        c.A = (depth < 2.5 ? 0 : 0.9 * rim + 0.08) * inside;
        return c;
      }
      case buttonFace:
      case buttonDisabled: {
        const bool grey = layer == buttonDisabled;
        TRgba c = Mix(grey ? GreyTop : FaceTop, grey ? GreyBottom : FaceBottom, t);
        // Dark outer line, metal rim, a thin dark groove, then the face with a lit top edge.
        if (depth < 1.6)
          c = Ink;
        else if (depth < 4.4)
          c = Mix(grey ? GreyRim : Gold, Ink, std::abs(t - 0.3) * 0.6);
        else if (depth < 5.6)
          c = Mix(c, Ink, 0.7);
        else if (depth < 7 && t < 0.5)
          c = Mix(c, grey ? GreyRim : PaleGold, 0.4 * (1 - 2 * t));  // a bevel lit from above
        c.A = inside;
        return c;
      }
    }
    return {};
  };
}

void AddButton(std::vector<TDemoFile>& files, int width, int height) {
  constexpr int gap = 2;
  TPicture picture(4 * width + 3 * gap, height);
  std::vector<TSegmentRect> segments;
  for (int s = 0; s < 4; ++s) {
    const int left = s * (width + gap);
    picture.Paint(left, 0, width, height, 1.0,
                  ButtonPainter(width, height, static_cast<TButtonLayer>(s)));
    segments.push_back({left, 0, width, height});
  }
  const std::string name =
      "G2Button" + std::to_string(width) + "x" + std::to_string(height);
  files.push_back({"Ordinary/" + name + ".tpx", picture.Bytes()});
  files.push_back({"Ordinary/" + name + ".tsg", WriteSegmentsFile(segments)});
}

// ---------------------------------------------------------------------------------------------
// Shapes with an outline: white inside, a dark band around, transparent beyond.

TColorPainter Outlined(TShape shape, double band, double shade, double pixel) {
  return [=](TVec p) -> TRgba {
    const double d = shape(p);
    if (d >= band + pixel) return {};
    // Lighter at the top of the glyph, a little deeper lower down.
    const double light = 1.0 - shade * std::clamp(p.Y, 0.0, 1.0);
    const TRgba fill = {light, light, light, 1};
    TRgba ink = Ink;
    ink.A = 0.9 * Cover((d - band) / pixel);
    return Over(ink, {fill.R, fill.G, fill.B, Cover(d / pixel)});
  };
}

// Glyph shapes in unit coordinates (0..1 across the cell, y down).
TShape Ring(TVec c, double radius, double width) {
  return [=](TVec p) { return std::abs(std::hypot(p.X - c.X, p.Y - c.Y) - radius) - width / 2; };
}
TShape Intersect(TShape a, TShape b) {
  return [=](TVec p) { return std::max(a(p), b(p)); };
}
TShape Box(double left, double top, double right, double bottom) {
  return ConvexPolygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}
// An arrow from the tail to the head, with a stroke shaft and a triangular head.
TShape ArrowShape(TVec tail, TVec head, double shaft, double headLength, double headWidth) {
  const double dx = head.X - tail.X, dy = head.Y - tail.Y;
  const double length = std::hypot(dx, dy);
  const double ux = dx / length, uy = dy / length;
  const TVec base = {head.X - ux * headLength, head.Y - uy * headLength};
  const TVec left = {base.X - uy * headWidth / 2, base.Y + ux * headWidth / 2};
  const TVec right = {base.X + uy * headWidth / 2, base.Y - ux * headWidth / 2};
  return Union({Stroke(tail, {base.X + ux * 0.01, base.Y + uy * 0.01}, shaft),
                ConvexPolygon({head, left, right})});
}

// The site icons, one glyph a frame.
std::vector<TShape> SiteGlyphs() {
  const double pi = std::numbers::pi;
  // 0 a place of note: a four-pointed star, two long diamonds crossed.
  TShape starShape = Union({ConvexPolygon({{0.5, 0.12}, {0.6, 0.5}, {0.5, 0.88}, {0.4, 0.5}}),
                            ConvexPolygon({{0.12, 0.5}, {0.5, 0.4}, {0.88, 0.5}, {0.5, 0.6}})});

  // 1 someone to talk to: a speech bubble with three dots.
  TShape bubble = Subtract(
      Union({RoundedBox({0.5, 0.44}, {0.32, 0.22}, 0.12),
             ConvexPolygon({{0.3, 0.6}, {0.44, 0.6}, {0.26, 0.8}})}),
      Union({Disc({0.36, 0.44}, 0.045), Disc({0.5, 0.44}, 0.045), Disc({0.64, 0.44}, 0.045)}));

  // 2 the way back: a hooked arrow turning back to the left.
  TShape hook = Union({Intersect(Ring({0.52, 0.5}, 0.2, 0.1), Box(0.52, 0.0, 1.0, 1.0)),
                       Stroke({0.38, 0.3}, {0.52, 0.3}, 0.1), Stroke({0.3, 0.7}, {0.52, 0.7}, 0.1),
                       ConvexPolygon({{0.16, 0.3}, {0.4, 0.14}, {0.4, 0.46}})});

  // 3 the path onwards: a signpost.
  TShape post = Union({Box(0.46, 0.2, 0.54, 0.86),
                       ConvexPolygon({{0.22, 0.24}, {0.7, 0.24}, {0.82, 0.34}, {0.7, 0.44},
                                      {0.22, 0.44}}),
                       Box(0.32, 0.82, 0.68, 0.88)});

  // 4 something to gather: a leaf with its vein cut out.
  TShape leafBody = Intersect(Disc({0.34, 0.66}, 0.42), Disc({0.66, 0.34}, 0.42));
  TShape leaf = Union({Subtract(leafBody, Stroke({0.3, 0.7}, {0.66, 0.34}, 0.035)),
                       Stroke({0.16, 0.84}, {0.3, 0.7}, 0.06)});

  // 5 trade: two coins, the front one cutting its outline into the one behind.
  TShape front = Subtract(Disc({0.4, 0.58}, 0.24), Ring({0.4, 0.58}, 0.16, 0.035));
  TShape behind = Subtract(Subtract(Disc({0.62, 0.4}, 0.22), Ring({0.62, 0.4}, 0.145, 0.035)),
                           Disc({0.4, 0.58}, 0.29));
  TShape coins = Union({front, behind});

  // 6 a camp: a tent with its door.
  TShape tent = Subtract(ConvexPolygon({{0.5, 0.16}, {0.86, 0.8}, {0.14, 0.8}}),
                         ConvexPolygon({{0.5, 0.46}, {0.62, 0.8}, {0.38, 0.8}}));

  // 7 something to look at: an exclamation mark.
  TShape mark = Union({ConvexPolygon({{0.41, 0.16}, {0.59, 0.16}, {0.54, 0.62}, {0.46, 0.62}}),
                       Disc({0.5, 0.78}, 0.075)});

  // 8 a bell.
  TShape bell = Union({Intersect(Disc({0.5, 0.5}, 0.3), Box(0.0, 0.0, 1.0, 0.52)),
                       ConvexPolygon({{0.2, 0.5}, {0.8, 0.5}, {0.86, 0.72}, {0.14, 0.72}}),
                       Disc({0.5, 0.8}, 0.07), Stroke({0.5, 0.14}, {0.5, 0.22}, 0.08)});

  // 9 a dwelling: a house with a door.
  TShape house = Subtract(
      Union({ConvexPolygon({{0.5, 0.16}, {0.86, 0.48}, {0.14, 0.48}}), Box(0.22, 0.46, 0.78, 0.84)}),
      Box(0.42, 0.6, 0.58, 0.86));

  // 10 old stones: three standing stones on the ground.
  TShape stones = Union({RoundedBox({0.28, 0.56}, {0.09, 0.2}, 0.06),
                         RoundedBox({0.5, 0.48}, {0.1, 0.28}, 0.07),
                         RoundedBox({0.72, 0.58}, {0.09, 0.18}, 0.06), Box(0.14, 0.76, 0.86, 0.82)});

  // 11 water: three waves.
  std::vector<TShape> waves;
  for (int row = 0; row < 3; ++row) {
    const double y = 0.3 + 0.2 * row;
    constexpr int steps = 14;
    auto at = [&](int i) {
      const double x = 0.16 + 0.68 * i / steps;
      return TVec{x, y + 0.05 * std::sin(2 * pi * (x - 0.16) / 0.34)};
    };
    for (int i = 0; i < steps; ++i) waves.push_back(Stroke(at(i), at(i + 1), 0.075));
  }
  TShape water = Union(waves);

  return {starShape, bubble, hook, post, leaf, coins, tent, mark, bell, house, stones, water};
}

constexpr int IconCell = 96;  // pixels; shown at 50 units
constexpr int IconColumns = 4;

void AddSiteIcons(std::vector<TDemoFile>& files) {
  const std::vector<TShape> glyphs = SiteGlyphs();
  const int rows = static_cast<int>((glyphs.size() + IconColumns - 1) / IconColumns);
  TPicture picture(IconColumns * IconCell, rows * IconCell);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const int left = static_cast<int>(i % IconColumns) * IconCell;
    const int top = static_cast<int>(i / IconColumns) * IconCell;
    // The band is 0.035 of the cell (about 3 pixels); the fill shades by a fifth downwards.
    picture.Paint(left, top, IconCell, IconCell, IconCell, Outlined(glyphs[i], 0.035, 0.2, 1.0 / IconCell));
  }
  files.push_back({"Ordinary/G2SiteIcons.tpx", picture.Bytes()});
  files.push_back({"Ordinary/G2SiteIcons.tsg",
                   WriteGridSegmentsFile(IconColumns, rows, IconCell)});
}

// The ring drawn round a hovered site: a bright gold circle with a soft glow and four ticks.
void AddSiteFocusor(std::vector<TDemoFile>& files) {
  constexpr int size = 120;
  TPicture picture(size, size);
  picture.Paint(0, 0, size, size, size, [](TVec p) -> TRgba {
    const double r = std::hypot(p.X - 0.5, p.Y - 0.5);
    const double ring = std::abs(r - 0.44);
    const double pixel = 1.0 / size;
    double tick = 1e9;
    for (int i = 0; i < 4; ++i) {
      const double a = std::numbers::pi / 4 + i * std::numbers::pi / 2;
      const TVec from = {0.5 + 0.34 * std::sin(a), 0.5 - 0.34 * std::cos(a)};
      const TVec to = {0.5 + 0.4 * std::sin(a), 0.5 - 0.4 * std::cos(a)};
      tick = std::min(tick, Stroke(from, to, 0.03)(p));
    }
    const double line = Cover((ring - 0.015) / pixel);
    const double glow = 0.45 * std::exp(-ring / 0.03);
    const TRgba halo = {1.0, 0.86, 0.45, glow};
    return Over(halo, {1.0, 0.96, 0.8, std::max(line, Cover(tick / pixel))});
  });
  files.push_back({"Ordinary/G2SiteFocusor.tpx", picture.Bytes()});
}

// "G2Arrows": a gold arrow in each of the four directions, pointing from where it sits beside
// the control towards it: 0 from up-left, 1 from up-right, 2 from down-right, 3 from down-left.
void AddArrows(std::vector<TDemoFile>& files) {
  constexpr int cell = 128;  // shown at 64 units
  constexpr int gap = 2;
  TPicture picture(4 * cell + 3 * gap, cell);
  std::vector<TSegmentRect> segments;
  const TVec heads[4] = {{0.84, 0.84}, {0.16, 0.84}, {0.16, 0.16}, {0.84, 0.16}};
  for (int d = 0; d < 4; ++d) {
    const TVec head = heads[d];
    const TVec tail = {1.0 - head.X, 1.0 - head.Y};
    const TVec from = {tail.X + (head.X - tail.X) * 0.05, tail.Y + (head.Y - tail.Y) * 0.05};
    TShape arrow = ArrowShape(from, head, 0.16, 0.34, 0.44);
    TColorPainter gold = [arrow](TVec p) -> TRgba {
      const double pixel = 1.0 / cell;
      const double d = arrow(p);
      if (d > 0.06) return {};
      TRgba ink = Ink;
      ink.A = 0.9 * Cover((d - 0.035) / pixel);
      // Pale at the top left, deeper gold to the bottom right.
      TRgba fill = Mix(PaleGold, Gold, (p.X + p.Y) / 2);
      fill.A = Cover(d / pixel);
      return Over(ink, fill);
    };
    const int left = d * (cell + gap);
    picture.Paint(left, 0, cell, cell, cell, gold);
    segments.push_back({left, 0, cell, cell});
  }
  files.push_back({"Ordinary/G2Arrows.tpx", picture.Bytes()});
  files.push_back({"Ordinary/G2Arrows.tsg", WriteSegmentsFile(segments)});
}

// ---------------------------------------------------------------------------------------------
// Effects, on the shared particle sheet "G2Particles" (0 soft dot, 1 ring, 2 star).

constexpr int SegmentDot = 0;
constexpr int SegmentRing = 1;
constexpr int SegmentStar = 2;

TEmitterRecord Glints(const char* name, float size) {
  TEmitterRecord glints;
  glints.Name = name;
  glints.IntervalMin = 0.15f;
  glints.IntervalMax = 0.35f;
  glints.DurationMode = 0;  // durationEndless
  glints.Prewarm = 1.0f;
  glints.Segment1 = SegmentStar;
  glints.StartMode = 7;  // startPerformerRect
  glints.ScaleMode = 1;  // scaleSpread
  glints.ScaleA[0] = glints.ScaleA[1] = size;
  glints.ScaleB[0] = glints.ScaleB[1] = size / 2;
  glints.RotationMode = 2;  // rotationRandom
  glints.ColorMode = 1;     // colorRandom
  glints.ColorA[0] = 1.0f;
  glints.ColorA[1] = 0.85f;
  glints.ColorA[2] = 0.4f;
  glints.ColorB[0] = glints.ColorB[1] = 1.0f;
  glints.ColorB[2] = 0.85f;
  glints.Life = 0.6f;
  glints.AlphaCurve = "0-1-0";
  return glints;
}

// A few glints round the arrow, so it catches the eye.
std::string ArrowEffect() {
  TEmitterRecord glints = Glints("Glints", 14.0f);
  TEffectFile effect;
  effect.Size[0] = effect.Size[1] = 64.0f;
  effect.Emitters = {glints};
  return WriteEffectFile(effect);
}

// The warm glow a site's icon stands on, breathing slowly, with motes rising from it.
std::string SiteEffect() {
  TEmitterRecord glow;
  glow.Name = "Glow";
  glow.IntervalMin = glow.IntervalMax = 0.5f;
  glow.DurationMode = 0;  // durationEndless
  glow.Prewarm = 2.0f;
  glow.Segment1 = SegmentDot;
  glow.ScaleA[0] = glow.ScaleA[1] = 84.0f;
  glow.ColorA[0] = 1.0f;
  glow.ColorA[1] = 0.78f;
  glow.ColorA[2] = 0.38f;
  glow.ColorMode = 0;  // colorFixed
  glow.Alpha = 0.45f;
  glow.Life = 1.5f;
  glow.AlphaCurve = "0-1-0";

  TEmitterRecord motes;
  motes.Name = "Motes";
  motes.IntervalMin = 0.3f;
  motes.IntervalMax = 0.6f;
  motes.DurationMode = 0;
  motes.Prewarm = 2.0f;
  motes.Segment1 = SegmentDot;
  motes.StartMode = 2;  // startLineHorizontal
  motes.AreaCenter[1] = 10.0f;
  motes.AreaSize[0] = 40.0f;
  motes.DirectionMode = 1;  // directionSpread
  motes.AngleSpread = 15.0f;
  motes.Travel = 34.0f;
  motes.MotionCurveMode = 1;
  motes.MotionCurve = "0-1";
  motes.ScaleA[0] = motes.ScaleA[1] = 6.0f;
  motes.ColorA[0] = 1.0f;
  motes.ColorA[1] = 0.9f;
  motes.ColorA[2] = 0.6f;
  motes.Alpha = 0.8f;
  motes.Life = 1.4f;
  motes.AlphaCurve = "0-1-0";

  TEffectFile effect;
  effect.Size[0] = effect.Size[1] = 60.0f;
  effect.Emitters = {glow, motes};
  return WriteEffectFile(effect);
}

// The main site's marking below its icon: a ring that swells out and fades, and glints round it.
std::string SiteMainEffect() {
  TEmitterRecord ring;
  ring.Name = "Ring";
  ring.IntervalMin = ring.IntervalMax = 0.8f;
  ring.DurationMode = 0;  // durationEndless
  ring.Prewarm = 2.0f;
  ring.Segment1 = SegmentRing;
  ring.ScaleA[0] = ring.ScaleA[1] = 56.0f;
  ring.ScaleCurveMode = 1;
  ring.EndScale = 1.7f;
  ring.ScaleCurve = "0-1";
  ring.ColorA[0] = 1.0f;
  ring.ColorA[1] = 0.82f;
  ring.ColorA[2] = 0.3f;
  ring.Alpha = 0.8f;
  ring.Life = 1.6f;
  ring.AlphaCurve = "0-1-0";

  TEmitterRecord glints = Glints("Glints", 12.0f);

  TEffectFile effect;
  effect.Size[0] = effect.Size[1] = 80.0f;
  effect.Emitters = {ring, glints};
  return WriteEffectFile(effect);
}

}  // namespace

std::vector<TDemoFile> DemoControlArtFiles() {
  std::vector<TDemoFile> files;
  AddButton(files, 60, 60);
  AddButton(files, 200, 60);
  AddButton(files, 300, 60);
  AddArrows(files);
  AddSiteIcons(files);
  AddSiteFocusor(files);
  files.push_back({"Ordinary/G2Arrows.emt", ArrowEffect()});
  files.push_back({"Ordinary/G2Site.emt", SiteEffect()});
  files.push_back({"Ordinary/G2SiteMain.emt", SiteMainEffect()});
  return files;
}
