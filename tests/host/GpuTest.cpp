// The OpenGL drawing device on a real context, headless (SDL's offscreen driver, EGL).

#include "host/HostGpu.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/HostSdl.h"
#include "host/HostWindow.h"
#include "tests/support/Fakes.h"

namespace {

using host::TGpuTexture;

// Covers the target with the quad when VertexConstants[0] is (2, 2, 0, 0).
constexpr char FillVertex[] =
    "out vec2 TexCoord0;\n"
    "void main() {\n"
    "  gl_Position = vec4(Position * VertexConstants[0].xy + VertexConstants[0].zw, 0.0, 1.0);\n"
    "  TexCoord0 = TexCoord;\n"
    "}\n";
constexpr char SamplePixel[] =
    "in vec2 TexCoord0;\n"
    "void main() { FragColor = texture(Stage0, TexCoord0) * PixelConstants[0]; }\n";
constexpr char FlatPixel[] = "void main() { FragColor = PixelConstants[1]; }\n";

constexpr uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF,
                   Black = 0xFF000000;

// Every facing has the same corners; the odd ones mirror the texture left to right.
void MakeQuads(host::TGpuVertex (&quads)[host::QuadCount][host::QuadVertexCount]) {
  for (int facing = 0; facing < host::QuadCount; ++facing) {
    float left = facing % 2 ? 1.0f : 0.0f;
    quads[facing][0] = {-0.5f, -0.5f, left, 0};
    quads[facing][1] = {0.5f, -0.5f, 1 - left, 0};
    quads[facing][2] = {-0.5f, 0.5f, left, 1};
    quads[facing][3] = {0.5f, 0.5f, 1 - left, 1};
  }
}

constexpr uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return a << 24 | r << 16 | g << 8 | b;
}

bool Near(uint32_t got, uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int difference =
        static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
    if (difference > tolerance || difference < -tolerance) return false;
  }
  return true;
}

class GpuTest : public testing::Test {
 protected:
  void SetUp() override {
    environment_.Set("SDL_VIDEODRIVER", "offscreen");
    std::string error;
    ASSERT_TRUE(host::GameWindow().Open(error)) << error;
    ASSERT_TRUE(host::GameWindow().Create(error)) << error;
    SDL_GL_GetDrawableSize(host::SdlGameWindow(), &windowWidth_, &windowHeight_);
    ASSERT_TRUE(device_.Create(windowWidth_, windowHeight_, false, error)) << error;
    host::TGpuVertex quads[host::QuadCount][host::QuadVertexCount];
    MakeQuads(quads);
    ASSERT_TRUE(device_.SetupQuads(quads));
    fill_ = device_.CreateVertexShader(FillVertex, error);
    sample_ = device_.CreatePixelShader(SamplePixel, error);
    flat_ = device_.CreatePixelShader(FlatPixel, error);
    ASSERT_TRUE(fill_ && sample_ && flat_) << error;
    SetPosition(2, 2, 0, 0);
    SetColours({1, 1, 1, 1}, {0, 0, 0, 0});
    device_.BeginScene();
  }
  void TearDown() override {
    device_.Destroy();
    host::GameWindow().Close();
  }

  void SetPosition(float scaleX, float scaleY, float offsetX, float offsetY) {
    float constants[host::VertexConstantCount][4] = {{scaleX, scaleY, offsetX, offsetY}};
    device_.SetVertexConstants(constants);
  }
  void SetColours(const std::array<float, 4>& tint, const std::array<float, 4>& flat) {
    float constants[host::PixelConstantCount][4];
    std::memcpy(constants[0], tint.data(), sizeof constants[0]);
    std::memcpy(constants[1], flat.data(), sizeof constants[1]);
    device_.SetPixelConstants(constants);
  }
  TGpuTexture Texture(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    return device_.CreateTexture(width, height, host::gpuA8R8G8B8, pixels.data(), width * 4);
  }
  // A target of the format, cleared and current.
  TGpuTexture Target(int32_t width, int32_t height, uint32_t clear = 0,
                     host::TGpuFormat format = host::gpuA8R8G8B8) {
    TGpuTexture target = device_.CreateRenderTarget(width, height, format);
    EXPECT_NE(target, 0u);
    device_.SetTarget(target);
    device_.Clear(clear);
    return target;
  }
  void DrawTexture(TGpuTexture texture, host::TGpuFilter filter = host::filterPoint) {
    device_.SetShaders(fill_, sample_);
    device_.SetTexture(0, texture);
    device_.SetFilter(0, filter);
    device_.Draw();
  }
  // The target's pixels as 0xAARRGGBB values, top row first; empty when the read fails.
  std::vector<uint32_t> Read(TGpuTexture target, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (!device_.ReadPixels(target, width, height, host::gpuA8R8G8B8, pixels.data())) return {};
    return pixels;
  }
  // What the window shows, top row first.
  std::vector<uint32_t> WindowPixels() {
    std::vector<uint32_t> rows(static_cast<size_t>(windowWidth_) * windowHeight_);
    std::vector<uint32_t> window(rows.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, windowWidth_, windowHeight_, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    for (int y = 0; y < windowHeight_; ++y)
      for (int x = 0; x < windowWidth_; ++x)
        window[y * windowWidth_ + x] = rows[(windowHeight_ - 1 - y) * windowWidth_ + x];
    return window;
  }

  testing_support::TEnvironment environment_;
  host::TGpuDevice& device_ = host::GpuDevice();
  int windowWidth_ = 0, windowHeight_ = 0;
  host::TGpuShader fill_ = 0, sample_ = 0, flat_ = 0;
};

TEST_F(GpuTest, FormatsSampleAsTheirChannels) {
  // Pixel i's byte k before conversion.
  auto source = [](int i, int k) { return static_cast<uint8_t>(37 * i + 61 * k + 5); };
  struct TCase {
    host::TGpuFormat Format;
    uint32_t (*Expected)(const uint8_t (&bytes)[4]);
  };
  // gpuR5G6B5 is read back as R5G6B5, which must give the original 16-bit value again.
  const TCase cases[] = {
      {host::gpuA8R8G8B8, [](const uint8_t(&p)[4]) { return Bgra(p[0], p[1], p[2], p[3]); }},
      {host::gpuX8R8G8B8, [](const uint8_t(&p)[4]) { return Bgra(p[0], p[1], p[2], 255); }},
      {host::gpuR5G6B5, [](const uint8_t(&p)[4]) { return uint32_t(p[1] << 8 | p[0]); }},
      {host::gpuA8, [](const uint8_t(&p)[4]) { return Bgra(0, 0, 0, p[0]); }},
      {host::gpuL8, [](const uint8_t(&p)[4]) { return Bgra(p[0], p[0], p[0], 255); }},
      {host::gpuA8L8, [](const uint8_t(&p)[4]) { return Bgra(p[0], p[0], p[0], p[1]); }},
  };
  constexpr int Width = 3, Height = 2;
  for (const TCase& c : cases) {
    const int bpp = host::GpuBytesPerPixel(c.Format);
    // Packed rows, rows padded by whole pixels, and rows padded by a part of a pixel.
    for (int padding : {0, 2 * bpp, 3}) {
      SCOPED_TRACE(testing::Message() << "format " << int(c.Format) << ", padding " << padding);
      const int rowBytes = Width * bpp + padding;
      std::vector<uint8_t> bytes(rowBytes * Height, 0xEE);
      std::vector<uint32_t> expected;
      for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
          uint8_t pixel[4] = {};
          for (int k = 0; k < bpp; ++k)
            pixel[k] = bytes[y * rowBytes + x * bpp + k] = source(y * Width + x, k);
          expected.push_back(c.Expected(pixel));
        }
      TGpuTexture texture = device_.CreateTexture(Width, Height, c.Format, bytes.data(), rowBytes);
      ASSERT_NE(texture, 0u);
      TGpuTexture target = Target(Width, Height);
      DrawTexture(texture);
      std::vector<uint32_t> got(Width * Height);
      if (c.Format == host::gpuR5G6B5) {
        std::vector<uint16_t> packed(Width * Height);
        ASSERT_TRUE(device_.ReadPixels(target, Width, Height, host::gpuR5G6B5, packed.data()));
        got.assign(packed.begin(), packed.end());
      } else {
        got = Read(target, Width, Height);
      }
      EXPECT_EQ(got, expected);
      device_.ReleaseTexture(target);
      device_.ReleaseTexture(texture);
    }
  }
}

TEST_F(GpuTest, RowZeroIsTheTopRowFromTextureToWindow) {
  TGpuTexture texture = Texture(2, 2, {Red, Green, Blue, White});
  // Facing 1 mirrors left to right.
  const std::vector<uint32_t> expected[] = {{Red, Green, Blue, White}, {Green, Red, White, Blue}};
  TGpuTexture target = 0;
  for (int facing : {1, 0}) {
    SCOPED_TRACE(facing);
    target = Target(2, 2);
    device_.SetQuad(facing);
    DrawTexture(texture);
    EXPECT_EQ(Read(target, 2, 2), expected[facing]);
  }
  device_.SetTarget(0);
  device_.Clear(Black);
  DrawTexture(target);
  std::vector<uint32_t> back = Read(0, windowWidth_, windowHeight_);
  ASSERT_FALSE(back.empty());
  const int right = windowWidth_ - 1, bottom = (windowHeight_ - 1) * windowWidth_;
  EXPECT_EQ(back[0], Red);
  EXPECT_EQ(back[right], Green);
  EXPECT_EQ(back[bottom], Blue);
  EXPECT_EQ(back[bottom + right], White);
  device_.EndScene();
  ASSERT_EQ(device_.Present(), host::gpuOk);
  EXPECT_EQ(WindowPixels(), back);
}

TEST_F(GpuTest, BlendModesCombineWithTheTarget) {
  struct TCase {
    host::TGpuBlend Blend;
    uint32_t Destination;
    std::array<float, 4> Source;
    uint32_t Expected;
  };
  const float half = 128 / 255.0f;
  const TCase cases[] = {
      // Half-covering premultiplied red over opaque blue.
      {host::blendPremultiplied, Blue, {half, 0, 0, half}, 0xFF80007F},
      {host::blendPremultiplied, 0x80402010, {0, 0, 0, 0}, 0x80402010},
      // Multiply: the target times the source colour.
      {host::blendMultiply, 0xFF808080, {1, 0.5f, 0, 1}, 0xFF804000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "blend " << int(c.Blend) << " over " << std::hex << c.Destination);
    TGpuTexture target = Target(2, 2, c.Destination);
    device_.SetBlend(c.Blend);
    SetColours({1, 1, 1, 1}, c.Source);
    device_.SetShaders(fill_, flat_);
    device_.Draw();
    std::vector<uint32_t> got = Read(target, 2, 2);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_PRED3(Near, got[3], c.Expected, 1) << std::hex << got[3];
    device_.ReleaseTexture(target);
  }
}

TEST_F(GpuTest, FiltersOfAStretchedTexture) {
  TGpuTexture texture = Texture(2, 1, {Black, White});
  // Texel centres lie at 2 and 6 of 8 pixels; outside them linear filtering clamps.
  const std::pair<host::TGpuFilter, std::vector<int>> cases[] = {
      {host::filterPoint, {0, 0, 0, 0, 255, 255, 255, 255}},
      {host::filterLinear, {0, 0, 32, 96, 159, 223, 255, 255}},
  };
  for (const auto& [filter, levels] : cases) {
    SCOPED_TRACE(int(filter));
    TGpuTexture target = Target(8, 1);
    DrawTexture(texture, filter);
    std::vector<uint32_t> got = Read(target, 8, 1);
    ASSERT_EQ(got.size(), levels.size());
    for (size_t x = 0; x < got.size(); ++x) {
      uint32_t grey = Black | static_cast<uint32_t>(levels[x]) * 0x010101;
      EXPECT_PRED3(Near, got[x], grey, 2) << "pixel " << x << ": " << std::hex << got[x];
    }
  }
}

TEST_F(GpuTest, ConstantsReachEachShaderPair) {
  TGpuTexture white = Texture(1, 1, {White});
  TGpuTexture target = Target(4, 4, Black);
  // The top-left quarter in green with the flat pair.
  SetPosition(1, 1, -0.5f, -0.5f);
  SetColours({1, 1, 1, 1}, {0, 1, 0, 1});
  device_.SetShaders(fill_, flat_);
  device_.Draw();
  // The bottom-right quarter in white with the texture pair, then again with the flat pair:
  // constants set while the other pair was in use must reach it.
  SetPosition(1, 1, 0.5f, 0.5f);
  DrawTexture(white);
  device_.SetShaders(fill_, flat_);
  device_.Draw();
  const uint32_t G = Green, K = Black;
  EXPECT_EQ(Read(target, 4, 4), (std::vector<uint32_t>{G, G, K, K,  //
                                                       G, G, K, K,  //
                                                       K, K, G, G,  //
                                                       K, K, G, G}));
}

TEST_F(GpuTest, StagesSampleTheirOwnUnits) {
  const uint32_t colours[host::StageCount] = {Red, Green, Blue, White};
  for (int stage = 0; stage < host::StageCount; ++stage)
    device_.SetTexture(stage, Texture(1, 1, {colours[stage]}));
  for (int stage = 0; stage < host::StageCount; ++stage) {
    SCOPED_TRACE(stage);
    std::string error;
    host::TGpuShader pixel =
        device_.CreatePixelShader("in vec2 TexCoord0;\nvoid main() { FragColor = texture(Stage" +
                                      std::to_string(stage) + ", TexCoord0); }\n",
                                  error);
    ASSERT_NE(pixel, 0u) << error;
    TGpuTexture target = Target(1, 1);
    device_.SetShaders(fill_, pixel);
    device_.Draw();
    EXPECT_EQ(Read(target, 1, 1), std::vector<uint32_t>{colours[stage]});
  }
}

// Draws that share their state are sent together; what they make must be what the same draws
// make one at a time (each followed by a read, which sends it): their order, their own
// constants, and every state changed between them. The first run is longer than one call takes.
TEST_F(GpuTest, DrawsSentTogetherDrawAsOneAtATime) {
  const TGpuTexture textures[] = {Texture(2, 1, {Red, White}), Texture(2, 1, {Blue, 0x80008000})};
  constexpr int Side = 8, Count = 5200, FirstRun = 4500;
  auto draw = [&](TGpuTexture target, bool oneAtATime) {
    device_.SetTarget(target);
    device_.Clear(Black);
    for (int i = 0; i < Count; ++i) {
      const int changes = i < FirstRun ? 0 : i - FirstRun + 1;
      device_.SetBlend(changes % 97 == 96 ? host::blendMultiply : host::blendPremultiplied);
      device_.SetShaders(fill_, changes % 41 == 40 ? flat_ : sample_);
      device_.SetTexture(0, textures[changes / 13 % 2]);
      device_.SetFilter(0, changes / 29 % 2 ? host::filterPoint : host::filterLinear);
      device_.SetQuad(changes / 53 % 2);
      // A quad of 2 x 2 pixels somewhere on the target, half covering.
      const float x = static_cast<float>(i * 7 % (Side - 1)),
                  y = static_cast<float>(i * 3 % (Side - 1));
      SetPosition(4.0f / Side, 4.0f / Side, (2 * x + 2) / Side - 1, (2 * y + 2) / Side - 1);
      const float a = static_cast<float>(i % 5 + 1) / 8;
      SetColours({a, a * (i % 3) / 2, a, a}, {a * (i % 2), a / 2, 0, a});
      device_.Draw();
      if (oneAtATime) {
        EXPECT_EQ(Read(target, 1, 1).size(), 1u);
      }
    }
    return Read(target, Side, Side);
  };
  const TGpuTexture together = device_.CreateRenderTarget(Side, Side, host::gpuA8R8G8B8);
  const TGpuTexture single = device_.CreateRenderTarget(Side, Side, host::gpuA8R8G8B8);
  const std::vector<uint32_t> want = draw(single, true);
  ASSERT_EQ(want.size(), static_cast<size_t>(Side * Side));
  EXPECT_EQ(draw(together, false), want);
  // A texture released while draws that sample it wait is released after they are sent.
  const TGpuTexture red = Texture(1, 1, {Red});
  device_.SetTarget(together);
  device_.Clear(Black);
  SetPosition(2, 2, 0, 0);
  SetColours({1, 1, 1, 1}, {0, 0, 0, 0});
  DrawTexture(red);
  device_.ReleaseTexture(red);
  EXPECT_EQ(Read(together, 1, 1), std::vector<uint32_t>{Red});
}

// A draw that waits to be sent is sent before anything that would change what it draws or
// where: each step below comes after a red draw over the whole of a black target.
TEST_F(GpuTest, WaitingDrawsAreSentBeforeTheirStateChanges) {
  const TGpuTexture other = device_.CreateRenderTarget(1, 1, host::gpuA8R8G8B8);
  host::TGpuVertex nowhere[host::QuadCount][host::QuadVertexCount] = {};
  host::TGpuShader red = 0;
  struct TCase {
    const char* Name;
    std::function<void(TGpuTexture target)> Step;
    uint32_t Want;
  };
  const TCase cases[] = {
      {"clear", [&](TGpuTexture) { device_.Clear(Green); }, Green},
      {"another target",
       [&](TGpuTexture target) {
         device_.SetTarget(other);
         device_.Clear(Blue);
         device_.SetTarget(target);
       },
       Red},
      {"new quads", [&](TGpuTexture) { ASSERT_TRUE(device_.SetupQuads(nowhere)); }, Red},
      {"its shader released", [&](TGpuTexture) { device_.ReleaseShader(red); }, Red},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TGpuTexture target = Target(1, 1, Black);
    std::string error;
    red = device_.CreatePixelShader(FlatPixel, error);
    ASSERT_NE(red, 0u) << error;
    device_.SetShaders(fill_, red);
    SetPosition(2, 2, 0, 0);
    SetColours({1, 1, 1, 1}, {1, 0, 0, 1});
    device_.Draw();
    c.Step(target);
    EXPECT_EQ(Read(target, 1, 1), std::vector<uint32_t>{c.Want});
    device_.ReleaseShader(red);
    device_.ReleaseTexture(target);
    host::TGpuVertex quads[host::QuadCount][host::QuadVertexCount];
    MakeQuads(quads);
    ASSERT_TRUE(device_.SetupQuads(quads));
  }
}

// The window shows the frame opaque whatever alpha the frame leaves, drawn in the window
// itself or copied to it.
TEST_F(GpuTest, TheWindowShowsTheFrameOpaque) {
  for (int32_t width : {windowWidth_, windowWidth_ / 2}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(device_.Reset(width, windowHeight_));
    device_.SetTarget(0);
    device_.Clear(0x00000080);
    SetColours({1, 1, 1, 1}, {0.5f, 0, 0, 0.5f});
    device_.SetShaders(fill_, flat_);
    device_.Draw();
    device_.EndScene();
    ASSERT_EQ(device_.Present(), host::gpuOk);
    const std::vector<uint32_t> window = WindowPixels();
    EXPECT_PRED3(Near, window[0], 0xFF800040, 1) << std::hex << window[0];
    EXPECT_PRED3(Near, window.back(), 0xFF800040, 1) << std::hex << window.back();
  }
}

// The frame's top row is the window's top row and the first row a read of target 0 gives,
// drawn in the window itself or copied to it stretched.
TEST_F(GpuTest, TheFrameKeepsItsTopRowOnTop) {
  for (int32_t width : {windowWidth_, windowWidth_ / 2}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(device_.Reset(width, windowHeight_));
    device_.SetTarget(0);
    device_.Clear(Black);
    // Red over the top-left quarter.
    SetPosition(1, 1, -0.5f, -0.5f);
    SetColours({1, 1, 1, 1}, {1, 0, 0, 1});
    device_.SetShaders(fill_, flat_);
    device_.Draw();
    device_.EndScene();
    const std::vector<uint32_t> frame = Read(0, width, windowHeight_);
    ASSERT_EQ(frame.size(), static_cast<size_t>(width) * windowHeight_);
    ASSERT_EQ(device_.Present(), host::gpuOk);
    const std::vector<uint32_t> window = WindowPixels();
    const std::pair<const std::vector<uint32_t>&, int32_t> pictures[] = {{frame, width},
                                                                         {window, windowWidth_}};
    for (const auto& [picture, rowLength] : pictures) {
      EXPECT_EQ(picture.front(), Red);
      EXPECT_EQ(picture[rowLength - 1], Black);               // top right
      EXPECT_EQ(picture[picture.size() - rowLength], Black);  // bottom left
      EXPECT_EQ(picture.back(), Black);
    }
  }
  // A reset made while another target is current: target 0 reads the new back buffer, not
  // the window the old one was drawn in.
  ASSERT_TRUE(device_.Reset(windowWidth_, windowHeight_));
  device_.SetTarget(0);
  device_.Clear(Green);
  Target(1, 1);
  ASSERT_TRUE(device_.Reset(windowWidth_ / 2, windowHeight_));
  const std::vector<uint32_t> fresh = Read(0, windowWidth_ / 2, windowHeight_);
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(std::count(fresh.begin(), fresh.end(), Green), 0);
}

TEST_F(GpuTest, ReadPixelsConvertsToTheFormatAsked) {
  struct TCase {
    host::TGpuFormat Target;
    uint32_t Clear;
    host::TGpuFormat Read;
    uint32_t Expected;
  };
  const TCase cases[] = {
      {host::gpuA8R8G8B8, 0x80402010, host::gpuA8R8G8B8, 0x80402010},
      {host::gpuX8R8G8B8, 0x80402010, host::gpuA8R8G8B8, 0xFF402010},
      {host::gpuA8R8G8B8, 0xFF8040C0, host::gpuR5G6B5, 16 << 11 | 16 << 5 | 23},
      {host::gpuR5G6B5, 0x00FF0000, host::gpuR5G6B5, 0xF800},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Clear);
    TGpuTexture target = Target(3, 1, c.Clear, c.Target);
    uint32_t pixels[3] = {};
    ASSERT_TRUE(device_.ReadPixels(target, 3, 1, c.Read, pixels));
    uint32_t got = pixels[0];
    if (c.Read == host::gpuR5G6B5) got &= 0xFFFF;
    EXPECT_EQ(got, c.Expected) << std::hex << got;
  }
}

TEST_F(GpuTest, RefusesWhatItCannotMakeOrRead) {
  const uint32_t pixels[4] = {};
  struct TCase {
    int32_t Width, Height, RowBytes;
    const void* Pixels;
  };
  const TCase textures[] = {
      {0, 0, 0, pixels},       {0, 1, 4, pixels}, {1, -1, 4, pixels}, {1 << 20, 1, 1 << 22, pixels},
      {1, 1 << 20, 4, pixels}, {2, 1, 4, pixels},  // rows shorter than their pixels
      {1, 1, 4, nullptr},
  };
  for (const TCase& c : textures) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << ", " << c.RowBytes);
    EXPECT_EQ(device_.CreateTexture(c.Width, c.Height, host::gpuA8R8G8B8, c.Pixels, c.RowBytes),
              0u);
  }
  EXPECT_EQ(device_.CreateRenderTarget(0, 0, host::gpuA8R8G8B8), 0u);
  EXPECT_EQ(device_.CreateRenderTarget(1 << 20, 1, host::gpuA8R8G8B8), 0u);

  TGpuTexture target = Target(2, 2);
  TGpuTexture texture = Texture(1, 1, {White});
  uint32_t out[8];
  EXPECT_FALSE(device_.ReadPixels(target, 3, 2, host::gpuA8R8G8B8, out));
  EXPECT_FALSE(device_.ReadPixels(target, 2, 2, host::gpuA8, out));
  EXPECT_FALSE(device_.ReadPixels(texture, 1, 1, host::gpuA8R8G8B8, out));
  EXPECT_FALSE(device_.ReadPixels(target + 100, 1, 1, host::gpuA8R8G8B8, out));
  // A released target takes no more draws, and draws do not go to the back buffer instead.
  device_.SetTarget(0);
  device_.Clear(Blue);
  device_.SetTarget(target);
  device_.ReleaseTexture(target);
  EXPECT_FALSE(device_.ReadPixels(target, 1, 1, host::gpuA8R8G8B8, out));
  device_.Clear(Red);
  DrawTexture(texture);
  EXPECT_EQ(Read(0, 1, 1), std::vector<uint32_t>{Blue});
}

TEST_F(GpuTest, ShaderErrorsAreReportedAndBadPairsDrawNothing) {
  std::string error;
  EXPECT_EQ(device_.CreatePixelShader("void main() { FragColor = vec4(1.0) }\n", error), 0u);
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_EQ(device_.CreateVertexShader("void main() { gl_Position = Nothing; }\n", error), 0u);
  EXPECT_FALSE(error.empty());

  // The pixel shader takes the coordinate as another type than the vertex shader gives it.
  host::TGpuShader mismatch = device_.CreatePixelShader(
      "in vec3 TexCoord0;\nvoid main() { FragColor = vec4(TexCoord0, 1.0); }\n", error);
  ASSERT_NE(mismatch, 0u) << error;
  TGpuTexture target = Target(1, 1, Green);
  device_.SetShaders(fill_, mismatch);
  device_.Draw();
  EXPECT_EQ(Read(target, 1, 1), std::vector<uint32_t>{Green});
  // A released shader leaves its pairs unusable, not dangling.
  device_.SetShaders(fill_, flat_);
  device_.ReleaseShader(flat_);
  SetColours({1, 1, 1, 1}, {1, 0, 0, 1});
  device_.Draw();
  EXPECT_EQ(Read(target, 1, 1), std::vector<uint32_t>{Green});
}

TEST_F(GpuTest, ShowPictureFillsTheWindowFromItsTopLeftCorner) {
  const uint16_t picture[] = {0xF800, 0x07E0, 0x001F,  //
                              0xFFFF, 0x0000, 0xF800};
  device_.ShowPicture(picture, 3, 2);
  std::vector<uint32_t> window = WindowPixels();
  const uint32_t expected[] = {Red, Green, Blue, White, Black, Red};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(window[(i / 3) * windowWidth_ + i % 3], expected[i]) << "pixel " << i;
  EXPECT_EQ(window[3], Black);
  EXPECT_EQ(window[2 * windowWidth_], Black);
  EXPECT_EQ(window.back(), Black);

  host::GameWindow().PaintBlack();
  EXPECT_EQ(WindowPixels(), std::vector<uint32_t>(window.size(), Black));
}

TEST_F(GpuTest, ResetAndRecreate) {
  ASSERT_TRUE(device_.Reset(6, 3));
  uint32_t pixels[6 * 4];
  EXPECT_TRUE(device_.ReadPixels(0, 6, 3, host::gpuA8R8G8B8, pixels));
  EXPECT_FALSE(device_.ReadPixels(0, 7, 3, host::gpuA8R8G8B8, pixels));
  EXPECT_FALSE(device_.ReadPixels(0, 6, 4, host::gpuA8R8G8B8, pixels));
  EXPECT_FALSE(device_.Reset(0, 3));
  EXPECT_TRUE(device_.ReadPixels(0, 6, 3, host::gpuA8R8G8B8, pixels));
  // A failed reset is no recovery: the device asks for another until one works.
  EXPECT_EQ(device_.TestDevice(), host::gpuNotReset);
  EXPECT_FALSE(device_.Reset(6, 1 << 20));
  EXPECT_EQ(device_.TestDevice(), host::gpuNotReset);
  ASSERT_TRUE(device_.Reset(6, 3));
  EXPECT_EQ(device_.TestDevice(), host::gpuOk);

  TGpuTexture before = Texture(1, 1, {Red});
  device_.Destroy();
  EXPECT_FALSE(device_.IsCreated());
  EXPECT_EQ(Texture(1, 1, {Red}), 0u);
  device_.Destroy();
  std::string error;
  ASSERT_TRUE(device_.Create(4, 2, true, error)) << error;
  EXPECT_TRUE(device_.IsCreated());
  // Handles of the earlier device name nothing in the new one.
  EXPECT_FALSE(device_.ReadPixels(before, 1, 1, host::gpuA8R8G8B8, pixels));
  EXPECT_NE(Texture(1, 1, {Red}), before);
  // The back buffer's alpha is no part of the picture, in the back buffer nor in the window;
  // the window shows the back buffer stretched to its size.
  device_.SetTarget(0);
  device_.Clear(Green & 0xFFFFFF);
  EXPECT_EQ(Read(0, 4, 2), std::vector<uint32_t>(8, Green));
  EXPECT_EQ(device_.Present(), host::gpuOk);
  EXPECT_EQ(WindowPixels(), std::vector<uint32_t>(windowWidth_ * windowHeight_, Green));
}

TEST(GpuDeviceTest, FormatSizesAndNoDeviceWithoutAWindow) {
  const std::pair<host::TGpuFormat, int32_t> sizes[] = {
      {host::gpuA8R8G8B8, 4}, {host::gpuX8R8G8B8, 4}, {host::gpuR5G6B5, 2},
      {host::gpuA8, 1},       {host::gpuL8, 1},       {host::gpuA8L8, 2},
  };
  for (const auto& [format, bytes] : sizes) EXPECT_EQ(host::GpuBytesPerPixel(format), bytes);

  host::TGpuDevice& device = host::GpuDevice();
  std::string error;
  EXPECT_FALSE(device.Create(4, 4, false, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(device.IsCreated());
  EXPECT_EQ(device.TestDevice(), host::gpuLost);
  EXPECT_EQ(device.CreateRenderTarget(1, 1, host::gpuA8R8G8B8), 0u);
}

}  // namespace
