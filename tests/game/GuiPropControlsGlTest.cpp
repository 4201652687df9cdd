// The prop controls and a hint balloon drawn with the demo's art on the OpenGL device, headless,
// and compared with their golden picture. QM_UPDATE_GOLDEN=1 writes the picture as the new
// golden file instead.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EngineRandom.h"
#include "engine/platform/EngineWindow.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameScene.h"
#include "game/gui/GameGuiControlProp.h"
#include "game/gui/GameGuiHints.h"
#include "host/HostImage.h"
#include "tests/support/GlFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/GuiTitle.h"

using namespace testing_support;

namespace {

constexpr int32_t WindowWidth = 800;

class GlPropControls : public GlGuiTest {
 protected:
  GlPropControls() : GlGuiTest(std::string(QM_DEMO_FOLDER) + "quillmoor", WindowWidth) {}
  // The reward's glow draws the same particles every run.
  void SetUp() override {
    SetRandomSource([] { return 0x9E3779B9u; });
    GlGuiTest::SetUp();
  }
  void TearDown() override {
    GlGuiTest::TearDown();
    SetRandomSource(nullptr);
  }
};

TEST_F(GlPropControls, EveryVariantOverAPlateMatchesItsGoldenPicture) {
  TPicture icons{"G2PropIcons"};
  TProp props[6] = {TProp{"Coins"}, TProp{"Lantern"}, TProp{"Herbs"},
                    TProp{"Wren"},  TProp{"Courage"}, TProp{"Lore"}};
  const int32_t segments[6] = {5, 4, 7, 3, 0, 1};
  for (int32_t i = 0; i < 6; ++i) {
    props[i].Picture = &icons;
    props[i].PictureSegment = segments[i];
    props[i].Amount = 2;
  }
  // The lantern is wanted twice but owned twice: met. The wren is a single companion.
  props[3].HidesSingleAmount = true;
  TPropSlot slots[6] = {{&props[0], 1250}, {&props[1], 2}, {&props[2], 3},
                        {&props[3], 1},    {&props[4], 4}, {&props[5], 1}};
  RegisterHint(new TGuiHintCustom("Custom", 0.0f, 0.0f, 0.0f));
  TTestForm* form = AddTestForm("Props", "", "Custom");
  form->Build = [&](TTestForm& f) {
    f.AddControl2(0, CreateControlOf<TGuiControlPlate>, {10, 0x182012}, {11, 0.9f});
    // A control of the class in a cell of the grid, showing the slot.
    auto add = [&](TGuiControlClass controlClass, int32_t column, int32_t row, TPropSlot* slot) {
      f.Pen = {-550.0f + 220.0f * static_cast<float>(column), -120.0f + 260.0f * row, 88, 88};
      auto* control = static_cast<TGuiControlProp*>(f.AddControl(10, controlClass));
      control->SetPropAmount(slot, false);
      return control;
    };
    add(CreateControlOf<TGuiControlPropInventory>, 0, 0, nullptr);
    static_cast<TGuiControlPropInventory*>(f.Current)->SetProp(&props[0]);
    add(CreateControlOf<TGuiControlPropRequirement>, 1, 0, &slots[1]);
    add(CreateControlOf<TGuiControlPropRequirement>, 2, 0, &slots[2]);
    add(CreateControlOf<TGuiControlPropLoss>, 3, 0, &slots[3]);
    add(CreateControlOf<TGuiControlPropLossFloat>, 4, 0, &slots[4]);
    add(CreateControlOf<TGuiControlPropReward>, 5, 0, &slots[5]);
    TGuiControlProp* click = add(CreateControlOf<TGuiControlPropRewardClick>, 2, 1, &slots[0]);
    click->AlwaysShowAmount = true;
    click->SetHint("Coins: +1,250");
  };
  ShowForm("Props");
  Frame();
  // The pointer rests on the clickable reward: its frame is lit and its hint stands above it.
  MoveTo({-110.0f, 140.0f});
  Frame();
  Frame();
  ASSERT_NE(GetCurrentHint(), nullptr);

  host::TImageData picture;
  ASSERT_TRUE(RenderFrame(&picture));
  const int32_t width = GetScreenCanvas()->PixelWidth;
  ASSERT_EQ(width, WindowWidth);
  // The entries live in this test: the form goes first.
  CloseForm();
  Frame();
  ExpectGoldenPicture(PictureToArgb(picture, width), QM_GOLDEN_FOLDER, "PropControls");
}

}  // namespace
