// Sprites, canvases and shadings: the screen canvas's geometry, the pixel size of off-screen
// canvases, the reference counts sprite stages keep, what the caches hand out again, and the
// shading table with its shaders.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/VideoFixture.h"

using namespace testing_support;

namespace {

using Sprites = VideoTest;

TEST_F(Sprites, ScreenCanvasShowsTheWholeDesignArea) {
  struct Case {
    int32_t WindowWidth, WindowHeight;
    float Width, Height, Scale;
  };
  const Case cases[] = {
      {1920, 1080, 1600, 900, 1.2f},
      {2560, 1080, 900.0f * 2560 / 1080, 900, 1.2f},
      {1600, 1200, 1600, 1200, 1.0f},
      {0, 0, 1600, 900, 0.0f},  // a window of no size: no pixels a unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.WindowWidth) + "x" + std::to_string(c.WindowHeight));
    if (c.WindowWidth == 0) {
      StartVideoWithoutWindow();
    } else {
      window.DisplayWidth = c.WindowWidth;
      window.DisplayHeight = c.WindowHeight;
      StartVideo();
    }
    const TCanvas* screen = GetScreenCanvas();
    EXPECT_NEAR(screen->Width, c.Width, 1e-3f);
    EXPECT_NEAR(screen->Height, c.Height, 1e-3f);
    EXPECT_FLOAT_EQ(screen->Scale, c.Scale);
    EXPECT_FLOAT_EQ(screen->PixelsPerUnit, c.Scale);
    EXPECT_EQ(screen->PixelWidth, c.WindowWidth);
    EXPECT_EQ(screen->PixelHeight, c.WindowHeight);
    EXPECT_TRUE(std::isfinite(screen->Aspect));
    EXPECT_EQ(screen->Order, 2147483647);
    EXPECT_EQ(screen->Format, 1);
    EXPECT_TRUE(screen->Target->Loaded);
    EXPECT_EQ(screen->Target->DeviceTexture, 0u);
    EXPECT_EQ(GetCanvases().GetLast(), static_cast<const TItem*>(screen));
    // Off-screen canvases on that screen always get a target that can be made.
    TCanvas* canvas = nullptr;
    CreateCanvas(canvas, 1, {400, 300});
    EXPECT_GE(canvas->PixelWidth, 1);
    EXPECT_TRUE(std::isfinite(canvas->PixelsPerUnit));
    ReleaseCanvas(canvas);
    FinalizeVideo();
    FinalizeWindow();
    FinalizeStorage();
  }
}

TEST_F(Sprites, CanvasTargetFollowsTheScreenDensity) {
  StartVideo();
  TCanvas* canvas = nullptr;
  CreateCanvas(canvas, 4, {400, 300});
  EXPECT_EQ(canvas->Scale, 1.0f);
  EXPECT_FLOAT_EQ(canvas->Aspect, 400.0f / 300.0f);
  EXPECT_EQ(canvas->PixelWidth, 480);
  canvas->SetScale(0.25f);
  EXPECT_EQ(canvas->PixelWidth, 120);
  EXPECT_EQ(canvas->PixelHeight, 90);
  EXPECT_FLOAT_EQ(canvas->PixelsPerUnit, 0.3f);
  EXPECT_FALSE(canvas->Target->Loaded);  // made by the next frame
  RenderFrame();
  EXPECT_EQ(OnDevice(canvas->Target.get()).Width, 120);
  EXPECT_EQ(OnDevice(canvas->Target.get()).Height, 90);
  EXPECT_TRUE(OnDevice(canvas->Target.get()).RenderTarget);

  // A grid of segments on the target, in its pixels.
  canvas->SetupSegments({10, 0}, {100, 50}, 2, 3);
  ASSERT_EQ(canvas->Target->GetSegmentCount(), 6);
  const TSegment& last = *canvas->Target->GetSegment(5);
  EXPECT_FLOAT_EQ(last.Width, 30.0f);
  EXPECT_FLOAT_EQ(last.Height, 15.0f);
  EXPECT_FLOAT_EQ(last.ScaleU, 0.25f);
  EXPECT_FLOAT_EQ(last.OffsetU, (30.0f + 3.0f) / 120.0f);
  EXPECT_FLOAT_EQ(last.OffsetV, 30.0f / 90.0f);
  EXPECT_TRUE(canvas->Target->Loaded);  // same size: the target stays

  // A new size makes a new target with a new grid; no size at all is one pixel.
  canvas->SetSize({800, 300});
  EXPECT_EQ(canvas->PixelWidth, 240);
  EXPECT_FALSE(canvas->Target->Loaded);
  EXPECT_FLOAT_EQ(canvas->Target->GetSegment(5)->ScaleU, 30.0f / 240.0f);
  canvas->SetSize({800, 0});
  EXPECT_EQ(canvas->Aspect, 0.0f);
  EXPECT_EQ(canvas->PixelHeight, 1);
  canvas->SetSize({0, 0});
  EXPECT_EQ(canvas->PixelWidth, 1);
  EXPECT_EQ(canvas->PixelsPerUnit, 0.0f);
  RenderFrame();
  EXPECT_FALSE(canvas->Target->Missing);
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

TEST_F(Sprites, FormatChangeMakesTheTargetAgainInTheNewFormat) {
  StartVideo();
  TCanvas* canvas = nullptr;
  CreateCanvas(canvas, 1, {100, 100});
  RenderFrame();
  const host::TGpuTexture first = canvas->Target->DeviceTexture;
  canvas->SetFormat(0);  // the same index: nothing happens
  canvas->SetFormat(7);  // no such format
  EXPECT_EQ(canvas->Target->DeviceTexture, first);
  canvas->SetFormat(2);
  EXPECT_EQ(canvas->Format, 2);
  EXPECT_FALSE(canvas->Target->Loaded);
  gpu.ClearCalls();
  RenderFrame();
  EXPECT_EQ(OnDevice(canvas->Target.get()).Format, host::gpuR5G6B5);
  EXPECT_EQ(gpu.Count("CreateRenderTarget"), 1);
}

TEST_F(Sprites, StagesCountTheirTexturesOnce) {
  StartVideo();
  WriteOrdinary("G2One", ".tpx", OneImage(2, 2));
  WriteOrdinary("G2Two", ".tpx", OneImage(2, 2));
  TSprite* sprite = nullptr;
  CreateSprite(sprite, GetScreenCanvas(), 0);
  TTexture* one = GetTexture("G2One");
  sprite->SetTexture(0, one);
  sprite->SetTexture(0, one);
  EXPECT_EQ(one->RefCount, 1);
  sprite->SetTextureName(0, "G2One");
  EXPECT_EQ(one->RefCount, 1);
  sprite->SetTexture(1, one);
  EXPECT_EQ(one->RefCount, 2);
  sprite->SetTextureName(1, "G2Two");
  EXPECT_EQ(one->RefCount, 1);
  EXPECT_EQ(GetTexture("G2Two")->RefCount, 1);
  sprite->SetTextureName(0, "");
  EXPECT_EQ(one->RefCount, 0);
  EXPECT_EQ(sprite->GetTexture(0), nullptr);
  TSprite* held = sprite;
  ReleaseSprite(sprite);
  EXPECT_EQ(sprite, nullptr);
  EXPECT_EQ(GetTexture("G2Two")->RefCount, 0);
  ReleaseSprite(sprite);  // an empty variable: nothing

  // An unloaded texture is loaded by the stage that shows it.
  one->Unload();
  CreateSprite(sprite, GetScreenCanvas(), 0);
  EXPECT_EQ(sprite, held);  // the cache hands the same sprite out again
  sprite->SetTexture(0, one);
  EXPECT_TRUE(one->Loaded);
}

TEST_F(Sprites, ReleasedSpritesAndCanvasesComeBackClean) {
  StartVideo();
  WriteOrdinary("G2One", ".tpx", OneImage(2, 2));
  TSprite* sprite = nullptr;
  CreateSprite(sprite, GetScreenCanvas(), 5);
  TSprite* kept = sprite;
  CreateSprite(sprite, GetScreenCanvas(), 9);  // the variable holds one: nothing happens
  EXPECT_EQ(sprite, kept);
  EXPECT_EQ(sprite->Layer, 5);
  sprite->Visible = false;
  sprite->PixelExact = true;
  sprite->Rotation = 45;
  sprite->Facing = facingLeftFlipped;
  sprite->Blend = 1;
  sprite->SetShading(shadingSepia);
  sprite->Factor = 2;
  sprite->Scale = 3;
  sprite->Alpha = 0.5f;
  sprite->Color = ColorRed;
  sprite->SetTexture(2, GetTexture("G2One"));
  sprite->SetSegment(2, 4);
  ReleaseSprite(sprite);
  CreateSprite(sprite, GetScreenCanvas(), 1);
  ASSERT_EQ(sprite, kept);
  EXPECT_TRUE(sprite->Visible);
  EXPECT_FALSE(sprite->PixelExact);
  EXPECT_EQ(sprite->Rotation, 0.0f);
  EXPECT_EQ(sprite->Facing, facingTop);
  EXPECT_EQ(sprite->Blend, 0);
  EXPECT_EQ(sprite->Shading, shadingDefault);
  EXPECT_EQ(sprite->Factor, 0.0f);
  EXPECT_EQ(sprite->Scale, 1.0f);
  EXPECT_EQ(sprite->Alpha, 1.0f);
  EXPECT_EQ(sprite->Color, ColorWhite);
  EXPECT_EQ(sprite->GetTexture(2), nullptr);
  EXPECT_EQ(sprite->GetSegment(2), 0);
  EXPECT_EQ(GetTexture("G2One")->RefCount, 0);

  // A canvas whose target failed starts over when the cache hands it out again.
  gpu.FailRenderTargets = true;
  TCanvas* canvas = nullptr;
  CreateCanvas(canvas, 1, {100, 100});
  canvas->ClearColor = 0xFF00FF00u;
  canvas->SetFormat(2);
  canvas->SetupSegments({0, 0}, {50, 50}, 2, 2);
  RenderFrame();
  ASSERT_TRUE(canvas->Target->Missing);
  TCanvas* first = canvas;
  ReleaseCanvas(canvas);
  EXPECT_EQ(canvas, nullptr);
  gpu.FailRenderTargets = false;
  CreateCanvas(canvas, 2, {50, 50});
  ASSERT_EQ(canvas, first);
  EXPECT_FALSE(canvas->Target->Missing);
  EXPECT_EQ(canvas->ClearColor, 0u);
  EXPECT_EQ(canvas->Format, 0);
  EXPECT_FALSE(canvas->HasSegments);
  EXPECT_EQ(canvas->Target->GetSegmentCount(), 0);
  RenderFrame();
  EXPECT_TRUE(canvas->Target->Loaded);
  EXPECT_EQ(OnDevice(canvas->Target.get()).Format, host::gpuA8R8G8B8);
}

TEST_F(Sprites, StopFreesSpritesLeftOnCanvasesThatShowEachOther) {
  StartVideo();
  TCanvas* a = nullptr;
  TCanvas* b = nullptr;
  CreateCanvas(a, 1, {100, 100});
  CreateCanvas(b, 2, {100, 100});
  TSprite* onA = nullptr;
  TSprite* onB = nullptr;
  CreateSprite(onA, a, 0);
  CreateSprite(onB, b, 0);
  onA->SetTexture(0, b->Target.get());
  onB->SetTexture(0, a->Target.get());
  ReleaseCanvas(b);  // with its sprite still on it
  RenderFrame();
  FinalizeVideo();  // no sprite may outlive the target it shows (the sanitizer watches)
  EXPECT_EQ(gpu.TexturesLeftAtDestroy, 0u);
}

TEST(Shadings, NamesMatchExactly) {
  const std::pair<const char*, TShading> cases[] = {
      {"Sepia", shadingSepia},       {"sepia", shadingDefault},
      {"PropIcon", shadingPropIcon}, {"MapRevealInverted", shadingMapRevealInverted},
      {"", shadingDefault},          {"Default ", shadingDefault},
  };
  for (const auto& [name, shading] : cases) EXPECT_EQ(ShadingByName(name), shading) << name;
  std::set<std::string> names;
  for (const TShadingProps& row : ShadingTable) names.insert(row.Name);
  EXPECT_EQ(names.size(), static_cast<size_t>(ShadingCount));
}

// Every pixel shader reads exactly the coordinates its vertex shader passes on, one per stage.
TEST(Shadings, ShaderPairsAgreeOnTheirCoordinates) {
  // The indexes 0 to 3 for which the text holds prefix, the index, then suffix.
  auto found = [](const std::string& source, const std::string& prefix, const char* suffix) {
    std::set<int> indexes;
    for (int i = 0; i < 4; ++i)
      if (source.find(prefix + std::to_string(i) + suffix) != std::string::npos) indexes.insert(i);
    return indexes;
  };
  for (const TShadingProps& row : ShadingTable) {
    const std::string& vs = GetVertexShaderSource(row.VertexShader);
    const std::string& ps = GetPixelShaderSource(row.PixelShader);
    const std::set<int> passed = found(vs, "out vec2 TexCoord", ";");
    EXPECT_EQ(passed, found(ps, "in vec2 TexCoord", ";")) << row.Name;
    EXPECT_EQ(passed, found(ps, "texture(Stage", ", TexCoord")) << row.Name;
    EXPECT_EQ(passed.size(), static_cast<size_t>(row.Stages)) << row.Name;
    EXPECT_NE(ps.find("discard"), std::string::npos) << row.Name;
  }
}

TEST_F(Sprites, ShadingsShareTheirShadersAndFailWithoutChange) {
  StartVideo();
  TSprite* sprite = nullptr;
  CreateSprite(sprite, GetScreenCanvas(), 0);
  gpu.ClearCalls();
  sprite->SetShading(shadingBlend1);
  sprite->SetShading(shadingAlphaMask);  // the same two-stage vertex shader
  sprite->SetShading(shadingBlend1);
  EXPECT_EQ(gpu.Count("CreateVertexShader"), 1);
  EXPECT_EQ(gpu.Count("CreatePixelShader"), 2);
  EXPECT_EQ(gpu.Shaders[GetVertexShader(vsTexCoord2)], GetVertexShaderSource(vsTexCoord2));

  gpu.FailPixelShaders = true;
  std::string error;
  try {
    sprite->SetShading(shadingPropIcon);
  } catch (const std::runtime_error& failure) {
    error = failure.what();
  }
  EXPECT_EQ(error, "Failed to create pixel shader");
  EXPECT_EQ(sprite->Shading, shadingBlend1);
  EXPECT_FALSE(IsShadingSetUp(shadingPropIcon));
  EXPECT_NE(Log().find("syntax error"), std::string::npos);  // the compiler's words
  while (GetExecutionTrackDepth() > 0) PopExecutionTrack();
}

}  // namespace
