// The title's buttons, the recommendation arrow and the site marker on the recording device: a
// form's update and render passes run over them frame by frame, with the game's model read from
// a small world. Also the demo folder's art these controls name.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/EngineRandom.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControlSite.h"
#include "game/gui/GameGuiControls.h"
#include "tests/engine/EffectsFixture.h"
#include "tests/game/DemoArtFixture.h"
#include "tests/game/GameFixture.h"
#include "tests/support/GlFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/TextsFixture.h"
#include "tools/ScenarioWriter.h"
#include "tools/SoundWriters.h"

using namespace testing_support;
using game_testing::Named;

namespace {

// Both the mixer and the clips written in SetUp use this rate, so changing it here keeps the two
// equal.
constexpr int32_t SoundRate = 1000;
// The expected values of the fade test rest on this step: at 5 per second, 0.1 s moves the arrow's
// alpha by 0.5.
constexpr float Dt = 0.1f;

int32_t DialogKind(const std::string& name) {
  // Looks a kind up by its name, trying the numbers 0 to 63 in turn. An unknown name is recorded
  // as a failure but does not stop the test, which goes on with kind 0.
  for (int32_t kind = 0; kind < 64; ++kind)
    if (DialogKindName(kind) == name) return kind;
  ADD_FAILURE() << "no dialog kind " << name;
  return 0;
}

// The start region "Moor" with four sites in this order: "Well" (its second scene asks for 3
// gold; the first never runs), "Gate" near the top edge, "Pool" without icon and "Back", the way
// back to "Fen"; and "Fen" with the site "Ford".
TScenarioWorld ControlsWorld() {
  TScenarioWorld w;
  w.Props = {{.Name = "Gold", .Kind = worldProperty}};
  TWorldScene never;
  never.Dialog = DialogKind("Text");
  // A range of one value: the scene can run only when the site's RandomValue is 1. Tests that want
  // it skipped set 50.
  never.RandomMin = never.RandomMax = 1;
  TWorldScene ask;
  ask.Dialog = DialogKind("Requirements 1");
  ask.Inputs[0] = {"Gold", 3};
  TWorldRegion moor{.Name = "Moor"};
  moor.Sites = {
      {.Name = "Well", .X = 100, .Y = 50, .IconFrame = 5, .Scenes = {never, ask}},
      {.Name = "Gate", .X = -200, .Y = -380, .IconFrame = 1, .Main = true},
      {.Name = "Pool", .X = 300, .Y = 200, .NoIcon = true},
      {.Name = "Back", .X = -500, .Y = 300, .IconFrame = 4, .ActionCode = 200, .ExitRegion = "Fen"},
  };
  TWorldRegion fen{.Name = "Fen"};
  fen.Sites = {{.Name = "Ford", .X = 0, .Y = 0, .IconFrame = 3}};
  // The start region is deliberately not the first in the list, so it has to be found by its name.
  w.Regions = {fen, moor};
  w.StartRegion = "Moor";
  AssignScenarioIds(w);
  return w;
}

// Runs the controls on a form without the real play screen. A test adds controls with Add or
// AddSite, changes fields of the control, the site or the avatar, calls Frame, and then looks at
// the sprites, texts and performers the control holds. The scenario, form and clock are set up
// anew for each test.
class GuiControls : public TextsTest {
 protected:
  // Registered as the sound device by address, so TearDown must clear the device before this
  // member is destroyed.
  host::TSoundMixer mixer{SoundRate};
  TGuiForm form{"Play", "", ""};
  // Frame increments this before handing it over, so the first frame of a test carries stamp 3.
  int32_t stamp = 2;

  void SetUp() override {
    TextsTest::SetUp();
    host::SetSoundDevice(&mixer);
    // These are the two clips the sound test looks for by name. Their content is a constant level,
    // since that test counts sources and does not listen to them.
    for (const char* name : {"G8ButtonFocus", "G8ButtonClick"})
      WriteOrdinary(name, ".wav",
                    WriteWavFile({.SamplesPerSecond = SoundRate,
                                  .Data = PcmBytes(std::vector<int16_t>(500, 3000))}));
    StartTexts();
    InitializeEffects();
    InitializeAudio();
    InitializePools();
    InitializeScenario();
    TMemoryStream stream;
    // The world goes through the scenario writer and reader in memory, so the controls see a model
    // built from scenario bytes and not one put together by hand.
    stream.Memory = WriteScenario(ControlsWorld());
    ReadScenario(stream);
    ResetScenario();
    SetCurrentRegion(GetStartRegion());
    // State 0 is the avatar at rest, the state in which visited sites are offered; tests that need
    // another state set it after this.
    GetAvatar()->State = 0;
    StartFrameTime(system);
    form.Show(0);
    form.Active = true;
    // Differs from 1 so that the expected alphas show whether this factor was applied: a fully
    // shown marker has 0.8, one revealed to a quarter has 0.2.
    SiteIconAlpha = 0.8f;
  }

  // The form is hidden first, while the sites its markers were handed still exist. The scenario
  // goes before the pools, and the sound device is cleared last.
  void TearDown() override {
    form.Hide();
    FinalizeScenario();
    FinalizePools();
    ResetAudioState();
    FinalizeEffects();
    TextsTest::TearDown();
    host::SetSoundDevice(nullptr);
  }

  // One frame: the form's update and render passes, then the engine's frame work.
  void Frame(float seconds = Dt) {
    // The clock moves before the controls update, so a test that asks for GetClockPhase after
    // Frame gets the same phase the controls used. That lets it compute a bobbing position
    // exactly.
    AdvanceFrameTime(system, seconds);
    SetFrameStamp(++stamp);
    form.UpdateControls();
    form.RenderControls();
    UpdateEffects();
    UpdateAudio();
    RenderFrame();
  }

  template <class T>
  T* Add(TGuiRect at, int32_t layerOffset = 0) {
    // The form takes a new control's rectangle from its Pen, so the Pen has to be set before every
    // Add.
    form.Pen = at;
    return form.Add<T>(layerOffset);
  }

  static TSite* Site(const char* name) {
    // Searches region by region and stops at the first match, so a site name must be unique in the
    // whole world and not just within its region.
    for (TItem* region = GetRegions().GetFirst(); region; region = region->GetNext())
      if (auto* site = Named<TSite>(*static_cast<TRegion*>(region)->Sites, name)) return site;
    ADD_FAILURE() << "no site " << name;
    return nullptr;
  }
  // The full-screen box is only a starting value: once a frame has run, the marker stands at its
  // site's own X and Y.
  TGuiControlSite* AddSite(const char* name) {
    auto* control = Add<TGuiControlSite>({0, 0, 1600, 900}, -40);
    control->Group = "SiteControl";
    control->SetData(Site(name));
    return control;
  }

  // The fire-and-forget sounds of the key playing that sample.
  static int32_t Playing(const void* key, const std::string& sample) {
    int32_t count = 0;
    for (TItem* item = GetSources()->GetFirst(); item; item = item->GetNext()) {
      auto* source = static_cast<TSource*>(item);
      // The key is the control that started the sound, which keeps two controls playing the same
      // clip apart. A source can be without a sample, so the pointer is tested before its name is
      // read.
      if (source->Key == key && source->Sample != nullptr && source->Sample->Name == sample)
        ++count;
    }
    return count;
  }
};

// An ASSERT leaves only the function it stands in. With a null sprite this helper returns with a
// failure recorded, and the calling test carries on.
void ExpectPosition(const TSprite* sprite, TPoint p) {
  ASSERT_NE(sprite, nullptr);
  EXPECT_FLOAT_EQ(sprite->X, p.X);
  EXPECT_FLOAT_EQ(sprite->Y, p.Y);
}

// A missing sprite or texture gives an empty name, so the comparison in the test fails with a
// readable message and no null pointer is followed.
std::string TextureOf(const TSprite* sprite) {
  const TTexture* texture = sprite != nullptr ? sprite->GetTexture(0) : nullptr;
  return texture != nullptr ? texture->Name : "";
}

// ---------------------------------------------------------------------------------------------
// Buttons

TEST_F(GuiControls, ButtonsTakeTheirTextureByWidthAndTheGameFont) {
  // The widths sit on both sides of the two limits: 99.5 still takes the 60-wide texture and 100
  // the 200-wide one; 249.5 stays there and 250 takes the 300-wide one. Wider buttons, such as
  // 400, keep the widest texture.
  const struct {
    float Width;
    const char* Texture;
  } cases[] = {{60, "G2Button60x60"},   {99.5f, "G2Button60x60"},   {100, "G2Button200x60"},
               {200, "G2Button200x60"}, {249.5f, "G2Button200x60"}, {250, "G2Button300x60"},
               {400, "G2Button300x60"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Width);
    auto* button = Add<TGuiControlButtonCustom>({0, 0, c.Width, 60});
    EXPECT_EQ(button->TextureName, c.Texture);
    EXPECT_EQ(button->Font, font30Game);
    EXPECT_TRUE(button->Enabled);
  }
  auto* link = Add<TGuiControlButtonLink>({0, 0, 200, 40});
  EXPECT_TRUE(link->Enabled);
  EXPECT_EQ(link->Font, font25Engine);
}

TEST_F(GuiControls, ButtonLooksFollowItsState) {
  // The caption expected on a checked button. The test sets just "OK", so the marks around it must
  // come from the control.
  const std::string checked = "\xE2\x80\xA2\xC2\xA0\xC2\xA0OK\xC2\xA0\xC2\xA0\xE2\x80\xA2";
  // Enabled chooses the face segment (2, or 3 when disabled) and the caption's alpha; Hovered
  // chooses hover segment 0 or 1; Checked tints the face and changes the text; Pressed shifts
  // everything by 2. The last case shows that the checked and disabled looks combine.
  const struct {
    const char* What;
    bool Enabled, Checked, Hovered, Pressed;
    int32_t Face, Hover;
    TColor Tint;
    float CaptionAlpha;
    std::string Text;
    float Shift;
  } cases[] = {
      {"plain", true, false, false, false, 2, 0, ColorWhite, 1.0f, "OK", 0},
      {"disabled", false, false, false, false, 3, 0, ColorWhite, 0.5f, "OK", 0},
      {"hovered", true, false, true, false, 2, 1, ColorWhite, 1.0f, "OK", 0},
      {"pressed", true, false, true, true, 2, 1, ColorWhite, 1.0f, "OK", 2},
      {"checked", true, true, false, false, 2, 0, {0.8f, 0.6f, 0.4f}, 1.0f, checked, 0},
      {"checked, disabled", false, true, false, false, 3, 0, {0.8f, 0.6f, 0.4f}, 0.5f, checked, 0},
  };
  // The layer offset 20 is the base of the layers expected below: the face lies at 20, the caption
  // at 20 + 6 and the hover sprite at 20 + 9.
  auto* button = Add<TGuiControlButtonCustom>({100, -50, 200, 60}, 20);
  button->SetCaption("OK");
  button->Color = {0.9f, 0.8f, 0.7f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    button->Enabled = c.Enabled;
    button->Checked = c.Checked;
    button->Hovered = c.Hovered;
    button->Pressed = c.Pressed;
    // The state fields are written directly, so Invalidate tells the control that its looks have
    // to be brought up to date in the next frame.
    button->Invalidate();
    Frame();
    const TPoint at = {100 + c.Shift, -50 + c.Shift};
    ExpectPosition(button->ButtonSprite, at);
    EXPECT_EQ(button->ButtonSprite->Layer, 20);
    EXPECT_FLOAT_EQ(button->ButtonSprite->Width, 200);
    EXPECT_EQ(TextureOf(button->ButtonSprite), "G2Button200x60");
    EXPECT_EQ(button->ButtonSprite->GetSegment(0), c.Face);
    EXPECT_EQ(button->ButtonSprite->Color, c.Tint);
    ASSERT_NE(button->CaptionText, nullptr);
    EXPECT_EQ(button->CaptionText->Layer, 26);
    EXPECT_EQ(button->CaptionText->Text, c.Text);
    EXPECT_FLOAT_EQ(button->CaptionText->X, at.X);
    // The caption keeps a margin of 10 on each side of the 200 x 60 button, which leaves 180 x 40.
    EXPECT_FLOAT_EQ(button->CaptionText->MaxWidth, 180);
    EXPECT_FLOAT_EQ(button->CaptionText->MaxHeight, 40);
    EXPECT_EQ(button->CaptionText->Color, button->Color);
    EXPECT_FLOAT_EQ(button->CaptionText->Alpha, c.CaptionAlpha);
    ExpectPosition(button->HoverSprite, at);
    EXPECT_EQ(button->HoverSprite->Layer, 29);
    EXPECT_EQ(TextureOf(button->HoverSprite), "G2Button200x60");
    EXPECT_EQ(button->HoverSprite->GetSegment(0), c.Hover);
  }
  // The sprites and the text are let go in the frame after hiding, so the pointers are looked at
  // only after Frame.
  button->SetVisible(false);
  Frame();
  EXPECT_EQ(button->ButtonSprite, nullptr);
  EXPECT_EQ(button->CaptionText, nullptr);
  EXPECT_EQ(button->HoverSprite, nullptr);
}

TEST_F(GuiControls, LinkLightsUpWhileHovered) {
  // Hovering shows in the colour and disabling in the alpha alone; a pressed link keeps the hover
  // colour and moves by 2 in both directions.
  const struct {
    const char* What;
    bool Enabled, Hovered, Pressed;
    TColor Color;
    float Alpha, Shift;
  } cases[] = {
      {"plain", true, false, false, ColorWhite, 1.0f, 0},
      {"hovered", true, true, false, {1.0f, 0.85f, 0.1f}, 1.0f, 0},
      {"pressed", true, true, true, {1.0f, 0.85f, 0.1f}, 1.0f, 2},
      {"disabled", false, false, false, ColorWhite, 0.5f, 0},
  };
  auto* link = Add<TGuiControlButtonLink>({-30, 40, 300, 40}, 10);
  link->SetCaption("Credits");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    link->Enabled = c.Enabled;
    link->Hovered = c.Hovered;
    link->Pressed = c.Pressed;
    link->Invalidate();
    Frame();
    ASSERT_NE(link->LinkText, nullptr);
    EXPECT_EQ(link->LinkText->Layer, 16);
    EXPECT_EQ(link->LinkText->Text, "Credits");
    // Unlike the caption of a custom button, a link's text may use the full width of its box.
    EXPECT_FLOAT_EQ(link->LinkText->MaxWidth, 300);
    EXPECT_FLOAT_EQ(link->LinkText->X, -30 + c.Shift);
    EXPECT_FLOAT_EQ(link->LinkText->Y, 40 + c.Shift);
    EXPECT_EQ(link->LinkText->Color, c.Color);
    EXPECT_FLOAT_EQ(link->LinkText->Alpha, c.Alpha);
  }
}

TEST_F(GuiControls, ButtonsSoundOnFocusAndClickAndAnIconlessSiteStaysQuiet) {
  auto* button = Add<TGuiControlButtonCustom>({0, 0, 60, 60});
  auto* link = Add<TGuiControlButtonLink>({0, 100, 200, 40});
  for (TGuiControl* control :
       {static_cast<TGuiControl*>(button), static_cast<TGuiControl*>(link)}) {
    // The events are called directly and counted at once, with no frame between, so no clip can
    // have played to its end.
    control->MouseEnter();
    EXPECT_EQ(Playing(control, "G8ButtonFocus"), 1);
    control->Click();
    EXPECT_EQ(Playing(control, "G8ButtonClick"), 1);
  }
  TGuiControlSite* well = AddSite("Well");
  TGuiControlSite* pool = AddSite("Pool");
  // Both sites are visited and so both markers are shown. Pool's silence therefore comes from its
  // missing icon and not from being hidden.
  Site("Well")->Visited = Site("Pool")->Visited = true;
  Frame();
  well->MouseEnter();
  pool->MouseEnter();
  well->Click();
  EXPECT_EQ(Playing(well, "G8ButtonFocus"), 1);
  // A site marker answers the mouse entering with the focus sound, but its click stays silent,
  // unlike a button's.
  EXPECT_EQ(Playing(well, "G8ButtonClick"), 0);
  EXPECT_EQ(Playing(pool, "G8ButtonFocus"), 0);
}

// ---------------------------------------------------------------------------------------------
// The recommendation arrow

TEST_F(GuiControls, ArrowSitsBesideTheRecommendedControlAndBobs) {
  auto* target = Add<TGuiControlButtonCustom>({200, 100, 60, 60});
  auto* arrow = Add<TGuiControlRecommendedArrow>({0, 0, 1600, 900}, 1000);
  // The arrow keeps its own width whatever box it is given, and starts fully transparent until
  // something is recommended.
  EXPECT_FLOAT_EQ(arrow->Width, 64);
  EXPECT_FLOAT_EQ(arrow->Alpha, 0);
  // Offsets from the target's centre between which the arrow swings, with negative Y above it. For
  // direction 0 at half a swing the offset is -40 + 10 * 0.5 = -35, so with the target at (200,
  // 100) the arrow stands at (165, 65).
  const struct {
    int32_t Direction;
    TPoint Near, Far;
  } cases[] = {{0, {-40, -40}, {-30, -30}},
               {1, {40, -40}, {30, -30}},
               {2, {40, 40}, {30, 30}},
               {3, {-40, 40}, {-30, 30}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Direction);
    form.Recommended = target;
    form.RecommendedArrow = c.Direction;
    // The uneven steps add up to 0.94 s, not a whole second, so the one-second swing is caught at
    // other phases for each direction.
    for (float time : {0.13f, 0.31f, 0.5f}) {
      Frame(time);
      const float bob = EvaluateCurve("0-1-0", GetClockPhase(1.0f));
      const TPoint p = {200 + c.Near.X + (c.Far.X - c.Near.X) * bob,
                        100 + c.Near.Y + (c.Far.Y - c.Near.Y) * bob};
      EXPECT_TRUE(arrow->Visible);
      EXPECT_EQ(arrow->Segment, c.Direction);
      EXPECT_NEAR(arrow->X, p.X, 1e-4);
      EXPECT_NEAR(arrow->Y, p.Y, 1e-4);
      ExpectPosition(arrow->ArrowSprite, {arrow->X, arrow->Y});
      EXPECT_EQ(arrow->ArrowSprite->GetSegment(0), c.Direction);
      EXPECT_EQ(TextureOf(arrow->ArrowSprite), "G2Arrows");
      EXPECT_EQ(arrow->ArrowSprite->Layer, 1003);
      ASSERT_NE(arrow->ArrowPerformer, nullptr);
      // Both parts are placed from the arrow's layer offset of 1000: the sprite 3 above it and the
      // particles 12 above it, in front of the sprite.
      EXPECT_EQ(arrow->ArrowPerformer->Layer, 1012);
      EXPECT_TRUE(arrow->ArrowPerformer->Emitting);
      EXPECT_FLOAT_EQ(arrow->ArrowPerformer->Position.X, arrow->X);
    }
  }
  // Any other direction points as 3 does.
  form.RecommendedArrow = 7;
  Frame();
  EXPECT_NEAR(arrow->X, 200 - 40 + 10 * EvaluateCurve("0-1-0", GetClockPhase(1.0f)), 1e-4);
  // Direction 0 would give the same X but lie above the target; only Y below it tells that
  // direction 3 was used.
  EXPECT_GT(arrow->Y, 100);
}

// One frame of 0.1 s changes the alpha by 0.1 * 5 = 0.5, held between 0 and 1, so a full fade
// takes two frames. The arrow fades in while the form is active and its recommended control is
// visible and enabled, and out otherwise.
TEST_F(GuiControls, ArrowFadesInAndOutAtFivePerSecond) {
  auto* target = Add<TGuiControlButtonCustom>({200, 100, 60, 60});
  auto* arrow = Add<TGuiControlRecommendedArrow>({0, 0, 1600, 900}, 1000);
  Frame();
  EXPECT_FALSE(arrow->Visible);
  EXPECT_EQ(arrow->ArrowSprite, nullptr);

  // Each step: what changes before the frame of 0.1 s, and the alpha and visibility after it.
  const struct {
    const char* What;
    std::function<void()> Change;
    float Alpha;
    bool Visible;
  } steps[] = {
      {"recommended", [&] { form.Recommended = target; }, 0.5f, true},
      {"in", [] {}, 1.0f, true},
      {"stays at 1", [] {}, 1.0f, true},
      {"target disabled", [&] { target->SetEnabled(false); }, 0.5f, true},
      {"target enabled", [&] { target->SetEnabled(true); }, 1.0f, true},
      {"hidden from outside: in again from 0", [&] { arrow->SetVisible(false); }, 0.5f, true},
      {"in", [] {}, 1.0f, true},
      {"form inactive", [&] { form.Active = false; }, 0.5f, true},
      {"out", [] {}, 0.0f, false},
      {"active, target hidden",
       [&] {
         // Both changes come before the same frame. The arrow is already out from the step before,
         // and the hidden target keeps it out although the form is active again.
         form.Active = true;
         target->SetVisible(false);
       },
       0.0f, false},
      {"target shown: in from 0", [&] { target->SetVisible(true); }, 0.5f, true},
      {"cleared", [&] { form.Recommended = nullptr; }, 0.0f, false},
  };
  // The steps share one arrow, and each expected alpha starts from the one before it: disabling
  // the target takes 1.0 to 0.5, and enabling it again takes 0.5 back to 1.0. They cannot be
  // reordered or left out singly.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.What);
    s.Change();
    Frame();
    EXPECT_NEAR(arrow->Alpha, s.Alpha, 1e-5);
    EXPECT_EQ(arrow->Visible, s.Visible);
    // At alpha 0 the arrow is hidden and holds neither sprite nor performer, so their alpha can be
    // compared only while it is visible.
    if (s.Visible) {
      ASSERT_NE(arrow->ArrowSprite, nullptr);
      EXPECT_NEAR(arrow->ArrowSprite->Alpha, s.Alpha, 1e-5);
      EXPECT_NEAR(arrow->ArrowPerformer->Alpha, s.Alpha, 1e-5);
    } else {
      EXPECT_EQ(arrow->ArrowSprite, nullptr);
      EXPECT_EQ(arrow->ArrowPerformer, nullptr);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The site marker

TEST_F(GuiControls, SiteHitsACircleInsideItsBox) {
  TGuiControlSite* site = AddSite("Well");
  // No frame runs in this test, so the marker has not taken its site's position and is placed by
  // hand.
  site->SetPosition({100, 50});
  // The same centre and a size of 60 x 60, made outside the form's list; its lower right corner is
  // (130, 80).
  TGuiControl plain(&form, 0, form.Canvas, ZeroPoint, {100, 50, 60, 60});
  // The circle has radius 30 around (100, 50), its edge not included. (121, 71) is a hit, as 21 *
  // 21 + 21 * 21 = 882 is less than 900; (122, 72) gives 968 and misses. The distance of exactly
  // 30 at (130, 50) misses too.
  const struct {
    TPoint P;
    bool Hit;
  } cases[] = {{{100, 50}, true},    {{129.9f, 50}, true}, {{130, 50}, false},
               {{100, 20.1f}, true}, {{121, 71}, true},    {{122, 72}, false},
               {{130, 80}, false},   {{70, 20}, false},    {{131, 50}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P.X << ", " << c.P.Y);
    EXPECT_EQ(site->HitTest(c.P), c.Hit);
  }
  // The box corner belongs to a plain control, not to the site's circle.
  EXPECT_TRUE(plain.HitTest({130, 80}));
}

TEST_F(GuiControls, SiteStatesDecideVisibilityAlphaAndSprites) {
  TAvatar& avatar = *GetAvatar();
  // The avatar's state matters only for the site it stands at, hence AvatarSite. While a site is
  // being revealed its alpha is the progress times SiteIconAlpha: 0.25 * 0.8 = 0.2. A respawned
  // site shows again after completion, but Disabled outweighs that.
  const struct {
    const char* What;
    bool AvatarSite;
    int32_t State;
    float Progress;
    bool Visited, Disabled, Respawned;
    int32_t Completions;
    bool StartsByItself;
    bool WasVisible;  // the frame before showed it
    bool Visible;
    float Alpha;
  } cases[] = {
      {"not visited", false, 0, 0, false, false, false, 0, false, false, false, 0},
      {"visited", false, 0, 0, true, false, false, 0, false, false, true, 0.8f},
      {"disabled", false, 0, 0, true, true, false, 0, false, true, false, 0},
      {"completed", false, 0, 0, true, false, false, 1, false, true, false, 0},
      {"completed, respawned", false, 0, 0, true, false, true, 1, false, false, true, 0.8f},
      {"disabled, respawned", false, 0, 0, true, true, true, 1, false, false, false, 0},
      {"being revealed", true, 2, 0.25f, false, false, false, 0, false, false, true, 0.2f},
      {"revealed, starts by itself", true, 2, 0.5f, true, false, false, 0, true, true, false, 0},
      {"begun", true, 4, 0, true, false, false, 0, false, true, false, 0},
      {"in its dialog", true, 6, 0, true, false, false, 0, false, true, false, 0},
      {"waiting out a scene", true, 9, 0, true, false, false, 0, false, true, false, 0},
      {"site check keeps it shown", true, 1, 0, false, false, false, 0, false, true, true, 0.8f},
      {"rest keeps it hidden", true, 0, 0, true, false, false, 0, false, false, false, 0},
  };
  // Each case takes two frames. The first brings the marker to the wanted earlier visibility and
  // the second applies the state under test. Avatar state 1 needs this, as it leaves the marker as
  // it was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TSite* well = Site("Well");
    TGuiControlSite* control = AddSite("Well");
    ResetScenario();
    avatar.State = 0;
    // After the reset, with the avatar at rest, Visited alone decides whether the first frame
    // shows the marker.
    well->Visited = c.WasVisible;
    Frame();
    ASSERT_EQ(control->Visible, c.WasVisible);
    avatar.Site = c.AvatarSite ? well : nullptr;
    avatar.State = c.State;
    avatar.Progress = c.Progress;
    well->Visited = c.Visited;
    well->Disabled = c.Disabled;
    well->Respawned = c.Respawned;
    well->Completions = c.Completions;
    well->StartsByItself = c.StartsByItself;
    Frame();
    EXPECT_EQ(control->Visible, c.Visible);
    if (c.Visible) {
      EXPECT_FLOAT_EQ(control->Alpha, c.Alpha);
      ASSERT_NE(control->IconSprite, nullptr);
      EXPECT_FLOAT_EQ(control->IconSprite->Alpha, c.Alpha);
      ASSERT_NE(control->BasePerformer, nullptr);
      EXPECT_FLOAT_EQ(control->BasePerformer->Alpha, c.Alpha);
    } else {
      EXPECT_EQ(control->IconSprite, nullptr);
      EXPECT_EQ(control->BasePerformer, nullptr);
    }
    control->SetVisible(false);
    Frame();  // releases what it showed, as its form's Hide would
    FreeGuiControl(control);
    // The next case runs its first frame before it sets this field, so a true left over from here
    // would reach that frame.
    well->StartsByItself = false;
  }
}

TEST_F(GuiControls, SiteShowsItsIconFrameMarksAndFocus) {
  TGuiControlSite* well = AddSite("Well");
  TGuiControlSite* gate = AddSite("Gate");
  TGuiControlSite* pool = AddSite("Pool");
  TGuiControlSite* back = AddSite("Back");
  for (const char* name : {"Well", "Gate", "Pool", "Back"}) Site(name)->Visited = true;
  // Set before the first frame because Back's marker then chooses its icon by it: segment 2
  // instead of the site's own 4.
  SetPreviousRegion(Named<TRegion>(GetRegions(), "Fen"));
  Frame();

  // Frames, positions and the main marking.
  EXPECT_EQ(well->Segment, 5);
  EXPECT_EQ(gate->Segment, 1);
  EXPECT_EQ(back->Segment, 2);  // the way back to where the player came from
  EXPECT_FLOAT_EQ(gate->X, -200);
  EXPECT_FLOAT_EQ(gate->Y, -380);
  EXPECT_TRUE(gate->Main);
  EXPECT_FALSE(well->Main);
  ASSERT_NE(gate->MainPerformer, nullptr);
  EXPECT_EQ(gate->MainPerformer->Layer, gate->Layer);
  EXPECT_EQ(well->MainPerformer, nullptr);

  // The icon: tinted gold over its glowing base, bobbing down by up to 2 units.
  EXPECT_FLOAT_EQ(SiteBlinkPhase, GetClockPhase(1.25f));
  const TSprite* icon = well->IconSprite;
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(TextureOf(icon), "G2SiteIcons");
  EXPECT_EQ(icon->GetSegment(0), 5);
  EXPECT_EQ(icon->Layer, well->Layer + 6);
  EXPECT_FLOAT_EQ(icon->Width, 50);
  EXPECT_EQ(icon->Color, (TColor{1.0f, 0.9f, 0.0f}));
  // SiteBlinkPhase runs through once in 1.25 s; the curve rises from 0 to 1 and returns, so the
  // icon's Y moves between 50 and 52.
  ExpectPosition(icon, {100, 50 + 2 * EvaluateCurve("0-1-0", SiteBlinkPhase)});
  EXPECT_EQ(well->BasePerformer->Layer, well->Layer + 3);
  EXPECT_FLOAT_EQ(well->BasePerformer->Position.X, 100);
  EXPECT_EQ(well->RequirementSprite, nullptr);  // no run in progress

  // An icon-less site is an invisible but clickable area.
  EXPECT_TRUE(pool->Visible);
  EXPECT_TRUE(pool->Enabled);
  EXPECT_EQ(pool->IconSprite, nullptr);
  EXPECT_EQ(pool->BasePerformer, nullptr);

  // Hovered and pressed: the focus ring, everything moved by (2, 2).
  well->Hovered = well->Pressed = true;
  Frame();
  ASSERT_NE(well->FocusSprite, nullptr);
  EXPECT_EQ(TextureOf(well->FocusSprite), "G2SiteFocusor");
  EXPECT_EQ(well->FocusSprite->Layer, well->Layer + 9);
  EXPECT_FLOAT_EQ(well->FocusSprite->Width, 60);
  // The ring and the base take just the press shift, exactly 50 + 2 = 52; the bobbing belongs to
  // the icon alone.
  ExpectPosition(well->FocusSprite, {102, 52});
  EXPECT_FLOAT_EQ(well->BasePerformer->Position.Y, 52);
  well->Hovered = well->Pressed = false;
  Frame();
  EXPECT_EQ(well->FocusSprite, nullptr);

  // Completed main sites lose the marking when they come back.
  Site("Gate")->Completions = 1;
  Site("Gate")->Respawned = true;
  // Taking the site away for a frame hides the marker, so that handing the site back makes it take
  // up the site afresh with its new completion count.
  gate->SetData(nullptr);
  Frame();
  EXPECT_FALSE(gate->Visible);
  gate->SetData(Site("Gate"));
  Frame();
  EXPECT_FALSE(gate->Main);
  EXPECT_EQ(gate->MainPerformer, nullptr);

  // Without the way back's region as the previous one the site shows its own frame.
  SetPreviousRegion(nullptr);
  // The same way as with Gate above: the marker gives the site up for a frame and chooses the icon
  // again when it gets it back.
  back->SetData(nullptr);
  Frame();
  back->SetData(Site("Back"));
  Frame();
  EXPECT_EQ(back->Segment, 4);

  // Handed another site while shown, a marker moves to it and takes its frame at once.
  well->SetData(Site("Back"));
  Frame();
  EXPECT_TRUE(well->Visible);
  EXPECT_FLOAT_EQ(well->X, -500);
  EXPECT_FLOAT_EQ(well->Y, 300);
  EXPECT_EQ(well->Segment, 4);
  EXPECT_EQ(well->IconSprite->GetSegment(0), 4);
}

TEST_F(GuiControls, RequirementMarkFollowsThePropsAndCountsNoScene) {
  TSite* site = Site("Well");
  // The items count from 1 here: 1 is the scene that cannot run at this RandomValue, 2 the one
  // that asks for gold.
  TScene* never = static_cast<TScene*>(site->Scenes->GetItem(1));
  TScene* ask = static_cast<TScene*>(site->Scenes->GetItem(2));
  TProp* gold = Named<TProp>(GetProps(), "Gold");
  site->Visited = true;
  // 50 lies outside the first scene's range of 1 to 1, so looking ahead passes over it and reaches
  // the asking scene.
  site->RandomValue = 50;  // the first scene never runs
  site->Runs = 1;          // a run is in progress
  TGuiControlSite* well = AddSite("Well");
  Frame();
  EXPECT_EQ(well->RequirementScene, ask);
  // Looking ahead counts nothing: the avatar's run does that when it gets there.
  EXPECT_EQ(never->RunCount, 0);
  EXPECT_EQ(ask->RunCount, 0);
  ASSERT_NE(well->RequirementSprite, nullptr);
  // The pointer is kept across the next frame: when the gold arrives, the same sprite changes its
  // segment and colour and is not made anew.
  const TSprite* mark = well->RequirementSprite;
  EXPECT_EQ(TextureOf(mark), "F2FontGame90bi");
  EXPECT_EQ(mark->Layer, well->Layer + 7);
  EXPECT_FLOAT_EQ(mark->Width, 26);
  // Measured from the icon sprite and not from the site, so the mark goes along with the icon's
  // bobbing.
  ExpectPosition(mark, {well->IconSprite->X + 6.5f, well->IconSprite->Y - 17});
  EXPECT_EQ(mark->GetSegment(0), 10);
  EXPECT_EQ(mark->Color, ColorRed);
  // Exactly the amount asked for is enough: 3 gold turns the red segment 10 into the green segment
  // 11.
  gold->Amount = 3;
  Frame();
  EXPECT_TRUE(well->RequirementsMet);
  EXPECT_EQ(mark->GetSegment(0), 11);
  EXPECT_EQ(mark->Color, ColorGreen);
}

TEST_F(GuiControls, SitesTakeTheRecommendationByTheScenarioCode) {
  // The order of adding decides, since the last site that qualifies takes the recommendation. Pool
  // comes after Gate, but without an icon it does not qualify, so Gate keeps it in the first case.
  TGuiControlSite* well = AddSite("Well");
  TGuiControlSite* gate = AddSite("Gate");
  TGuiControlSite* pool = AddSite("Pool");
  TGuiControlSite* ford = AddSite("Ford");
  auto* arrow = Add<TGuiControlRecommendedArrow>({0, 0, 1600, 900}, 1000);
  for (const char* name : {"Well", "Gate", "Pool", "Ford"}) Site(name)->Visited = true;
  // Code 9 lets sites of any region take the arrow, while 19 keeps to the start region and
  // disables Ford. Codes 0 and 5 recommend no site and leave them all enabled. A busy avatar
  // disables the sites but does not change the recommendation. Gate is near the top edge, so its
  // arrow uses direction 3, from below.
  const struct {
    const char* What;
    int32_t Code;
    int32_t AvatarState;
    bool GateShown, FordShown;
    TGuiControl* Recommended;
    int32_t Arrow;
    std::vector<bool> Enabled;  // well, gate, pool, and ford when shown
  } cases[] = {
      {"9: the last qualifying site", 9, 0, true, false, gate, 3, {true, true, true}},
      {"9: the one before", 9, 0, false, false, well, 0, {true, false, true}},
      {"9: in any region", 9, 0, true, true, ford, 0, {true, true, true, true}},
      {"19: only in the start region", 19, 0, true, true, gate, 3, {true, true, true, false}},
      {"9: busy", 9, 1, true, false, gate, 3, {false, false, false}},
      {"0: every site at rest", 0, 0, true, true, nullptr, 0, {true, true, true, true}},
      {"5: every site at rest", 5, 0, true, true, nullptr, 0, {true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    SetRecommendedTarget(c.Code);
    GetAvatar()->State = c.AvatarState;
    Site("Gate")->Disabled = !c.GateShown;
    Site("Ford")->Disabled = !c.FordShown;
    // A hidden site keeps what it had; the case shows it enabled from the last frame at rest.
    if (!c.GateShown) gate->Enabled = false;
    form.Recommended = nullptr;  // the play form clears it every frame before the sites run
    Frame();
    EXPECT_EQ(form.Recommended, c.Recommended);
    if (c.Recommended != nullptr) {
      EXPECT_EQ(form.RecommendedArrow, c.Arrow);
    }
    // Ford joins the comparison only when shown, which is why the expected lists have three or
    // four entries.
    std::vector<bool> enabled = {well->Enabled, gate->Enabled, pool->Enabled};
    if (c.FordShown) enabled.push_back(ford->Enabled);
    EXPECT_EQ(enabled, c.Enabled);
  }

  // A site whose requirements are not met does not take the arrow; with them met it does.
  SetRecommendedTarget(9);
  GetAvatar()->State = 0;
  Site("Gate")->Disabled = true;
  Site("Ford")->Disabled = true;
  TSite* site = Site("Well");
  site->RandomValue = 50;
  site->Runs = 1;
  // Well was taken up without a run in progress. Giving it up for a frame and taking it again
  // makes the marker look for the requirement scene.
  well->SetData(nullptr);
  form.Recommended = nullptr;
  Frame();
  well->SetData(site);
  form.Recommended = nullptr;
  Frame();
  ASSERT_NE(well->RequirementScene, nullptr);
  EXPECT_EQ(form.Recommended, nullptr);
  EXPECT_TRUE(well->Enabled);
  // More than the 3 asked for also meets the requirement. The recommendation is still null from
  // the frame before, so Well itself must have taken it.
  Named<TProp>(GetProps(), "Gold")->Amount = 5;
  Frame();
  EXPECT_EQ(form.Recommended, well);

  // Another code: a site is enabled only when nothing else is recommended.
  SetRecommendedTarget(1);
  auto* camp = Add<TGuiControlButtonCustom>({770, 420, 60, 60});
  // Set before the frame, so the sites find the recommendation already given to a control that is
  // not a site.
  form.Recommended = camp;
  Frame();
  EXPECT_FALSE(well->Enabled);
  EXPECT_TRUE(arrow->Visible);
}

// ---------------------------------------------------------------------------------------------
// The demo folder's art

class DemoControlArt : public game_testing::DemoArtTest {};

TEST_F(DemoControlArt, EveryPieceTheControlsNameLoads) {
  // Four button segments cover the numbers the looks test expects: 0 and 1 for hover, 2 and 3 for
  // the face. The focus ring is used whole, so its texture has no segments.
  const struct {
    const char* Name;
    int32_t Segments;
  } textures[] = {{"G2Button60x60", 4}, {"G2Button200x60", 4}, {"G2Button300x60", 4},
                  {"G2Arrows", 4},      {"G2SiteIcons", 12},   {"G2SiteFocusor", 0}};
  for (const auto& t : textures) {
    SCOPED_TRACE(t.Name);
    TBaseImageTexture* texture = GetTexture(t.Name);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->Loaded);
    EXPECT_FALSE(texture->Missing);
    EXPECT_EQ(texture->GetSegmentCount(), t.Segments);
  }
  // The requirement mark's cross and check.
  EXPECT_GT(GetTexture("F2FontGame90bi")->GetSegmentCount(), 11);
  for (const char* name : {"G2Arrows", "G2Site", "G2SiteMain"}) {
    SCOPED_TRACE(name);
    TEffect* effect = GetEffect(name);
    ASSERT_NE(effect, nullptr);
    ASSERT_GT(effect->Emitters.Count, 0);
    // A missing file gets the default emitter "1".
    EXPECT_NE(static_cast<TNamedItem*>(effect->Emitters.GetFirst())->Name, "1");
  }
  // Either of the two sound formats is enough; the name is printed if neither file exists.
  for (const char* name : {"G8ButtonFocus", "G8ButtonClick"})
    EXPECT_TRUE(
        std::filesystem::exists(std::string(QM_DEMO_FOLDER) + "Ordinary/" + name + ".wav") ||
        std::filesystem::exists(std::string(QM_DEMO_FOLDER) + "Ordinary/" + name + ".spx"))
        << name;
}

TEST_F(DemoControlArt, EverySiteOfTheDemoWorldHasAnIconFrame) {
  InitializePools();
  InitializeScenario();
  LoadScenario();
  ASSERT_TRUE(IsScenarioLoaded());
  // The limit is read from the texture and not written out here: with 12 segments, the valid icon
  // frames are 0 to 11.
  const int32_t frames = GetTexture("G2SiteIcons")->GetSegmentCount();
  for (TItem* region = GetRegions().GetFirst(); region; region = region->GetNext())
    for (TItem* item = static_cast<TRegion*>(region)->Sites->GetFirst(); item;
         item = item->GetNext()) {
      auto* site = static_cast<TSite*>(item);
      EXPECT_GE(site->IconFrame, 0) << site->Name;
      EXPECT_LT(site->IconFrame, frames) << site->Name;
    }
  FinalizeScenario();
  FinalizePools();
}

// ---------------------------------------------------------------------------------------------
// The controls drawn with the demo folder's art on the OpenGL device, headless, at 1600 x 900:
// the buttons of the three widths in every look, links, the twelve site icons (a main site, the
// requirement marks unmet and met, the focus ring) and the arrow at the recommended site. The
// golden file holds the frame at half its size each way.

// Twelve sites in a row, one for each icon frame: the first is a main site, the fifth asks for
// 3 gold and the sixth for 1 (the player holds 2); every site is offered.
TScenarioWorld IconsWorld() {
  TScenarioWorld w;
  w.Props = {{.Name = "Gold", .Kind = worldProperty, .InitialAmount = 2}};
  TWorldRegion moor{.Name = "Moor"};
  for (int32_t i = 0; i < 12; ++i) {
    // The row is centred on the screen: it runs from -660 to -660 + 120 * 11 = 660. The test below
    // picks S4 and S5 out by these names.
    TWorldSite site{.Name = "S" + std::to_string(i),
                    .X = -660.0f + 120.0f * static_cast<float>(i),
                    .Y = 250.0f,
                    .IconFrame = i,
                    .Main = i == 0};
    if (i == 4 || i == 5) {
      TWorldScene ask;
      ask.Dialog = DialogKind("Requirements 1");
      ask.Inputs[0] = {"Gold", i == 4 ? 3 : 1};
      site.Scenes = {ask};
    }
    moor.Sites.push_back(site);
  }
  w.Regions = {moor};
  w.StartRegion = "Moor";
  AssignScenarioIds(w);
  return w;
}

// The same model setup as in GuiControls, but drawn by the real OpenGL device with the demo
// folder's art. Whatever could differ from run to run, the random numbers and the clock, is fixed
// here so that the picture can be compared.
class GlControls : public GlGuiTest {
 protected:
  static constexpr int32_t WindowWidth = 1600;
  TGuiForm form{"Play", "", ""};

  GlControls() : GlGuiTest(std::string(QM_DEMO_FOLDER) + "quillmoor", WindowWidth) {}
  void SetUp() override {
    // The state is kept inside the lambda and wraps at 32 bits, so the sequence is the same in
    // every run; the first number is 777 * 1664525 + 1013904223 = 2307240148. It is installed
    // before the base SetUp, so numbers drawn during the start come from it too.
    SetRandomSource([state = uint32_t{777}]() mutable {
      state = state * 1664525u + 1013904223u;
      return state;
    });
    GlGuiTest::SetUp();
    InitializePools();
    InitializeScenario();
    TMemoryStream stream;
    stream.Memory = WriteScenario(IconsWorld());
    ReadScenario(stream);
    ResetScenario();
    SetCurrentRegion(GetStartRegion());
    GetAvatar()->State = 0;
    form.Show(0);
    form.Active = true;
    SiteIconAlpha = 1.0f;
    GetScreenCanvas()->ClearColor = 0xFF2C3A26u;
  }
  void TearDown() override {
    form.Hide();
    FinalizeScenario();
    FinalizePools();
    GlGuiTest::TearDown();
    // Removed after the base class has finished, so the fixed sequence covers the whole life of
    // the engine in this test.
    SetRandomSource(nullptr);
  }
  void ControlsFrame() {
    // A fixed step of the counter instead of real time: the same number of frames brings
    // animations to the same point.
    system.Counter += 16000;
    UpdateTimer();
    form.RecommendedArrow = 0;
    form.Recommended = nullptr;  // as the play form does before its sites run
    form.UpdateControls();
    form.RenderControls();
    UpdateEffects();
    ASSERT_TRUE(RenderFrame());
    SetFrameStamp(GetFrameStamp() + 1);
  }
  template <class T>
  T* Add(TGuiRect at, const std::string& caption, int32_t layerOffset = 0) {
    form.Pen = at;
    T* control = form.Add<T>(layerOffset);
    control->SetCaption(caption);
    return control;
  }
};

TEST_F(GlControls, ButtonsLinksSitesAndTheArrow) {
  // Exit, camp, inventory and world map as the play screen's corners show them, in four looks.
  const char* glyphs[] = {"\xEE\x80\x8D", "\xEE\x80\x8E", "\xEE\x80\x89", "\xEE\x80\x8F"};
  // One row for each button width: 60, 200 and 300. The index within a row is the look: plain,
  // hovered, pressed, disabled.
  std::vector<TGuiControl*> looks[3];
  for (int32_t i = 0; i < 4; ++i)
    looks[0].push_back(
        Add<TGuiControlButtonCustom>({-600.0f + 100.0f * i, -330, 60, 60}, glyphs[i]));
  looks[1] = {Add<TGuiControlButtonCustom>({-120, -330, 200, 60}, "Accept"),
              Add<TGuiControlButtonCustom>({120, -330, 200, 60}, "Hovered"),
              Add<TGuiControlButtonCustom>({360, -330, 200, 60}, "Pressed"),
              Add<TGuiControlButtonCustom>({600, -330, 200, 60}, "Disabled")};
  looks[2] = {Add<TGuiControlButtonCustom>({-500, -200, 300, 60}, "Continue the journey"),
              Add<TGuiControlButtonCustom>({-160, -200, 300, 60}, "Hovered and long"),
              Add<TGuiControlButtonCustom>({180, -200, 300, 60}, "Checked"),
              Add<TGuiControlButtonCustom>({520, -200, 300, 60}, "Not now")};
  for (const auto& row : looks) {
    row[1]->Hovered = true;
    // A pressed button has the pointer over it, so it is hovered as well.
    row[2]->Hovered = row[2]->Pressed = true;
    row[3]->Enabled = false;
  }
  // The third button of the widest row shows the checked look in place of the pressed one, so what
  // the loop set is taken back.
  looks[2][2]->Checked = true;
  looks[2][2]->Hovered = looks[2][2]->Pressed = false;
  Add<TGuiControlButtonLink>({-200, -80, 300, 40}, "A plain link");
  Add<TGuiControlButtonLink>({200, -80, 300, 40}, "A hovered link")->Hovered = true;

  std::vector<TGuiControlSite*> sites;
  for (TItem* item = GetStartRegion()->Sites->GetFirst(); item; item = item->GetNext()) {
    auto* site = static_cast<TSite*>(item);
    site->Visited = true;
    site->RandomValue = 50;
    // A requirement mark appears only while a run is in progress, so just the two sites that ask
    // for gold get one.
    if (site->Name == "S4" || site->Name == "S5") site->Runs = 1;
    // The Pen is set by hand because this fixture's Add also sets a caption, which markers and the
    // arrow do not have.
    form.Pen = {0, 0, 1600, 900};
    auto* control = form.Add<TGuiControlSite>(-40);
    control->SetData(site);
    sites.push_back(control);
  }
  sites[7]->Hovered = true;
  SetRecommendedTarget(9);
  form.Pen = {0, 0, 1600, 900};
  form.Add<TGuiControlRecommendedArrow>(1000);
  // Gives the arrow time to fade in and the particles time to spread. The number is part of the
  // golden picture: another count would stop the bobbing and the particles elsewhere.
  for (int32_t i = 0; i < 40; ++i) ControlsFrame();

  // Code 9 goes to the last site that qualifies, the twelfth in the row. S4 is the one that cannot
  // qualify, having 2 gold where 3 are asked for.
  EXPECT_EQ(form.Recommended, sites[11]);
  ASSERT_NE(sites[4]->RequirementSprite, nullptr);
  ASSERT_NE(sites[5]->RequirementSprite, nullptr);
  EXPECT_EQ(sites[4]->RequirementSprite->GetSegment(0), 10);
  EXPECT_EQ(sites[5]->RequirementSprite->GetSegment(0), 11);
  host::TImageData picture;
  // Renders once more without updating the controls or the clock, so the picture shows the state
  // after the fortieth frame.
  ASSERT_TRUE(RenderFrame(&picture));
  // The conversion below is told the width of a row as WindowWidth, which is right only if the
  // canvas really has that many pixels.
  ASSERT_EQ(GetScreenCanvas()->PixelWidth, WindowWidth);
  // Reducing by 2 turns the 1600 x 900 frame into 800 x 450 before it is compared.
  ExpectGoldenPicture(ReducedPicture(PictureToArgb(picture, WindowWidth), 2), QM_GOLDEN_FOLDER,
                      "GuiControls");
}

}  // namespace
