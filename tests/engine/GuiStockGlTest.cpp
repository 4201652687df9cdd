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
#include "tests/support/GuiStockTitle.h"
#include "tests/support/GuiTitle.h"
#include "tools/ImageWriters.h"

using namespace testing_support;

namespace {

constexpr int32_t WindowWidth = 800;
// Per channel a little more than one step of the 16-bit picture's 5-bit channels, and the
// share of pixels allowed beyond it (edges another rasteriser may round differently).
constexpr int32_t Tolerance = 9;
constexpr double StrayShare = 0.0001;

class GlStockDialogs : public GlVideoTest {
 protected:
  GlStockDialogs() : GlVideoTest(std::string(QM_DEMO_FOLDER) + "quillmoor", WindowWidth) {}
  void SetUp() override {
    GlVideoTest::SetUp();
    InitializeTexts();
    InitializeEffects();
    InitializeScript();
    system.Frequency = 1000000;
    InitializeTimer();
    SetFrameStamp(2);
    ResumeApplication();
    InitializeGui();
  }
  void TearDown() override {
    FinalizeGui();
    FinalizeScript();
    FinalizeEffects();
    FinalizeTexts();
    GlVideoTest::TearDown();
  }
  void Frame() {
    UpdateWindow();
    system.Counter += 16000;
    UpdateTimer();
    UpdateGui();
    UpdateEffects();
    ASSERT_TRUE(RenderFrame());
    SetFrameStamp(GetFrameStamp() + 1);
  }
  void MoveTo(TPoint p) {
    const TCanvas* screen = GetScreenCanvas();
    const auto x =
        static_cast<int32_t>(std::lround((p.X / screen->Width + 0.5f) * screen->PixelWidth));
    const auto y =
        static_cast<int32_t>(std::lround((p.Y / screen->Height + 0.5f) * screen->PixelHeight));
    WindowProcedure({host::msgMouseMove, x, y, 0});
  }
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

uint32_t ArgbOf565(uint16_t p) {
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return 0xFF000000u | ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
}

host::TImageData ToArgb(const host::TImageData& picture, int32_t width) {
  host::TImageData argb;
  host::CreateImage(width, picture.Height, host::imageA8R8G8B8, argb);
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint16_t p = 0;
      std::memcpy(&p, picture.Bits.data() + static_cast<size_t>(y) * picture.RowBytes + 2 * x, 2);
      const uint32_t v = ArgbOf565(p);
      std::memcpy(argb.Bits.data() + static_cast<size_t>(y) * argb.RowBytes + 4 * x, &v, 4);
    }
  }
  return argb;
}

uint32_t PixelAt(const host::TImageData& image, int32_t x, int32_t y) {
  uint32_t v = 0;
  std::memcpy(&v, image.Bits.data() + static_cast<size_t>(y) * image.RowBytes + 4 * x, 4);
  return v;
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
  const host::TImageData got = ToArgb(picture, width);
  const std::string golden = std::string(QM_GOLDEN_FOLDER) + "QueryDialog.png";
  const char* update = std::getenv("QM_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(host::WriteWholeFile(golden, WriteImagePng(got)));
    GTEST_SKIP() << "wrote " << golden;
  }

  std::string bytes;
  ASSERT_TRUE(host::ReadWholeFile(golden, bytes)) << golden << " (QM_UPDATE_GOLDEN=1 makes it)";
  host::TImageData expected;
  std::string error;
  ASSERT_TRUE(host::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                expected, error))
      << error;
  ASSERT_EQ(expected.Width, width);
  ASSERT_EQ(expected.Height, height);
  int64_t stray = 0;
  int32_t worst = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t a = PixelAt(got, x, y), b = PixelAt(expected, x, y);
      int32_t most = 0;
      for (int shift : {0, 8, 16}) {
        const int32_t d = std::abs(static_cast<int32_t>((a >> shift) & 255) -
                                   static_cast<int32_t>((b >> shift) & 255));
        most = std::max(most, d);
      }
      worst = std::max(worst, most);
      if (most > Tolerance) stray++;
    }
  }
  const bool same = static_cast<double>(stray) <= StrayShare * width * height;
  if (!same) host::WriteWholeFile("QueryDialog.got.png", WriteImagePng(got));
  EXPECT_TRUE(same) << stray << " pixels differ by more than " << Tolerance << " (worst " << worst
                    << "); the picture drawn is QueryDialog.got.png";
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
