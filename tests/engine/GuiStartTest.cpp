// The GUI's start and stop on their own, and the "-showfps" counter. (Its place in the program's
// start-up and shutdown is a life-cycle test.)

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/GuiTitle.h"

using namespace testing_support;

namespace {

using CallList = std::vector<std::string>;

TEST(GuiLifecycle, StopWithoutStartAndRegistrationBeforeStartAreHarmless) {
  ResetApplicationState();
  GuiJournal().Clear();
  FinalizeGui();
  UpdateGui();
  RefreshGuiCaptions();
  RegisterCursor(new TGuiCursor("Lost"));
  AddTestForm("Lost");  // freed at once: nothing holds it yet
  ShowForm("Lost");
  ShowDialog("Lost", "", "", 0, 0);
  EXPECT_EQ(GetCurrentForm(), nullptr);
  EXPECT_EQ(GuiJournal().Take(), (CallList{"Lost.Initialize", "Lost.Finalize"}));
  FinalizeGui();
  GuiJournal().Clear();
}

class GuiFps : public GuiTest {};

TEST_F(GuiFps, CounterShowsTheFramesOfEachSecond) {
  StartGui({"-showfps"});
  EXPECT_EQ(GetFpsText(), "");
  for (int i = 0; i < 3; ++i) Frame(0.25f);
  EXPECT_EQ(GetFpsText(), "");
  Frame(0.375f);
  EXPECT_EQ(GetFpsText(), "4 FPS");
  Frame(0.5f);
  Frame(0.25f);
  EXPECT_EQ(GetFpsText(), "4 FPS");  // 0.125 s were left over: 0.875 s so far
  Frame(0.125f);
  EXPECT_EQ(GetFpsText(), "3 FPS");
  TContainer& squares = GetSquares();
  ASSERT_EQ(squares.Count, 1);
  auto* box = static_cast<TSquare*>(squares.GetFirst());
  EXPECT_EQ(box->Layer, 2147483645);
  EXPECT_EQ(box->X, 715.0f);
  EXPECT_EQ(box->Y, -435.0f);
  EXPECT_EQ(box->Width, 90.0f);
  EXPECT_EQ(box->Color, ColorBlack);
  EXPECT_FLOAT_EQ(box->Alpha, 0.8f);
  FinalizeGui();
  EXPECT_EQ(GetSquares().Count, 0);
  EXPECT_EQ(GetFpsText(), "");
}

}  // namespace
