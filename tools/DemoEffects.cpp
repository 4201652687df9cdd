#include "tools/DemoEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/EffectWriters.h"
#include "tools/ShapeRaster.h"
#include "tools/TextureWriters.h"

namespace {

// The sheet "G2Particles": 3 x 3 white shapes of 32 x 32 with premultiplied alpha, tinted by
// the particles' colours. Segment 8 is the soft dot the default emitter shows.
enum TParticleShape { shapeDot, shapeRing, shapeStar, shapePuff };
constexpr TParticleShape SheetShapes[9] = {shapeDot,  shapeRing, shapeStar, shapeDot, shapeRing,
                                   shapeStar, shapePuff, shapeRing, shapeDot};
constexpr int Cell = 32;
constexpr int SheetColumns = 3;
constexpr int SheetRows = 3;

constexpr int SegmentDot = 0;
constexpr int SegmentRing = 1;
constexpr int SegmentStar = 2;
constexpr int SegmentPuff = 6;

// The alpha of a shape at (x, y), centred coordinates scaled to -1..1.
double ShapeAlpha(TParticleShape shape, double x, double y) {
  const double d = std::hypot(x, y);
  switch (shape) {
    case shapeDot:
      return d >= 1.0 ? 0.0 : (1.0 - d) * (1.0 - d);
    case shapeRing: {
      const double band = std::abs(d - 0.8) / 0.15;
      return band >= 1.0 ? 0.0 : 1.0 - band * band;
    }
    case shapeStar: {
      // Two thin crossed rays over a small glow.
      const double rays =
          std::max(0.0, 1.0 - std::abs(x) * 8.0) * std::max(0.0, 1.0 - std::abs(y)) +
          std::max(0.0, 1.0 - std::abs(y) * 8.0) * std::max(0.0, 1.0 - std::abs(x));
      const double glow = d >= 0.4 ? 0.0 : 1.0 - d / 0.4;
      return std::min(1.0, rays + glow);
    }
    case shapePuff:
      return d >= 1.0 ? 0.0 : 0.6 * (1.0 - d * d) * (0.8 + 0.2 * std::cos(5.0 * std::atan2(y, x)));
  }
  return 0.0;
}

std::string ParticleSheet() {
  const int width = Cell * SheetColumns;
  const int height = Cell * SheetRows;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TParticleShape shape = SheetShapes[(y / Cell) * SheetColumns + x / Cell];
      const double u = ((x % Cell) + 0.5) / (Cell / 2.0) - 1.0;
      const double v = ((y % Cell) + 0.5) / (Cell / 2.0) - 1.0;
      pixels[static_cast<size_t>(y) * width + x] =
          PremultipliedPixel(1.0, 1.0, 1.0, ShapeAlpha(shape, u, v));
    }
  }
  return WriteArgbTexture(width, height, pixels);
}

// "G2DemoArc": a half circle of radius 120 from left to right over the top, in 17 points; two
// marks split it into its rising and its falling half.
std::string ArcPath() {
  constexpr int count = 17;
  constexpr double radius = 120.0;
  TPathFile path;
  double distance = 0.0;
  for (int i = 0; i < count; ++i) {
    const double a = std::numbers::pi * i / (count - 1);
    const auto x = static_cast<int16_t>(std::lround(-radius * std::cos(a)));
    const auto y = static_cast<int16_t>(std::lround(-radius * std::sin(a)));
    // The distance runs along the points as stored.
    if (i > 0) {
      const TPathPointRecord& last = path.Points.back();
      distance += std::hypot(x - last.X, y - last.Y);
    }
    path.Points.push_back({static_cast<float>(distance), x, y});
  }
  path.Marks = {{0, 9}, {8, 9}};
  return WritePathFile(path);
}

// The cursor's press: one ring that widens and fades, and a few sparks thrown outwards.
std::string ClickWave() {
  TEmitterRecord ring;
  ring.Name = "Ring";
  ring.IntervalMin = ring.IntervalMax = 1.0f;
  ring.DurationMode = 1;  // durationTime: one burst
  ring.Duration = 0.1f;
  ring.Segment1 = SegmentRing;
  ring.StartMode = 0;  // startPoint
  ring.ScaleA[0] = ring.ScaleA[1] = 24.0f;
  ring.ColorMode = 0;  // colorFixed
  ring.ColorA[0] = 1.0f;
  ring.ColorA[1] = 0.9f;
  ring.ColorA[2] = 0.6f;
  ring.Life = 0.4f;
  ring.ScaleCurveMode = 1;
  ring.EndScale = 3.0f;
  ring.ScaleCurve = "0-1";
  ring.AlphaCurve = "1-1-0";

  TEmitterRecord sparks = ring;
  sparks.Name = "Sparks";
  sparks.Count = 8;
  sparks.Segment1 = SegmentDot;
  sparks.DirectionMode = 2;  // directionRandom
  sparks.Travel = 40.0f;
  sparks.TravelMode = 1;  // travelSpread
  sparks.TravelSpread = 20.0f;
  sparks.ScaleA[0] = sparks.ScaleA[1] = 8.0f;
  sparks.ScaleCurveMode = 0;
  sparks.MotionCurveMode = 1;
  sparks.MotionCurve = "0-1";
  sparks.Life = 0.35f;

  TEffectFile effect;
  effect.Size[0] = effect.Size[1] = 96.0f;
  effect.Emitters = {ring, sparks};
  return WriteEffectFile(effect);
}

// Stars that twinkle up at random points of the arc, gold to white.
std::string Sparkle() {
  TEmitterRecord stars;
  stars.Name = "Stars";
  stars.IntervalMin = 0.05f;
  stars.IntervalMax = 0.2f;
  stars.PathName = "G2DemoArc";
  stars.Count = 2;
  stars.Segment1 = SegmentStar;
  stars.StartMode = 10;  // startPathPoint
  stars.ScaleMode = 1;   // scaleSpread
  stars.ScaleA[0] = stars.ScaleA[1] = 14.0f;
  stars.ScaleB[0] = stars.ScaleB[1] = 8.0f;
  stars.RotationMode = 2;  // rotationRandom
  stars.SpinMode = 1;      // spinSpread
  stars.SpinSpread = 180.0f;
  stars.SpinCurveMode = 1;
  stars.SpinCurve = "0-1";
  stars.ColorMode = 1;  // colorRandom
  stars.ColorA[0] = 1.0f;
  stars.ColorA[1] = 0.8f;
  stars.ColorA[2] = 0.3f;
  stars.ColorB[0] = stars.ColorB[1] = stars.ColorB[2] = 1.0f;
  stars.LifeMode = 0;
  stars.Life = 0.8f;
  stars.AlphaCurve = "0-1-0";

  TEffectFile effect;
  effect.Size[0] = 256.0f;
  effect.Size[1] = 140.0f;
  effect.Origin[1] = 60.0f;
  effect.Emitters = {stars};
  return WriteEffectFile(effect);
}

}  // namespace

// Large faint puffs that drift to the right over a wide area, their colour moving from a cold
// grey-blue to a warm grey as the emitter runs along the arc.
TEffectFile DemoFogDriftFile() {
  TEmitterRecord fog;
  fog.Name = "Fog";
  fog.IntervalMin = 0.4f;
  fog.IntervalMax = 0.8f;
  fog.PathName = "G2DemoArc";
  fog.PathSpeed = 30.0f;
  fog.PathMode = 2;  // pathBounce
  fog.Prewarm = 4.0f;
  fog.Segment1 = SegmentPuff;
  fog.StartMode = 1;  // startRect
  fog.AreaSize[0] = 480.0f;
  fog.AreaSize[1] = 160.0f;
  fog.DirectionMode = 1;  // directionSpread
  fog.Angle = 90.0f;
  fog.AngleSpread = 20.0f;
  fog.Travel = 80.0f;
  fog.MotionCurveMode = 1;
  fog.MotionCurve = "0-1";
  fog.ScaleA[0] = fog.ScaleA[1] = 160.0f;
  fog.RotationMode = 2;  // rotationRandom
  fog.ColorMode = 2;     // colorByProgress
  fog.ColorA[0] = 0.6f;
  fog.ColorA[1] = 0.7f;
  fog.ColorA[2] = 0.85f;
  fog.ColorB[0] = 0.85f;
  fog.ColorB[1] = 0.8f;
  fog.ColorB[2] = 0.7f;
  fog.AlphaMode = 1;  // alphaSpread
  fog.Alpha = 0.3f;
  fog.AlphaSpread = 0.1f;
  fog.Life = 4.0f;

  TEffectFile effect;
  effect.Size[0] = 512.0f;
  effect.Size[1] = 192.0f;
  effect.Emitters = {fog};
  return effect;
}

namespace {

// "G2MapFog": the clouds of the fog canvas. The map gives the performer its own size, so the
// puffs start anywhere over the map and their number follows its area; they drift slowly to
// the right, grow and fade, and the canvas is full from the first frame.
std::string MapFog() {
  TEmitterRecord clouds;
  clouds.Name = "Clouds";
  clouds.IntervalMin = 0.4f;
  clouds.IntervalMax = 0.6f;
  clouds.DurationMode = 0;  // durationEndless
  clouds.CountMode = 2;     // countArea
  clouds.Density = 4;       // puffs per million square units and emission
  clouds.Prewarm = 10.0f;
  clouds.Segment1 = SegmentDot;  // the puff's lobes would show in shapes this large
  clouds.StartMode = 7;          // startPerformerRect
  clouds.DirectionMode = 1;      // directionSpread
  clouds.Angle = 90.0f;
  clouds.AngleSpread = 25.0f;
  clouds.Travel = 90.0f;
  clouds.MotionCurveMode = 1;
  clouds.MotionCurve = "0-1";
  clouds.ScaleMode = 1;  // scaleSpread
  clouds.ScaleA[0] = 420.0f;
  clouds.ScaleA[1] = 300.0f;
  clouds.ScaleB[0] = 160.0f;
  clouds.ScaleB[1] = 100.0f;
  clouds.ScaleCurveMode = 1;
  clouds.EndScale = 1.3f;
  clouds.ScaleCurve = "0-1";
  clouds.RotationMode = 2;  // rotationRandom
  clouds.SpinMode = 1;      // spinSpread
  clouds.SpinSpread = 6.0f;
  clouds.ColorMode = 1;  // colorRandom
  clouds.ColorA[0] = 0.92f;
  clouds.ColorA[1] = 0.93f;
  clouds.ColorA[2] = 0.96f;
  clouds.ColorB[0] = 0.78f;
  clouds.ColorB[1] = 0.80f;
  clouds.ColorB[2] = 0.86f;
  clouds.AlphaMode = 1;  // alphaSpread
  clouds.Alpha = 0.55f;
  clouds.AlphaSpread = 0.15f;
  clouds.Life = 10.0f;
  clouds.AlphaCurve = "0-1-1-0";

  TEffectFile effect;
  effect.Size[0] = 1560.0f;
  effect.Size[1] = 860.0f;
  effect.Emitters = {clouds};
  return WriteEffectFile(effect);
}

// "F7Smoke": grey puffs rising from a chimney, widening as they climb and lean in the wind.
std::string Smoke() {
  TEmitterRecord puffs;
  puffs.Name = "Puffs";
  puffs.IntervalMin = 0.25f;
  puffs.IntervalMax = 0.4f;
  puffs.Prewarm = 3.0f;
  puffs.Segment1 = SegmentPuff;
  puffs.StartMode = 0;      // startPoint
  puffs.DirectionMode = 1;  // directionSpread
  puffs.Angle = 10.0f;
  puffs.AngleSpread = 12.0f;
  puffs.Travel = 110.0f;
  puffs.MotionCurveMode = 1;
  puffs.MotionCurve = "0-1";
  puffs.ScaleA[0] = puffs.ScaleA[1] = 28.0f;
  puffs.ScaleCurveMode = 1;
  puffs.EndScale = 3.0f;
  puffs.ScaleCurve = "0-1";
  puffs.RotationMode = 2;  // rotationRandom
  puffs.ColorMode = 1;     // colorRandom
  puffs.ColorA[0] = puffs.ColorA[1] = puffs.ColorA[2] = 0.45f;
  puffs.ColorB[0] = puffs.ColorB[1] = puffs.ColorB[2] = 0.7f;
  puffs.Alpha = 0.85f;
  puffs.Life = 2.8f;
  puffs.AlphaCurve = "0-1-6-0";

  TEffectFile effect;
  effect.Size[0] = 90.0f;
  effect.Size[1] = 140.0f;
  effect.Emitters = {puffs};
  return WriteEffectFile(effect);
}

// "F7Fire": a campfire's flicker of warm flames and a few sparks thrown up.
std::string Fire() {
  TEmitterRecord flames;
  flames.Name = "Flames";
  flames.IntervalMin = 0.05f;
  flames.IntervalMax = 0.1f;
  flames.Count = 2;
  flames.Prewarm = 1.0f;
  flames.Segment1 = SegmentDot;
  flames.StartMode = 2;  // startLineHorizontal
  flames.AreaCenter[1] = 20.0f;
  flames.AreaSize[0] = 24.0f;
  flames.DirectionMode = 1;  // directionSpread
  flames.AngleSpread = 10.0f;
  flames.Travel = 34.0f;
  flames.MotionCurveMode = 1;
  flames.MotionCurve = "0-1";
  flames.ScaleA[0] = 24.0f;
  flames.ScaleA[1] = 34.0f;
  flames.ScaleCurveMode = 1;
  flames.EndScale = 0.3f;
  flames.ScaleCurve = "0-1";
  flames.ColorMode = 2;  // colorByProgress
  flames.ColorA[0] = 1.0f;
  flames.ColorA[1] = 0.85f;
  flames.ColorA[2] = 0.35f;
  flames.ColorB[0] = 0.9f;
  flames.ColorB[1] = 0.3f;
  flames.ColorB[2] = 0.1f;
  flames.Life = 0.6f;
  flames.AlphaCurve = "0-1-5-0";

  TEmitterRecord sparks = flames;
  sparks.Name = "Sparks";
  sparks.IntervalMin = 0.3f;
  sparks.IntervalMax = 0.7f;
  sparks.Count = 1;
  sparks.AngleSpread = 30.0f;
  sparks.Travel = 60.0f;
  sparks.ScaleA[0] = sparks.ScaleA[1] = 4.0f;
  sparks.ScaleCurveMode = 0;
  sparks.ColorMode = 0;  // colorFixed
  sparks.ColorA[0] = 1.0f;
  sparks.ColorA[1] = 0.8f;
  sparks.ColorA[2] = 0.4f;
  sparks.Life = 1.0f;
  sparks.AlphaCurve = "1-1-0";

  TEffectFile effect;
  effect.Size[0] = 60.0f;
  effect.Size[1] = 80.0f;
  effect.Emitters = {flames, sparks};
  return WriteEffectFile(effect);
}

}  // namespace

std::vector<TDemoFile> DemoEffectFiles() {
  return {
      {"Ordinary/G2Particles.tpx", ParticleSheet()},
      {"Ordinary/G2Particles.tsg", WriteGridSegmentsFile(SheetColumns, SheetRows, Cell)},
      {"Ordinary/G2DemoArc.pth", ArcPath()},
      {"Ordinary/G2ClickWave.emt", ClickWave()},
      {"Ordinary/G2DemoSparkle.emt", Sparkle()},
      {"Ordinary/G2DemoFogDrift.emt", WriteEffectFile(DemoFogDriftFile())},
      {"Ordinary/G2MapFog.emt", MapFog()},
      {"Ordinary/F7Smoke.emt", Smoke()},
      {"Ordinary/F7Fire.emt", Fire()},
  };
}
