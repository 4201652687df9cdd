// A query dialog of the stock controls over a form, drawn with the demo's art on the OpenGL
// device, headless (SDL's offscreen driver), and compared with its golden picture.
// QM_UPDATE_GOLDEN=1 writes the picture as the new golden file instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EngineScript.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "host/HostImage.h"
#include "host/HostSystem.h"
#include "tests/support/GlFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/GuiStockTitle.h"
#include "tests/support/GuiTitle.h"
#include "tools/ImageWriters.h"

using namespace testing_support;

namespace {

constexpr int32_t WindowWidth = 800;

class GlStockDialogs : public GlGuiTest {
 protected:
  GlStockDialogs() : GlGuiTest(std::string(QM_DEMO_FOLDER) + "quillmoor", WindowWidth) {}
};

// A screen of the test title: a plate over the whole screen, a title, two buttons and a row of
// the demo's tiles.
void BuildMenu(TTestForm& form) {
  form.AddControl3(0, CreateControlOf<TGuiControlPlate>, {10, 0x30402C}, {11, 1.0f},
                   {13, "G2Square28Border"});
  form.Pen = {0, -300, 900, 80};
  form.AddControl3(0, CreateControlOf<TGuiControlLabel>, {22, "Quill Moor"},
                   {20, static_cast<int32_t>(font30Game)}, {10, 0xF0E0B0});
  for (int32_t i = 0; i < 2; ++i) {
    form.Pen = {0, -140.0f + 100.0f * static_cast<float>(i), 280, 70};
    form.AddControl2(0, CreateControlOf<TGuiControlButton>, {22, i == 0 ? "PLAY" : "QUIT"},
                     {20, static_cast<int32_t>(font30Game)});
  }
  for (int32_t i = 0; i < 5; ++i) {
    form.Pen = {-240.0f + 120.0f * static_cast<float>(i), 250, 96, 96};
    form.AddControl2(0, CreateControlOf<TGuiControlPicture>, {13, "G2DemoTiles"}, {16, i});
  }
}

TEST_F(GlStockDialogs, QueryOverAFormMatchesItsGoldenPicture) {
  TTestForm* form = AddTestForm("Menu");
  form->Build = BuildMenu;
  AddStockDialog<TStockQuery>("Query");
  ShowForm("Menu");
  Frame();
  ShowDialog("Query", "Leave the moor for today? The fire will keep till morning.", "", 0, 0);
  Frame();
  Frame();
  // The pointer rests on "YES": its frame is lit.
  MoveTo({-110, 70});
  Frame();
  TGuiDialog* query = FindGuiDialog("Query");
  ASSERT_TRUE(query->FindControl("Yes")->Hovered);

  host::TImageData picture;
  ASSERT_TRUE(RenderFrame(&picture));
  const int32_t width = GetScreenCanvas()->PixelWidth, height = GetScreenCanvas()->PixelHeight;
  ASSERT_EQ(width, WindowWidth);
  ASSERT_EQ(picture.Height, height);
  ExpectGoldenPicture(PictureToArgb(picture, width), QM_GOLDEN_FOLDER, "QueryDialog");
}

// Every texture the sprites of every canvas show, by name, with whether it was found.
std::map<std::string, bool> TexturesShown() {
  std::map<std::string, bool> shown;
  for (TItem* c = GetCanvases().GetFirst(); c != nullptr; c = c->GetNext()) {
    for (TItem* s = static_cast<TCanvas*>(c)->Sprites->GetFirst(); s != nullptr; s = s->GetNext()) {
      for (int32_t stage = 0; stage < host::StageCount; ++stage) {
        const TTexture* texture = static_cast<TSprite*>(s)->GetTexture(stage);
        if (texture != nullptr && !texture->Name.empty()) shown[texture->Name] = !texture->Missing;
      }
    }
  }
  return shown;
}

TEST_F(GlStockDialogs, EveryStockDialogShowsWithTheDemosArt) {
  TTestForm* form = AddTestForm("Menu");
  form->Build = [](TTestForm& menu) {
    BuildMenu(menu);
    menu.Pen = {0, 250, 600, 120};
    menu.AddControl1(0, CreateControlOf<TGuiControlEffect>, {19, "G2DemoSparkle"});
  };
  AddStockDialog<TStockMessage>("Message");
  AddStockDialog<TStockQuery>("Query");
  AddStockDialog<TStockInputLine>("InputLine");
  AddStockDialog<TStockChooser>("Choose")->Count = 12;
  ShowForm("Menu");
  for (const char* name : {"Message", "Query", "InputLine", "Choose"}) {
    SCOPED_TRACE(name);
    ShowDialog(name, "Name?", "Wren", 10, 0);
    for (int32_t i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(GetInputForm(), FindGuiDialog(name));
    const std::map<std::string, bool> shown = TexturesShown();
    for (const auto& [texture, found] : shown) EXPECT_TRUE(found) << texture;
    for (const char* frame : {"G2Square06Filled", "G2Square06Outline", "G2Square09Filled"})
      EXPECT_TRUE(shown.contains(frame)) << frame;
    if (name == std::string("InputLine")) {
      EXPECT_TRUE(shown.contains("G2LineVertical"));
    }
    if (name == std::string("Choose")) {
      EXPECT_TRUE(shown.contains("G2DemoTiles"));
    }
    CloseAllDialogs();
    Frame();
  }
  EXPECT_TRUE(TexturesShown().contains("G2Particles"));
}

}  // namespace
