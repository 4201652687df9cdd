// The renderer on a recording device: start and stop, the lost-device cycle, draw order, state
// changes, the constants each draw gets, pixel snapping, the capture and the pause picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/VideoFixture.h"

using namespace testing_support;

namespace {

// Tests here put sprites on canvases, render a frame, then compare what the recording device kept:
// gpu.Calls for the order of device calls and gpu.Draws for the state and constants each draw saw.
// The fixture adds helpers for that. A sprite's X doubles as its name, so sprites in one test need
// different X values if their order is to be read back.
class Renderer : public VideoTest {
 protected:
  // A sprite on the canvas, identified in the draws by its X.
  TSprite* Sprite(TCanvas* canvas, int32_t layer, float x, TTexture* texture = nullptr) {
    // This must start as null: CreateSprite leaves a variable that already holds a sprite alone.
    TSprite* sprite = nullptr;
    CreateSprite(sprite, canvas, layer);
    sprite->X = x;
    sprite->Width = 10.0f;
    sprite->Height = 10.0f;
    if (texture != nullptr) sprite->SetTexture(0, texture);
    return sprite;
  }
  // The X of every sprite drawn in the last frame, in order.
  std::vector<float> DrawnXs() const {
    std::vector<float> xs;
    // Row 6 keeps the sprite's X in its third component, in design units and untouched by size,
    // scale or rotation, so it can be compared exactly.
    for (const TRecordedDraw& draw : gpu.Draws) xs.push_back(draw.VertexConstants[6][2]);
    return xs;
  }
  const TRecordedDraw& OnlyDraw() {
    // Static, so that the returned reference outlives the call. ASSERT macros need a void
    // function, so a wrong draw count is reported with ADD_FAILURE and the caller goes on with
    // this empty draw instead of indexing an empty list.
    static const TRecordedDraw none;
    if (gpu.Draws.size() != 1) {
      ADD_FAILURE() << gpu.Draws.size() << " draws";
      return none;
    }
    return gpu.Draws[0];
  }
};

TEST_F(Renderer, StartsOnTheWindowAndStopsWithNothingLeft) {
  StartVideo();
  ASSERT_TRUE(IsVideoInitialized());
  // Guards the indexing and the begin() + 7 range below, which would read past the end of a
  // shorter list.
  ASSERT_GE(gpu.Calls.size(), 7u);
  EXPECT_EQ(gpu.Calls[0], "Create 1920x1080 vsync");
  EXPECT_EQ(gpu.Calls[1], "SetupQuads");
  // The tint-only and default shadings, then the empty texture.
  EXPECT_EQ(std::vector<std::string>(gpu.Calls.begin() + 2, gpu.Calls.begin() + 7),
            (std::vector<std::string>{"CreateVertexShader 1", "CreatePixelShader 2",
                                      "CreateVertexShader 3", "CreatePixelShader 4",
                                      "CreateTexture 1 1x1 A8R8G8B8"}));
  // One A8R8G8B8 pixel is four bytes. All zero means transparent black.
  EXPECT_EQ(OnDevice(GetEmptyTexture()).Pixels, std::vector<uint8_t>(4, 0));
  EXPECT_EQ(std::memcmp(gpu.Quads, QuadVertices, sizeof gpu.Quads), 0);
  EXPECT_TRUE(IsShadingSetUp(shadingDefault));
  EXPECT_TRUE(IsShadingSetUp(shadingOnlyTint));
  EXPECT_FALSE(IsShadingSetUp(shadingSepia));
  EXPECT_EQ(GetExecutionTrackDepth(), 0);

  TCanvas* canvas = nullptr;
  CreateCanvas(canvas, 1, {100, 100});
  // The sprite shows the target of the very canvas it stands on, so the two refer to each other
  // when the stop comes. Together with the file texture below, this gives the stop a render
  // target, a texture and shaders to release before Destroy.
  Sprite(canvas, 0, 1.0f, canvas->Target.get());
  WriteOrdinary("G2Thing", ".tpx", OneImage(2, 2));
  Sprite(GetScreenCanvas(), 0, 2.0f, GetTexture("G2Thing"));
  ASSERT_TRUE(RenderFrame());
  FinalizeVideo();
  EXPECT_FALSE(IsVideoInitialized());
  EXPECT_EQ(gpu.Calls.back(), "Destroy");
  EXPECT_EQ(gpu.TexturesLeftAtDestroy, 0u);
  EXPECT_EQ(gpu.ShadersLeftAtDestroy, 0u);
  FinalizeVideo();  // a second stop changes nothing
  EXPECT_EQ(gpu.Count("Destroy"), 1);
}

TEST_F(Renderer, ShowFpsPresentsWithoutWaiting) {
  StartVideo({"-showfps"});
  EXPECT_EQ(gpu.Calls[0], "Create 1920x1080 immediate");
}

TEST_F(Renderer, StartFailuresRaiseAndStopCleanly) {
  struct Case {
    const char* Name;
    void (*Arrange)(TRecordingGpu&);
    const char* Error;
  };
  const Case cases[] = {
      {"device", [](TRecordingGpu& g) { g.FailCreate = true; },
       "Failed to create OpenGL device: no display"},
      {"quads", [](TRecordingGpu& g) { g.FailQuads = true; }, "Failed to setup vertex buffers"},
      {"vertex shader", [](TRecordingGpu& g) { g.FailVertexShaders = true; },
       "Failed to create vertex shader"},
      {"pixel shader", [](TRecordingGpu& g) { g.FailPixelShaders = true; },
       "Failed to create pixel shader"},
  };
  // Storage and window are started once, by hand, and only the video start is repeated for each
  // case. InitializeVideo is called directly so that its exception can be caught here.
  StartStorage();
  InitializeWindow();
  for (const Case& c : cases) {
    // Each case gets a fresh device, so neither a failure switch nor a recorded call carries over
    // from the case before.
    TRecordingGpu device;
    c.Arrange(device);
    // A start that wrongly succeeds leaves "none", which then fails the comparison with a readable
    // message.
    std::string error = "none";
    try {
      InitializeVideo();
    } catch (const std::runtime_error& failure) {
      error = failure.what();
    }
    EXPECT_EQ(error, c.Error) << c.Name;
    EXPECT_FALSE(IsVideoInitialized());
    // The exception leaves entries on the track. They are popped below, because leftovers would
    // let this check pass in the next case whatever that case did.
    EXPECT_GE(GetExecutionTrackDepth(), 1) << c.Name;  // the track names the failing stage
    while (GetExecutionTrackDepth() > 0) PopExecutionTrack();
    FinalizeVideo();  // after a start that stopped half-way
    EXPECT_EQ(device.Calls.back(), "Destroy") << c.Name;
    EXPECT_EQ(device.TexturesLeftAtDestroy, 0u) << c.Name;
    EXPECT_EQ(device.ShadersLeftAtDestroy, 0u) << c.Name;
  }
}

TEST_F(Renderer, EmptyTextureThatCannotBeMadeIsLoggedAndStartGoesOn) {
  // Unlike a failed shader or quad buffer, a failed empty texture does not end the start: it is
  // marked Missing, and one line in the log is the only trace.
  gpu.FailTextures = true;
  StartVideo();
  EXPECT_TRUE(IsVideoInitialized());
  EXPECT_TRUE(GetEmptyTexture()->Missing);
  EXPECT_EQ(Log(), "Failed to load empty texture (Failed to create texture)");
}

TEST_F(Renderer, StopBeforeAnyStartTouchesNoDevice) {
  FinalizeVideo();
  EXPECT_TRUE(gpu.Calls.empty());
  // With no renderer the two answers differ: RenderFrame reports that nothing was drawn, while
  // PrepareRendering reports that nothing stands in the way.
  EXPECT_FALSE(RenderFrame());
  EXPECT_TRUE(PrepareRendering());
  AdjustRendererToWindow();
  EXPECT_TRUE(gpu.Calls.empty());
}

TEST_F(Renderer, AFrameWithoutSpritesClearsAndPresents) {
  StartVideo();
  // Drops the calls of the start, so that the list below is exactly one frame. Target 0 is the
  // back buffer. It is cleared even with nothing to draw, and the texture stages are emptied from
  // 3 down to 0 before the scene ends.
  gpu.ClearCalls();
  ASSERT_TRUE(RenderFrame());
  EXPECT_EQ(gpu.Calls,
            (std::vector<std::string>{"BeginScene", "SetFilter 0 linear", "SetFilter 1 linear",
                                      "SetFilter 2 linear", "SetFilter 3 linear", "SetTarget 0",
                                      "Clear 00000000", "SetTexture 3 0", "SetTexture 2 0",
                                      "SetTexture 1 0", "SetTexture 0 0", "EndScene",
                                      "Present"}));
}

TEST_F(Renderer, LostDeviceWaitsForAResetThatWorks) {
  StartVideo();
  TCanvas* canvas = nullptr;
  CreateCanvas(canvas, 1, {100, 100});
  ASSERT_TRUE(RenderFrame());
  ASSERT_TRUE(canvas->Target->Loaded);

  gpu.PresentAnswers = {host::gpuLost};
  // The loss shows up only in the answer to Present, after the frame was drawn, so this frame
  // still counts as rendered. The next one returns false without a single device call.
  ASSERT_TRUE(RenderFrame());
  EXPECT_TRUE(IsDeviceLost());
  EXPECT_FALSE(canvas->Target->Loaded);  // released with the lost device
  gpu.ClearCalls();
  EXPECT_FALSE(RenderFrame());
  EXPECT_TRUE(gpu.Calls.empty());

  struct Step {
    host::TGpuStatus Answer;
    bool FailReset;
    bool Ready;
    std::vector<std::string> Calls;
  };
  // The steps run in order on the same lost device. While it answers gpuLost no reset is tried;
  // gpuNotReset permits one, and only a reset that works ends the loss.
  const Step steps[] = {
      {host::gpuLost, false, false, {"TestDevice"}},
      {host::gpuNotReset, true, false, {"TestDevice", "Reset 1920x1080"}},  // stays lost
      {host::gpuNotReset, false, true, {"TestDevice", "Reset 1920x1080"}},
  };
  for (const Step& step : steps) {
    gpu.ClearCalls();
    gpu.TestAnswers = {step.Answer};
    gpu.FailReset = step.FailReset;
    GetScreenCanvas()->Width = 1.0f;  // only a successful reset adjusts it again
    EXPECT_EQ(PrepareRendering(), step.Ready);
    EXPECT_EQ(IsDeviceLost(), !step.Ready);
    EXPECT_EQ(gpu.Calls, step.Calls);
    // For a 1920 x 1080 window the design area is 900 units high and 900 * 1920 / 1080 = 1600
    // wide. The marker value 1 surviving shows that the geometry was left alone.
    EXPECT_EQ(GetScreenCanvas()->Width, step.Ready ? 1600.0f : 1.0f);
  }
  gpu.ClearCalls();
  EXPECT_TRUE(PrepareRendering());
  EXPECT_TRUE(gpu.Calls.empty());  // a device that is not lost is not asked
  ASSERT_TRUE(RenderFrame());
  EXPECT_EQ(gpu.Count("CreateRenderTarget"), 1);  // the canvas's target is made again
  EXPECT_TRUE(canvas->Target->Loaded);
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

TEST_F(Renderer, DeviceThatAnswersWellAgainNeedsNoReset) {
  StartVideo();
  gpu.PresentAnswers = {host::gpuLost};
  RenderFrame();
  gpu.ClearCalls();
  // The device recovered by itself, so the test call alone makes PrepareRendering answer true, and
  // no Reset follows.
  gpu.TestAnswers = {host::gpuOk};
  EXPECT_TRUE(PrepareRendering());
  EXPECT_EQ(gpu.Calls, std::vector<std::string>{"TestDevice"});
}

TEST_F(Renderer, WindowSizeChangesResetTheDeviceAndTheScreenCanvas) {
  StartVideo();
  TCanvas* canvas = nullptr;
  CreateCanvas(canvas, 1, {400, 300});
  RenderFrame();
  // The handle is noted while the target is loaded, to recognise its release in the call list
  // below.
  const std::string target = std::to_string(canvas->Target->DeviceTexture);
  gpu.ClearCalls();
  SetFullScreen(false);  // 1536 x 864
  // The order matters: the canvas's render target is released before the device is reset, and a
  // later frame makes it again.
  EXPECT_EQ(gpu.Calls, (std::vector<std::string>{"ReleaseTexture " + target, "Reset 1536x864"}));
  EXPECT_FALSE(IsDeviceLost());
  // 864 pixels over 900 design units give 0.96. The canvas of 400 x 300 units therefore gets a
  // target of 400 * 0.96 = 384 by 300 * 0.96 = 288 pixels in the next frame.
  EXPECT_FLOAT_EQ(GetScreenCanvas()->Scale, 0.96f);
  gpu.ClearCalls();
  RenderFrame();
  EXPECT_EQ(gpu.Count("CreateRenderTarget"), 1);
  EXPECT_EQ(OnDevice(canvas->Target.get()).Width, 384);  // the canvas follows the new density
  EXPECT_EQ(OnDevice(canvas->Target.get()).Height, 288);

  gpu.FailReset = true;
  SetFullScreen(true);
  EXPECT_TRUE(IsDeviceLost());
  EXPECT_FALSE(RenderFrame());
  gpu.FailReset = false;
  gpu.TestAnswers = {host::gpuNotReset};
  // The retry uses the window's present size, 1920 x 1080, although the reset made for that change
  // had failed. Only now does the scale follow, to 1080 / 900 = 1.2.
  EXPECT_TRUE(PrepareRendering());
  EXPECT_EQ(gpu.Calls.back(), "Reset 1920x1080");
  EXPECT_FLOAT_EQ(GetScreenCanvas()->Scale, 1.2f);
}

// The device itself asks for another reset after one failed: each frame that runs tries
// again and pauses, and nothing is drawn on the old back buffer until a reset works.
TEST_F(Renderer, FailedResetIsTriedAgainOnEveryFrameUntilOneWorks) {
  StartVideo();
  gpu.FailReset = true;
  SetFullScreen(false);  // 1536 x 864
  ASSERT_TRUE(IsDeviceLost());
  // Several rounds show that a failed retry leaves the device lost and the next call tries again,
  // with one test and one reset each time.
  for (int frame = 0; frame < 3; ++frame) {
    gpu.ClearCalls();
    EXPECT_FALSE(PrepareRendering());
    EXPECT_EQ(gpu.Calls, (std::vector<std::string>{"TestDevice", "Reset 1536x864"}));
    EXPECT_FALSE(RenderFrame());
    EXPECT_FLOAT_EQ(GetScreenCanvas()->Scale, 1.2f);  // still the old geometry
  }
  gpu.FailReset = false;
  gpu.ClearCalls();
  EXPECT_TRUE(PrepareRendering());
  EXPECT_EQ(gpu.Calls, (std::vector<std::string>{"TestDevice", "Reset 1536x864"}));
  EXPECT_FLOAT_EQ(GetScreenCanvas()->Scale, 0.96f);
  gpu.ClearCalls();
  // Once a reset has worked the retries end: a further call asks the device nothing.
  EXPECT_TRUE(PrepareRendering());
  EXPECT_TRUE(gpu.Calls.empty());
  EXPECT_TRUE(RenderFrame());
}

TEST_F(Renderer, DrawOrderFollowsLayersCanvasesAndVisibility) {
  StartVideo();
  TCanvas* later = nullptr;
  TCanvas* earlier = nullptr;
  TCanvas* broken = nullptr;
  CreateCanvas(later, 5, {100, 100});
  CreateCanvas(earlier, 1, {100, 100});
  TCanvas* screen = GetScreenCanvas();
  Sprite(screen, 3, 1.0f);
  TSprite* moved = Sprite(screen, 1, 2.0f);
  Sprite(screen, 3, 3.0f);
  Sprite(screen, 2, 4.0f);
  Sprite(screen, 0, 5.0f)->Visible = false;
  Sprite(later, 7, 10.0f);
  Sprite(earlier, 9, 20.0f);
  Sprite(earlier, -1, 21.0f);
  ASSERT_TRUE(RenderFrame());
  // Canvases go by their order number, not by creation: earlier (1), later (5), then the screen.
  // Within a canvas the lower layer comes first, so -1 gives 21 before 9 gives 20. On the screen,
  // layers 1, 2 and 3 give 2, 4, then 1 and 3 in the order they were added. Sprite 5 is invisible
  // and leaves no draw.
  EXPECT_EQ(DrawnXs(), (std::vector<float>{21, 20, 10, 2, 4, 1, 3}));
  ASSERT_EQ(gpu.Draws.size(), 7u);
  // Draws 0, 2 and 3 are the first ones on each canvas; target 0 is the back buffer.
  EXPECT_EQ(gpu.Draws[0].Target, earlier->Target->DeviceTexture);
  EXPECT_EQ(gpu.Draws[2].Target, later->Target->DeviceTexture);
  EXPECT_EQ(gpu.Draws[3].Target, 0u);

  // A sprite moved to a layer that holds sprites goes after them.
  moved->SetLayer(3);
  // A canvas whose target cannot be made is not drawn, nor are its sprites; what shows its
  // target shows the empty texture.
  gpu.FailRenderTargets = true;
  // Creating the canvas does not fail, since its target is made only when a frame needs it. The
  // failure comes inside RenderFrame, which still returns true.
  CreateCanvas(broken, 3, {100, 100});
  Sprite(broken, 0, 30.0f);
  Sprite(screen, 9, 40.0f, broken->Target.get());
  gpu.ClearCalls();
  ASSERT_TRUE(RenderFrame());
  // Sprite 2 now follows 1 and 3 on layer 3, and 30 is absent because its canvas has no target.
  // Sprite 40 is still drawn, last, from layer 9.
  EXPECT_EQ(DrawnXs(), (std::vector<float>{21, 20, 10, 4, 1, 3, 2, 40}));
  EXPECT_TRUE(broken->Target->Missing);
  EXPECT_EQ(gpu.Draws.back().Textures[0], GetEmptyTexture()->DeviceTexture);
  EXPECT_NE(Log().find("Failed to load render target texture (Failed to create texture)"),
            std::string::npos);
  gpu.ClearCalls();
  RenderFrame();
  EXPECT_EQ(gpu.Count("CreateRenderTarget"), 0);  // a missing target is not tried again
}

TEST_F(Renderer, EachStateIsSetOnlyWhenItChanges) {
  StartVideo();
  WriteOrdinary("G2A", ".tpx", OneImage(64, 32));
  // Two halves of a 64 pixel wide texture. The second starts at 32, so its U offset is 32 / 64 =
  // 0.5, the value checked for sprite 6 below.
  WriteOrdinary("G2A", ".tsg", WriteSegmentsFile({{0, 0, 32, 32}, {32, 0, 32, 32}}));
  WriteOrdinary("G2B", ".tpx", OneImage(4, 4));
  TTexture* a = GetTexture("G2A");
  TTexture* b = GetTexture("G2B");
  // All these sprites share layer 0 and are drawn in the order they are added, so the calls before
  // each Draw are the difference from the sprite before it.
  auto add = [&](float x, TTexture* texture, TFacing facing, int32_t blend,
                 TShading shading = shadingDefault) {
    TSprite* sprite = Sprite(GetScreenCanvas(), 0, x, texture);
    sprite->Facing = facing;
    sprite->Blend = blend;
    sprite->SetShading(shading);
    return sprite;
  };
  add(1, a, facingTop, 0);
  add(2, a, facingTop, 0);
  add(3, a, facingRight, 0);
  add(4, a, facingRight, 1);
  add(5, a, facingRight, 1, shadingGrayscale);  // shares the default's vertex shader
  add(6, a, facingRight, 1)->SetSegment(0, 1);
  add(7, b, facingRight, 1);
  TSprite* exact = add(8, b, facingRight, 1);
  exact->PixelExact = true;
  // The size has to match texture b, which is 4 x 4, or the sprite would not snap and the point
  // filter would not be set.
  exact->Width = exact->Height = 4.0f / 1.2f;  // 4 pixels on a 1920 x 1080 screen
  add(9, b, facingRight, 1, shadingBlend1);
  add(10, b, facingRight, 1);
  add(11, b, facingRight, 1, shadingBlend1);  // stage 1 still holds the empty texture

  // Shader handles can be looked up only after the sprites above, because SetShading creates a
  // shader at its first use.
  auto shaders = [](TVertexShader vs, TPixelShader ps) {
    return "SetShaders " + std::to_string(GetVertexShader(vs)) + " " +
           std::to_string(GetPixelShader(ps));
  };
  const std::string normal = shaders(vsTexCoord1, psDefault);
  const std::string blended = shaders(vsTexCoord2, psBlend1);
  // A segment is only a constant, so sprite 6 costs no more than the return to the normal shaders.
  // Sprite 9 is not pixel exact and brings the linear filter back. Sprite 10 uses one stage and
  // leaves stage 1 bound, which is why sprite 11 needs nothing but its shaders.
  const std::vector<std::string> expected = {
      "BeginScene", "SetFilter 0 linear", "SetFilter 1 linear", "SetFilter 2 linear",
      "SetFilter 3 linear", "SetTarget 0", "Clear 00000000",
      "SetQuad 0", "SetBlend 0", normal, "SetTexture 0 " + std::to_string(a->DeviceTexture),
      "Draw",                                                  // 1
      "Draw",                                                  // 2
      "SetQuad 1", "Draw",                                     // 3
      "SetBlend 1", "Draw",                                    // 4
      shaders(vsTexCoord1, psGrayscale), "Draw",               // 5
      normal, "Draw",                                          // 6
      "SetTexture 0 " + std::to_string(b->DeviceTexture), "Draw",  // 7
      "SetFilter 0 point", "Draw",                             // 8
      blended, "SetFilter 0 linear",
      "SetTexture 1 " + std::to_string(GetEmptyTexture()->DeviceTexture), "Draw",  // 9
      normal, "Draw",                                          // 10
      blended, "Draw",                                         // 11
      "SetTexture 3 0", "SetTexture 2 0", "SetTexture 1 0", "SetTexture 0 0", "EndScene"};
  gpu.ClearCalls();
  ASSERT_TRUE(RenderFrame());
  EXPECT_EQ(FrameCalls(), expected);
  // Sprite 6's segment reaches its constant; sprite 7's texture has no segments.
  ASSERT_EQ(gpu.Draws.size(), 11u);
  EXPECT_EQ(gpu.Draws[4].VertexConstants[0][2], 0.0f);
  EXPECT_EQ(gpu.Draws[5].VertexConstants[0][2], 0.5f);
  // Constant 0 holds scale U, scale V, offset U and offset V; scale 1 with offset 0 is the whole
  // texture.
  EXPECT_EQ(gpu.Draws[6].VertexConstants[0][0], 1.0f);
  EXPECT_EQ(gpu.Draws[6].VertexConstants[0][2], 0.0f);

  // Every frame starts afresh.
  gpu.ClearCalls();
  ASSERT_TRUE(RenderFrame());
  EXPECT_EQ(FrameCalls(), expected);
}

TEST_F(Renderer, ConstantsCarryPlaceTurnColourAndSegments) {
  StartVideo();
  WriteOrdinary("G2Sheet", ".tpx", OneImage(64, 32));
  // The second segment starts at (32, 16) and measures 32 x 16 in a 64 x 32 texture, so both
  // scales and both offsets come to 0.5. Equal values cannot reveal swapped components; the
  // whole-texture check at the end tells scales from offsets.
  WriteOrdinary("G2Sheet", ".tsg", WriteSegmentsFile({{0, 0, 32, 16}, {32, 16, 32, 16}}));
  TSprite* sprite = Sprite(GetScreenCanvas(), 0, 10.0f, GetTexture("G2Sheet"));
  sprite->Y = 20.0f;
  sprite->Width = 40.0f;
  sprite->Height = 30.0f;
  sprite->Scale = 2.0f;
  sprite->Color = {0.5f, 0.25f, 1.0f};
  sprite->Alpha = 0.5f;
  sprite->Factor = 0.75f;
  sprite->SetSegment(0, 1);

  struct Case {
    float Rotation;
    float Row6[2], Row7[2];  // (m11, m12) and (m21, m22)
  };
  const float c30 = std::cos(30.0f * 3.14159265f / 180.0f);
  // The drawn size is 40 * 2 = 80 by 30 * 2 = 60. Row 6 is (cos * 80, -sin * 60) and row 7 is (sin
  // * 80, cos * 60), so at 90 degrees only the sine terms remain: (0, -60) and (80, 0).
  const Case cases[] = {
      {0.0f, {80, 0}, {0, 60}},
      {90.0f, {0, -60}, {80, 0}},  // clockwise: the quad's top goes to the right
      {-30.0f, {c30 * 80, 0.5f * 60}, {-0.5f * 80, c30 * 60}},
  };
  for (const Case& c : cases) {
    sprite->Rotation = c.Rotation;
    gpu.ClearCalls();
    RenderFrame();
    const TRecordedDraw& draw = OnlyDraw();
    const float(&vc)[8][4] = draw.VertexConstants;
    // A tolerance is needed because the cosine of 90 degrees is not exactly zero in floating
    // point. The position below is passed through unchanged and can be compared exactly.
    EXPECT_NEAR(vc[6][0], c.Row6[0], 1e-4f) << c.Rotation;
    EXPECT_NEAR(vc[6][1], c.Row6[1], 1e-4f) << c.Rotation;
    EXPECT_NEAR(vc[7][0], c.Row7[0], 1e-4f) << c.Rotation;
    EXPECT_NEAR(vc[7][1], c.Row7[1], 1e-4f) << c.Rotation;
    EXPECT_EQ(vc[6][2], 10.0f);
    EXPECT_EQ(vc[7][2], 20.0f);
    // The segment of stage 0, the unused c4, design units to clip space.
    EXPECT_EQ((std::vector<float>(vc[0], vc[0] + 4)),
              (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ((std::vector<float>(vc[4], vc[4] + 4)), (std::vector<float>{0, 0, 0, 1}));
    // The origin is the centre of the screen and Y grows downwards, hence the minus sign: X = 800
    // becomes 800 * 2 / 1600 = 1, the right edge, and Y = 450 becomes -1, the bottom.
    EXPECT_EQ((std::vector<float>(vc[5], vc[5] + 4)),
              (std::vector<float>{2.0f / 1600.0f, -2.0f / 900.0f, 0, 1}));
    const float(&pc)[2][4] = draw.PixelConstants;
    // The colour is multiplied by alpha before it reaches the shader: 0.5, 0.25 and 1 times 0.5
    // give 0.25, 0.125 and 0.5, with alpha itself in the fourth place.
    EXPECT_EQ((std::vector<float>(pc[0], pc[0] + 4)),
              (std::vector<float>{0.25f, 0.125f, 0.5f, 0.5f}));
    EXPECT_EQ((std::vector<float>(pc[1], pc[1] + 4)), (std::vector<float>{0, 0, 0, 0.75f}));
  }
  for (int32_t segment : {-1, 2}) {  // outside the table: the whole texture
    sprite->SetSegment(0, segment);
    gpu.ClearCalls();
    RenderFrame();
    EXPECT_EQ((std::vector<float>(OnlyDraw().VertexConstants[0], OnlyDraw().VertexConstants[0] + 4)),
              (std::vector<float>{1, 1, 0, 0}))
        << segment;
  }
}

TEST_F(Renderer, PixelExactSpritesSnapToTheirSegment) {
  // The display size must be set before StartVideo, which takes the window's size. At scale 1 the
  // sizes in the table can be read as pixels.
  window.DisplayWidth = 1600;  // one pixel a design unit
  window.DisplayHeight = 900;
  StartVideo();
  WriteOrdinary("G2Icon", ".tpx", OneImage(64, 32));
  TSprite* sprite = Sprite(GetScreenCanvas(), 0, 0.0f, GetTexture("G2Icon"));
  sprite->SetSegment(0, -1);
  struct Case {
    bool PixelExact;
    float Width, Height, Rotation;
    float DrawnWidth, DrawnHeight;
    host::TGpuFilter Filter;
  };
  // Both sides must be less than one pixel off the 64 x 32 segment. 64.6 and 31.5 are off by 0.6
  // and 0.5 and snap to 64 x 32; a height of 33 is off by a full pixel and stays as it is, with
  // the linear filter.
  const Case cases[] = {
      {true, 64, 32, 0, 64, 32, host::filterPoint},
      {true, 64.6f, 31.5f, 0, 64, 32, host::filterPoint},  // within a pixel
      {true, 66, 32, 0, 66, 32, host::filterLinear},
      {true, 64, 33, 0, 64, 33, host::filterLinear},
      {true, 64, 32, 0.5f, 64, 32, host::filterLinear},  // turned: never snapped
      {false, 64, 32, 0, 64, 32, host::filterLinear},
  };
  for (const Case& c : cases) {
    sprite->PixelExact = c.PixelExact;
    sprite->Width = c.Width;
    sprite->Height = c.Height;
    sprite->Rotation = c.Rotation;
    gpu.ClearCalls();
    RenderFrame();
    const TRecordedDraw& draw = OnlyDraw();
    const std::string name = std::to_string(c.Width) + "x" + std::to_string(c.Height) + " r" +
                             std::to_string(c.Rotation);
    EXPECT_EQ(draw.Filters[0], c.Filter) << name;
    const float(&vc)[8][4] = draw.VertexConstants;
    // The length of each matrix column is the drawn width or height whatever the rotation, because
    // the squares of sine and cosine add up to 1. The turned case can thus be checked like the
    // others.
    EXPECT_NEAR(std::hypot(vc[6][0], vc[7][0]), c.DrawnWidth, 1e-3f) << name;
    EXPECT_NEAR(std::hypot(vc[6][1], vc[7][1]), c.DrawnHeight, 1e-3f) << name;
  }
  // A shading without stages never snaps.
  sprite->PixelExact = true;
  sprite->Width = 64;
  sprite->Height = 32;
  sprite->Rotation = 0;
  // Unturned and at exactly 64 x 32, the sprite would snap with the default shading, so only the
  // change of shading can keep the point filter away.
  sprite->SetShading(shadingOnlyTint);
  gpu.ClearCalls();
  RenderFrame();
  EXPECT_EQ(gpu.Count("SetFilter 0 point"), 0);
}

TEST_F(Renderer, CaptureOfAnOddWidthGivesAnEvenPicture) {
  window.DisplayWidth = 1365;
  window.DisplayHeight = 768;
  StartVideo();
  GetScreenCanvas()->ClearColor = 0xFF0000FFu;  // blue
  gpu.ClearCalls();
  host::TImageData picture;
  ASSERT_TRUE(RenderFrame(&picture));
  // A capture is drawn to a target of its own and read back, so nothing is presented.
  EXPECT_EQ(gpu.Count("Present"), 0);
  EXPECT_EQ(gpu.Count("CreateRenderTarget"), 1);
  EXPECT_NE(std::find(gpu.Calls.begin(), gpu.Calls.end(), "Clear FF0000FF"), gpu.Calls.end());
  EXPECT_EQ(gpu.Textures.size(), 1u);  // the capture target went again: the empty texture is left
  // 1365 is rounded up to 1366. The sizes are asserted, not just expected, because the pixel reads
  // below depend on them.
  ASSERT_EQ(picture.Width, 1366);
  ASSERT_EQ(picture.Height, 768);
  EXPECT_EQ(picture.Format, host::imageR5G6B5);
  auto pixel = [&](int32_t x, int32_t y) {
    // Rows are stepped by RowBytes, which may be more than the pixels need. Each pixel is two
    // bytes, low byte first.
    const uint8_t* p = picture.Bits.data() + y * picture.RowBytes + x * 2;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  };
  // Full blue fills the lowest five bits of 5-6-5, giving 0x001F. Column 1364 is the last real
  // one, so 1365 keeps the black of the added column.
  EXPECT_EQ(pixel(0, 0), 0x001F);
  EXPECT_EQ(pixel(1364, 767), 0x001F);
  EXPECT_EQ(pixel(1365, 0), 0x0000);  // the added column
}

TEST_F(Renderer, CaptureFailures) {
  StartVideo();
  host::TImageData picture;
  gpu.FailCaptureTargets = true;
  gpu.ClearCalls();
  // With no target to draw into, the frame is given up before BeginScene and the caller's picture
  // stays empty.
  EXPECT_FALSE(RenderFrame(&picture));
  EXPECT_EQ(gpu.Count("BeginScene"), 0);
  EXPECT_EQ(picture.Width, 0);
  EXPECT_EQ(GetExecutionTrackDepth(), 0);

  gpu.FailCaptureTargets = false;
  gpu.FailReadPixels = true;
  EXPECT_TRUE(RenderFrame(&picture));  // drawn, but no picture
  EXPECT_EQ(picture.Width, 0);
  EXPECT_TRUE(picture.Bits.empty());
  // The capture target is released even when reading it back fails; only the empty texture
  // remains.
  EXPECT_EQ(gpu.Textures.size(), 1u);
}

TEST_F(Renderer, PausedWindowShowsTheCapturedFrame) {
  StartVideo({"-windowed"});
  // A frame of a colour: a capture that drew nothing would be black.
  GetScreenCanvas()->ClearColor = 0xFF00FF00u;
  // Pausing renders one frame into a picture and shows it at once, at the windowed size of 1536 x
  // 864.
  PauseWindow();
  EXPECT_EQ(gpu.ShowPictureCount, 1);
  EXPECT_EQ(gpu.PictureWidth, 1536);
  EXPECT_EQ(gpu.PictureHeight, 864);
  EXPECT_EQ(gpu.Picture, std::vector<uint16_t>(1536 * 864, 0x07E0));  // green in 5-6-5
  window.Calls.clear();
  WindowProcedure({host::msgPaint});
  EXPECT_EQ(gpu.ShowPictureCount, 2);  // repaints come from the picture
  EXPECT_TRUE(window.Calls.empty());
  // Resuming ends the use of the picture: the next paint message goes to the ordinary window
  // painting again.
  ResumeWindow();
  WindowProcedure({host::msgPaint});
  EXPECT_EQ(gpu.ShowPictureCount, 2);
  EXPECT_EQ(window.Calls, std::vector<std::string>{"Paint"});

  // Without a picture the window is black.
  gpu.FailCaptureTargets = true;
  window.Calls.clear();
  // With no capture target there is no picture, so pausing falls back to the ordinary painting and
  // the count stays at 2.
  PauseWindow();
  EXPECT_EQ(gpu.ShowPictureCount, 2);
  EXPECT_EQ(window.Calls, std::vector<std::string>{"Paint"});
  ResumeWindow();

  gpu.FailCaptureTargets = false;
  PauseWindow();
  EXPECT_EQ(gpu.ShowPictureCount, 3);
  FinalizeWindow();  // frees the picture
  WindowProcedure({host::msgPaint});
  EXPECT_EQ(gpu.ShowPictureCount, 3);
}

TEST_F(Renderer, PointerUsesTheScreenCanvasDesignArea) {
  StartVideo();
  ResumeApplication();
  // A design area unlike the window's own 1600 x 900 shows that the pointer is mapped by these two
  // fields. The window's top right corner gives X = (1920 / 1920 - 0.5) * 1000 = 500 and Y = (0 /
  // 1080 - 0.5) * 500 = -250.
  GetScreenCanvas()->Width = 1000.0f;
  GetScreenCanvas()->Height = 500.0f;
  WindowProcedure({host::msgMouseMove, 1920, 0});
  EXPECT_FLOAT_EQ(GetMousePosition().X, 500.0f);
  EXPECT_FLOAT_EQ(GetMousePosition().Y, -250.0f);
  PauseApplication();
}

}  // namespace
