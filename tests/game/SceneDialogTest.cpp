// The scene dialog on the demo world, on the recording device: what each of the demo's dialog
// kinds builds and where, how each answer reaches the avatar, the timed kinds, the fades and
// the recommendations a site's action asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineTexts.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControlProp.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogScene.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/SceneDialogFixture.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/PlayStandIns.h"

using namespace scene_testing;

namespace {

// ---------------------------------------------------------------------------------------------

struct KindCase {
  const char* site;
  int32_t scene;
  TDialog kind;
  const char* controls;
  const char* recommended = "";  // the answer the arrow points at, if any
};

// Every kind the demo world uses, as its first scene of that kind shows it.
const KindCase KindCases[] = {
    {"FerryBell", 0, dlgIllustratedTextTop, "canvas plate border picture label button:Accept"},
    {"FerryBell", 1, dlgRewards2, "canvas plate border label reward reward button:Accept"},
    {"LandingPath", 0, dlgFloatingText, "canvas link:Accept"},
    {"Driftwood", 0, dlgFloatingReward, "canvas clickable reward:Accept"},
    {"Driftwood", 1, dlgRewards1, "canvas plate border label reward button:Accept"},
    {"Footprints", 0, dlgText, "canvas plate border label button:Accept"},
    {"GullCry", 0, dlgTextStop, "canvas plate border label button:Cancel"},
    {"Campfire", 0, dlgMake11,
     "canvas plate border label label:ChangeCountA1 loss:ChangePropA1 button:ChangePerf "
     "reward:ChangePropB1 label:ChangeCountB1 button:Cancel button:Accept"},
    {"FerrymanHut", 0, dlgRequirements1,
     "canvas plate border label requirement button:Cancel button:Accept"},
    {"FerrymanHut", 1, dlgIllustratedTextLeft, "canvas plate border picture label button:Accept"},
    {"Mill", 0, dlgBarter2,
     "canvas plate border label label:ChangeCountA1 loss:ChangePropA1 button:ChangePerf1 "
     "reward:ChangePropB1 label:ChangeCountB1 label:ChangeCountA2 loss:ChangePropA2 "
     "button:ChangePerf2 reward:ChangePropB2 label:ChangeCountB2 button:Cancel button:Accept"},
    {"Market", 1, dlgBarter1,
     "canvas plate border label label:ChangeCountA1 loss:ChangePropA1 button:ChangePerf1 "
     "reward:ChangePropB1 label:ChangeCountB1 button:Cancel button:Accept"},
    {"Workbench", 0, dlgIllustration, "canvas plate border picture button:Accept"},
    {"Workbench", 1, dlgMake21,
     "canvas plate border label label:ChangeCountA1 loss:ChangePropA1 label:ChangeCountA2 "
     "loss:ChangePropA2 button:ChangePerf reward:ChangePropB1 label:ChangeCountB1 "
     "button:Cancel button:Accept"},
    {"Cairn", 1, dlgLosses1, "canvas plate border label loss button:Accept"},
    {"Cairn", 2, dlgFloatingLoss, "canvas floating loss:Accept"},
    {"StoneCircle", 0, dlgHiddenRequirements2,
     "canvas plate border label requirement requirement button:Cancel button:Accept"},
    // The sites whose action code puts the dialog's arrow at an answer.
    {"Signpost", 0, dlgText, "canvas plate border label button:Accept arrow", "button:Accept"},
    {"RepayMiller", 1, dlgRequirements1,
     "canvas plate border label requirement button:Cancel button:Accept arrow", "button:Accept"},
    {"BerryBush", 0, dlgFloatingReward, "canvas clickable reward:Accept arrow",
     "clickable reward:Accept"},
    {"Peddler", 0, dlgBarter1,
     "canvas plate border label label:ChangeCountA1 loss:ChangePropA1 button:ChangePerf1 "
     "reward:ChangePropB1 label:ChangeCountB1 button:Cancel button:Accept arrow",
     "button:ChangePerf1"},
};

// In both demo languages: the texts differ, the layout rules do not.
class SceneDialogKinds : public SceneDialog, public testing::WithParamInterface<const char*> {};

TEST_P(SceneDialogKinds, EveryDemoKindBuildsItsControlsInsideItsPanel) {
  Start({}, false, GetParam());
  ASSERT_NE(GetCurrentLanguage()->Folder.find(GetParam()), std::string::npos);
  for (const KindCase& c : KindCases) {
    SCOPED_TRACE(std::string(c.site) + " " + std::to_string(c.scene));
    TScene* scene = SceneOf(c.site, c.scene);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->Dialog, c.kind);
    Open(scene);
    EXPECT_EQ(Controls(), c.controls);
    ASSERT_NE(dialog->Panel, nullptr);
    TGuiControl* panel = dialog->Panel;
    const bool window = scene->DialogIsWindow();
    const float margin = window ? 84.0f : 24.0f;

    // The panel stays inside the available area (none of these is a floating text with a
    // picture, which may leave it at the top).
    EXPECT_LE(std::fabs(panel->X) + panel->Width / 2.0f, (1600.0f - margin) / 2.0f);
    EXPECT_LE(std::fabs(panel->Y) + panel->Height / 2.0f, (900.0f - margin) / 2.0f);
    if (window) {
      EXPECT_GE(panel->Width, (scene->DialogHasChoice() ? 140.0f : 60.0f) + 40.0f);
    }

    // Every control on the panel lies in its frame, placed relative to the panel's centre.
    const float inset = window ? 20.0f : 4.0f;
    float top = 1e9f;
    for (TItem* item = panel->GetNext(); item; item = item->GetNext()) {
      auto* control = static_cast<TGuiControl*>(item);
      if (dynamic_cast<TGuiControlPlate*>(control) || dynamic_cast<TGuiControlBorder*>(control)) {
        EXPECT_EQ(control->Width, panel->Width);
        EXPECT_EQ(control->Height, panel->Height);
        EXPECT_EQ(control->X, 0.0f);
        continue;
      }
      SCOPED_TRACE(Describe(control));
      if (dynamic_cast<TGuiControlRecommendedArrow*>(control)) {
        // The arrow bobs beside the answer it points at, over the frame.
        ASSERT_NE(dialog->Recommended, nullptr);
        EXPECT_EQ(Describe(dialog->Recommended), c.recommended);
        continue;
      }
      if (!window) {
        // The floating kinds' one element is centred on the panel; a prop control keeps the
        // size its class gives it.
        EXPECT_EQ(control->X, 0.0f);
        EXPECT_EQ(control->Y, 0.0f);
        top = -panel->Height / 2.0f + inset;
        continue;
      }
      EXPECT_LE(std::fabs(control->X) + control->Width / 2.0f, panel->Width / 2.0f - inset + 0.01f);
      EXPECT_LE(std::fabs(control->Y) + control->Height / 2.0f,
                panel->Height / 2.0f - inset + 0.01f);
      top = std::min(top, control->Y - control->Height / 2.0f);
      auto* button = dynamic_cast<TGuiControlButtonCustom*>(control);
      if (button && (button->Name == "Accept" || button->Name == "Cancel")) {
        // Answer buttons stand on the frame's inner bottom edge, 80 apart when both show.
        EXPECT_FLOAT_EQ(button->Y + 30.0f, panel->Height / 2.0f - 20.0f);
        EXPECT_EQ(button->Width, 60.0f);
        const bool both = scene->DialogHasChoice() && scene->DialogLetsContinue();
        const float side = both ? 40.0f : 0.0f;
        if (button->Name == "Accept") {
          EXPECT_EQ(button->Caption, Check);
          EXPECT_FLOAT_EQ(button->X, -side);
          EXPECT_EQ(dialog->Shortcuts[1], button);
          // The exchange rows open Accept once something has been counted.
          const bool rows = scene->IsBarter() || scene->IsMake();
          EXPECT_EQ(button->Enabled, scene->RequirementsMet() && !rows);
        } else {
          EXPECT_EQ(button->Caption, Cross);
          EXPECT_FLOAT_EQ(button->X, side);
          EXPECT_EQ(dialog->Shortcuts[0], button);
        }
      }
      if (auto* prop = dynamic_cast<TGuiControlProp*>(control)) {
        ASSERT_NE(prop->Entry, nullptr);
        EXPECT_NE(prop->Entry->Prop, nullptr);
        EXPECT_FALSE(prop->Hint.empty());
        // Only the exchange rows show every amount.
        EXPECT_EQ(prop->AlwaysShowAmount, scene->IsBarter() || scene->IsMake());
      }
      // A lone column's count says whose amount it is, in the language's words.
      if (control->Name.rfind("ChangeCount", 0) == 0) {
        const bool lone = (control->Name[11] == 'A' ? dialog->InputRows : dialog->OutputRows) == 1;
        const std::string owned = GetScriptText(scriptGame, "LabelIHave", true);
        ASSERT_FALSE(owned.empty());
        EXPECT_EQ(control->Caption.rfind(owned, 0) == 0, lone) << control->Caption;
      }
    }
    // The content starts at the top of the frame's inside.
    EXPECT_FLOAT_EQ(top, -panel->Height / 2.0f + inset);
    CloseAllDialogs();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SceneDialogKinds, testing::Values("english", "german"));

TEST_F(SceneDialog, TextsRowsAndPlacesFollowTheScene) {
  Start();
  // Caption and legend with an empty line between.
  Open(SceneOf("StoneCircle", 1));
  TGuiControl* label = Label();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption, Text("SceneStoneTitle") + "\n\n" + Text("SceneStoneText"));
  EXPECT_EQ(label->Font, font30Game);
  EXPECT_EQ(label->TextFlags, 16);
  EXPECT_LE(label->Width, 420.0f);
  CloseAllDialogs();
  Frame();

  // A row kind without a text of its own shows the site's caption.
  TScene* rewards = SceneOf("Driftwood", 1);
  rewards->Caption = nullptr;
  rewards->Id = 0x7FFF0;  // no legend under this id
  Open(rewards);
  label = Label();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption, Text("SiteDriftwood"));
  CloseAllDialogs();
  Frame();

  // Two reward cells: 90 wide, 110 apart, centred, 20 below the text.
  Open(SceneOf("FerryBell", 1));
  std::vector<TGuiControl*> cells;
  label = Label();
  for (TItem* item = dialog->Controls->GetFirst(); item; item = item->GetNext())
    if (dynamic_cast<TGuiControlProp*>(item)) cells.push_back(static_cast<TGuiControl*>(item));
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(cells[0]->X, -55.0f);
  EXPECT_FLOAT_EQ(cells[1]->X, 55.0f);
  EXPECT_FLOAT_EQ(cells[0]->Y - 45.0f, label->Y + label->Height / 2.0f + 20.0f);
  EXPECT_EQ(static_cast<TGuiControlProp*>(cells[1])->Entry, &SceneOf("FerryBell", 1)->Outputs[1]);
  CloseAllDialogs();
  Frame();

  // A panel near the right edge is pushed inside: 42 units from the edge for a framed kind.
  TScene* text = SceneOf("Footprints", 0);
  text->DialogX = 790.0f;
  text->DialogY = 440.4f;
  Open(text);
  EXPECT_FLOAT_EQ(dialog->Panel->X + dialog->Panel->Width / 2.0f, 800.0f - 42.0f);
  EXPECT_FLOAT_EQ(dialog->Panel->Y + dialog->Panel->Height / 2.0f, 450.0f - 42.0f);
  CloseAllDialogs();
  Frame();
  // And at the left edge, 12 units from it for a floating kind.
  TScene* reward = SceneOf("Driftwood", 0);
  reward->DialogX = -799.0f;
  reward->DialogY = -0.5f;  // taken to the nearest whole number, an even 0
  Open(reward);
  EXPECT_FLOAT_EQ(dialog->Panel->X - dialog->Panel->Width / 2.0f, -800.0f + 12.0f);
  EXPECT_EQ(dialog->Panel->Width, 148.0f);
  EXPECT_EQ(dialog->Panel->Y, 0.0f);
  CloseAllDialogs();
  Frame();

  // A floating text without a picture sits on its point with its bottom edge.
  TScene* floating = SceneOf("LandingPath", 0);
  floating->DialogX = 100.0f;
  floating->DialogY = 200.0f;
  Open(floating);
  EXPECT_FLOAT_EQ(dialog->Panel->Y + dialog->Panel->Height / 2.0f, 200.0f);
  TGuiControl* link = dialog->FindControl("Accept");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Caption, Text("ScenePathToMistvale"));
  EXPECT_EQ(link->Font, font30Game);
  CloseAllDialogs();
  Frame();

  // A picture on the left: on the frame's inner left edge, the text 20 right of it, both
  // centred in the band of the taller one.
  Open(SceneOf("FerrymanHut", 1));
  TGuiControl* picture = nullptr;
  for (TItem* item = dialog->Controls->GetFirst(); item; item = item->GetNext())
    if (dynamic_cast<TGuiControlPicture*>(item)) picture = static_cast<TGuiControl*>(item);
  label = Label();
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(label, nullptr);
  const float left = -dialog->Panel->Width / 2.0f + 20.0f;
  const float top = -dialog->Panel->Height / 2.0f + 20.0f;
  const float band = std::max(picture->Height, label->Height);
  EXPECT_FLOAT_EQ(picture->X - picture->Width / 2.0f, left);
  EXPECT_FLOAT_EQ(label->X - label->Width / 2.0f, picture->X + picture->Width / 2.0f + 20.0f);
  EXPECT_FLOAT_EQ(picture->Y, top + band / 2.0f);
  EXPECT_FLOAT_EQ(label->Y, top + band / 2.0f);
  EXPECT_FLOAT_EQ(dialog->Panel->Width, picture->Width + 20.0f + label->Width + 40.0f);
}

// A floating text with a picture stands above its point by the picture's height, its text at
// the bottom of the panel; near the top it may leave the screen, near the bottom it is pushed up
// like every panel. Without the picture the panel's bottom sits on the point, pushed down from
// the top.
TEST_F(SceneDialog, AFloatingTextWithAPictureMayLeaveTheTop) {
  Start();
  TScene* floating = SceneOf("LandingPath", 0);
  TScene* workbench = SceneOf("Workbench", 0);
  ASSERT_NE(workbench->Picture, nullptr);
  const struct {
    const char* name;
    bool picture;
    float pointY;
    const char* edge;  // "free": the formula's place; "top", "bottom": pushed to that edge
  } cases[] = {
      {"picture, middle", true, 100.0f, "free"},
      {"picture, near the top", true, -420.0f, "free"},
      {"picture, near the bottom", true, 440.0f, "bottom"},
      {"no picture, middle", false, 100.0f, "free"},
      {"no picture, near the top", false, -420.0f, "top"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    floating->Picture = c.picture ? workbench->Picture : nullptr;
    floating->PictureSegment = 0;
    floating->DialogX = 0.0f;
    floating->DialogY = c.pointY;
    Open(floating);
    ASSERT_EQ(dialog->HasIllustration, c.picture);
    const float ih = dialog->PictureHeight, th = dialog->TextHeight;
    ASSERT_GT(th, 0.0f);
    if (c.picture) {
      ASSERT_GT(ih, 28.0f);
    }
    const float height = (c.picture ? ih - 28.0f : 0.0f) + th + 8.0f;
    EXPECT_FLOAT_EQ(dialog->Panel->Height, height);
    const float free =
        c.picture ? c.pointY + th - height / 2.0f + (ih - 30.0f) * 0.33f : c.pointY - height / 2.0f;
    const float half = (900.0f - 24.0f) / 2.0f;
    const std::string edge = c.edge;
    const float expected = edge == "free"  ? free
                           : edge == "top" ? -half + height / 2.0f
                                           : half - height / 2.0f;
    EXPECT_NEAR(dialog->Panel->Y, expected, 0.01f);
    if (c.picture && c.pointY < 0.0f) {
      EXPECT_LT(dialog->Panel->Y - height / 2.0f, -half);
    }
    // The picture on the top of the block, the link on its bottom.
    TGuiControl* link = dialog->FindControl("Accept");
    ASSERT_NE(link, nullptr);
    EXPECT_FLOAT_EQ(link->Y + link->Height / 2.0f, height / 2.0f - 4.0f);
    for (TItem* item = dialog->Controls->GetFirst(); item; item = item->GetNext()) {
      if (auto* picture = dynamic_cast<TGuiControlPicture*>(item)) {
        EXPECT_FLOAT_EQ(picture->Y - picture->Height / 2.0f, -height / 2.0f + 4.0f);
      }
    }
    CloseAllDialogs();
    Frame();
  }
}

// A long text widens in steps of 100 until it fits its line limit; one that never fits keeps
// the widest measure and is cut to the limit's height.
TEST_F(SceneDialog, ALongTextWidensThenIsCut) {
  Start();
  TScene* scene = SceneOf("StoneCircle", 1);
  dialog->Scene = scene;
  dialog->Site = scene->Site;
  dialog->AutoAccept = false;
  const std::string text = Text("SceneStoneTitle") + "\n\n" + Text("SceneStoneText");
  int32_t lines[5] = {};
  TPoint sizes[5];
  for (int32_t step = 0; step < 5; ++step)
    sizes[step] = MeasureText(text, &lines[step], font30Game, 100.0f + 100.0f * step);
  ASSERT_GT(lines[0], lines[1]) << "the text must fit fewer lines when wider";

  dialog->PrepareText(lines[0], false, 100.0f);  // fits at once
  EXPECT_EQ(dialog->TextWidth, sizes[0].X);
  EXPECT_EQ(dialog->TextHeight, sizes[0].Y);
  dialog->PrepareText(lines[1], false, 100.0f);  // one step wider
  EXPECT_EQ(dialog->TextWidth, sizes[1].X);
  EXPECT_EQ(dialog->TextHeight, sizes[1].Y);
  dialog->PrepareText(2, false, 100.0f);  // the title, an empty line and the text: never 2
  EXPECT_EQ(dialog->TextWidth, sizes[4].X);
  EXPECT_EQ(dialog->TextHeight, 60.0f);
  EXPECT_EQ(dialog->Text, text);
}

// ---------------------------------------------------------------------------------------------

struct AnswerCase {
  const char* name;
  const char* site;
  int32_t scene;
  host::TKey key;
  int32_t avatarState;            // 6: still waiting, 7: continues, 1: left the site
  const char* clicked = nullptr;  // answered by a mouse click on this control instead of the key
};

const AnswerCase AnswerCases[] = {
    {"text: Enter continues", "Footprints", 0, host::keyReturn, 7},
    {"text: Escape does nothing", "Footprints", 0, host::keyEscape, 6},
    {"text stop: Escape leaves", "GullCry", 0, host::keyEscape, 1},
    {"text stop: Enter does nothing", "GullCry", 0, host::keyReturn, 6},
    {"unmet requirement: Enter does nothing", "FerrymanHut", 0, host::keyReturn, 6},
    {"unmet requirement: Escape leaves", "FerrymanHut", 0, host::keyEscape, 1},
    {"floating reward: Escape takes it", "Driftwood", 0, host::keyEscape, 7},
    {"floating reward: Space takes it", "Driftwood", 0, host::keySpace, 7},
    {"floating text: Enter continues", "LandingPath", 0, host::keyReturn, 7},
    {"barter: Enter does nothing before an exchange", "Mill", 0, host::keyReturn, 6},
    {"make: Escape leaves", "Campfire", 0, host::keyEscape, 1},
    {"text: a click on Accept continues", "Footprints", 0, host::keyReturn, 7, "Accept"},
    {"text stop: a click on Cancel leaves", "GullCry", 0, host::keyEscape, 1, "Cancel"},
    {"unmet requirement: a click on Accept does nothing", "FerrymanHut", 0, host::keyReturn, 6,
     "Accept"},
    {"floating reward: a click takes it", "Driftwood", 0, host::keyReturn, 7, "Accept"},
};

TEST_F(SceneDialog, AnswersReachTheAvatarOnce) {
  Start();
  for (const AnswerCase& c : AnswerCases) {
    SCOPED_TRACE(c.name);
    TScene* scene = SceneOf(c.site, c.scene);
    GetAvatar()->Counts[0] = 9;
    OpenFully(scene);
    TPoint at{};
    if (c.clicked) {
      TGuiControl* control = dialog->FindControl(c.clicked);
      ASSERT_NE(control, nullptr);
      at = {dialog->Panel->X + control->X, dialog->Panel->Y + control->Y};
    }
    // Over, down, up as a person clicks; or the key.
    auto answer = [&] {
      if (!c.clicked) return Frame(0.05f, {c.key});
      MoveTo(at);
      Frame(0.05f);
      Press();
      Frame(0.05f);
      Release();
      Frame(0.05f);
    };
    answer();
    EXPECT_EQ(GetAvatar()->State, c.avatarState);
    if (c.avatarState == 6) {
      EXPECT_TRUE(dialog->AcceptsInput);
      CloseAllDialogs();
    } else {
      // Answered: no more input, and the second press of the key is not a second answer.
      EXPECT_FALSE(dialog->AcceptsInput);
      GetAvatar()->State = 6;
      Frame(0.05f, {});
      answer();
      EXPECT_EQ(GetAvatar()->State, 6);
    }
    // The rows' opening starts the counts afresh.
    if (scene->IsBarter() || scene->IsMake()) {
      EXPECT_EQ(GetAvatar()->Counts[0], 0);
    }
    for (int32_t i = 0; i < 20 && dialog->Shown; ++i) Frame(0.05f);
    EXPECT_FALSE(dialog->Shown);
    GetAvatar()->State = 0;
  }
}

TEST_F(SceneDialog, AFloatingTextWithoutTextStillAccepts) {
  Start();
  TScene* scene = SceneOf("LandingPath", 0);
  scene->Caption = nullptr;
  scene->Picture = nullptr;
  scene->Id = 0x7FFF1;
  Open(scene);
  EXPECT_EQ(Controls(), "canvas control:Accept");
  EXPECT_EQ(dialog->Panel->Width, 8.0f);
  EXPECT_EQ(dialog->Panel->Height, 36.0f);
  EXPECT_EQ(dialog->FindControl("Accept")->Width, 0.0f);
  OpenFully(scene);
  Frame(0.05f, {host::keyReturn});
  EXPECT_EQ(GetAvatar()->State, 7);
}

// The timed kinds: the frame in which each accepts itself, counted from the end of its fade-in.
TEST_F(SceneDialog, TimedKindsAcceptThemselves) {
  Start();
  struct Timed {
    const char* site;
    int32_t scene;
    bool dropText;
    float fadeIn;
    float after;  // seconds the dialog stays open; < 0: the reading time of its text
  };
  const Timed cases[] = {
      {"Cairn", 2, false, 0.7f, 0.0f},
      {"LandingPath", 0, true, 0.3f, 3.0f},
      {"LandingPath", 0, false, 0.3f, -1.0f},
  };
  for (const Timed& c : cases) {
    SCOPED_TRACE(std::string(c.site) + (c.dropText ? " without text" : ""));
    TScene* scene = SceneOf(c.site, c.scene);
    TCaption* caption = scene->Caption;
    int32_t id = scene->Id;
    if (c.dropText) {
      scene->Caption = nullptr;
      scene->Id = 0x7FFF2;
    }
    Open(scene);
    EXPECT_FLOAT_EQ(dialog->CurrentFadeIn, c.fadeIn);
    float after = c.after;
    if (after < 0.0f) {
      after = static_cast<float>(Utf8VisibleLength(Text("ScenePathToMistvale"))) *
              SubtitleDurationPerChar;
      EXPECT_FLOAT_EQ(dialog->AutoAcceptTime, after);
    }
    float opened = -1.0f;
    float answered = -1.0f;
    float time = 0.0f;
    for (int32_t i = 0; i < 400 && answered < 0.0f; ++i) {
      Frame(0.01f);
      time += 0.01f;
      if (opened < 0.0f && dialog->State >= 1) opened = time;
      if (GetAvatar()->State == 7) answered = time;
    }
    EXPECT_NEAR(opened, c.fadeIn, 0.015f);
    EXPECT_NEAR(answered - opened, after, 0.015f);
    for (int32_t i = 0; i < 100 && dialog->Shown; ++i) Frame(0.05f);
    scene->Caption = caption;
    scene->Id = id;
  }
}

TEST_F(SceneDialog, FadesMoveAndScaleThePanel) {
  Start();
  TScene* loss = SceneOf("Cairn", 2);
  Open(loss);
  Frame(0.35f);  // half way in: rising, with the floating loss's own curves
  EXPECT_LT(dialog->Panel->Y, loss->DialogY);
  EXPECT_GT(dialog->Panel->Y, loss->DialogY - 40.0f);
  EXPECT_GT(dialog->Panel->Alpha, 0.0f);
  for (int32_t i = 0; i < 20 && dialog->State == 0; ++i) Frame(0.05f);
  EXPECT_FLOAT_EQ(dialog->Panel->Y, loss->DialogY - 40.0f);
  for (int32_t i = 0; i < 20 && dialog->Shown; ++i) Frame(0.05f);

  TScene* reward = SceneOf("Driftwood", 0);
  Open(reward);
  EXPECT_FLOAT_EQ(dialog->CurrentFadeIn, 0.4f);
  Frame(0.1f);
  EXPECT_GT(dialog->Panel->Scale, 1.0f);
  for (int32_t i = 0; i < 20 && dialog->State == 0; ++i) Frame(0.05f);
  Frame(0.05f);
  EXPECT_FLOAT_EQ(dialog->Panel->Scale, 1.0f);
  EXPECT_FLOAT_EQ(dialog->Panel->Alpha, 1.0f);
  CloseDialog(dialog);
  Frame(0.15f);
  EXPECT_NEAR(dialog->Panel->Alpha, 0.5f, 0.01f);
}

// What the dialog draws and plays by name is in the demo folder.
TEST(SceneDialogArt, ItsTexturesAndSoundsAreInTheDemoFolder) {
  const std::string ordinary = std::string(QM_DEMO_FOLDER) + "Ordinary/";
  for (const char* texture :
       {"G2Square28Border", "G2Square09Filled", "G2Square06Filled", "G2Square06Outline"})
    EXPECT_TRUE(std::filesystem::exists(ordinary + texture + ".tpx")) << texture;
  for (const char* sound : {"G8SceneDialogOpen", "G8Reward", "G8RewardPop"})
    EXPECT_TRUE(std::filesystem::exists(ordinary + sound + ".spx") ||
                std::filesystem::exists(ordinary + sound + ".wav"))
        << sound;
}

// The window kinds sound as they open, the reward kinds once their fade-in is over, and the
// floating reward pops as it appears.
TEST_F(SceneDialog, SoundsOfTheOpeningAndTheReward) {
  Start();
  ASSERT_TRUE(IsEffectsAudible());
  struct SoundCase {
    const char* site;
    int32_t scene;
    std::vector<std::string> opening, open;
  };
  const SoundCase cases[] = {
      {"Footprints", 0, {"G8SceneDialogOpen"}, {"G8SceneDialogOpen"}},
      {"Driftwood", 1, {"G8SceneDialogOpen"}, {"G8SceneDialogOpen", "G8Reward"}},
      {"Driftwood", 0, {"G8RewardPop"}, {"G8RewardPop", "G8Reward"}},
      {"Cairn", 1, {"G8SceneDialogOpen"}, {"G8SceneDialogOpen"}},
      {"LandingPath", 0, {}, {}},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.site);
    StopSounds(dialog);
    UpdateAudio();
    Open(SceneOf(c.site, c.scene));
    EXPECT_EQ(Sounds(), c.opening);
    for (int32_t i = 0; i < 20 && !dialog->AcceptsInput; ++i) Frame(0.05f);
    Frame(0.05f);
    EXPECT_EQ(Sounds(), c.open);
    CloseAllDialogs();
    Frame();
  }
}

// ---------------------------------------------------------------------------------------------

TEST_F(SceneDialog, DebugSkipAndActionsRecommend) {
  Start({"-debug"});
  TScene* requirement = SceneOf("FerrymanHut", 0);
  ASSERT_FALSE(requirement->RequirementsMet());
  TSite* hut = requirement->Site;

  hut->ActionCode = 0;
  Open(requirement);
  EXPECT_EQ(Controls(),
            "canvas plate border label requirement stock button:Skip button:Cancel button:Accept");
  TGuiControl* skip = dialog->FindControl("Skip");
  EXPECT_EQ(skip->Caption, "SKIP");
  EXPECT_EQ(skip->HintName, "Default");
  EXPECT_FLOAT_EQ(skip->Y + 15.0f, dialog->Panel->Height / 2.0f);
  EXPECT_FLOAT_EQ(dialog->FindControl("Cancel")->Y + 30.0f, dialog->Panel->Height / 2.0f - 40.0f);
  EXPECT_FALSE(dialog->FindControl("Accept")->Enabled);
  const float debugHeight = dialog->Panel->Height;
  EXPECT_EQ(dialog->Recommended, nullptr);
  CloseAllDialogs();
  Frame();

  // The requirement action: Cancel is pointed at while the requirement is not met...
  hut->ActionCode = 111;
  Open(requirement);
  ASSERT_NE(dialog->Recommended, nullptr);
  EXPECT_EQ(dialog->Recommended->Name, "Cancel");
  EXPECT_EQ(dialog->RecommendedArrow, 1);
  EXPECT_NE(Controls().find("arrow"), std::string::npos);
  CloseAllDialogs();
  Frame();
  // ...and Accept once it is, without the skip, the panel 20 lower.
  TPropSlot& slot = requirement->Inputs[0];
  slot.Prop->Amount = slot.Amount;
  Open(requirement);
  EXPECT_EQ(dialog->Recommended, dialog->FindControl("Accept"));
  EXPECT_EQ(dialog->RecommendedArrow, 0);
  EXPECT_EQ(dialog->FindControl("Skip"), nullptr);
  EXPECT_EQ(dialog->Panel->Height, debugHeight - 20.0f);
  CloseAllDialogs();
  Frame();
  slot.Prop->Amount = 0;

  // Skip continues the run as Accept does.
  hut->ActionCode = 0;
  OpenFully(requirement);
  skip = dialog->FindControl("Skip");
  ASSERT_NE(skip, nullptr);
  MoveTo({dialog->Panel->X + skip->X, dialog->Panel->Y + skip->Y});
  Frame(0.05f);
  Press();
  Frame(0.05f);
  Release();
  Frame(0.05f);
  EXPECT_EQ(GetAvatar()->State, 7);
  for (int32_t i = 0; i < 20 && dialog->Shown; ++i) Frame(0.05f);

  // The text action: the panel is 20 taller, arrow or not, and Accept is pointed at.
  TScene* text = SceneOf("Footprints", 0);
  Open(text);
  const float plain = dialog->Panel->Height;
  CloseAllDialogs();
  Frame();
  text->Site->ActionCode = 110;
  Open(text);
  EXPECT_EQ(dialog->Panel->Height, plain + 20.0f);
  EXPECT_EQ(dialog->Recommended, dialog->FindControl("Accept"));
  CloseAllDialogs();
  Frame();
  TScene* stop = SceneOf("GullCry", 0);
  stop->Site->ActionCode = 110;
  Open(stop);
  EXPECT_EQ(dialog->Recommended, nullptr);  // nothing to accept
  CloseAllDialogs();
  Frame();

  // The reward action points at the floating reward.
  TScene* reward = SceneOf("Driftwood", 0);
  reward->Site->ActionCode = 112;
  Open(reward);
  EXPECT_EQ(dialog->Recommended, dialog->FindControl("Accept"));
  EXPECT_EQ(dialog->RecommendedArrow, 0);
}

// ---------------------------------------------------------------------------------------------

// Played as on the play screen: the avatar opens the dialog for each scene of a site and goes on
// only with its answer; what an accepted scene gives arrives once the dialog has gone.
TEST_F(SceneDialog, TheDemoSitesPlayThroughTheDialog) {
  Start({}, true);
  EXPECT_TRUE(PlayOn().empty());  // the start region's reveal asks nothing

  TSite* bell = game_testing::SiteNamed("FerryBell");
  TSite* gull = game_testing::SiteNamed("GullCry");
  ASSERT_NE(bell, nullptr);
  ASSERT_NE(gull, nullptr);
  TScene* reward = SceneOf("FerryBell", 1);
  int32_t before[2] = {reward->Outputs[0].Prop->Amount, reward->Outputs[1].Prop->Amount};
  GetAvatar()->GoTo(bell, true);
  // The bell's two scenes are accepted; the gull's cry, which the bell's reveal starts by
  // itself, can only be left.
  EXPECT_EQ(PlayOn(), (std::vector<TDialog>{dlgIllustratedTextTop, dlgRewards2, dlgTextStop}));
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_EQ(reward->Outputs[i].Prop->Amount, before[i] + reward->Outputs[i].Amount);
  EXPECT_EQ(bell->Completions, 1);
  EXPECT_EQ(gull->Runs, 1);
  EXPECT_EQ(gull->Completions, 0);
  EXPECT_EQ(GetAvatar()->Site, nullptr);
}

}  // namespace
