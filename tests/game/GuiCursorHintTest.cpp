// The title's cursor and hints on the recording device: the click wave at each press inside
// the window, and the balloons of both hint templates, placed by the arrangement with their
// own fonts and spacing, faded with the hint and given up when it is released.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineWindow.h"
#include "game/gui/GameGuiCursors.h"
#include "game/gui/GameGuiHints.h"
#include "tests/support/GuiFixture.h"
#include "tools/EffectWriters.h"

using namespace testing_support;

namespace {

class GuiCursorHint : public GuiTest {
 protected:
  TTestForm* form = nullptr;
  TGuiCursorCustom* cursor = nullptr;
  TGuiHintCustom* custom = nullptr;
  TGuiHintDefault* plain = nullptr;

  void SetUp() override {
    GuiTest::SetUp();
    // The two fonts differ in width, so each template's font shows in its sizes.
    WriteLatinFont();
    WriteGlyphTexture("F2FontGame00sdl", 0x7F - 0x20, [](int32_t i) { return i == 0 ? 12 : 22; },
                      30);
    TEmitterRecord ring;
    ring.DurationMode = 1;  // one burst
    ring.Duration = 0.1f;
    TEffectFile wave;
    wave.Emitters = {ring};
    WriteOrdinary("G2ClickWave", ".emt", WriteEffectFile(wave));
    StartGui();
    InitializeEffects();
    cursor = new TGuiCursorCustom("Custom");
    RegisterCursor(cursor);
    custom = new TGuiHintCustom("Custom", 0.85f, 0.25f, 0.25f);
    RegisterHint(custom);
    plain = new TGuiHintDefault("Default", 0.75f, 0.0f, 0.0f);
    RegisterHint(plain);
    form = AddTestForm("Form", "Custom", "Custom");
    ShowForm("Form");
    Frame();
  }
  void TearDown() override {
    FinalizeGui();
    FinalizeEffects();
    GuiTest::TearDown();
  }

  std::vector<TPerformer*> Waves() const {
    std::vector<TPerformer*> waves;
    for (TItem* item = GetPerformers()->GetFirst(); item != nullptr; item = item->GetNext()) {
      auto* performer = static_cast<TPerformer*>(item);
      if (performer->Key == cursor) waves.push_back(performer);
    }
    return waves;
  }
};

TEST_F(GuiCursorHint, EveryPressInsideTheWindowPlaysAWaveUnderTheCursor) {
  EXPECT_EQ(GetCurrentCursor(), cursor);
  MoveTo({200.0f, -100.0f});
  Frame();
  EXPECT_TRUE(Waves().empty());

  Press();
  Frame();
  std::vector<TPerformer*> waves = Waves();
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_EQ(waves[0]->Canvas, GetScreenCanvas());
  EXPECT_EQ(waves[0]->Layer, CursorLayer - 10);
  EXPECT_EQ(waves[0]->Position, GetMousePosition());
  EXPECT_NEAR(waves[0]->Position.X, 200.0f, 0.01f);
  EXPECT_NEAR(waves[0]->Position.Y, -100.0f, 0.01f);
  ASSERT_NE(cursor->ClickWave, nullptr);
  EXPECT_EQ(waves[0]->Effect, cursor->ClickWave);
  EXPECT_EQ(cursor->ClickWave->Name, "G2ClickWave");

  // Held, it plays no more; the next press, over a control, plays again where it is.
  Frame();
  EXPECT_EQ(Waves().size(), 1u);
  Release();
  PlaceControl(*form, "Button", {-300.0f, 200.0f, 100.0f, 60.0f});
  MoveTo({-300.0f, 200.0f});
  Frame();
  Press();
  Frame();
  waves = Waves();
  ASSERT_EQ(waves.size(), 2u);
  EXPECT_EQ(waves[1]->Position, GetMousePosition());
  EXPECT_NEAR(waves[1]->Position.X, -300.0f, 0.01f);
  EXPECT_NEAR(waves[1]->Position.Y, 200.0f, 0.01f);

  // Told that the pointer is outside the window, the cursor plays nothing for that press.
  cursor->Update(false);
  EXPECT_EQ(Waves().size(), 2u);
  cursor->Update(true);
  EXPECT_EQ(Waves().size(), 3u);
}

// A hint of text shown for a control at centre of half size reach.
void ShowAt(TGuiHint& hint, const std::string& text, TPoint centre, TPoint reach) {
  hint.Text = text;
  hint.Center = centre;
  hint.Reach = reach;
  hint.PreferSides = false;
  hint.Restart();
}

struct THintCase {
  const char* Name;
  bool Custom;
  TPoint Centre, Reach;
  int32_t Side;
};

TEST_F(GuiCursorHint, BothTemplatesArrangeTheirBalloonWithTheirOwnFontAndSpacing) {
  struct TLook {
    TFont Font;
    float Gap, Margin, PadX, PadY;
  };
  const TLook customLook = {font30Game, 10.0f, 25.0f, 20.0f, 10.0f};
  const TLook plainLook = {font25Engine, 10.0f, 10.0f, 10.0f, 5.0f};
  const THintCase cases[] = {
      {"custom above", true, {0.0f, 0.0f}, {50.0f, 20.0f}, 0},
      {"plain above", false, {0.0f, 0.0f}, {50.0f, 20.0f}, 0},
      {"custom at the top goes left", true, {0.0f, -430.0f}, {50.0f, 20.0f}, 6},
      {"plain at the top goes left", false, {0.0f, -430.0f}, {50.0f, 20.0f}, 6},
      {"custom at the left edge", true, {-700.0f, 100.0f}, {10.0f, 10.0f}, 0},
      {"plain at the left edge", false, {-700.0f, 100.0f}, {10.0f, 10.0f}, 0},
      {"custom at the top, too wide for a side, goes below", true, {0.0f, -430.0f},
       {750.0f, 20.0f}, 4},
      {"plain at the top, too wide for a side, goes below", false, {0.0f, -430.0f},
       {760.0f, 20.0f}, 4},
  };
  const std::string text = "Take the lantern";
  for (const THintCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGuiHint& hint = c.Custom ? static_cast<TGuiHint&>(*custom) : *plain;
    const TLook& look = c.Custom ? customLook : plainLook;
    TBallon*& ballon = c.Custom ? custom->HintBallon : plain->HintBallon;
    TText*& shown = c.Custom ? custom->HintText : plain->HintText;
    ShowAt(hint, text, c.Centre, c.Reach);
    hint.Progress = 0.5f;
    hint.Update(true);

    const TPoint measured = MeasureText(text, nullptr, look.Font, 0.0f);
    EXPECT_EQ(hint.TextSize, measured);
    EXPECT_EQ(hint.Side, c.Side);
    ASSERT_NE(ballon, nullptr);
    ASSERT_NE(shown, nullptr);
    // Beside the control the balloon is at least as high as its tail needs.
    EXPECT_EQ(ballon->Width, measured.X + look.PadX);
    EXPECT_EQ(ballon->Height, c.Side == 6 ? std::max(measured.Y + look.PadY, 36.0f)
                                          : measured.Y + look.PadY);
    EXPECT_EQ(ballon->Canvas, GetScreenCanvas());
    EXPECT_EQ(ballon->Layer, HintLayer);
    EXPECT_EQ(ballon->X, hint.Center.X);
    EXPECT_EQ(ballon->Y, hint.Center.Y);
    EXPECT_EQ(ballon->Color, ColorBlack);
    EXPECT_FLOAT_EQ(ballon->Alpha, 0.4f);
    ASSERT_NE(ballon->Centre, nullptr);
    // The tail stands on the edge facing the control.
    const int32_t tailSide = (c.Side + 4) % 8;
    ASSERT_NE(ballon->Tail, nullptr);
    EXPECT_EQ(ballon->Tail->GetSegment(0), 8 + tailSide / 2);
    ASSERT_NE(ballon->Tail->GetTexture(0), nullptr);
    EXPECT_EQ(ballon->Tail->GetTexture(0)->Name, "G2Ballon06Filled");
    EXPECT_EQ(shown->Layer, HintLayer + 1);
    EXPECT_EQ(shown->Font, look.Font);
    EXPECT_EQ(shown->Flags, TextAlignLeft | TextAlignTop);
    EXPECT_EQ(shown->MaxWidth, measured.X);
    EXPECT_EQ(shown->Text, text);
    EXPECT_EQ(shown->X, hint.Center.X);
    EXPECT_EQ(shown->Y, hint.Center.Y);
    EXPECT_FLOAT_EQ(shown->Alpha, 0.5f);

    switch (c.Side) {
      case 0:
        // Above by the gap, the tail at the bottom.
        EXPECT_EQ(hint.Center.Y, c.Centre.Y - c.Reach.Y - look.Gap - ballon->Height / 2);
        EXPECT_GT(ballon->Tail->Y, ballon->Y);
        break;
      case 4:
        // Below by the gap, the tail on the top edge pointing up at the control.
        EXPECT_EQ(hint.Center.Y, c.Centre.Y + c.Reach.Y + look.Gap + ballon->Height / 2);
        EXPECT_LT(ballon->Tail->Y, ballon->Y);
        break;
      case 6:
        EXPECT_EQ(hint.Center.X, c.Centre.X - c.Reach.X - look.Gap - ballon->Width / 2);
        EXPECT_GT(ballon->Tail->X, ballon->X);
        // Pushed down from the top edge to the margin; the tail points back up at the control.
        EXPECT_EQ(hint.Center.Y - ballon->Height / 2, -450.0f + look.Margin);
        EXPECT_GT(hint.TailOffset.Y, 0.0f);
        {
          // Shifted back towards the control as far as the edge beside it allows.
          const float room = (ballon->Height - 12.0f) / 2 - 12.0f;
          EXPECT_EQ(ballon->Tail->Y, ballon->Y + std::max(-hint.TailOffset.Y, -room));
        }
        break;
    }
    if (c.Centre.X < -600.0f) {
      // Pushed right to the margin.
      EXPECT_EQ(hint.Center.X - ballon->Width / 2, -800.0f + look.Margin);
      EXPECT_GT(hint.TailOffset.X, 0.0f);
      const float room = (ballon->Width - 12.0f) / 2 - 12.0f;
      EXPECT_LT(hint.TailOffset.X, room);
      EXPECT_EQ(ballon->Tail->X, ballon->X - hint.TailOffset.X);
    }

    // Later frames only fade; the balloon stays at 0.8 of the text.
    const TBallon* kept = ballon;
    hint.Progress = 1.0f;
    hint.Update(true);
    EXPECT_EQ(ballon, kept);
    EXPECT_EQ(hint.Center.X, kept->X);
    EXPECT_FLOAT_EQ(ballon->Alpha, 0.8f);
    EXPECT_FLOAT_EQ(shown->Alpha, 1.0f);

    hint.Update(false);
    EXPECT_EQ(ballon, nullptr);
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(GetBallons().Count, 0);
  }
}

TEST_F(GuiCursorHint, ALongHintIsNotWrappedButKeptOnScreen) {
  const std::string text(60, 'w');
  ShowAt(*custom, text, {600.0f, 0.0f}, {40.0f, 40.0f});
  custom->Update(true);
  ASSERT_NE(custom->HintText, nullptr);
  EXPECT_EQ(custom->HintText->LineCount, 1);
  const TPoint measured = MeasureText(text, nullptr, font30Game, 0.0f);
  EXPECT_EQ(custom->HintBallon->Width, measured.X + 20.0f);
  EXPECT_EQ(custom->HintBallon->Height, measured.Y + 10.0f);
  EXPECT_EQ(custom->HintBallon->X + custom->HintBallon->Width / 2, 800.0f - 25.0f);
  custom->Update(false);
}

TEST_F(GuiCursorHint, TheHintOfAHoveredControlShowsAfterItsDelayAndGoesWhenItFadedOut) {
  PlaceControl(*form, "Button", {0.0f, 200.0f, 100.0f, 60.0f}, {{24, "Cross the river"}});
  MoveTo({0.0f, 200.0f});
  int32_t frames = 0;
  while (GetCurrentHint() == nullptr && frames < 20) {
    Frame(0.1f);
    ++frames;
  }
  EXPECT_EQ(frames, 9);  // 0.85 s of rest
  ASSERT_EQ(GetCurrentHint(), custom);
  ASSERT_NE(custom->HintBallon, nullptr);
  EXPECT_EQ(custom->HintText->Text, "Cross the river");
  EXPECT_EQ(custom->Side, 0);
  const float fading = custom->HintBallon->Alpha;
  Frame(0.1f);
  EXPECT_GT(custom->HintBallon->Alpha, fading);
  EXPECT_FLOAT_EQ(custom->HintBallon->Alpha, 0.8f * custom->HintText->Alpha);
  Frame(0.1f);
  Frame(0.1f);
  EXPECT_EQ(custom->State, 1);
  EXPECT_FLOAT_EQ(custom->HintBallon->Alpha, 0.8f);

  MoveTo({500.0f, -300.0f});
  Frame(0.1f);
  ASSERT_NE(custom->HintBallon, nullptr);
  EXPECT_FLOAT_EQ(custom->HintBallon->Alpha, 0.8f * custom->Progress);
  for (int i = 0; i < 4; ++i) Frame(0.1f);
  EXPECT_EQ(GetCurrentHint(), nullptr);
  EXPECT_EQ(custom->HintBallon, nullptr);
  EXPECT_EQ(custom->HintText, nullptr);
  EXPECT_EQ(GetBallons().Count, 0);
}

}  // namespace
