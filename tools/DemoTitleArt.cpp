#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/DemoGuiArt.h"
#include "tools/EffectWriters.h"
#include "tools/ImageWriters.h"

namespace {

constexpr int32_t BrandingWidth = 640;
constexpr int32_t BrandingHeight = 360;

struct TTone {
  double R, G, B;
};

TTone Mix(TTone a, TTone b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

// A branding card: a dark field that brightens towards a round emblem in the middle, ringed in
// the accent colour, with spokes of light around it; the emblem's heart is the accent itself,
// so the card is known by the colour at the screen's centre.
std::vector<uint8_t> BrandingCard(TTone field, TTone accent, int32_t spokes) {
  std::vector<uint8_t> samples(static_cast<size_t>(BrandingWidth) * BrandingHeight * 3);
  const double cx = BrandingWidth / 2.0, cy = BrandingHeight / 2.0;
  for (int32_t y = 0; y < BrandingHeight; ++y)
    for (int32_t x = 0; x < BrandingWidth; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double d = std::hypot(dx, dy) / cy;  // 1 at the top and bottom edges
      TTone c = Mix(Mix(field, accent, 0.35), field, d);
      const double angle = std::atan2(dy, dx);
      const double spoke = std::pow(std::abs(std::cos(angle * spokes / 2.0)), 12.0);
      if (d > 0.45) c = Mix(c, accent, spoke * 0.25 * std::max(0.0, 1.0 - (d - 0.45)));
      const double ring = std::abs(d - 0.42) / 0.025;
      if (ring < 1.0) c = Mix(c, accent, 1.0 - ring * ring);
      if (d < 0.34) c = Mix(accent, TTone{1.0, 1.0, 1.0}, std::max(0.0, 0.12 - d) * 2.0);
      uint8_t* p = &samples[(static_cast<size_t>(y) * BrandingWidth + x) * 3];
      p[0] = static_cast<uint8_t>(std::lround(c.R * 255.0));
      p[1] = static_cast<uint8_t>(std::lround(c.G * 255.0));
      p[2] = static_cast<uint8_t>(std::lround(c.B * 255.0));
    }
  return samples;
}

std::string BrandingJpeg(TTone field, TTone accent, int32_t spokes) {
  return WriteJpeg({.Width = BrandingWidth,
                    .Height = BrandingHeight,
                    .Color = jpegRgb,
                    .Samples = BrandingCard(field, accent, spokes),
                    .Quality = 92});
}

std::string BrandingPng(TTone field, TTone accent, int32_t spokes) {
  return WritePng({.Width = BrandingWidth,
                   .Height = BrandingHeight,
                   .ColorType = pngRgb,
                   .BitDepth = 8,
                   .Rows = BrandingCard(field, accent, spokes)});
}

// "G2LogoShine": a slow warm glow behind the medallion and motes rising through it.
std::string LogoShine() {
  TEmitterRecord glow;
  glow.Name = "Glow";
  glow.IntervalMin = glow.IntervalMax = 1.2f;
  glow.Prewarm = 4.0f;
  glow.Segment1 = 8;  // the soft dot
  glow.ScaleA[0] = glow.ScaleA[1] = 420.0f;
  glow.ColorA[0] = 1.0f;
  glow.ColorA[1] = 0.75f;
  glow.ColorA[2] = 0.35f;
  glow.Alpha = 0.35f;
  glow.Life = 3.6f;
  glow.AlphaCurve = "0-1-1-0";

  TEmitterRecord motes;
  motes.Name = "Motes";
  motes.IntervalMin = 0.1f;
  motes.IntervalMax = 0.3f;
  motes.Prewarm = 3.0f;
  motes.StartMode = 1;  // startRect
  motes.AreaSize[0] = 360.0f;
  motes.AreaSize[1] = 260.0f;
  motes.ScaleA[0] = motes.ScaleA[1] = 10.0f;
  motes.ColorA[0] = 1.0f;
  motes.ColorA[1] = 0.9f;
  motes.ColorA[2] = 0.6f;
  motes.Travel = 60.0f;
  motes.Life = 2.5f;
  motes.MotionCurveMode = 1;
  motes.MotionCurve = "0-1";
  motes.AlphaCurve = "0-1-0";

  TEffectFile effect;
  effect.Size[0] = 520.0f;
  effect.Size[1] = 450.0f;
  effect.Emitters = {glow, motes};
  return WriteEffectFile(effect);
}

}  // namespace

// The two branding cards come in name order: the studio's amber card, then the engine's teal
// one, in the two formats the branding folder reads.
std::vector<TDemoFile> DemoTitleArtFiles() {
  return {
      {"Branding/B1Studio.jpg", BrandingJpeg({0.07, 0.05, 0.03}, {0.88, 0.63, 0.25}, 12)},
      {"Branding/B2Engine.png", BrandingPng({0.03, 0.06, 0.07}, {0.24, 0.55, 0.55}, 8)},
      {"Ordinary/G2LogoShine.emt", LogoShine()},
  };
}
