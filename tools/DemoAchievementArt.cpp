// The achievement icons: round medallions in a colour each with a white sign, frame 1 the grey
// padlock of a locked entry; and the golden glow with sparkles behind an earned one.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "tools/DemoGuiArt.h"
#include "tools/EffectWriters.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

constexpr int IconCell = 64;
constexpr int IconColumns = 4;
// Rows times columns must be at least the number of looks, now 8, since the sheet is sized from
// these constants and not from the list.
constexpr int IconRows = 2;
constexpr double Middle = IconCell / 2.0;

// The particle sheet's soft dot and star.
constexpr int SegmentSoftDot = 8;
constexpr int SegmentStar = 2;

// Colours run from 0 to 1 and are not yet multiplied by alpha. The sign is a shape in pixels of
// one cell, with y growing downwards.
struct TIconLook {
  double Red, Green, Blue;
  TShape Sign;
};

// Builds the star from one four-cornered spike per point: the middle, a notch, the tip and the
// next notch. Neighbouring spikes share a notch, so the union has no gaps. With 5 points the tips
// are 72 degrees apart and the notches 36 degrees to either side. Spike 0 points straight up, its
// tip at (32, 16) for an outer radius of 16. The spikes stay convex while there are at least 3
// points and inner * cos(pi / points) is below outer.
TShape Star(int points, double outer, double inner) {
  std::vector<TShape> spikes;
  for (int i = 0; i < points; ++i) {
    const double a = 2.0 * std::numbers::pi * i / points;
    const double b = a + std::numbers::pi / points;
    const double c = a - std::numbers::pi / points;
    spikes.push_back(ConvexPolygon({{Middle, Middle},
                                    {Middle + inner * std::sin(c), Middle - inner * std::cos(c)},
                                    {Middle + outer * std::sin(a), Middle - outer * std::cos(a)},
                                    {Middle + inner * std::sin(b), Middle - inner * std::cos(b)}}));
  }
  return Union(spikes);
}

std::vector<TIconLook> IconLooks() {
  // The shackle is a ring between radii 5 and 9. The two strokes, 4 wide and 7 from the middle,
  // carry on that band downwards into the body.
  const TShape padlock = Union({RoundedBox({Middle, 38}, {12, 9}, 2),
                                Subtract(Disc({Middle, 27}, 9), Disc({Middle, 27}, 5)),
                                Stroke({Middle - 7, 27}, {Middle - 7, 31}, 4),
                                Stroke({Middle + 7, 27}, {Middle + 7, 31}, 4)});
  const TShape keyhole = Union({Disc({Middle, 36}, 2.5), Stroke({Middle, 36}, {Middle, 42}, 2)});
  // The position in this list is the frame number, so the padlock must stay second and new looks
  // belong at the end. The leaf is the overlap of two discs, made with subtraction alone: A minus
  // (A minus B) leaves what A and B share.
  return {
      // A road sign: an arrow pointing ahead.
      {0.85, 0.55, 0.15,
       Union({Stroke({20, 44}, {40, 24}, 6),
              ConvexPolygon({{44, 20}, {44, 34}, {30, 20}})})},
      // Locked.
      {0.45, 0.45, 0.45, Subtract(padlock, keyhole)},
      // Two walkers side by side.
      {0.3, 0.45, 0.8,
       Union({Disc({24, 22}, 5), RoundedBox({24, 38}, {6, 10}, 4), Disc({40, 22}, 5),
              RoundedBox({40, 38}, {6, 10}, 4)})},
      // An open book.
      {0.6, 0.3, 0.6,
       Union({ConvexPolygon({{14, 22}, {30, 26}, {30, 46}, {14, 42}}),
              ConvexPolygon({{34, 26}, {50, 22}, {50, 42}, {34, 46}})})},
      // A leaf of the marsh herbs.
      {0.25, 0.6, 0.25, Union({Subtract(Disc({20, 20}, 26), Subtract(Disc({20, 20}, 26),
                                                                   Disc({44, 44}, 26))),
                               Stroke({12, 52}, {20, 44}, 3)})},
      {0.8, 0.25, 0.2, Star(5, 16, 7)},
      {0.2, 0.6, 0.65, Star(6, 15, 8)},
      {0.7, 0.65, 0.2, Disc({Middle, Middle}, 10)},
  };
}

// One medallion of IconCell x IconCell: a dark rim, the colour, and the sign in white.
std::vector<uint32_t> IconPixels(const TIconLook& look) {
  // The radius of 30 leaves two clear pixels to the edge of the cell, which keeps neighbouring
  // icons on the sheet apart.
  const TShape medallion = Disc({Middle, Middle}, Middle - 2);
  const TShape rim = InnerRim(medallion, 3);
  // The three paintings serve as masks: just their top byte, the alpha, is read below, as the
  // share of a pixel that the shape covers. Partly covered edge pixels thus blend smoothly.
  const std::vector<uint32_t> cover = PaintPixels(IconCell, IconCell, Solid(medallion));
  const std::vector<uint32_t> rims = PaintPixels(IconCell, IconCell, Solid(rim));
  const std::vector<uint32_t> signs = PaintPixels(IconCell, IconCell, Solid(look.Sign));
  std::vector<uint32_t> pixels(cover.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    const double alpha = (cover[i] >> 24) / 255.0;
    const double onRim = (rims[i] >> 24) / 255.0;
    const double onSign = (signs[i] >> 24) / 255.0;
    // Darkens towards 45% of the colour on the rim, then blends towards white under the sign, so
    // the sign wins where both meet. A channel of 0.8 becomes 0.36 on the full rim, 1.0 under the
    // full sign and 0.9 where the sign covers half the pixel.
    auto channel = [&](double colour) {
      const double base = colour * (1.0 - onRim) + colour * 0.45 * onRim;
      return base * (1.0 - onSign) + onSign;
    };
    // Alpha comes from the medallion alone, so any part of a sign reaching outside it would stay
    // invisible.
    pixels[i] =
        PremultipliedPixel(channel(look.Red), channel(look.Green), channel(look.Blue), alpha);
  }
  return pixels;
}

std::string IconSheet() {
  const std::vector<TIconLook> looks = IconLooks();
  const int width = IconCell * IconColumns;
  const int height = IconCell * IconRows;
  // Starts as all zeros, which is fully transparent, so a cell without a look would stay empty.
  std::vector<uint32_t> sheet(static_cast<size_t>(width) * height);
  for (size_t frame = 0; frame < looks.size(); ++frame) {
    const std::vector<uint32_t> icon = IconPixels(looks[frame]);
    // Frames fill the sheet row by row: frame 5 is in column 1 of row 1, so its top left corner is
    // at (64, 64).
    const int left = static_cast<int>(frame % IconColumns) * IconCell;
    const int top = static_cast<int>(frame / IconColumns) * IconCell;
    for (int y = 0; y < IconCell; ++y)
      for (int x = 0; x < IconCell; ++x)
        sheet[static_cast<size_t>(top + y) * width + left + x] =
            icon[static_cast<size_t>(y) * IconCell + x];
  }
  return WriteArgbTexture(width, height, sheet);
}

// A warm glow that breathes behind the icon and a few stars that twinkle around its rim.
std::string CompletedEffect() {
  TEmitterRecord glow;
  glow.Name = "Glow";
  // Equal bounds make the interval constant. A glow lives 1.8, three times the interval of 0.6, so
  // about three overlap at a time and the light does not drop out while one of them fades.
  glow.IntervalMin = glow.IntervalMax = 0.6f;
  glow.Prewarm = 2.0f;
  glow.Segment1 = SegmentSoftDot;
  glow.ScaleA[0] = glow.ScaleA[1] = 130.0f;
  glow.ColorA[0] = 1.0f;
  glow.ColorA[1] = 0.8f;
  glow.ColorA[2] = 0.35f;
  glow.Alpha = 0.55f;
  glow.Life = 1.8f;
  glow.AlphaCurve = "0-1-1-0";

  TEmitterRecord stars;
  stars.Name = "Stars";
  // Unequal bounds make the stars come irregularly. With a life of 0.7 against intervals of 0.15
  // to 0.35, some two to five are present at once.
  stars.IntervalMin = 0.15f;
  stars.IntervalMax = 0.35f;
  stars.Segment1 = SegmentStar;
  stars.StartMode = 1;  // startRect
  stars.AreaSize[0] = stars.AreaSize[1] = 90.0f;
  stars.ScaleMode = 1;  // scaleSpread
  stars.ScaleA[0] = stars.ScaleA[1] = 16.0f;
  stars.ScaleB[0] = stars.ScaleB[1] = 8.0f;
  stars.RotationMode = 2;  // rotationRandom
  stars.ColorA[0] = 1.0f;
  stars.ColorA[1] = 0.95f;
  stars.ColorA[2] = 0.7f;
  stars.Life = 0.7f;
  stars.AlphaCurve = "0-1-0";

  TEffectFile effect;
  effect.Size[0] = effect.Size[1] = 140.0f;
  effect.Emitters = {glow, stars};
  return WriteEffectFile(effect);
}

}  // namespace

// The texture and its segment file share a base name and are built from the same three constants.
// The grid of 4 by 2 cells of 64 pixels must cover the 256 by 128 sheet exactly, so change the
// constants and not one of the calls.
std::vector<TDemoFile> DemoAchievementArtFiles() {
  return {
      {"Ordinary/G2AchievementIcons.tpx", IconSheet()},
      {"Ordinary/G2AchievementIcons.tsg", WriteGridSegmentsFile(IconColumns, IconRows, IconCell)},
      {"Ordinary/G2AchievementCompleted.emt", CompletedEffect()},
  };
}
