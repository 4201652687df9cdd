// The prop controls on the recording device, on a form of the test title: what each variant
// makes of its entry (icon, frame, amount, marks, the reward's glow), when the amount shows,
// how it is written, and the clickable reward's press and hover looks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/gui/GameGuiControlProp.h"
#include "host/HostSound.h"
#include "tests/support/GuiFixture.h"
#include "tools/SoundWriters.h"

using namespace testing_support;

namespace {

// Tests expect this point and exact offsets from it, such as At.X + 25 = 125. These values have no
// rounding in float, so EXPECT_EQ can compare them directly.
constexpr TPoint At = {100.0f, -50.0f};
constexpr int32_t LayerOffset = 20;

// The controls keep pointers to the entries they are given, and an entry points to its prop. Prop,
// picture and slot are therefore members: TearDown finalizes the GUI before the members are
// destroyed, so nothing on the form outlives what it shows.
class GuiPropControls : public GuiTest {
 protected:
  TTestForm* form = nullptr;
  TPicture picture{"G2PropPictures"};
  TProp prop{"Lantern"};
  TPropSlot slot;
  host::TSoundMixer mixer{1000};

  void SetUp() override {
    GuiTest::SetUp();
    // The device is in place before InitializeAudio and is taken away only after the audio state
    // is reset, because the mixer is a member of this fixture and is destroyed after TearDown.
    host::SetSoundDevice(&mixer);
    // Each file holds 500 samples at 1000 per second, half a second of sound. The names are the
    // ones the clickable reward is expected to start on hover and on click.
    for (const char* sound : {"G8ButtonFocus", "G8ButtonClick"})
      WriteOrdinary(sound, ".wav",
                    WriteWavFile({.SamplesPerSecond = 1000,
                                  .Data = PcmBytes(std::vector<int16_t>(500, 4000))}));
    WriteLatinFont();
    WriteLatinFont("F2FontGame");
    // Each of the 16 glyphs is 30 wide, which is where the requirement mark's expected width of 30
    // comes from; its segments 10 and 11 lie within the 16.
    WriteGlyphTexture("F2FontGame90bi", 16, [](int32_t) { return 30; });
    // A plate and four frames; two pictures.
    WriteOrdinary("G2Props", ".tpx", OneImage(450, 90));
    // Segment 0 is the 82 x 82 plate, so an icon with a plate is expected to be 82 wide. Segments
    // 1 to 3 are the frames of losses, of inventory and requirement, and of rewards; segment 4 is
    // laid over the reward's frame while it is hovered.
    WriteOrdinary("G2Props", ".tsg",
                  WriteSegmentsFile({{0, 0, 82, 82}, {90, 0, 90, 90}, {180, 0, 90, 90},
                                     {270, 0, 90, 90}, {360, 0, 90, 90}}));
    WriteOrdinary("G2PropPictures", ".tpx", OneImage(128, 64));
    // Two cells of 64 side by side make segment 1, the prop's PictureSegment, the right half. A
    // control that ignored the segment would show 0 and fail.
    WriteOrdinary("G2PropPictures", ".tsg", WriteGridSegmentsFile(2, 1, 64));
    StartGui();
    InitializeEffects();
    InitializeAudio();
    form = AddTestForm("Form");
    ShowForm("Form");
    Frame();
    prop.Picture = &picture;
    prop.PictureSegment = 1;
    prop.Amount = 5;
    // The slot's 3 differs from the 5 the player has, so the text tells which amount a control
    // used: the inventory shows 5, the other variants 3.
    slot = {&prop, 3};
  }
  // The GUI goes first, while the effects its reward controls refer to still exist.
  void TearDown() override {
    FinalizeGui();
    FinalizeEffects();
    ResetAudioState();
    GuiTest::TearDown();
    host::SetSoundDevice(nullptr);
  }

  // The pen is set anew on each call, so every control lands on At at 88 x 88 whatever was added
  // before. Controls added in one test therefore lie on top of each other.
  template <class T>
  T* Add() {
    form->Pen = {At.X, At.Y, 88.0f, 88.0f};
    return form->Add<T>(LayerOffset);
  }
  int32_t Base() const { return form->Layer + LayerOffset; }
  // The sounds the control has started, by name, oldest first.
  static std::vector<std::string> SoundsOf(const TGuiControl* control) {
    std::vector<std::string> names;
    // Sources are matched by Key, the control that started them, so sounds of other controls do
    // not count. A source without a sample has no name to report and is skipped.
    for (TItem* item = GetSources()->GetFirst(); item != nullptr; item = item->GetNext()) {
      const auto* source = static_cast<const TSource*>(item);
      if (source->Key == control && source->Sample != nullptr)
        names.push_back(source->Sample->Name);
    }
    return names;
  }
};

// A missing sprite and an empty stage both give "", so callers that must tell them apart check the
// sprite for null first.
std::string TextureName(const TSprite* sprite, int32_t stage) {
  const TTexture* texture = sprite != nullptr ? sprite->GetTexture(stage) : nullptr;
  return texture != nullptr ? texture->Name : "";
}

// What a row expects of a variant's visuals, once rendered with the fixture's slot (3 of a
// prop the player has 5 of).
struct TVariantCase {
  const char* Name;
  // A function rather than a control, so that each variant is added only when its row runs, after
  // the previous row's control has been emptied and hidden.
  std::function<TGuiControlProp*()> Make;
  float Factor;
  int32_t FrameSegment;
  // The floating loss still has a frame sprite, only an invisible one, so the test requires the
  // sprite in every row and compares its visibility.
  bool FrameVisible;
  float IconSize;
  const char* Plate;  // the icon's stage 0
  const char* Amount;
  TPoint AmountAt;
  std::optional<int32_t> Mark;  // the mark's segment when there is one
  bool Glow;
};

TEST_F(GuiPropControls, EachVariantShowsItsEntryWithItsLook) {
  // The entry is taken by reference because the control keeps its address; a copy made here would
  // be gone before the first frame. False leaves the choice of showing the amount to the prop's
  // own setting.
  auto with = [](auto* control, TPropSlot& entry) {
    control->SetPropAmount(&entry, false);
    return control;
  };
  const TVariantCase cases[] = {
      {"Inventory",
       [this] {
         auto* c = Add<TGuiControlPropInventory>();
         c->SetProp(&prop);
         return c;
       },
       1.0f, 2, true, 82.0f, "G2Props", "5", At, {}, false},
      {"Requirement",
       [&] { return with(Add<TGuiControlPropRequirement>(), slot); },
       1.0f, 2, true, 82.0f, "G2Props", "3", At, 11, false},
      {"Loss", [&] { return with(Add<TGuiControlPropLoss>(), slot); },
       0.33f, 1, true, 82.0f, "G2Props", "-3", At, {}, false},
      {"LossFloat",
       [&] { return with(Add<TGuiControlPropLossFloat>(), slot); },
       0.33f, 1, false, 60.0f, "", "-3", {At.X - 10.0f, At.Y - 10.0f}, {}, false},
      {"Reward", [&] { return with(Add<TGuiControlPropReward>(), slot); },
       1.0f, 3, true, 82.0f, "G2Props", "+3", At, {}, true},
      {"RewardClick",
       [&] { return with(Add<TGuiControlPropRewardClick>(), slot); },
       1.0f, 3, true, 82.0f, "G2Props", "+3", At, {}, true},
  };
  for (const TVariantCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGuiControlProp* control = c.Make();
    EXPECT_TRUE(control->Enabled);
    EXPECT_EQ(control->Width, 88.0f);
    EXPECT_EQ(control->Height, 88.0f);
    // The sprites and the text are built during a frame, not when the entry is set, so they can be
    // looked at only from here on.
    Frame();
    const TSprite* icon = control->IconSprite;
    const TSprite* frame = control->FrameSprite;
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(control->AmountText, nullptr);
    EXPECT_EQ(icon->Layer, Base());
    EXPECT_EQ(icon->X, At.X);
    EXPECT_EQ(icon->Y, At.Y);
    EXPECT_EQ(icon->Width, c.IconSize);
    EXPECT_EQ(icon->Height, c.IconSize);
    EXPECT_EQ(icon->Shading, shadingPropIcon);
    EXPECT_FLOAT_EQ(icon->Color.R, 162.0f / 255.0f);
    EXPECT_FLOAT_EQ(icon->Color.G, 117.0f / 255.0f);
    EXPECT_FLOAT_EQ(icon->Color.B, 70.0f / 255.0f);
    EXPECT_EQ(icon->Factor, c.Factor);
    EXPECT_EQ(TextureName(icon, 0), c.Plate);
    EXPECT_EQ(TextureName(icon, 1), "G2PropPictures");
    // The argument is the texture stage and the expected value is the prop's PictureSegment; both
    // happen to be 1.
    EXPECT_EQ(icon->GetSegment(1), 1);
    // From back to front the offsets from Base() are glow -2, icon 0, frame +3, mark +4 and amount
    // +6. With LayerOffset 20, even the glow stays 18 above the form's layer.
    EXPECT_EQ(frame->Layer, Base() + 3);
    EXPECT_EQ(frame->Width, 90.0f);
    EXPECT_EQ(TextureName(frame, 0), "G2Props");
    EXPECT_EQ(frame->GetSegment(0), c.FrameSegment);
    EXPECT_EQ(frame->Visible, c.FrameVisible);
    EXPECT_EQ(frame->X, At.X);
    const TText* amount = control->AmountText;
    EXPECT_EQ(amount->Text, c.Amount);
    EXPECT_EQ(amount->Layer, Base() + 6);
    EXPECT_EQ(amount->Font, font30Game);
    EXPECT_EQ(amount->Flags, TextAlignRight | TextAlignBottom);
    EXPECT_EQ(amount->MaxWidth, 70.0f);
    EXPECT_EQ(amount->MaxHeight, 78.0f);
    // Only the floating loss moves its text, to 90, -60; its icon and frame stay on At.
    EXPECT_EQ(amount->X, c.AmountAt.X);
    EXPECT_EQ(amount->Y, c.AmountAt.Y);
    const TSprite* mark = nullptr;
    // The cast gives null for the other variants, so one comparison covers both errors: a mark
    // missing from a requirement and a mark expected of a variant that has none.
    if (auto* requirement = dynamic_cast<TGuiControlPropRequirement*>(control))
      mark = requirement->MarkSprite;
    EXPECT_EQ(mark != nullptr, c.Mark.has_value());
    if (mark != nullptr) {
      EXPECT_EQ(mark->GetSegment(0), *c.Mark);
      EXPECT_EQ(TextureName(mark, 0), "F2FontGame90bi");
      EXPECT_EQ(mark->Layer, Base() + 4);
      EXPECT_EQ(mark->Width, 30.0f);
      EXPECT_EQ(mark->X, At.X + 25.0f);
      EXPECT_EQ(mark->Y, At.Y - 40.0f);
    }
    const TPerformer* glow = nullptr;
    // The clickable reward's row expects a glow too, which works only because it derives from the
    // plain reward and passes this cast.
    if (auto* reward = dynamic_cast<TGuiControlPropReward*>(control))
      glow = reward->RewardPerformer;
    EXPECT_EQ(glow != nullptr, c.Glow);
    if (glow != nullptr) {
      EXPECT_EQ(glow->Layer, Base() - 2);
      EXPECT_EQ(glow->Position, At);
      EXPECT_EQ(glow->Size, (TPoint{88.0f, 88.0f}));
      EXPECT_TRUE(glow->Emitting);
      ASSERT_NE(glow->Effect, nullptr);
      EXPECT_EQ(glow->Effect->Name, "G2PropReward");
    }

    // Without an entry every visual goes, the marks and the glow with the frame.
    const int32_t performers = GetPerformers()->Count;
    control->SetPropAmount(nullptr, false);
    Frame();
    EXPECT_EQ(control->IconSprite, nullptr);
    EXPECT_EQ(control->FrameSprite, nullptr);
    EXPECT_EQ(control->AmountText, nullptr);
    if (auto* requirement = dynamic_cast<TGuiControlPropRequirement*>(control)) {
      EXPECT_EQ(requirement->MarkSprite, nullptr);
    }
    if (auto* reward = dynamic_cast<TGuiControlPropReward*>(control)) {
      EXPECT_EQ(reward->RewardPerformer, nullptr);
      EXPECT_EQ(GetPerformers()->Count, performers - 1);
    }
    control->SetVisible(false);
  }
}

TEST_F(GuiPropControls, TheAmountShowsUnlessASingleOneIsHiddenAndIsGroupedWithItsSign) {
  struct TAmountCase {
    bool Hides;
    int32_t Amount;
    bool Always;
    const char* Loss;  // nullptr: no amount text
  };
  // A prop that hides single amounts also hides 0, while Always overrides this and 2 is shown
  // again. The grouping symbol is put in once, before the last three digits, so 1234567 becomes
  // 1234,567 and not 1,234,567.
  const TAmountCase cases[] = {
      {true, 1, false, nullptr}, {true, 0, false, nullptr}, {true, 1, true, "-1"},
      {true, 2, false, "-2"},    {false, 1, false, "-1"},   {false, 0, false, "-0"},
      {false, 999, false, "-999"}, {false, 1000, false, "-1,000"},
      {false, 1234567, false, "-1234,567"},
  };
  auto* loss = Add<TGuiControlPropLoss>();
  for (const TAmountCase& c : cases) {
    SCOPED_TRACE(c.Amount);
    prop.HidesSingleAmount = c.Hides;
    TPropSlot entry = {&prop, c.Amount};
    loss->SetPropAmount(&entry, c.Always);
    Frame();
    ASSERT_NE(loss->IconSprite, nullptr);
    EXPECT_EQ(loss->AmountText != nullptr, c.Loss != nullptr);
    if (loss->AmountText != nullptr) {
      EXPECT_EQ(loss->AmountText->Text, c.Loss);
    }
    // The entry lives only for this pass of the loop, so the control must let go of it here. This
    // also makes the next row build its text from nothing.
    loss->SetPropAmount(nullptr, false);
    Frame();
  }

  // The current language's grouping, and the reward's sign.
  const std::string symbol = DigitGroupingSymbol;
  const int32_t above = DigitGroupingAboveValue;
  DigitGroupingSymbol = ".";
  // Grouping begins above this value: 5000 stays as it is and 25000 becomes 25.000.
  DigitGroupingAboveValue = 9999;
  auto* reward = Add<TGuiControlPropReward>();
  TPropSlot small = {&prop, 5000}, large = {&prop, 25000};
  reward->SetPropAmount(&small, false);
  Frame();
  ASSERT_NE(reward->AmountText, nullptr);
  EXPECT_EQ(reward->AmountText->Text, "+5000");
  // Set over the first entry without clearing it, so this also checks that a text already on the
  // screen is rewritten.
  reward->SetPropAmount(&large, false);
  Frame();
  EXPECT_EQ(reward->AmountText->Text, "+25.000");
  DigitGroupingSymbol = symbol;
  DigitGroupingAboveValue = above;
}

TEST_F(GuiPropControls, ThePictureIsLoadedWithTheEntryAndAPropWithoutOneShowsThePlateAlone) {
  auto* inventory = Add<TGuiControlPropInventory>();
  EXPECT_FALSE(picture.Loaded);
  inventory->SetProp(&prop);
  // No frame has run since SetProp, so the loading is done by the call itself and not by the
  // drawing.
  EXPECT_TRUE(picture.Loaded);
  Frame();
  EXPECT_EQ(TextureName(inventory->IconSprite, 1), "G2PropPictures");

  // The inventory's entry is its own slot whatever prop it holds: a second prop's picture is
  // loaded all the same, and the amount is the one it had when it was set.
  TPicture other{"G2PropPictures"};
  TProp second{"Coins"};
  second.Picture = &other;
  second.Amount = 7;
  inventory->SetProp(&second);
  // Changed after SetProp but before the frame: the text still says 7, so the amount is copied
  // when the prop is set and not read while drawing.
  second.Amount = 8;
  EXPECT_TRUE(other.Loaded);
  Frame();
  EXPECT_EQ(inventory->OwnEntry.Prop, &second);
  EXPECT_EQ(inventory->AmountText->Text, "7");

  TProp bare{"Nothing"};
  bare.Amount = 2;
  inventory->SetProp(&bare);
  Frame();
  ASSERT_NE(inventory->IconSprite, nullptr);
  EXPECT_EQ(TextureName(inventory->IconSprite, 0), "G2Props");
  // Stage 1 stays empty for a prop without a picture, while the plate on stage 0 and the frame are
  // still drawn.
  EXPECT_EQ(inventory->IconSprite->GetTexture(1), nullptr);
  ASSERT_NE(inventory->FrameSprite, nullptr);

  inventory->SetProp(nullptr);
  Frame();
  EXPECT_EQ(inventory->Entry, nullptr);
  EXPECT_EQ(inventory->IconSprite, nullptr);
}

TEST_F(GuiPropControls, TheRequirementMarkKeepsTheColourItGotWhenItAppeared) {
  auto* requirement = Add<TGuiControlPropRequirement>();
  requirement->SetPropAmount(&slot, false);  // 3 needed, 5 owned
  Frame();
  ASSERT_NE(requirement->MarkSprite, nullptr);
  EXPECT_EQ(requirement->MarkSprite->GetSegment(0), 11);
  EXPECT_EQ(requirement->MarkSprite->Color, (TColor{0.0f, 1.0f, 0.0f}));

  // With 1 owned the 3 needed are no longer met, yet redrawing leaves the existing mark green on
  // segment 11, because it is judged only when it is created.
  prop.Amount = 1;
  requirement->Invalidate();
  Frame();
  EXPECT_EQ(requirement->MarkSprite->GetSegment(0), 11);
  EXPECT_EQ(requirement->MarkSprite->Color, (TColor{0.0f, 1.0f, 0.0f}));

  // Shown anew, it judges again.
  requirement->SetVisible(false);
  // This frame takes the mark down while the control is hidden. The one created after showing then
  // compares 1 with 3 and comes out red on segment 10.
  Frame();
  EXPECT_EQ(requirement->MarkSprite, nullptr);
  requirement->SetVisible(true);
  Frame();
  ASSERT_NE(requirement->MarkSprite, nullptr);
  EXPECT_EQ(requirement->MarkSprite->GetSegment(0), 10);
  EXPECT_EQ(requirement->MarkSprite->Color, (TColor{1.0f, 0.0f, 0.0f}));
}

TEST_F(GuiPropControls, HidingDoesNotReadAnEntryItsOwnerHasLetGo) {
  auto* reward = Add<TGuiControlPropReward>();
  auto entry = std::make_unique<TPropSlot>(TPropSlot{&prop, 2});
  reward->SetPropAmount(entry.get(), false);
  Frame();
  ASSERT_NE(reward->IconSprite, nullptr);
  // The control still holds the address of the freed entry, so taking down its visuals must rely
  // on its own pointers alone. Reading the entry here would be undefined behaviour.
  entry.reset();
  reward->SetVisible(false);
  Frame();
  EXPECT_EQ(reward->IconSprite, nullptr);
  EXPECT_EQ(reward->RewardPerformer, nullptr);
}

TEST_F(GuiPropControls, TheClickableRewardMovesWhilePressedAndLightsItsFrameWhileHovered) {
  auto* reward = Add<TGuiControlPropRewardClick>();
  reward->SetPropAmount(&slot, false);
  Frame();
  // Icon, frame, amount and glow have to move together, so all four are compared with one point.
  // Hovering changes only the frame: it adds segment 4 on stage 1 with a blending shading, while
  // its own segment 3 stays on stage 0.
  auto expectLook = [&](TPoint at, bool lit) {
    ASSERT_NE(reward->FrameSprite, nullptr);
    EXPECT_EQ(reward->IconSprite->X, at.X);
    EXPECT_EQ(reward->IconSprite->Y, at.Y);
    EXPECT_EQ(reward->FrameSprite->X, at.X);
    EXPECT_EQ(reward->FrameSprite->Y, at.Y);
    EXPECT_EQ(reward->AmountText->X, at.X);
    EXPECT_EQ(reward->AmountText->Y, at.Y);
    EXPECT_EQ(reward->RewardPerformer->Position, at);
    EXPECT_EQ(reward->FrameSprite->Shading, lit ? shadingBlend1 : shadingDefault);
    EXPECT_EQ(TextureName(reward->FrameSprite, 1), lit ? "G2Props" : "");
    if (lit) {
      EXPECT_EQ(reward->FrameSprite->GetSegment(1), 4);
    }
    EXPECT_EQ(reward->FrameSprite->GetSegment(0), 3);
  };
  expectLook(At, false);

  MoveTo(At);
  Frame();
  EXPECT_TRUE(reward->Hovered);
  expectLook(At, true);
  EXPECT_EQ(SoundsOf(reward), (std::vector<std::string>{"G8ButtonFocus"}));

  // The result is dropped on purpose: it empties the log, so the list compared after the release
  // begins with the press.
  Calls();
  Press();
  Frame();
  EXPECT_TRUE(reward->Pressed);
  // Pressing shifts everything by 2 on both axes, from 100, -50 to 102, -48, and the hover light
  // stays on.
  expectLook({At.X + 2.0f, At.Y + 2.0f}, true);

  Release();
  Frame();
  expectLook(At, true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Form.MouseDown 0,0", "Form.MouseHold 0,0",
                                               "Form.MouseUp 0,0", "Form.Click "}));
  // The focus sound appears once: pressing and releasing over the control does not count as
  // entering it again.
  EXPECT_EQ(SoundsOf(reward), (std::vector<std::string>{"G8ButtonFocus", "G8ButtonClick"}));

  // Far outside the 88 x 88 control, so the hover ends and the frame must lose its second stage.
  MoveTo({600.0f, 300.0f});
  Frame();
  expectLook(At, false);
}

}  // namespace
