// The map view's living part on the recording device: plots fading with their groups, drawn on
// the canvas and layer of their band, animating and playing their ambient sounds; the tint eased
// towards the region's colour and multiplied over the map; the shake; a scene's execution
// effects. The control is made by a form's builder and freed as a form frees it; each frame
// runs the form's update and render passes over it, with every tile revealed and bare.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/EngineRandom.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScene.h"
#include "game/gui/GameGuiControlMap.h"
#include "tests/engine/EffectsFixture.h"
#include "tests/support/VideoFixture.h"
#include "tools/SoundWriters.h"

using namespace testing_support;

namespace {

constexpr int32_t SoundRate = 1000;
constexpr TPoint ControlSize = {1560.0f, 860.0f};

class MapPlots : public VideoTest {
 protected:
  host::TSoundMixer mixer{SoundRate};
  TGuiForm form{"Map", "", ""};
  TRegion region{"M01"};
  TGuiControlMap* map = nullptr;
  int32_t stamp = 2;

  void SetUp() override {
    VideoTest::SetUp();
    host::SetSoundDevice(&mixer);
    StartVideo();
    InitializeEffects();
    InitializeAudio();
    InitializePools();
    StartFrameTime(system);
    form.Canvas = GetScreenCanvas();
    form.Pen = {0.0f, 0.0f, ControlSize.X, ControlSize.Y};
    map = form.Add<TGuiControlMap>(10);
    map->SetRegion(&region);
    map->RevealAllTiles();  // no fog over the plots
  }

  void TearDown() override {
    FreeGuiControl(map);
    FinalizePools();
    ResetAudioState();
    VideoTest::TearDown();
    host::SetSoundDevice(nullptr);
  }

  const void* Key() const { return static_cast<const void*>(static_cast<TGuiControl*>(map)); }

  template <class T>
  static T* Add(TPoolKind pool, const std::string& name) {
    auto* item = new T(name);
    GetPool(pool)->Add(item, false);
    return item;
  }

  // A texture figure of count 4 x 4 images, with the animations given.
  TFigure* TextureFigure(const std::string& name, int32_t count = 1,
                         const std::vector<TTpxAnimation>& animations = {}) {
    TTpxWriter writer;
    for (int32_t i = 0; i < count; ++i)
      writer.AddImage({4, 4, 21, ArgbPixels(std::vector<uint32_t>(16, 0xFF102030u + i))});
    if (!animations.empty()) writer.AddAnimations(animations);
    WriteOrdinary(name, ".tpx", writer.Bytes());
    return Add<TFigure>(poolFigures, name);
  }

  TSound* Sound(const std::string& name, float seconds) {
    const auto frames = static_cast<size_t>(std::lround(seconds * SoundRate));
    WriteOrdinary(name, ".wav",
                  WriteWavFile({.SamplesPerSecond = SoundRate,
                                .Data = PcmBytes(std::vector<int16_t>(frames, 4000))}));
    return Add<TSound>(poolSounds, name);
  }

  // Appends a plot; the visuals are made by Sync once every plot is in.
  void AddPlot(const TPlotData& plot) {
    TPlotData& added = region.Map->Plots.emplace_back(plot);
    added.Hidden = added.InitialHidden;
  }
  void Sync() {
    region.Map->RegisterPlots();
    map->SyncPlotVisuals();
  }
  TPlotVisual& Visual(size_t i) { return map->PlotVisuals.at(i); }

  // One frame of the form's passes over the control, then the engine's frame work.
  void Frame(float seconds = 0.25f) {
    AdvanceFrameTime(system, seconds);
    SetFrameStamp(++stamp);
    form.UpdateControls();
    form.RenderControls();
    UpdateEffects();
    const auto frames = static_cast<int32_t>(std::lround(seconds * SoundRate));
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    mixer.Render(out.data(), frames);
    UpdateAudio();
    RenderFrame();
  }

  // The sources playing the sample that nothing holds.
  static int32_t OneShots(const TSound* sound) {
    int32_t count = 0;
    for (TItem* item = GetSources()->GetFirst(); item; item = item->GetNext()) {
      auto* source = static_cast<TSource*>(item);
      if (!source->Held && source->Playing && source->Sample == sound->Sample) ++count;
    }
    return count;
  }
  TPerformer* KeyedPerformer() const {
    for (TItem* item = GetPerformers()->GetFirst(); item; item = item->GetNext()) {
      auto* performer = static_cast<TPerformer*>(item);
      if (!performer->HandleOwned && performer->Key == Key()) return performer;
    }
    return nullptr;
  }
};

TEST_F(MapPlots, GroupTogglesFadeOneSecondEachWayAndAHiddenPlotShowsNothingUntilThen) {
  TFigure* tree = TextureFigure("F1Tree");
  TSound* wind = Sound("KWind", 1.0f);
  auto* group = Add<TGroup>(poolGroups, "Grove");
  AddPlot({.Figure = tree, .Group = group, .X = -100, .Y = 40});
  AddPlot(
      {.Figure = tree, .Group = group, .X = 100, .Y = 40, .Sound = wind, .InitialHidden = true});
  Sync();
  ASSERT_EQ(map->PlotVisuals.size(), 2u);
  EXPECT_EQ(Visual(0).FadeState, 2);  // no fade at the start
  EXPECT_EQ(Visual(1).FadeState, 0);

  Frame();
  ASSERT_NE(Visual(0).Sprite, nullptr);
  EXPECT_EQ(Visual(0).Sprite->Alpha, 1.0f);
  EXPECT_EQ(Visual(0).Sprite->X, -100.0f);
  EXPECT_EQ(Visual(1).Sprite, nullptr);
  EXPECT_EQ(Visual(1).Source, nullptr);

  group->TogglePlots();
  const std::optional<float> shownAlphas[] = {1.0f, 0.75f, 0.5f, 0.25f, std::nullopt};
  const float hiddenAlphas[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Frame();
    if (shownAlphas[i]) {
      ASSERT_NE(Visual(0).Sprite, nullptr);
      EXPECT_FLOAT_EQ(Visual(0).Sprite->Alpha, *shownAlphas[i]);
    } else {
      EXPECT_EQ(Visual(0).Sprite, nullptr);
    }
    ASSERT_NE(Visual(1).Sprite, nullptr);
    EXPECT_FLOAT_EQ(Visual(1).Sprite->Alpha, hiddenAlphas[i]);
    // The ambient loop plays from the first frame of the fade on.
    ASSERT_NE(Visual(1).Source, nullptr);
    EXPECT_TRUE(Visual(1).Source->Loop);
    EXPECT_EQ(Visual(1).Source->Channel, 1);
    EXPECT_TRUE(Visual(1).Source->Playing);
  }
  EXPECT_EQ(Visual(0).FadeState, 0);
  EXPECT_EQ(Visual(1).FadeState, 2);

  // Hidden again, the loop goes with the figure once the fade is over.
  group->TogglePlots();
  for (int32_t i = 0; i < 4; ++i) Frame();
  EXPECT_NE(Visual(1).Source, nullptr);
  Frame();
  EXPECT_EQ(Visual(1).Sprite, nullptr);
  EXPECT_EQ(Visual(1).Source, nullptr);
  ASSERT_NE(Visual(0).Sprite, nullptr);
  EXPECT_EQ(Visual(0).Sprite->Alpha, 1.0f);

  // Clearing releases everything the visuals held.
  map->ClearPlotVisuals();
  EXPECT_TRUE(map->PlotVisuals.empty());
  EXPECT_EQ(map->MapCanvas->Sprites->Count, 1);  // the tint sprite
}

TEST_F(MapPlots, TheBandChoosesCanvasAndLayerAndTheLayerFollowsThePlot) {
  TFigure* rock = TextureFigure("F2Rock");
  TFigure* fire = Add<TFigure>(poolFigures, "F7Fire");  // no file: the default effect
  TSound* brook = Sound("KBrook", 1.0f);
  struct Case {
    uint8_t band;
    float y;
    bool tint;      // on the tint canvas, else the map canvas
    int32_t layer;  // 0: not drawn
  };
  const Case cases[] = {
      {0, 10.0f, false, 1020},    {1, -37.6f, false, 2872}, {2, 12.5f, false, 4922},
      {3, 13.5f, false, 6824},    {4, 0.0f, false, 8710},   {5, 100.0f, true, 10710},
      {6, -450.0f, false, 12060}, {7, 20.0f, false, 0},     {8, 1.0f, false, 14411},
      {200, -1.0f, false, 14409},
  };
  for (const Case& c : cases) AddPlot({.Figure = rock, .X = 5, .Y = c.y, .Band = c.band});
  AddPlot({.Sound = brook, .Band = 7});
  AddPlot({.Figure = fire, .X = 30, .Y = 60, .OffsetX = 2, .OffsetY = -4, .Band = 5});
  Sync();
  Frame();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(static_cast<int>(c.band));
    TSprite* sprite = Visual(i).Sprite;
    if (c.layer == 0) {
      EXPECT_EQ(sprite, nullptr);
      continue;
    }
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Canvas, c.tint ? map->TintCanvas : map->MapCanvas);
    EXPECT_EQ(sprite->Layer, c.layer);
    EXPECT_EQ(sprite->GetTexture(0), rock->Texture);
    EXPECT_EQ(sprite->Width, 4.0f);
    EXPECT_EQ(sprite->Height, 4.0f);
  }
  // A band-7 plot with a sound plays it without a figure.
  TPlotVisual& brookVisual = Visual(std::size(cases));
  EXPECT_EQ(brookVisual.Sprite, nullptr);
  EXPECT_EQ(brookVisual.Performer, nullptr);
  ASSERT_NE(brookVisual.Source, nullptr);
  EXPECT_TRUE(brookVisual.Source->Playing);
  // An effect figure plays through a held performer at its drawing position.
  TPlotVisual& fireVisual = Visual(std::size(cases) + 1);
  EXPECT_EQ(fireVisual.Sprite, nullptr);
  ASSERT_NE(fireVisual.Performer, nullptr);
  EXPECT_EQ(fireVisual.Performer->Canvas, map->TintCanvas);
  EXPECT_EQ(fireVisual.Performer->Layer, 10670);
  EXPECT_EQ(fireVisual.Performer->Position, (TPoint{32.0f, 56.0f}));
  EXPECT_TRUE(fireVisual.Performer->Emitting);

  // Plots that move are re-layered, not re-made.
  TSprite* first = Visual(0).Sprite;
  region.Map->Plots[0].Y = 300.0f;
  region.Map->Plots.back().Y = -60.0f;
  Frame();
  EXPECT_EQ(Visual(0).Sprite, first);
  EXPECT_EQ(first->Layer, 1310);
  EXPECT_EQ(first->Y, 300.0f);
  EXPECT_EQ(fireVisual.Performer->Layer, 10550);

  // Not visible: every figure and sound goes.
  for (TPlotVisual& visual : map->PlotVisuals) visual.Render(false);
  for (TPlotVisual& visual : map->PlotVisuals) {
    EXPECT_EQ(visual.Sprite, nullptr);
    EXPECT_EQ(visual.Performer, nullptr);
    EXPECT_EQ(visual.Source, nullptr);
  }
}

TEST_F(MapPlots, AControlHiddenOrFreedGivesBackItsPlotsSpritesPerformersAndLoops) {
  TFigure* rock = TextureFigure("F2Rock");
  TFigure* fire = Add<TFigure>(poolFigures, "F7Fire");  // no file: the default effect
  TSound* brook = Sound("KBrook", 1.0f);
  AddPlot({.Figure = rock, .Band = 0});
  AddPlot({.Figure = rock, .Band = 5});
  AddPlot({.Figure = fire, .Band = 2});
  AddPlot({.Figure = rock, .Sound = brook, .Band = 6});
  Sync();
  TCanvas* canvases[] = {map->MapCanvas, map->TintCanvas, map->FogCanvas};
  auto performersOnMap = [&canvases] {
    int32_t count = 0;
    for (TItem* item = GetPerformers()->GetFirst(); item; item = item->GetNext())
      for (TCanvas* canvas : canvases)
        if (static_cast<TPerformer*>(item)->Canvas == canvas) ++count;
    return count;
  };
  auto heldSources = [] {
    int32_t count = 0;
    for (TItem* item = GetSources()->GetFirst(); item; item = item->GetNext())
      if (static_cast<TSource*>(item)->Held) ++count;
    return count;
  };
  auto everythingShown = [this] {
    return Visual(0).Sprite && Visual(1).Sprite && Visual(2).Performer && Visual(3).Sprite &&
           Visual(3).Source;
  };
  Frame();
  ASSERT_TRUE(everythingShown());
  EXPECT_EQ(performersOnMap(), 2);  // the fire and the fog clouds
  EXPECT_EQ(heldSources(), 1);

  map->SetVisible(false);
  Frame();
  for (TPlotVisual& visual : map->PlotVisuals) {
    EXPECT_EQ(visual.Sprite, nullptr);
    EXPECT_EQ(visual.Performer, nullptr);
    EXPECT_EQ(visual.Source, nullptr);
  }
  EXPECT_EQ(map->MapCanvas->Sprites->Count, 0);
  EXPECT_EQ(map->TintCanvas->Sprites->Count, 0);
  EXPECT_EQ(performersOnMap(), 0);
  EXPECT_EQ(heldSources(), 0);
  map->SetVisible(true);
  Frame();
  ASSERT_TRUE(everythingShown());

  // Freed while shown, without a hide first.
  const int32_t canvasCount = GetCanvases().Count;
  FreeGuiControl(map);
  map = nullptr;
  EXPECT_EQ(GetCanvases().Count, canvasCount - 3);
  EXPECT_EQ(performersOnMap(), 0);
  EXPECT_EQ(heldSources(), 0);
}

TEST_F(MapPlots, WithoutSoundALoopingPlotStillShowsItsFigure) {
  TFigure* rock = TextureFigure("F2Rock");
  TSound* brook = Sound("KBrook", 1.0f);
  AddPlot({.Figure = rock, .Sound = brook, .Band = 0});
  Sync();
  ResetAudioState();  // as when the sound device could not start
  Frame();
  Frame();
  EXPECT_NE(Visual(0).Sprite, nullptr);
  EXPECT_EQ(Visual(0).Source, nullptr);
}

TEST_F(MapPlots, TextureFiguresLoopTheirFirstAnimationOrPlayOneAfterAnIdleTime) {
  // The base image and three frames; animation 1 runs over frames 0..1 in 1 s, 2 over 2..3 in
  // 0.5 s.
  TFigure* mill = TextureFigure("F3Mill", 4, {{0, 2, 1.0f, ""}, {2, 2, 0.5f, ""}});
  AddPlot({.Figure = mill, .AnimationMode = 0});
  AddPlot({.Figure = mill, .AnimationMode = 3});
  AddPlot({.Figure = mill, .AnimationMode = 7});
  TScriptedRandom random;
  random.Then({0.125});  // the idle plot's first wait: 0.125 x 2 s
  Sync();
  EXPECT_FLOAT_EQ(Visual(2).AnimationTimer, 0.25f);
  random.Then({0.5});  // the random start phase of mode 0
  Frame();
  TTexture* still = mill->Texture;
  ASSERT_TRUE(mill->Animated);
  EXPECT_EQ(Visual(0).Sprite->GetTexture(0), still->GetAnimationFrame(1, 0.5f));
  EXPECT_FLOAT_EQ(Visual(1).Animation.Phase, 0.57f);
  EXPECT_EQ(Visual(1).Sprite->GetTexture(0), still->GetAnimationFrame(1, 0.57f));
  EXPECT_EQ(Visual(2).Sprite->GetTexture(0), still);
  EXPECT_FALSE(Visual(2).Playing);

  // Modes 0..5 loop animation 1.
  Frame();
  EXPECT_FLOAT_EQ(Visual(0).Animation.Phase, 0.75f);
  EXPECT_EQ(Visual(2).Sprite->GetTexture(0), still);
  // The idle plot's wait runs out in the third frame: animation 1 + Random(2) starts.
  random.Then({0.75});
  Frame();
  EXPECT_FLOAT_EQ(Visual(0).Animation.Phase, 0.0f);
  EXPECT_EQ(Visual(0).Sprite->GetTexture(0), still->GetAnimationFrame(1, 0.0f));
  EXPECT_NEAR(Visual(1).Animation.Phase, 0.07f, 1e-5);
  EXPECT_TRUE(Visual(2).Playing);
  EXPECT_EQ(Visual(2).Animation.Animation, 2);
  EXPECT_EQ(Visual(2).Sprite->GetTexture(0), still->GetAnimationFrame(2, 0.0f));
  Frame();
  EXPECT_EQ(Visual(2).Sprite->GetTexture(0), still->GetAnimationFrame(2, 0.5f));
  EXPECT_NE(still->GetAnimationFrame(2, 0.5f), still->GetAnimationFrame(2, 0.0f));
  // Once through, it shows the still image and waits again: [1.5 s, 2.5 s), less this frame.
  random.Then({0.5});
  Frame();
  EXPECT_FALSE(Visual(2).Playing);
  EXPECT_EQ(Visual(2).Sprite->GetTexture(0), still);
  EXPECT_FLOAT_EQ(Visual(2).AnimationTimer, 1.75f);
}

TEST_F(MapPlots, AnEffectFigureWithIdleTimesWaitsAfterEachEmission) {
  auto emitter = TestEmitter();
  emitter->DurationMode = durationTime;
  emitter->Duration = 0.5f;
  std::vector<std::unique_ptr<TEmitor>> emitters;
  emitters.push_back(std::move(emitter));
  std::unique_ptr<TEffect> spark = TestEffect(std::move(emitters));
  TFigure* figure = Add<TFigure>(poolFigures, "F7Spark");
  figure->Effect = spark.get();
  figure->Loaded = true;
  AddPlot({.Figure = figure, .AnimationMode = 7});  // waits 1.5 s to 2.5 s
  TScriptedRandom random;
  random.Then({0.125});  // the first wait: 0.25 s
  Sync();
  std::vector<int32_t> starts;
  bool wasPlaying = false;
  for (int32_t frame = 1; frame <= 16; ++frame) {
    // The wait after the first emission is drawn in the fourth frame: exactly 2 s.
    if (frame == 4) random.Then({0.5});
    Frame();
    const bool playing = Visual(0).Playing;
    if (playing && !wasPlaying) starts.push_back(frame);
    wasPlaying = playing;
    ASSERT_NE(Visual(0).Performer, nullptr);
    EXPECT_EQ(Visual(0).Performer->Canvas, map->MapCanvas);
  }
  // Emitting from the third frame, where its one burst of 0.5 s ends the emission; that is
  // noticed in the fourth frame, and 2 s of waiting follow.
  EXPECT_EQ(starts, (std::vector<int32_t>{3, 13}));
  Visual(0).Render(false);
  EXPECT_EQ(Visual(0).Performer, nullptr);
}

TEST_F(MapPlots, IntervalSoundsAreThinnedByTheSharedSoundAndWaitWhileTheChannelIsMuted) {
  TSound* bird = Sound("KBird", 1.0f);
  TSound* wind = Sound("KWind", 1.0f);
  AddPlot({.Sound = bird, .SoundInterval = 4, .Band = 7});
  AddPlot({.Sound = bird, .SoundInterval = 4, .Band = 7});
  AddPlot({.Sound = wind, .Band = 7});
  TScriptedRandom random;
  random.Then({0.0, 0.0625});  // first waits 0.5 s and 0.75 s
  Sync();
  EXPECT_FLOAT_EQ(Visual(0).SoundTimer, 0.5f);
  EXPECT_FLOAT_EQ(Visual(1).SoundTimer, 0.75f);
  for (int32_t i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(OneShots(bird), 0);
  EXPECT_FLOAT_EQ(Visual(0).SoundTimer, -0.25f);

  // The first plot's turn: the next wait is [3 s, 5 s) plus the sound's 1 s, and the shared
  // sound counts as running for half of it.
  random.Then({0.5});
  Frame();
  EXPECT_EQ(OneShots(bird), 1);
  EXPECT_FLOAT_EQ(bird->Remaining, 2.5f);
  EXPECT_FLOAT_EQ(Visual(0).SoundTimer, 4.75f);
  // The second plot's turn comes while the sound still runs: it waits again, silent.
  random.Then({0.0});
  Frame();
  EXPECT_EQ(OneShots(bird), 1);
  EXPECT_FLOAT_EQ(bird->Remaining, 2.25f);
  EXPECT_FLOAT_EQ(Visual(1).SoundTimer, 3.75f);

  // A muted environment channel holds the waits; the loop stays but is not heard.
  TSource* loop = Visual(2).Source;
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(mixer.IsPlaying(loop->Buffer));
  SetEnvironmentVolume(0);
  for (int32_t i = 0; i < 8; ++i) Frame();
  EXPECT_FLOAT_EQ(Visual(0).SoundTimer, 4.5f);
  EXPECT_FLOAT_EQ(Visual(1).SoundTimer, 3.75f);
  EXPECT_EQ(Visual(2).Source, loop);
  EXPECT_FALSE(mixer.IsPlaying(loop->Buffer));
  SetEnvironmentVolume(10);
  Frame();
  EXPECT_FLOAT_EQ(Visual(0).SoundTimer, 4.25f);
  EXPECT_TRUE(mixer.IsPlaying(loop->Buffer));
}

TEST_F(MapPlots, TheTintEasesAtOneUnitASecondAndMultipliesTheMap) {
  map->Tint = ColorWhite;
  region.Tint = {1.0f, 1.0f, 0.0f};  // one unit away
  const float blues[] = {0.75f, 0.5f};
  for (float blue : blues) {
    Frame();
    EXPECT_FLOAT_EQ(map->Tint.B, blue);
  }
  // A new colour mid-way: on from where the tint is, at the same speed.
  region.Tint = {1.0f, 0.0f, 0.5f};
  const TColor steps[] = {{1.0f, 0.75f, 0.5f},
                          {1.0f, 0.5f, 0.5f},
                          {1.0f, 0.25f, 0.5f},
                          {1.0f, 0.0f, 0.5f},
                          {1.0f, 0.0f, 0.5f}};
  for (const TColor& step : steps) {
    Frame();
    EXPECT_FLOAT_EQ(map->Tint.R, step.R);
    EXPECT_FLOAT_EQ(map->Tint.G, step.G);
    EXPECT_FLOAT_EQ(map->Tint.B, step.B);
  }
  EXPECT_EQ(map->Tint, region.Tint);  // the last step lands on the colour exactly
  // Along the straight line: a diagonal move covers 0.25 units a frame in all.
  region.Tint = {0.0f, 0.0f, 0.0f};
  Frame();
  const TColor t = map->Tint;
  EXPECT_NEAR(std::hypot(1.0f - t.R, t.G, 0.5f - t.B), 0.25f, 1e-6);
  EXPECT_NEAR((1.0f - t.R) / (0.5f - t.B), 2.0f, 1e-5);

  // The tint canvas clears to the opaque tint; one multiplying sprite shows it over the map.
  struct Case {
    TColor tint;
    uint32_t clear;
  };
  const Case cases[] = {
      {{0.5f, 0.25f, 1.0f}, 0xFF8040FFu},  // 127.5 to the even 128, 63.75 to 64
      {{1.5f, -0.2f, 0.0f}, 0xFFFF0000u},  // out of range stays within its channel
  };
  TSprite* sprite = map->TintSprite;
  ASSERT_NE(sprite, nullptr);
  for (const Case& c : cases) {
    region.Tint = map->Tint = c.tint;
    Frame();
    EXPECT_EQ(map->TintCanvas->ClearColor, c.clear);
    EXPECT_EQ(map->TintSprite, sprite);
  }
  EXPECT_EQ(sprite->Canvas, map->MapCanvas);
  EXPECT_EQ(sprite->Layer, MapLayerTint);
  EXPECT_EQ(sprite->Blend, 1);
  EXPECT_EQ(sprite->X, 0.0f);
  EXPECT_EQ(sprite->Width, ControlSize.X);
  EXPECT_EQ(sprite->Height, ControlSize.Y);
  EXPECT_EQ(sprite->GetTexture(0), map->TintCanvas->Target.get());
  map->RenderTint(false);
  EXPECT_EQ(map->TintSprite, nullptr);
  EXPECT_EQ(map->MapCanvas->Sprites->Count, 0);
}

TEST_F(MapPlots, OnlyShakeCodeTwoShakesTheMapForFourSeconds) {
  map->StartShake(1);
  map->StartShake(3);
  EXPECT_FALSE(map->Shaking);
  map->StartShake(2);
  ASSERT_TRUE(map->Shaking);
  // Frames of 1/32 of the shake; the offsets follow the two curves from -1.5 to +1.5.
  struct Step {
    int32_t frame;
    float x, y;
  };
  const Step steps[] = {
      {1, 0.75f, -1.171875f}, {2, 1.5f, 0.1875f},     {8, -1.5f, 0.75f},
      {16, -1.5f, 0.0f},      {31, 0.75f, 1.171875f},
  };
  int32_t frame = 0;
  for (const Step& step : steps) {
    while (frame < step.frame) {
      Frame(0.125f);
      ++frame;
    }
    SCOPED_TRACE(frame);
    EXPECT_TRUE(map->Shaking);
    EXPECT_FLOAT_EQ(map->ShakePhase, static_cast<float>(frame) / 32.0f);
    EXPECT_NEAR(map->ShakeOffset.X, step.x, 1e-5);
    EXPECT_NEAR(map->ShakeOffset.Y, step.y, 1e-5);
  }
  Frame(0.125f);
  EXPECT_FALSE(map->Shaking);
}

TEST_F(MapPlots, ASceneEffectsPlayTheirSoundOnItsChannelAndTheEffectWhereTheShakeSays) {
  TSound* thunder = Sound("KThunder", 0.5f);
  TSound* gong = Sound("Gong", 0.5f);
  auto* boom = Add<TEffector>(poolEffectors, "E7Boom");  // no file: the default effect
  struct Case {
    TSound* sound;
    int32_t shakeCode;
    bool effectsMuted;
    int32_t channel;  // -1: no sound
    TPoint at;
    bool shakes;
  };
  const Case cases[] = {
      {thunder, 0, false, 1, {120.0f, -40.0f}, false}, {gong, 0, false, 0, {120.0f, -40.0f}, false},
      {gong, 1, false, 0, ZeroPoint, false},           {thunder, 2, true, 1, ZeroPoint, true},
      {gong, 3, true, -1, ZeroPoint, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound->Name + " " + std::to_string(c.shakeCode));
    SetEffectsVolume(c.effectsMuted ? 0 : 10);
    TScene scene;
    scene.DialogX = 120.0f;
    scene.DialogY = -40.0f;
    scene.EffectSound = c.sound;
    scene.Effect = boom;
    scene.ShakeCode = c.shakeCode;
    map->Shaking = false;
    const int32_t before = GetSources()->Count;
    map->PlayEffects(&scene);
    if (c.channel < 0) {
      EXPECT_EQ(GetSources()->Count, before);
    } else {
      ASSERT_EQ(GetSources()->Count, before + 1);
      auto* source = static_cast<TSource*>(GetSources()->GetLast());
      EXPECT_EQ(source->Key, Key());
      EXPECT_EQ(source->Channel, c.channel);
      EXPECT_EQ(source->Sample, c.sound->Sample);
      EXPECT_FALSE(source->Loop);
    }
    TPerformer* performer = KeyedPerformer();
    ASSERT_NE(performer, nullptr);
    EXPECT_EQ(performer->Canvas, map->MapCanvas);
    EXPECT_EQ(performer->Layer, MapLayerEffects);
    EXPECT_EQ(performer->Position, c.at);
    EXPECT_EQ(map->Shaking, c.shakes);
    StopEffects(Key(), true);
    StopSounds(Key());
    UpdateAudio();
  }
  const int32_t sources = GetSources()->Count;
  map->PlayEffects(nullptr);
  EXPECT_EQ(GetSources()->Count, sources);
  EXPECT_EQ(KeyedPerformer(), nullptr);
}

}  // namespace
