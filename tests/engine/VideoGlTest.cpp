// The renderer on the OpenGL device, headless (SDL's offscreen driver): every pixel shader
// against its formula, texture formats as the shaders sample them, the eight facings through
// an off-screen canvas, and a small scene read back pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineStorage.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/GlFixture.h"
#include "tools/TextureWriters.h"

using namespace testing_support;

namespace {

// A colour of doubles 0 to 1: red, green, blue, alpha.
struct TRgba {
  double R, G, B, A;
};

TRgba Clamp(TRgba c, double low, double high) {
  auto f = [&](double v) { return std::min(std::max(v, low), high); };
  return {f(c.R), f(c.G), f(c.B), f(c.A)};
}
TRgba operator*(TRgba a, TRgba b) {
  return {a.R * b.R, a.G * b.G, a.B * b.B, a.A * b.A};
}
TRgba operator*(TRgba a, double s) {
  return {a.R * s, a.G * s, a.B * s, a.A * s};
}
TRgba operator+(TRgba a, TRgba b) {
  return {a.R + b.R, a.G + b.G, a.B + b.B, a.A + b.A};
}
// The colours are premultiplied, so the upper one is added whole and only the lower is weakened:
// {0.5, 0, 0, 0.5} over a green of 0.2 leaves green at 0.1 and adds 0.5 of red.
TRgba Over(TRgba below, TRgba above) {
  return below * (1.0 - above.A) + above;
}

// What each pixel shader computes, on the processor.
TRgba Expected(TPixelShader shader, const TRgba (&t)[4], TRgba c0, TRgba c1) {
  // Both constants are limited before any use, so a tint or factor of 1.5 counts as 1, while a
  // negative tint down to -1 survives until the clamp at the end.
  c0 = Clamp(c0, -1, 1);
  c1 = Clamp(c1, -1, 1);
  const double f = c1.A;
  auto grey = [](TRgba p, double wr, double wg, double wb) {
    return wr * p.R + wg * p.G + wb * p.B;
  };
  // A shader without a case would leave this at zero and be expected to draw nothing, so a new
  // shader needs its case here.
  TRgba r{};
  switch (shader) {
    case psDefault: r = t[0] * c0; break;
    case psOnlyTint: r = c0; break;
    case psGrayscale:
    case psSepia: {
      const TRgba p = t[0] * c0;
      // These weights add up to 1, so white stays white in grey; sepia then takes a tenth off
      // green and three tenths off blue.
      const double g = grey(p, 0.3125, 0.4375, 0.25);
      r = shader == psGrayscale ? TRgba{g, g, g, p.A} : TRgba{g, g * 0.9, g * 0.7, p.A};
      break;
    }
    case psBlend1: r = Over(t[0] * c0, t[1]); break;
    case psBlend2: r = Over(Over(t[0] * c0, t[1]), t[2]); break;
    case psBlend3: r = Over(Over(Over(t[0] * c0, t[1]), t[2]), t[3]); break;
    // Before the tint, alpha is that of the first texture alone, unlike in psMultiply1, where the
    // second texture scales it too.
    case psMultiplyColor1: r = TRgba{t[0].R * t[1].R, t[0].G * t[1].G, t[0].B * t[1].B, t[0].A} * c0; break;
    case psMultiply1: r = t[0] * t[1] * c0; break;
    case psAlphaMask: r = t[0] * c0 * t[1].A; break;
    case psAlphaInvMask: r = t[0] * c0 * (1.0 - t[1].A); break;
    case psMorphing: r = (t[1] * f + t[0] * (1.0 - f)) * c0; break;
    case psMapReveal:
    case psMapRevealInverted: {
      // With alphas of 0.902 and 0.6 in the first two textures, a tint alpha of 0.8 gives 0.48 +
      // 0.902, limited to 1, and a tint alpha of 0 gives 0.902. The test uses both, so the limit
      // and the plain sum are each seen.
      const double m = std::min(std::max(c0.A * t[1].A + t[0].A, 0.0), 1.0);
      TRgba q = Over(t[2], t[3]);
      if (shader == psMapReveal) {
        r = q * m;
      } else {
        q = Clamp(q, 0, 1);
        r = TRgba{1 - q.R, 1 - q.G, 1 - q.B, 1} * m;
      }
      break;
    }
    case psPropIcon: {
      const TRgba p = Over(t[0] * c0, t[1]);
      // These weights add up to 0.75, so the grey is darker than in psGrayscale. A factor of 1
      // gives the colour unchanged and 0 the grey alone; alpha takes no part in the mix.
      const double g = grey(p, 0.2344, 0.3281, 0.1875);
      r = {f * p.R + (1 - f) * g, f * p.G + (1 - f) * g, f * p.B + (1 - f) * g, p.A};
      break;
    }
  }
  return Clamp(r, 0, 1);
}

// Channels must already lie in 0 to 1, as a value beyond would spill into its neighbour's bits.
// Rounding is to the nearest: 0.576 * 255 = 146.88 becomes 147.
uint32_t Argb(TRgba c) {
  auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v * 255.0)); };
  return byte(c.A) << 24 | byte(c.R) << 16 | byte(c.G) << 8 | byte(c.B);
}

TRgba FromArgb(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
          (argb >> 24) / 255.0};
}

bool Near(uint32_t got, uint32_t want, int tolerance = 1) {
  // Compares byte by byte, since a difference of one in red is 65536 in the whole number. The
  // casts come before the subtraction so that it can go below zero.
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class GlVideo : public GlVideoTest {
 protected:
  // A texture of one row or more of 0xAARRGGBB pixels (premultiplied, as files keep them).
  TTexture* Texture(const std::string& name, int32_t width, const std::vector<uint32_t>& argb,
                    int32_t format = 21) {
    TTpxImage image;
    image.Width = width;
    image.Height = static_cast<int32_t>(argb.size()) / width;
    image.Format = format;
    image.Pixels = ArgbPixels(argb);
    TTpxWriter writer;
    writer.AddImage(image);
    WriteProgramFile("Ordinary/" + name + ".tpx", writer.Bytes());
    return GetTexture(name);
  }
  // A canvas of 16 x 16 design units and pixels.
  TCanvas* Canvas(int32_t order = 1) { return PixelCanvas(16, 16, order); }
  // The place is the sprite's centre, measured from the middle of the canvas: 16 by 16 at (0, 0)
  // covers all of a 16 by 16 canvas.
  TSprite* Sprite(TCanvas* canvas, float x, float y, float width, float height) {
    TSprite* sprite = nullptr;
    CreateSprite(sprite, canvas, 0);
    sprite->X = x;
    sprite->Y = y;
    sprite->Width = width;
    sprite->Height = height;
    return sprite;
  }
  // The pixels of a target (0: the back buffer) as 0xAARRGGBB.
  std::vector<uint32_t> Read(host::TGpuTexture target, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // A fatal ASSERT can't stand in a function that returns a value, so a failed read is only
    // reported and the caller goes on with whatever the pixels hold.
    EXPECT_TRUE(host::GpuDevice().ReadPixels(target, width, height, host::gpuA8R8G8B8,
                                             pixels.data()));
    return pixels;
  }
};

TEST_F(GlVideo, EveryPixelShaderComputesItsFormula) {
  // No colour is greater than its alpha, as premultiplied texels need, and the four alphas differ,
  // so that a shader reading the wrong texture shows.
  const uint32_t texels[4] = {0xE6CC6633u, 0x9919804Du, 0xCC33197Fu, 0x660D4C19u};
  TTexture* stages[4];
  TRgba t[4];
  for (int i = 0; i < 4; ++i) {
    // One texel per texture makes every pixel of the sprite sample the same value, so filtering
    // and position can't affect the result.
    stages[i] = Texture("G2Stage" + std::to_string(i), 1, {texels[i]});
    t[i] = FromArgb(texels[i]);
  }
  TCanvas* canvas = Canvas();
  TSprite* sprite = Sprite(canvas, 0, 0, 16, 16);
  for (int i = 0; i < 4; ++i) sprite->SetTexture(i, stages[i]);
  struct Case {
    TShading Shading;
    TColor Color;
    float Alpha, Factor;
  };
  std::vector<Case> cases;
  for (int s = 0; s < ShadingCount; ++s)
    cases.push_back({static_cast<TShading>(s), {0.9f, 0.7f, 0.5f}, 0.8f, 0.3f});
  for (float factor : {0.0f, 0.5f, 1.0f, 1.5f}) {
    cases.push_back({shadingMorphing, {1.0f, 0.6f, 0.4f}, 0.9f, factor});
    cases.push_back({shadingPropIcon, {1.0f, 0.6f, 0.4f}, 0.9f, factor});
  }
  // Red is 3 * 0.5 = 1.5 and is cut to 1; green is -0.5, so its product is negative and ends as 0.
  cases.push_back({shadingDefault, {3.0f, -1.0f, 0.5f}, 0.5f, 0.0f});  // tint limited to -1..1
  cases.push_back({shadingMapReveal, {1, 1, 1}, 0.0f, 0.0f});
  for (const Case& c : cases) {
    sprite->SetShading(c.Shading);
    sprite->Color = c.Color;
    sprite->Alpha = c.Alpha;
    sprite->Factor = c.Factor;
    ASSERT_TRUE(RenderFrame());
    // The tint reaches the shader multiplied by alpha, the factor as the alpha of the second
    // constant. Red 0.9 at alpha 0.8 gives 0.72, which the default shader multiplies by the first
    // texel's 0.8 to 0.576.
    const TRgba c0 = {c.Color.R * c.Alpha, c.Color.G * c.Alpha, c.Color.B * c.Alpha, c.Alpha};
    const TRgba c1 = {0, 0, 0, c.Factor};
    const TRgba result = Expected(ShadingTable[c.Shading].PixelShader, t, c0, c1);
    // Dropped where the result has no alpha: the target keeps its clear colour.
    const uint32_t want = result.A <= 0 ? 0u : Argb(result);
    const uint32_t got = Read(canvas->Target->DeviceTexture, 16, 16)[8 * 16 + 8];
    EXPECT_TRUE(Near(got, want)) << ShadingTable[c.Shading].Name << " factor " << c.Factor
                                 << ": " << Hex(got) << " for " << Hex(want);
  }
}

TEST_F(GlVideo, MultiplyBlendKeepsWhatATransparentTexelCovers) {
  TCanvas* canvas = Canvas();
  canvas->ClearColor = 0xFF8040C0u;
  TSprite* sprite = Sprite(canvas, 0, 0, 16, 16);
  sprite->Blend = 1;
  // Multiplying by this texel would blacken the target; the pixel is dropped for its zero alpha
  // instead, so the clear colour must come back exactly.
  sprite->SetTexture(0, Texture("G2Clear", 1, {0x00000000u}));
  ASSERT_TRUE(RenderFrame());
  EXPECT_EQ(Hex(Read(canvas->Target->DeviceTexture, 16, 16)[0]), "FF8040C0");
  sprite->SetTexture(0, Texture("G2Grey", 1, {0xFF808080u}));
  ASSERT_TRUE(RenderFrame());
  const uint32_t got = Read(canvas->Target->DeviceTexture, 16, 16)[0];
  // 0x80 / 255 is about 0.502, so 0x80, 0x40 and 0xC0 become 0x40, 0x20 and 0x60.
  EXPECT_TRUE(Near(got, 0xFF402060u)) << Hex(got);  // the target times the texel
}

TEST_F(GlVideo, TextureFormatsSampleAsTheShadersExpect) {
  struct Case {
    const char* Name;
    int32_t Format;
    std::string Bytes;             // three pixels of the format
    bool A8, L8, A8L8;             // what the device is said to take
    uint32_t Expected[3];          // what the default shading writes
  };
  // The length is given because the bytes begin with a zero, at which a plain literal would end.
  const std::string a8("\x00\x80\xFF", 3);
  // Luminance comes first, then alpha: 10 80 reads as 0x80101010. The second pair has alpha 0, so
  // its full luminance leaves no trace.
  const std::string a8l8("\x10\x80\xFF\x00\x40\xFF", 6);
  const std::string argb = ArgbPixels({0x80402010u, 0xFF0000FFu, 0x40404040u});
  // The L8 and A8L8 rows want the same pixels whatever the device takes. A8 differs: with A8
  // support the colour is black, without it white, under the same alpha.
  const Case cases[] = {
      {"A8", 28, a8, true, true, true, {0, 0x80000000u, 0xFF000000u}},
      {"A8 without A8", 28, a8, false, true, true, {0, 0x80FFFFFFu, 0xFFFFFFFFu}},
      {"A8 without A8 or A8L8", 28, a8, false, true, false, {0, 0x80FFFFFFu, 0xFFFFFFFFu}},
      {"L8", 50, a8, true, true, true, {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu}},
      {"L8 without L8", 50, a8, true, false, true, {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu}},
      {"L8 without L8 or A8L8", 50, a8, true, false, false,
       {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu}},
      {"A8L8", 51, a8l8, true, true, true, {0x80101010u, 0, 0xFF404040u}},
      {"A8L8 without A8L8", 51, a8l8, true, true, false, {0x80101010u, 0, 0xFF404040u}},
      {"A8R8G8B8", 21, argb, true, true, true, {0x80402010u, 0xFF0000FFu, 0x40404040u}},
      {"X8R8G8B8", 22, argb, true, true, true, {0xFF402010u, 0xFF0000FFu, 0xFF404040u}},
  };
  TCanvas* canvas = Canvas();
  // Three by one pixels in the top-left corner: the centre lies 1.5 and 0.5 in from the canvas
  // edges at -8.
  TSprite* sprite = Sprite(canvas, -8.0f + 1.5f, -8.0f + 0.5f, 3, 1);
  sprite->PixelExact = true;  // one texel a pixel, sampled by point
  sprite->SetSegment(0, -1);
  int index = 0;
  for (const Case& c : cases) {
    SetFormatSupport(c.A8, c.L8, c.A8L8);
    TTpxImage image;
    image.Width = 3;
    image.Format = c.Format;
    image.Pixels = c.Bytes;
    TTpxWriter writer;
    writer.AddImage(image);
    const std::string name = "G2Format" + std::to_string(index++);
    WriteProgramFile("Ordinary/" + name + ".tpx", writer.Bytes());
    sprite->SetTexture(0, GetTexture(name));
    ASSERT_TRUE(RenderFrame());
    const std::vector<uint32_t> pixels = Read(canvas->Target->DeviceTexture, 16, 16);
    for (int x = 0; x < 3; ++x) {
      EXPECT_TRUE(Near(pixels[x], c.Expected[x]))
          << c.Name << " pixel " << x << ": " << Hex(pixels[x]) << " for " << Hex(c.Expected[x]);
    }
    EXPECT_EQ(pixels[3], 0u) << c.Name;  // nothing beyond the sprite
  }
}

TEST_F(GlVideo, EightFacingsThroughAnOffScreenCanvasOntoTheScreen) {
  // Four different corners tell all eight facings apart. Each turn to the right moves bottom-left
  // to top-left and top-left to top-right, so R G B W becomes B R W G. The mirrored facings swap
  // left and right first and turn afterwards: G R W B, turned once, is W G B R. Turning first and
  // mirroring last would give other pixels for the mirrored right and left.
  const uint32_t R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, W = 0xFFFFFFFFu;
  TTexture* texture = Texture("G2Corners", 2, {R, G, B, W});
  // Each facing's 2 x 2 pixels: top-left, top-right, bottom-left, bottom-right.
  const uint32_t expected[FacingCount][4] = {
      {R, G, B, W},  // top
      {B, R, W, G},  // right: the top edge lies right
      {W, B, G, R},  // bottom
      {G, W, R, B},  // left
      {G, R, W, B},  // top, mirrored
      {W, G, B, R},  // right, mirrored
      {B, W, R, G},  // bottom, mirrored
      {R, B, G, W},  // left, mirrored
  };
  TCanvas* canvas = Canvas();
  for (int facing = 0; facing < FacingCount; ++facing) {
    // Facing k at the pixels from (3 (k mod 4), 3 (k div 4)), two by two.
    TSprite* sprite =
        Sprite(canvas, -8.0f + 3.0f * (facing % 4) + 1.0f, -8.0f + 3.0f * (facing / 4) + 1.0f, 2, 2);
    sprite->Facing = static_cast<TFacing>(facing);
    sprite->PixelExact = true;
    sprite->SetSegment(0, -1);
    sprite->SetTexture(0, texture);
  }
  // The canvas copied pixel for pixel to the screen's top-left corner.
  TCanvas* screen = GetScreenCanvas();
  screen->ClearColor = 0xFF000000u;
  const float unit = 1.0f / screen->PixelsPerUnit;
  TSprite* shown = Sprite(screen, -screen->Width / 2 + 8 * unit, -screen->Height / 2 + 8 * unit,
                          16 * unit, 16 * unit);
  shown->PixelExact = true;
  shown->SetSegment(0, -1);
  shown->SetTexture(0, canvas->Target.get());
  // One frame draws both, so the canvas has to be finished before the screen samples it.
  ASSERT_TRUE(RenderFrame());
  const std::vector<uint32_t> onCanvas = Read(canvas->Target->DeviceTexture, 16, 16);
  const std::vector<uint32_t> onScreen = Read(0, screen->PixelWidth, 16);
  for (int facing = 0; facing < FacingCount; ++facing) {
    for (int corner = 0; corner < 4; ++corner) {
      const int x = 3 * (facing % 4) + corner % 2;
      const int y = 3 * (facing / 4) + corner / 2;
      EXPECT_EQ(Hex(onCanvas[y * 16 + x]), Hex(expected[facing][corner]))
          << "facing " << facing << " corner " << corner;
      EXPECT_EQ(Hex(onScreen[y * screen->PixelWidth + x]), Hex(expected[facing][corner]))
          << "on screen: facing " << facing << " corner " << corner;
    }
  }
  EXPECT_EQ(Hex(onScreen[2 * screen->PixelWidth]), "FF000000");  // the canvas's clear colour
  EXPECT_EQ(Hex(onScreen[20]), "FF000000");                       // beyond the canvas
}

TEST_F(GlVideo, ASceneOfSpritesPixelByPixel) {
  TCanvas* screen = GetScreenCanvas();
  screen->ClearColor = 0xFF102040u;
  const float unit = 1.0f / screen->PixelsPerUnit;
  const int32_t width = screen->PixelWidth;
  const int32_t height = screen->PixelHeight;
  // A rectangle of pixels [x0, x1) x [y0, y1) as a sprite's place and size.
  auto place = [&](TSprite* sprite, int x0, int y0, int x1, int y1) {
    sprite->X = -screen->Width / 2 + (x0 + x1) / 2.0f * unit;
    sprite->Y = -screen->Height / 2 + (y0 + y1) / 2.0f * unit;
    sprite->Width = (x1 - x0) * unit;
    sprite->Height = (y1 - y0) * unit;
  };
  TSprite* tint = Sprite(screen, 0, 0, 0, 0);
  tint->SetShading(shadingOnlyTint);
  tint->Color = {1, 0, 0};
  tint->Alpha = 0.5f;
  place(tint, 16, 16, 80, 48);
  TSprite* turned = Sprite(screen, 0, 0, 0, 0);
  turned->SetLayer(1);
  turned->SetTexture(0, Texture("G2Green", 1, {0xFF00C000u}));
  place(turned, 60, 30, 100, 40);  // 40 x 10, turned a quarter: 10 x 40 about its centre
  turned->Rotation = 90.0f;
  TSprite* multiply = Sprite(screen, 0, 0, 0, 0);
  multiply->SetLayer(2);
  multiply->Blend = 1;
  multiply->SetTexture(0, Texture("G2Half", 1, {0xFF808080u}));
  place(multiply, 0, 40, 128, 64);

  // Starts as the clear colour and is blended in doubles, so rounding happens once, in Argb; the
  // device may round after each blend, hence the comparison with Near.
  std::vector<TRgba> want(static_cast<size_t>(width) * height, FromArgb(0xFF102040u));
  auto fill = [&](int x0, int y0, int x1, int y1, auto blend) {
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
        want[y * width + x] = blend(want[y * width + x]);
  };
  // The fills follow the layers 0, 1 and 2; another order would give other colours where they
  // overlap. The tint is red at half alpha, premultiplied, which turns the clear colour's green of
  // 0x20 into 0x10.
  fill(16, 16, 80, 48, [](TRgba d) { return Over(d, TRgba{0.5, 0, 0, 0.5}); });
  fill(75, 15, 85, 55, [](TRgba) { return FromArgb(0xFF00C000u); });
  fill(0, 40, 128, 64, [](TRgba d) { return d * FromArgb(0xFF808080u); });
  ASSERT_TRUE(RenderFrame());
  const std::vector<uint32_t> pixels = Read(0, width, height);
  int wrong = 0;
  for (int i = 0; i < width * height; ++i) {
    const uint32_t expected = Argb(want[i]) | 0xFF000000u;
    if (!Near(pixels[i], expected) && ++wrong <= 5)
      ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << "): " << Hex(pixels[i])
                    << " for " << Hex(expected);
  }
  EXPECT_EQ(wrong, 0);

  // The pause picture is that frame in 16 bits, every pixel of it.
  host::TImageData picture;
  ASSERT_TRUE(RenderFrame(&picture));
  // An odd width is rounded up to an even one, such as 853 to 854; the loop below doesn't look at
  // the added column.
  ASSERT_EQ(picture.Width, width + width % 2);
  ASSERT_EQ(picture.Height, height);
  int differing = 0;
  for (int i = 0; i < width * height; ++i) {
    const uint8_t* p = picture.Bits.data() + (i / width) * picture.RowBytes + (i % width) * 2;
    // The low byte comes first; red has the top five bits, green the middle six and blue the low
    // five.
    const uint32_t value = p[0] | p[1] << 8;
    const uint32_t argb = pixels[i];
    // Brings the frame's 8-bit levels to the picture's ranges: 0x80 becomes 128 * 31 / 255 = 15 in
    // red and 128 * 63 / 255 = 31 in green. The division cuts off the fraction, so a difference of
    // one level is let through.
    const int levels[3][2] = {{static_cast<int>(value >> 11), static_cast<int>((argb >> 16 & 0xFF) * 31 / 255)},
                              {static_cast<int>(value >> 5 & 63), static_cast<int>((argb >> 8 & 0xFF) * 63 / 255)},
                              {static_cast<int>(value & 31), static_cast<int>((argb & 0xFF) * 31 / 255)}};
    for (const auto& level : levels)
      if (std::abs(level[0] - level[1]) > 1 && ++differing <= 5)
        ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << "): " << Hex(value)
                      << " for " << Hex(argb);
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
