// The title's cover transitions, run by the GUI between two forms of the test title.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineScript.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "game/gui/GameGuiTransitions.h"
#include "tests/support/GuiFixture.h"

using namespace testing_support;

namespace {

// A frame time that sums without rounding, so the frame a phase ends in is known exactly.
constexpr float Tick = 1.0f / 64.0f;

// What one frame left behind: the phase and the cover's alpha.
struct TFrameState {
  int32_t State = 7;  // 7 also once the transition is over
  float Alpha = 0.0f;
};

class CoverTransition : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    AddLanguage("english");
    AddTable("Languages/english", scriptGame,
             {{"LabelAfterWhile", "Some time later"}, {"LabelTheEnd", "The end"}});
    WriteLatinFont();
    WriteLatinFont("F2FontGame");
    StartGui();
    LoadScript(scriptGame, false);
    AddTestForm("First");
    AddTestForm("Second");
    RegisterCoverTransitions();
  }

  static TGuiTransitionCover* Cover(const std::string& name) {
    return dynamic_cast<TGuiTransitionCover*>(FindGuiTransition(name));
  }

  // Switches to "Second" with the transition and records every frame until it is over.
  std::vector<TFrameState> Run(const std::string& name) {
    TGuiTransitionCover* cover = Cover(name);
    std::vector<TFrameState> frames;
    SwitchForm("Second", name);
    while (GetCurrentTransition() == cover && frames.size() < 2000) {
      Frame(Tick);
      if (GetCurrentTransition() == cover)
        frames.push_back({cover->State, cover->CoverSprite->Alpha});
      else
        frames.push_back({7, 0.0f});
    }
    return frames;
  }

  static int32_t FramesIn(const std::vector<TFrameState>& frames, int32_t state) {
    int32_t n = 0;
    for (const TFrameState& f : frames) n += f.State == state ? 1 : 0;
    return n;
  }
};

TEST_F(CoverTransition, EachRegisteredTransitionCoversHoldsAndUncoversInItsTimes) {
  // Frames of 1/64 s: a phase of t seconds runs ceil(64 t) frames, and at least one.
  struct Case {
    const char* Name;
    int32_t CoverFrames, HoldFrames, UncoverFrames;
    const char* Text;
  };
  const Case cases[] = {
      {"Splash", 48, 1, 48, ""},
      {"Fade", 20, 1, 20, ""},
      {"FadeBeginning", 20, 1, 96, ""},
      {"FadeAfterWhile", 64, 128, 192, "Some time later"},
      {"FadeEnding", 256, 128, 128, "The end"},
  };
  ASSERT_EQ(std::size(cases), CoverTransitions.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowForm("First");
    Frame(Tick);
    TGuiTransitionCover* cover = Cover(c.Name);
    ASSERT_NE(cover, nullptr);
    const std::vector<TFrameState> frames = Run(c.Name);
    EXPECT_EQ(FramesIn(frames, 1), c.CoverFrames);
    EXPECT_EQ(FramesIn(frames, 4), c.HoldFrames);
    EXPECT_EQ(FramesIn(frames, 5), c.UncoverFrames);
    // The fade-in from the form on screen: alpha is the share of the cover time gone by.
    for (int32_t i = 1; i < c.CoverFrames; ++i) {
      ASSERT_FLOAT_EQ(frames[static_cast<size_t>(i)].Alpha, i * Tick / cover->CoverTime) << i;
    }
    for (const TFrameState& f : frames) {
      if (f.State == 4) {
        ASSERT_EQ(f.Alpha, 1.0f);
      }
    }
    // Half-way through the fade-out, over the next form.
    const size_t uncoverStart = static_cast<size_t>(2 + c.CoverFrames + c.HoldFrames);
    const size_t half = uncoverStart + static_cast<size_t>(c.UncoverFrames / 2);
    EXPECT_EQ(frames[half].State, 5);
    EXPECT_NEAR(frames[half].Alpha, 0.5f, 1.0f / static_cast<float>(c.UncoverFrames));
    EXPECT_EQ(GetCurrentForm(), FindGuiForm("Second"));
    EXPECT_EQ(cover->CoverSprite, nullptr);
    EXPECT_EQ(cover->Label, nullptr);
  }
}

TEST_F(CoverTransition, AtStartUpTheScreenIsCoveredAtOnce) {
  TGuiTransitionCover* splash = Cover("Splash");
  SwitchForm("Second", "Splash");
  ASSERT_NE(splash->CoverSprite, nullptr);
  EXPECT_TRUE(splash->NoFormShown);
  EXPECT_EQ(splash->CoverSprite->Alpha, 1.0f);
  // Start of covering, covering (done at once), end of covering with the swap.
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(GetCurrentForm(), nullptr);
    Frame(Tick);
    EXPECT_EQ(splash->CoverSprite->Alpha, 1.0f);
  }
  EXPECT_EQ(GetCurrentForm(), FindGuiForm("Second"));
  EXPECT_EQ(splash->State, 3);
  // Then it uncovers over the new form as usual.
  for (int32_t i = 0; i < 2 + 24; ++i) Frame(Tick);
  EXPECT_EQ(splash->State, 5);
  EXPECT_FLOAT_EQ(splash->CoverSprite->Alpha, 1.0f - 24 * Tick / 0.75f);
}

TEST_F(CoverTransition, TheTextShowsOnTheCoverAndFollowsAResize) {
  ShowForm("First");
  Frame(Tick);
  TGuiTransitionCover* cover = Cover("FadeAfterWhile");
  SwitchForm("Second", "FadeAfterWhile");
  TCanvas* screen = GetScreenCanvas();
  ASSERT_NE(cover->Label, nullptr);
  EXPECT_EQ(cover->Label->Text, "Some time later");
  EXPECT_EQ(cover->Label->Layer, cover->Layer + 1);
  EXPECT_EQ(cover->Label->Font, font30Game);
  EXPECT_EQ(cover->Label->Alpha, 0.0f);
  EXPECT_EQ(cover->CoverSprite->Layer, TransitionLayer);
  EXPECT_EQ(cover->CoverSprite->Shading, shadingOnlyTint);
  EXPECT_EQ(cover->CoverSprite->Color, ColorBlack);
  EXPECT_EQ(cover->CoverSprite->Width, screen->Width);
  EXPECT_EQ(cover->CoverSprite->Height, screen->Height);
  for (int32_t i = 0; i < 33; ++i) Frame(Tick);
  EXPECT_EQ(cover->State, 1);
  EXPECT_FLOAT_EQ(cover->Label->Alpha, 0.5f);
  while (cover->State != 4) Frame(Tick);
  EXPECT_EQ(cover->Label->Alpha, 1.0f);
  EXPECT_EQ(GetCurrentForm(), FindGuiForm("Second"));

  // A wider window during the hold: the screen canvas grows, and the cover with it.
  const TPoint before = {screen->Width, screen->Height};
  screen->Width = before.X * 1.25f;
  Frame(Tick);
  EXPECT_EQ(cover->CoverSprite->Width, screen->Width);
  EXPECT_EQ(cover->CoverSprite->Height, screen->Height);
  EXPECT_EQ(cover->CoverSprite->X, 0.0f);
  EXPECT_EQ(cover->CoverSprite->Y, 0.0f);
  screen->Width = before.X;
}

}  // namespace
