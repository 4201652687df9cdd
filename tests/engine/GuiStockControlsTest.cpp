// The stock controls on the recording device: the visuals each one makes, what a change of a
// common field does before and after they exist, the looks of focus, press and disabling, and
// the text field with the window's line editor behind it.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineEffects.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/GuiFixture.h"

using namespace testing_support;

namespace {

class GuiStockControls : public GuiTest {
 protected:
  TTestForm* form = nullptr;

  void SetUp() override {
    GuiTest::SetUp();
    WriteLatinFont();
    StartGui();
    InitializeEffects();
    form = AddTestForm("Form");
    ShowForm("Form");
  }
  void TearDown() override {
    FinalizeGui();
    FinalizeEffects();
    GuiTest::TearDown();
  }

  // Types UTF-8 text into the window, one character message each.
  void Type(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
      size_t used = 0;
      uint32_t code = 0;
      ASSERT_TRUE(DecodeUtf8Char(text.data() + i, text.size() - i, used, code));
      int32_t packed = 0;
      for (size_t k = 0; k < used; ++k)
        packed |= static_cast<int32_t>(static_cast<unsigned char>(text[i + k])) << (8 * k);
      WindowProcedure({host::msgChar, packed, static_cast<int32_t>(used), 0});
      i += used;
    }
  }
  void Key(host::TKey key) { WindowProcedure({host::msgKeyDown, key, 0, 0}); }
};

int32_t SpriteCount() {
  return GetScreenCanvas()->Sprites->Count;
}

// The screen canvas's sprites by layer offset from base, and the textures they show.
struct TPieces {
  std::map<int32_t, int32_t> Layers;
  std::set<std::string> Textures;
};
TPieces PiecesAbove(int32_t base) {
  TPieces pieces;
  for (TItem* item = GetScreenCanvas()->Sprites->GetFirst(); item; item = item->GetNext()) {
    auto* sprite = static_cast<TSprite*>(item);
    pieces.Layers[sprite->Layer - base]++;
    if (const TTexture* texture = sprite->GetTexture(0)) pieces.Textures.insert(texture->Name);
  }
  return pieces;
}

// What a row reads off its control's main visual.
struct TLook {
  TPoint Size, Position;
  TColor Color;
  float Alpha;
};

struct TControlCase {
  const char* Name;
  TGuiControlClass Class;
  std::function<void(TGuiControl&)> Prepare;
  std::map<int32_t, int32_t> Layers;  // sprites by layer offset
  std::set<std::string> Textures;
  std::function<TLook(TGuiControl&)> Look;  // of the main visual, which must exist
  bool TakesColor, TakesAlpha;
};

TLook SpriteLook(const TSprite* s) {
  return {{s->Width, s->Height}, {s->X, s->Y}, s->Color, s->Alpha};
}
TLook SquareLook(const TSquare* s) {
  return {{s->Width, s->Height}, {s->X, s->Y}, s->Color, s->Alpha};
}
TLook TextLook(const TText* t) {
  return {{t->MaxWidth, t->MaxHeight}, {t->X, t->Y}, t->Color, t->Alpha};
}

constexpr const char* Glyphs = "F0FontEngine00sdl";

TEST_F(GuiStockControls, EachClassBuildsItsVisualsAndFollowsItsFields) {
  const std::string fill = "G2Square06Filled", frame = "G2Square06Outline";
  const TControlCase cases[] = {
      {"Canvas",
       CreateControlOf<TGuiControlCanvas>,
       nullptr,
       {{3, 1}},
       {""},
       [](TGuiControl& c) { return SpriteLook(static_cast<TGuiControlCanvas&>(c).Sprite); },
       true,
       true},
      {"ScreenCover",
       CreateControlOf<TGuiControlScreenCover>,
       nullptr,
       {{-1, 1}},
       {},
       [](TGuiControl& c) { return SpriteLook(static_cast<TGuiControlScreenCover&>(c).Sprite); },
       true,
       true},
      {"Picture",
       CreateControlOf<TGuiControlPicture>,
       [](TGuiControl& c) {
         c.TextureName = "G2Picture";
         c.OverlayName = "G2Overlay";
       },
       {{3, 1}},
       {"G2Picture"},
       [](TGuiControl& c) { return SpriteLook(static_cast<TGuiControlPicture&>(c).Sprite); },
       true,
       true},
      {"Plate",
       CreateControlOf<TGuiControlPlate>,
       nullptr,
       {{-1, 1}, {0, 8}},
       {"G2Square09Filled"},
       [](TGuiControl& c) { return SquareLook(static_cast<TGuiControlPlate&>(c).Square); },
       true,
       true},
      {"Border",
       CreateControlOf<TGuiControlBorder>,
       nullptr,
       {{0, 8}},
       {"G2Square09Outline"},
       [](TGuiControl& c) { return SquareLook(static_cast<TGuiControlBorder&>(c).Square); },
       true,
       true},
      {"Effect",
       CreateControlOf<TGuiControlEffect>,
       [](TGuiControl& c) { c.EffectName = "G2Spark"; },
       {},
       {},
       [](TGuiControl& c) {
         const TPerformer* p = static_cast<TGuiControlEffect&>(c).Performer;
         return TLook{p->Size, p->Position, ColorWhite, 1.0f};
       },
       false,
       false},
      {"Label",
       CreateControlOf<TGuiControlLabel>,
       [](TGuiControl& c) { c.SetCaption("AB"); },
       {{6, 2}},
       {Glyphs},
       [](TGuiControl& c) { return TextLook(static_cast<TGuiControlLabel&>(c).Text); },
       true,
       true},
      {"LabelSuffix",
       CreateControlOf<TGuiControlLabelSuffix>,
       [](TGuiControl& c) {
         c.SetCaption("A");
         static_cast<TGuiControlLabelSuffix&>(c).SetSuffix("B");
       },
       {{6, 2}},
       {Glyphs},
       [](TGuiControl& c) { return TextLook(static_cast<TGuiControlLabelSuffix&>(c).Text); },
       true,
       true},
      {"Input",
       CreateControlOf<TGuiControlInput>,
       [](TGuiControl&) { BeginTextInput(font25Engine, "AB", 10, false, false, false); },
       {{-1, 1}, {0, 8}, {5, 1}, {6, 2}, {9, 8}},
       {fill, frame, "G2LineVertical", Glyphs},
       [](TGuiControl& c) { return SquareLook(static_cast<TGuiControlInput&>(c).Field); },
       false,
       false},
      {"Button",
       CreateControlOf<TGuiControlButton>,
       [](TGuiControl& c) { c.SetCaption("AB"); },
       {{-1, 1}, {0, 8}, {6, 2}, {9, 8}},
       {fill, frame, Glyphs},
       [](TGuiControl& c) { return SquareLook(static_cast<TGuiControlButton&>(c).Fill); },
       true,
       false},
      {"ButtonChoose",
       CreateControlOf<TGuiControlButtonChoose>,
       [](TGuiControl& c) { c.TextureName = "G2Picture"; },
       {{-1, 1}, {0, 8}, {3, 1}, {9, 8}},
       {fill, frame, "G2Picture"},
       [](TGuiControl& c) { return SquareLook(static_cast<TGuiControlButtonChoose&>(c).Fill); },
       true,
       false},
  };
  const TCanvas* screen = GetScreenCanvas();
  for (const TControlCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t before = SpriteCount();
    const int32_t canvases = GetCanvases().Count;
    form->Pen = {100, 50, 120, 40};
    TGuiControl* control = form->AddControl(10, c.Class);
    if (c.Prepare) c.Prepare(*control);
    // Nothing is drawn before the first render pass.
    EXPECT_EQ(SpriteCount(), before);
    Frame();
    const TPieces pieces = PiecesAbove(control->Layer);
    EXPECT_EQ(pieces.Layers, c.Layers);
    EXPECT_EQ(pieces.Textures, c.Textures);
    TLook look = c.Look(*control);
    const bool cover = std::string(c.Name) == "ScreenCover";
    const TPoint fullSize = cover ? TPoint{screen->Width, screen->Height} : TPoint{120, 40};
    EXPECT_EQ(look.Size, fullSize);
    EXPECT_EQ(look.Position, cover ? ZeroPoint : (TPoint{100, 50}));
    if (std::string(c.Name) == "Effect") {
      // The effect plays above every other piece of a control, on the control's canvas.
      const TPerformer* performer = static_cast<TGuiControlEffect*>(control)->Performer;
      EXPECT_EQ(performer->Layer, control->Layer + 12);
      EXPECT_EQ(performer->Canvas, control->Canvas);
      EXPECT_TRUE(performer->Emitting);
    }

    // With the visuals made, a new size waits for them to be made again; the rest follows.
    control->SetSize({200, 60});
    control->SetPosition({-30, 20});
    control->SetProperty(10, 0x336699);
    control->SetAlpha(0.25f);
    control->Invalidate();
    Frame();
    look = c.Look(*control);
    EXPECT_EQ(look.Size, fullSize);
    EXPECT_EQ(look.Position, cover ? ZeroPoint : (TPoint{-30, 20}));
    if (c.TakesColor) {
      EXPECT_EQ(look.Color, control->Color);
    }
    if (c.TakesAlpha) {
      EXPECT_EQ(look.Alpha, 0.25f);
    }

    // Hiding releases everything; showing makes it all again at the current size.
    control->SetVisible(false);
    Frame();
    EXPECT_EQ(SpriteCount(), before);
    if (std::string(c.Name) == "Effect") {
      EXPECT_EQ(static_cast<TGuiControlEffect*>(control)->Performer, nullptr);
    }
    control->SetVisible(true);
    Frame();
    EXPECT_EQ(PiecesAbove(control->Layer).Layers, c.Layers);
    look = c.Look(*control);
    EXPECT_EQ(look.Size, cover ? fullSize : (TPoint{200, 60}));
    // The canvas control's canvas lives as long as the control.
    EXPECT_EQ(GetCanvases().Count, canvases + (std::string(c.Name) == "Canvas" ? 1 : 0));
    form->Hide();
    EXPECT_EQ(SpriteCount(), before);
    EXPECT_EQ(GetCanvases().Count, canvases);
    form->Show(0);
  }
}

TEST_F(GuiStockControls, ScreenCoverKeepsCoveringWhenTheWindowChangesShape) {
  auto* cover = form->Add<TGuiControlScreenCover>(-2000);
  Frame();
  EXPECT_EQ(cover->Sprite->Width, 1600.0f);
  EXPECT_EQ(cover->Sprite->Height, 900.0f);
  // A 4:3 display shows more of the design's height.
  window.DisplayWidth = 1600;
  window.DisplayHeight = 1200;
  AdjustWindow(true);
  AdjustRendererToWindow();
  Frame();
  EXPECT_EQ(cover->Sprite->Width, 1600.0f);
  EXPECT_EQ(cover->Sprite->Height, 1200.0f);
  EXPECT_EQ(cover->Sprite->X, 0.0f);
  EXPECT_EQ(cover->Sprite->Y, 0.0f);
  EXPECT_EQ(cover->Sprite->Shading, shadingOnlyTint);
}

TEST_F(GuiStockControls, CanvasControlCarriesTheControlsMadeAfterIt) {
  form->Pen = {200, 100, 300, 200};
  auto* panel = form->Add<TGuiControlCanvas>(5);
  form->Pen = {210, 90, 40, 20};
  TGuiControl* inner = form->Add<TGuiControlPlate>(1);
  ASSERT_NE(panel->OwnCanvas, nullptr);
  EXPECT_EQ(panel->OwnCanvas->Order, panel->Layer);
  EXPECT_EQ(panel->OwnCanvas->Width, 300.0f);
  EXPECT_EQ(inner->Canvas, panel->OwnCanvas);
  EXPECT_EQ(inner->X, 10.0f);
  EXPECT_EQ(inner->Y, -10.0f);
  panel->OverlayName = "G2Overlay";
  panel->OverlaySegment = 2;
  Frame();
  EXPECT_EQ(panel->Sprite->GetTexture(0), panel->OwnCanvas->Target.get());
  EXPECT_TRUE(panel->Sprite->PixelExact);
  EXPECT_EQ(panel->Sprite->GetTexture(1)->Name, "G2Overlay");
  EXPECT_EQ(panel->Sprite->GetSegment(1), 2);
  EXPECT_EQ(panel->OwnCanvas->Sprites->Count, 9);  // the plate is drawn on the panel
  panel->OverlayName.clear();
  panel->Invalidate();
  Frame();
  EXPECT_EQ(panel->Sprite->GetTexture(1), nullptr);
  // Shown again, the form starts on the screen canvas.
  form->Hide();
  form->Show(0);
  EXPECT_EQ(form->Canvas, GetScreenCanvas());
}

TEST_F(GuiStockControls, BorderWidthsComeFromTheTextureName) {
  const std::pair<const char*, int32_t> cases[] = {
      {"G2Square09Filled", 9},
      {"G2Square06Filled", 6},
      {"G2Square28Border", 28},
      {"G2Square9", 9},
      {"", 9},
      {"G2SquareX6Filled", 9},
      {"G2Square-1Filled", 9},
      {"G2Square12", 12},
  };
  for (const auto& [name, width] : cases) EXPECT_EQ(BorderWidthOf(name), width) << name;

  // A plate takes the outline texture with a centre, a border never has one.
  form->Pen = {0, 0, 60, 60};
  TGuiControl* plate =
      form->AddControl1(0, CreateControlOf<TGuiControlPlate>, {13, "G2Square09Outline"});
  TGuiControl* border = form->Add<TGuiControlBorder>(0);
  TGuiControl* shortName = form->AddControl1(0, CreateControlOf<TGuiControlBorder>, {13, "G2Ring"});
  Frame();
  EXPECT_NE(static_cast<TGuiControlPlate*>(plate)->Square->Centre, nullptr);
  EXPECT_EQ(static_cast<TGuiControlPlate*>(plate)->Square->BorderSize, 9);
  EXPECT_EQ(static_cast<TGuiControlBorder*>(border)->Square->Centre, nullptr);
  EXPECT_EQ(static_cast<TGuiControlBorder*>(shortName)->Square->BorderSize, 9);
  // The defaults of the classes.
  EXPECT_EQ(plate->Color, ColorBlack);
  EXPECT_EQ(plate->Alpha, 0.5f);
  EXPECT_EQ(border->Color, ColorWhite);
  EXPECT_EQ(border->TextureName, "G2Square09Outline");
}

TEST_F(GuiStockControls, ButtonsShowFocusPressAndDisabling) {
  form->Pen = {0, 0, 200, 60};
  auto* button = static_cast<TGuiControlButton*>(
      form->AddControl1(0, CreateControlOf<TGuiControlButton>, {22, "OK"}));
  form->Pen = {0, 100, 80, 80};
  auto* chooser = static_cast<TGuiControlButtonChoose*>(
      form->AddControl2(0, CreateControlOf<TGuiControlButtonChoose>, {13, "G2Picture"}, {16, 1}));
  WriteOrdinary("G2Picture", ".tpx", OneImage(150, 100));
  EXPECT_TRUE(button->Enabled);
  EXPECT_EQ(button->Color, GuiColor2);
  MoveTo({0, 0});
  Frame();
  EXPECT_TRUE(button->Hovered);
  EXPECT_EQ(button->Frame->Color, GuiColor6);
  EXPECT_EQ(button->Fill->Color, GuiColor2);
  EXPECT_EQ(button->Text->Alpha, 1.0f);

  // Held down, fill, caption and frame move together by (2, 2); released, they come back.
  Press();
  Frame();
  EXPECT_EQ(button->Fill->X, 2.0f);
  EXPECT_EQ(button->Fill->Y, 2.0f);
  EXPECT_EQ(button->Text->X, 2.0f);
  EXPECT_EQ(button->Frame->Y, 2.0f);
  Release();
  Frame();
  EXPECT_EQ(button->Fill->X, 0.0f);
  EXPECT_EQ(button->Text->Y, 0.0f);
  EXPECT_EQ(button->Frame->X, 0.0f);

  // Disabled: grey, the caption at half opacity, and it cannot be hovered.
  button->SetEnabled(false);
  Frame();
  Frame();
  EXPECT_FALSE(button->Hovered);
  EXPECT_EQ(button->Fill->Color, GuiColor4);
  EXPECT_EQ(button->Text->Alpha, 0.5f);
  EXPECT_EQ(button->Frame->Color, GuiColor5);

  // The chooser's picture fits inside the button, shape kept; without a texture it goes.
  ASSERT_NE(chooser->Picture, nullptr);
  EXPECT_NEAR(chooser->Picture->Width, 74.5f, 1e-4f);
  EXPECT_NEAR(chooser->Picture->Height, 74.5f / 1.5f, 1e-4f);
  EXPECT_EQ(chooser->Picture->GetSegment(0), 1);
  chooser->TextureName.clear();
  chooser->Invalidate();
  Frame();
  EXPECT_EQ(chooser->Picture, nullptr);
  EXPECT_NE(chooser->Fill, nullptr);
  EXPECT_NE(chooser->Frame, nullptr);
}

TEST_F(GuiStockControls, InputFieldFollowsTheLineEditor) {
  form->Pen = {0, 0, 300, 60};
  auto* input = form->Add<TGuiControlInput>(0);
  BeginTextInput(font25Engine, "", 5, false, false, false);
  EnableTextInput();
  Frame();
  ASSERT_NE(input->Text, nullptr);
  EXPECT_TRUE(input->Text->EditMode);
  EXPECT_EQ(input->Field->Color, GuiColor1);
  EXPECT_EQ(input->Frame->Color, GuiColor5);
  EXPECT_EQ(input->Caret->Color, GuiColor5);
  EXPECT_EQ(input->Caret->Height, GetFontLineHeight(font25Engine));
  EXPECT_EQ(input->CaretIndex, 1);
  const float start = input->Caret->X;

  // The caption and the caret follow every typed character in the same frame; a character
  // the font has no glyph for is refused.
  Type(
      "A\xC3\xA9"
      "B");
  Frame();
  EXPECT_EQ(input->Caption, "AB");
  EXPECT_EQ(input->CaretIndex, 3);
  EXPECT_EQ(input->Caret->X, input->Text->GetCharPosition(3).X + 2.5f);
  EXPECT_GT(input->Caret->X, start);
  Key(host::keyLeft);
  Key(host::keyLeft);
  Type("C");
  Key(host::keyDelete);
  Frame();
  EXPECT_EQ(input->Caption, "CB");
  EXPECT_EQ(input->CaretIndex, 2);
  EXPECT_EQ(input->Caret->X, input->Text->GetCharPosition(2).X + 2.5f);
  // At the maximum length further characters are refused.
  Type("DEFGH");
  Frame();
  EXPECT_EQ(input->Caption, "CDEFB");
  Key(host::keyRight);
  Key(host::keyBackspace);
  Frame();
  EXPECT_EQ(input->Caption, "CDEF");
  EXPECT_EQ(input->CaretIndex, 5);
  // A caption key gives way to the edited text.
  input->SetCaptionKey("Missing");
  EXPECT_EQ(input->Caption, "");
  Frame();
  EXPECT_EQ(input->Caption, "CDEF");
  EXPECT_EQ(input->CaptionKey, "");
  // After a reset there is no text and no caret.
  ResetTextInput();
  Frame();
  EXPECT_EQ(input->Caption, "");
  EXPECT_EQ(input->CaretIndex, 0);
  EndTextInput();
}

}  // namespace
