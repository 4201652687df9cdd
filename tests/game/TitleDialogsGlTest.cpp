// The title's settings panel, its question, its text entry and its about panel on the OpenGL
// device, headless, at 1600 x 900, with the demo folder's art and texts, over a screen of the
// title's cloth and border. Each is compared with its golden picture, kept at half the frame's
// size; QM_UPDATE_GOLDEN=1 writes the pictures as the new golden files instead.

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/EngineWindow.h"
#include "game/gui/GameGuiCursors.h"
#include "game/gui/GameGuiDialogs.h"
#include "tests/support/GlFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/GuiTitle.h"

using namespace testing_support;

namespace {

constexpr int32_t WindowWidth = 1600;
// Half size each way keeps the texts readable while single pixels of the grainy art, which
// the software renderer may round differently, average out.
constexpr int32_t GoldenReduction = 2;

class GlTitleDialogs : public GlGuiTest {
 protected:
  GlTitleDialogs() : GlGuiTest(std::string(QM_DEMO_FOLDER) + "quillmoor", WindowWidth) {}

  void SetUp() override {
    GlGuiTest::SetUp();
    InitializeAudio();
    ASSERT_TRUE(SetCurrentLanguage("English", false) || GetCurrentLanguageName() == "English");
    LoadScript(scriptCommon, false);
    LoadScript(scriptGame, false);
    SetEffectsVolume(7);
    SetEnvironmentVolume(0);
    SetMusicVolume(10);
    InitializePlayers();
    GetCurrentPlayer()->SetName("Tester");
    RegisterCursor(new TGuiCursorCustom("Custom"));
    RegisterDialog(
        CreateGuiForm<TGuiDialogQueryCustom>("QueryCustom", "Custom", "Custom", 0.3f, 0.3f));
    RegisterDialog(
        CreateGuiForm<TGuiDialogSettings>("Settings", "Custom", "Custom", 0.3f, 0.3f));
    RegisterDialog(CreateGuiForm<TGuiDialogAbout>("About", "Custom", "Custom", 0.3f, 0.3f));
    RegisterDialog(CreateGuiForm<TGuiDialogInputLineCustom>("InputLineCustom", "Custom",
                                                            "Custom", 0.3f, 0.3f));
    TTestForm* backdrop = AddTestForm("Backdrop", "Custom");
    backdrop->Build = [](TTestForm& form) {
      form.Pen = {0, 0, 1564, 864};
      form.AddControlWith(0, CreateControlOf<TGuiControlPicture>,
                          {{13, "G2BackgroundForm"}, {16, 0}});
      form.Pen = {0, 0, 1600, 900};
      form.AddControlWith(10, CreateControlOf<TGuiControlPicture>, {{13, "G2Border1600x900"}});
    };
    ShowForm("Backdrop");
    Frame();
  }
  void TearDown() override {
    FinalizeGui();
    FinalizePlayers();
    FinalizeAudio();
    GlGuiTest::TearDown();
  }

  // The dialog shown and faded in fully, the pointer resting where told.
  void Show(const std::string& name, const std::string& text, TPoint pointer) {
    ShowDialog(name, text, "", 0, 0);
    MoveTo(pointer);
    for (int32_t i = 0; i < 40; ++i) Frame();
    ASSERT_TRUE(FindGuiDialog(name)->AcceptsInput);
    ASSERT_EQ(FindGuiDialog(name)->Alpha, 1.0f);
  }
  void ExpectPicture(const std::string& name) {
    host::TImageData picture;
    ASSERT_TRUE(RenderFrame(&picture));
    ASSERT_EQ(GetScreenCanvas()->PixelWidth, WindowWidth);
    ExpectGoldenPicture(ReducedPicture(PictureToArgb(picture, WindowWidth), GoldenReduction),
                        QM_GOLDEN_FOLDER, name);
  }
};

// The panel in a window, with a single named profile and the levels 7, 0 and 10; the pointer
// rests on the display-mode button.
TEST_F(GlTitleDialogs, TheSettingsPanel) {
  ASSERT_NO_FATAL_FAILURE(Show("Settings", "", {0.0f, -100.0f}));
  TGuiDialog* settings = FindGuiDialog("Settings");
  EXPECT_EQ(settings->FindControl("DisplayMode")->Caption, "Window");
  EXPECT_TRUE(settings->FindControl("DisplayMode")->Hovered);
  ExpectPicture("SettingsDialog");
}

// The play screen's question, the pointer on "Yes".
TEST_F(GlTitleDialogs, TheQuestion) {
  ASSERT_NO_FATAL_FAILURE(Show("QueryCustom", "QueryExitToMenu", {-110.0f, 70.0f}));
  EXPECT_TRUE(FindGuiDialog("QueryCustom")->FindControl("Yes")->Hovered);
  ExpectPicture("QueryCustomDialog");
}

// The about panel with the demo's version, titles and credits.
TEST_F(GlTitleDialogs, TheAboutPanel) {
  ASSERT_NO_FATAL_FAILURE(Show("About", "", {700.0f, 400.0f}));
  ExpectPicture("AboutDialog");
}

// The text entry above the middle, given a text, its caret at the end.
TEST_F(GlTitleDialogs, TheTextEntry) {
  ShowDialog("InputLineCustom", "ButtonProfiles", "Tester", 0, 0);
  for (int32_t i = 0; i < 40; ++i) Frame();
  ExpectPicture("TextEntryDialog");
}

}  // namespace
