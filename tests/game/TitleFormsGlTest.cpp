// The title's menu and profiles form on the OpenGL device, headless, at 1600 x 900, started as
// the program starts the title on the demo folder, each compared with its golden picture at
// half the frame's size (QM_UPDATE_GOLDEN=1 writes them anew). The clock advances by a fixed
// step and the random numbers come from a fixed sequence, so the map's fog, the logo's shine and
// the arrow's bobbing are the same every run.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/EngineGame.h"
#include "engine/EngineGui.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineRandom.h"
#include "engine/media/EngineAudio.h"
#include "game/GameScenario.h"
#include "tests/support/GlFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tools/ProfilesWriter.h"

using namespace testing_support;

namespace {

constexpr int32_t WindowWidth = 1600;
constexpr int32_t GoldenReduction = 2;

class GlTitleForms : public GlGuiTest {
 protected:
  GlTitleForms() : GlGuiTest(std::string(QM_DEMO_FOLDER) + "quillmoor", WindowWidth) {}

  // Two named profiles, the first current, then the title started as the program starts it.
  void SetUp() override {
    SetRandomSource([state = uint32_t{2024}]() mutable {
      state = state * 1664525u + 1013904223u;
      return state;
    });
    TProfilesDescription profiles;
    profiles.Profiles = {{.Name = "Ada"}, {.Name = "Björn"}};
    store.Store().Files["Save.dat"] = WriteProfilesFile(profiles);
    store.Store().Language = "english";
    GlGuiTest::SetUp();
    InitializeAudio();
    InitializeGame();
    InitializePlayers();
    InitializeGameGui();
    PreloadResources();
    ASSERT_TRUE(IsScenarioLoaded());
    // The pointer rests where no control is.
    MoveTo({-700.0f, 0.0f});
  }
  void TearDown() override {
    FinalizeGui();
    FinalizePlayers();
    FinalizeGame();
    FinalizeAudio();
    GlGuiTest::TearDown();
    SetRandomSource(nullptr);
  }

  void ExpectPicture(const std::string& form, const std::string& name) {
    ShowForm(form);
    for (int32_t i = 0; i < 90; ++i) Frame();
    ASSERT_EQ(GetInputForm(), FindGuiForm(form));
    host::TImageData picture;
    ASSERT_TRUE(RenderFrame(&picture));
    ASSERT_EQ(GetScreenCanvas()->PixelWidth, WindowWidth);
    ExpectGoldenPicture(ReducedPicture(PictureToArgb(picture, WindowWidth), GoldenReduction),
                        QM_GOLDEN_FOLDER, name);
  }
};

// The menu over the menu region's map: the greeting of the current profile, the logo with its
// shine, the buttons and the arrow at Play.
TEST_F(GlTitleForms, TheMenuGreetsTheProfileOverTheMap) {
  ExpectPicture("Menu", "TitleMenu");
}

// The profiles form with two profiles, the first checked.
TEST_F(GlTitleForms, TheProfilesFormListsTheProfiles) {
  ExpectPicture("Profiles", "TitleProfiles");
}

}  // namespace
