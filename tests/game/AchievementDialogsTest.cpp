// The achievement popup and the achievements list on the recording device: the controls each
// builds, what the popup's buttons record, the list's icon states, hints, count line and cap,
// and the debug unlock; and the demo's achievements and texts as built.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/Application.h"
#include "game/GameAchievement.h"
#include "game/GameAvatar.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogAchievement.h"
#include "game/gui/GameGuiDialogAchievements.h"
#include "host/HostSystem.h"
#include "tests/game/GameFixture.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/PlayStandIns.h"
#include "tests/support/StorageFixture.h"
#include "tools/ScenarioWriter.h"

using namespace testing_support;
using game_testing::Named;

namespace {

// Five achievements, one of each state the list knows: earned by its count ("Dawn", no prop,
// count 0), held by the profile only ("Kept"), revealed with progress to show ("Herbs"),
// revealed at a count of 1 ("Ferry"), and hidden without a prerequisite ("Secret").
TScenarioWorld AchievementWorld(int32_t extra = 0) {
  TScenarioWorld w;
  w.Pools.Captions = {"CapDawn", "CapHerbs", "CapKept", "CapFerry"};
  w.Props = {{"Herb"}, {"Oar"}, {"Key"}};
  TWorldRegion road;
  road.Name = "Road";
  w.Regions = {road};
  w.StartRegion = "Road";
  w.Achievements = {{"Dawn", 0, 5, "CapDawn", false, "", 0, ""},
                    {"Kept", 0, 6, "CapKept", true, "", 99, "Key"},
                    {"Herbs", 0, 2, "CapHerbs", false, "", 1500, "Herb"},
                    {"Ferry", 0, 3, "CapFerry", false, "", 1, "Oar"},
                    {"Secret", 0, 4, "", true, "", 3, "Key"}};
  for (int32_t i = 0; i < extra; ++i)
    w.Achievements.push_back({"More" + std::to_string(i), 0, 7, "", false, "", 0, ""});
  AssignScenarioIds(w);
  return w;
}

// Wider than the popup's text column may grow.
const std::string SecretLegend =
    "Kept by the ferryman, the miller and the old woman at the well, and told to no one";

class AchievementDialogs : public GuiTest {
 protected:
  TGuiDialogAchievement* popup = nullptr;
  TGuiDialogAchievements* list = nullptr;

  void Start(const TScenarioWorld& world, const std::vector<std::string>& arguments = {}) {
    AddLanguage("english");
    std::vector<TXmlItem> scenario = {{"CapDawn", "Dawn"},
                                      {"CapHerbs", "Herbalist"},
                                      {"CapKept", "Keeper"},
                                      {"CapFerry", "Ferryman"}};
    for (const TWorldAchievement& a : world.Achievements)
      scenario.push_back({"AchievementLegendH" + Hex(a.Id),
                          a.Name == "Secret" ? SecretLegend : "Legend of " + a.Name});
    AddTable("Languages/english", scriptScenario, scenario);
    AddTable("Languages/english", scriptCommon, {{"LabelProgress", "Progress"}, {"LabelOf", "of"}});
    AddTable("Languages/english", scriptGame,
             {{"LabelEarnedAchievements", "Earned"}, {"ButtonOK", "OK"}, {"ButtonClose", "Close"}});
    WriteLatinFont();
    WriteLatinFont("F2FontGame");
    WriteProgramFile("Ordinary/" + std::string(ScenarioFileName) + ".dat", WriteScenario(world));
    StartGui(arguments);
    InitializeEffects();
    for (TScript script : {scriptCommon, scriptGame, scriptScenario}) LoadScript(script, false);
    InitializeGame();
    LoadScenario();
    ASSERT_TRUE(IsScenarioLoaded());
    ResetScenario();
    InitializePlayers();
    SelectOrCreatePlayer("Tester");
    GetCurrentPlayer()->AddAchievement(Achievement("Kept")->Id);
    popup = CreateGuiForm<TGuiDialogAchievement>("Achievement", "Custom", "Custom", 0.3f, 0.3f);
    RegisterDialog(popup);
    list = CreateGuiForm<TGuiDialogAchievements>("Achievements", "Custom", "Custom", 0.3f, 0.3f);
    RegisterDialog(list);
    AddTestForm("Play");
    ShowForm("Play");
    Frame();
  }
  void TearDown() override {
    FinalizeGui();
    FinalizeEffects();
    GuiTest::TearDown();
  }

  static std::string Hex(int32_t id) { return FormatHex(static_cast<uint32_t>(id)); }
  static TAchievement* Achievement(const std::string& name) {
    return Named<TAchievement>(GetAchievements(), name);
  }
  static TProp* Prop(const std::string& name) { return Named<TProp>(GetProps(), name); }

  // Shows the dialog and runs frames until its fade-in is over.
  void Open(const std::string& name, TAchievement* achievement) {
    ShowDialog(name, "", "", reinterpret_cast<TGuiValue>(achievement), 0);
    for (int32_t i = 0; i < 40 && !FindGuiDialog(name)->AcceptsInput; ++i) Frame();
    ASSERT_TRUE(FindGuiDialog(name)->AcceptsInput);
  }
  // A click on the named control as a person makes it: over, down, up; keys held in the
  // frame of the release.
  void Click(TGuiDialog* dialog, const std::string& name, const std::set<host::TKey>& keys = {}) {
    TGuiControl* control = dialog->FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    ClickControl(*control, keys);
  }
  void Key(host::TKey key) {
    Frame(0.016f, {key});
    Frame();
  }
  static std::vector<TGuiControl*> Controls(TGuiForm* form) {
    std::vector<TGuiControl*> controls;
    for (TItem* item = form->Controls->GetFirst(); item; item = item->GetNext())
      controls.push_back(static_cast<TGuiControl*>(item));
    return controls;
  }
  template <class T>
  static std::vector<T*> All(TGuiForm* form) {
    std::vector<T*> found;
    for (TGuiControl* control : Controls(form))
      if (auto* t = dynamic_cast<T*>(control)) found.push_back(t);
    return found;
  }
  // The icon pictures of the list, in grid order.
  std::vector<TGuiControlPicture*> Icons() const {
    std::vector<TGuiControlPicture*> icons;
    for (TGuiControlPicture* picture : All<TGuiControlPicture>(list))
      if (picture->TextureName == "G2AchievementIcons") icons.push_back(picture);
    return icons;
  }
  std::string CountLine() const {
    auto lines = All<TGuiControlLabelSuffix>(list);
    return lines.size() == 1 ? lines[0]->Caption + lines[0]->Suffix : "";
  }
  static int32_t Recorded(int32_t id) {
    const std::vector<int32_t>& held = GetCurrentPlayer()->Achievements;
    return static_cast<int32_t>(std::count(held.begin(), held.end(), id));
  }
};

struct TExpectedControl {
  const char* Kind;
  const char* Name;
  TGuiRect Rect;
  int32_t LayerOffset;
  const char* Texture;
  int32_t Segment;
  const char* Caption;
};

std::string KindOf(TGuiControl* c) {
  if (dynamic_cast<TGuiControlScreenCover*>(c)) return "cover";
  if (dynamic_cast<TGuiControlCanvas*>(c)) return "canvas";
  if (dynamic_cast<TGuiControlPicture*>(c)) return "picture";
  if (dynamic_cast<TGuiControlEffect*>(c)) return "effect";
  if (dynamic_cast<TGuiControlLabel*>(c)) return "label";
  if (dynamic_cast<TGuiControlLabelSuffix*>(c)) return "suffix";
  if (dynamic_cast<TGuiControlButtonCustom*>(c)) return "custom";
  if (dynamic_cast<TGuiControlButton*>(c)) return "button";
  return "other";
}

void ExpectControls(TGuiDialog* dialog, const std::vector<TExpectedControl>& expected) {
  std::vector<TGuiControl*> controls;
  for (TItem* item = dialog->Controls->GetFirst(); item; item = item->GetNext())
    controls.push_back(static_cast<TGuiControl*>(item));
  ASSERT_EQ(controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    TGuiControl* c = controls[i];
    const TExpectedControl& e = expected[i];
    EXPECT_EQ(KindOf(c), e.Kind);
    EXPECT_EQ(c->Name, e.Name);
    EXPECT_EQ((TGuiRect{c->X, c->Y, c->Width, c->Height}), e.Rect)
        << c->X << " " << c->Y << " " << c->Width << " " << c->Height;
    EXPECT_EQ(c->Layer - dialog->Layer, e.LayerOffset);
    EXPECT_EQ(c->TextureName + c->EffectName, e.Texture);
    EXPECT_EQ(c->Segment, e.Segment);
    EXPECT_EQ(c->CaptionKey.empty() ? c->Caption : c->CaptionKey, e.Caption);
  }
}

// The frame, the title, the icon block and the text column, the two buttons: with a caption the
// caption and legend share the column, without one the legend stands level with the icon, and
// without an achievement only the title and the buttons remain. The icon, a gap of 10 and the
// text column as wide as its longer text are centred together in the inner area of 500; a text
// wider than 410 is taken as 410, so the block starts on the inner area's left edge.
TEST_F(AchievementDialogs, ThePopupBuildsItsFrameTitleIconTextsAndButtons) {
  Start(AchievementWorld());
  const std::vector<TExpectedControl> frame = {
      {"cover", "", {0, 0, 1600, 900}, -2000, "", 0, ""},
      {"canvas", "", {0, 0, 580, 280}, 0, "", 0, ""},
      {"picture", "", {0, 0, 544, 244}, -1000, "G2BackgroundForm", 1, ""},
      {"picture", "", {0, 0, 580, 280}, 1000, "G2Border580x280", 0, ""},
      {"label", "", {0, -80, 500, 30}, 0, "", 0, "LabelAchievementEarned"},
  };
  const std::vector<TExpectedControl> buttons = {
      {"custom", "OK", {40, 70, 200, 60}, 0, "G2Button200x60", 0, "ButtonOK"},
      {"custom", "Achievements", {-110, 70, 60, 60}, 0, "G2Button60x60", 0, "\xEE\x80\x84"},
  };
  TAchievement* ferry = Achievement("Ferry");
  TAchievement* secret = Achievement("Secret");
  const std::string ferryLegend = "AchievementLegendH" + Hex(ferry->Id);
  const std::string secretLegend = "AchievementLegendH" + Hex(secret->Id);
  const float legendWidth = MeasureText("Legend of Ferry", nullptr, font30Game, 0).X;
  ASSERT_GT(legendWidth, MeasureText("Ferryman", nullptr, font30Game, 0).X);
  ASSERT_GT(MeasureText(SecretLegend, nullptr, font30Game, 0).X, 410.0f);
  const float margin = (500 - (80 + 10 + legendWidth)) / 2;
  const float column = 500 - margin - 90;  // from the text's left edge to the inner area's right
  const float columnX = 250 - column / 2;
  struct Case {
    TAchievement* Shown;
    std::vector<TExpectedControl> Middle;
  };
  const Case cases[] = {
      {ferry,
       {{"effect", "", {-210 + margin, -20, 80, 80}, -20, "G2AchievementCompleted", 0, ""},
        {"picture", "", {-210 + margin, -20, 80, 80}, 0, "G2AchievementIcons", 3, ""},
        {"label", "", {columnX, -35, column, 30}, 0, "", 0, "CapFerry"},
        {"label", "", {columnX, -5, column, 30}, 0, "", 0, ferryLegend.c_str()}}},
      {secret,
       {{"effect", "", {-210, -20, 80, 80}, -20, "G2AchievementCompleted", 0, ""},
        {"picture", "", {-210, -20, 80, 80}, 0, "G2AchievementIcons", 4, ""},
        {"label", "", {45, -20, 410, 80}, 0, "", 0, secretLegend.c_str()}}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shown ? c.Shown->Name : "none");
    Open("Achievement", c.Shown);
    EXPECT_EQ(popup->Achievement, c.Shown);
    std::vector<TExpectedControl> expected = frame;
    expected.insert(expected.end(), c.Middle.begin(), c.Middle.end());
    expected.insert(expected.end(), buttons.begin(), buttons.end());
    ExpectControls(popup, expected);
    EXPECT_EQ(popup->Shortcuts[0], popup->FindControl("OK"));  // Escape
    EXPECT_EQ(popup->Shortcuts[1], popup->FindControl("OK"));  // Enter or Space
    EXPECT_EQ(popup->FindControl("Achievements")->HintKey, "HintAchievements");
    CloseAllDialogs();
  }
}

// Either button records the achievement once, however often the popup is clicked before it
// has faded; "Achievements" then opens the list with it, already counted as earned. Without an
// achievement nothing is recorded.
TEST_F(AchievementDialogs, ThePopupsButtonsRecordTheAchievementOnce) {
  Start(AchievementWorld());
  TAchievement* herbs = Achievement("Herbs");
  const std::string storeName = GetAchievementStoreName(herbs->Id);

  Open("Achievement", herbs);
  // The click and Enter in the same frame, then Escape: one answer.
  Click(popup, "OK", {host::keyReturn});
  Key(host::keyEscape);
  EXPECT_EQ(Recorded(herbs->Id), 1);
  EXPECT_TRUE(store.Store().Achieved.count(storeName));
  EXPECT_FALSE(list->Shown);
  for (int32_t i = 0; i < 40 && popup->Shown; ++i) Frame();
  EXPECT_FALSE(popup->Shown);

  // Recorded again through the other button: the profile still holds it once.
  TAchievement* ferry = Achievement("Ferry");
  Open("Achievement", ferry);
  Click(popup, "Achievements", {host::keyReturn});
  Key(host::keyReturn);
  EXPECT_EQ(Recorded(ferry->Id), 1);
  EXPECT_TRUE(list->Shown);
  EXPECT_EQ(list->Opener, ferry);
  EXPECT_EQ(popup->State, 2);  // fading out
  EXPECT_EQ(CountLine(), "Earned: 4 of 5");

  CloseAllDialogs();
  const size_t held = GetCurrentPlayer()->Achievements.size();
  const size_t inStore = store.Store().Achieved.size();
  Open("Achievement", nullptr);
  Click(popup, "Achievements");
  EXPECT_EQ(GetCurrentPlayer()->Achievements.size(), held);
  EXPECT_EQ(store.Store().Achieved.size(), inStore);
  EXPECT_TRUE(list->Shown);
  EXPECT_EQ(list->Opener, nullptr);
}

// The list: one icon per achievement in the grid, each in its state (earned with the effect
// behind it and in full colour; revealed in sepia with its icon; locked in sepia with the lock),
// the hints of the shown ones with the progress where a count above 1 is still open, and the
// count line. The close button takes Escape and Enter.
TEST_F(AchievementDialogs, TheListShowsEachAchievementInItsStateWithItsHint) {
  Start(AchievementWorld());
  Prop("Herb")->Amount = 1234;
  Open("Achievements", nullptr);

  struct Case {
    const char* Name;
    TGuiRect Cell;
    int32_t Segment;
    bool Dimmed;
    bool Effect;
    std::string Hint;
  };
  auto legend = [](const char* name) { return "Legend of " + std::string(name); };
  const Case cases[] = {
      {"Dawn", {-427.5f, -247.5f, 80, 80}, 5, false, true, "Dawn\n" + legend("Dawn")},
      {"Kept", {-332.5f, -247.5f, 80, 80}, 6, false, true, "Keeper\n" + legend("Kept")},
      {"Herbs",
       {-237.5f, -247.5f, 80, 80},
       2,
       true,
       false,
       "Herbalist\n" + legend("Herbs") + "\nProgress: 1,234/1,500"},
      {"Ferry", {-142.5f, -247.5f, 80, 80}, 3, true, false, "Ferryman\n" + legend("Ferry")},
      {"Secret", {-47.5f, -247.5f, 80, 80}, 1, true, false, ""},
  };
  const std::vector<TGuiControlPicture*> icons = Icons();
  ASSERT_EQ(icons.size(), std::size(cases));
  std::vector<TGuiRect> effects;
  for (TGuiControlEffect* effect : All<TGuiControlEffect>(list)) {
    EXPECT_EQ(effect->EffectName, "G2AchievementCompleted");
    EXPECT_EQ(effect->Layer - list->Layer, -20);
    effects.push_back({effect->X, effect->Y, effect->Width, effect->Height});
  }
  std::vector<TGuiRect> expectedEffects;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Name);
    TGuiControlPicture* icon = icons[i];
    EXPECT_EQ((TGuiRect{icon->X, icon->Y, icon->Width, icon->Height}), c.Cell);
    EXPECT_EQ(icon->Layer - list->Layer, 0);
    EXPECT_EQ(icon->Segment, c.Segment);
    EXPECT_EQ(icon->Shading, c.Dimmed ? shadingSepia : shadingDefault);
    EXPECT_FLOAT_EQ(icon->Alpha, c.Dimmed ? 0.66f : 1.0f);
    EXPECT_EQ(icon->Hint, c.Hint);
    EXPECT_EQ(icon->Enabled, !c.Hint.empty());
    if (c.Effect) expectedEffects.push_back(c.Cell);
  }
  EXPECT_EQ(effects, expectedEffects);

  EXPECT_EQ(CountLine(), "Earned: 2 of 5");
  TGuiControlLabelSuffix* line = All<TGuiControlLabelSuffix>(list)[0];
  EXPECT_EQ((TGuiRect{line->X, line->Y, line->Width, line->Height}),
            (TGuiRect{0, -317.5f, 940, 30}));
  EXPECT_EQ(line->Font, font30Game);
  TGuiControl* close = list->FindControl("Close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ((TGuiRect{close->X, close->Y, close->Width, close->Height}),
            (TGuiRect{0, 310, 200, 60}));
  EXPECT_EQ(close->CaptionKey, "ButtonClose");
  EXPECT_EQ(list->Shortcuts[0], close);
  EXPECT_EQ(list->Shortcuts[1], close);
  EXPECT_EQ(list->FindControl("Unlock"), nullptr);  // only with "-debug"

  // The frame is the large one.
  const std::vector<TGuiControl*> controls = Controls(list);
  EXPECT_EQ((TGuiRect{controls[1]->X, controls[1]->Y, controls[1]->Width, controls[1]->Height}),
            (TGuiRect{0, 0, 1020, 760}));
  EXPECT_EQ(controls[2]->TextureName, "G2BackgroundForm");
  EXPECT_EQ(controls[2]->Segment, 3);
  EXPECT_EQ(controls[2]->Width, 984.0f);
  EXPECT_EQ(controls[3]->TextureName, "G2Border1020x760");

  // Reaching the count earns it: the next opening shows it in full and counts it.
  Key(host::keyEscape);
  EXPECT_EQ(list->State, 2);  // fading out
  for (int32_t i = 0; i < 40 && list->Shown; ++i) Frame();
  Prop("Herb")->Amount = 1500;
  Open("Achievements", nullptr);
  EXPECT_EQ(Icons()[2]->Shading, shadingDefault);
  EXPECT_EQ(Icons()[2]->Hint, "Herbalist\n" + legend("Herbs"));
  EXPECT_EQ(CountLine(), "Earned: 3 of 5");
}

// Rows of 10 and 9 icons alternate, the shorter rows under the gaps of the row above; the 58th
// achievement on is neither shown nor counted.
TEST_F(AchievementDialogs, TheListShowsAndCountsAtMost57) {
  Start(AchievementWorld(60));
  Open("Achievements", nullptr);
  const std::vector<TGuiControlPicture*> icons = Icons();
  ASSERT_EQ(icons.size(), 57u);
  struct Case {
    size_t Index;
    float X, Y;
  };
  for (const Case& c :
       {Case{0, -427.5f, -247.5f}, Case{9, 427.5f, -247.5f}, Case{10, -380.0f, -152.5f},
        Case{18, 380.0f, -152.5f}, Case{19, -427.5f, -57.5f}, Case{56, 380.0f, 227.5f}}) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(icons[c.Index]->X, c.X);
    EXPECT_EQ(icons[c.Index]->Y, c.Y);
  }
  // Two of the first five are earned, and the 52 extra ones shown (count 0, no prop).
  EXPECT_EQ(CountLine(), "Earned: 54 of 57");
}

// With "-debug" and something locked, the stock "UNLOCK" button sits on the panel's bottom
// edge; a click shows every icon and hint at once and records nothing. It is gone afterwards,
// and after a reopening, and never there when nothing is locked.
TEST_F(AchievementDialogs, TheDebugUnlockRevealsEverythingAndRecordsNothing) {
  Start(AchievementWorld(), {"-debug"});
  Open("Achievements", nullptr);
  TGuiControl* unlock = list->FindControl("Unlock");
  ASSERT_NE(unlock, nullptr);
  EXPECT_EQ(KindOf(unlock), "button");
  EXPECT_EQ((TGuiRect{unlock->X, unlock->Y, unlock->Width, unlock->Height}),
            (TGuiRect{0, 365, 140, 30}));
  EXPECT_EQ(unlock->Layer - list->Layer, 1010);
  EXPECT_EQ(unlock->Caption, "UNLOCK");
  EXPECT_EQ(unlock->Hint, "Unlock all achievements");
  EXPECT_EQ(unlock->HintName, "Default");

  const std::vector<int32_t> held = GetCurrentPlayer()->Achievements;
  const auto inStore = store.Store().Achieved;
  MoveTo({0, 365});
  Frame();
  Press();
  Frame();
  Release();
  Frame();
  EXPECT_TRUE(list->RevealAll);
  EXPECT_TRUE(list->Shown);
  EXPECT_EQ(list->FindControl("Unlock"), nullptr);
  const std::vector<TGuiControlPicture*> icons = Icons();
  ASSERT_EQ(icons.size(), 5u);
  EXPECT_EQ(icons[4]->Segment, 4);  // the hidden one's own icon, still dimmed
  EXPECT_EQ(icons[4]->Shading, shadingSepia);
  EXPECT_EQ(icons[4]->Hint, SecretLegend + "\nProgress: 0/3");
  EXPECT_TRUE(icons[4]->Enabled);
  EXPECT_EQ(CountLine(), "Earned: 2 of 5");
  EXPECT_EQ(GetCurrentPlayer()->Achievements, held);
  EXPECT_EQ(store.Store().Achieved, inStore);

  // The rebuilt list still takes its keys.
  EXPECT_EQ(list->Shortcuts[0], list->FindControl("Close"));
  Frame();
  EXPECT_EQ(GetInputForm(), list);

  Click(list, "Close");
  for (int32_t i = 0; i < 40 && list->Shown; ++i) Frame();
  Open("Achievements", nullptr);
  EXPECT_EQ(list->FindControl("Unlock"), nullptr);
}

TEST_F(AchievementDialogs, TheDebugUnlockIsNotOfferedWhenNothingIsLocked) {
  Start(AchievementWorld(), {"-debug"});
  Prop("Key")->Amount = 3;  // reveals "Secret" by its own count
  Open("Achievements", nullptr);
  EXPECT_EQ(list->FindControl("Unlock"), nullptr);
  EXPECT_EQ(Icons()[4]->Segment, 4);
}

// Both dialogs fade their cover to half and their panel fully with the dialog.
TEST_F(AchievementDialogs, CoverAndPanelFollowTheFade) {
  Start(AchievementWorld());
  ShowDialog("Achievement", "", "", reinterpret_cast<TGuiValue>(Achievement("Dawn")), 0);
  Frame(0.1f);
  Frame(0.1f);
  ASSERT_EQ(popup->State, 0);
  ASSERT_GT(popup->Alpha, 0.0f);
  ASSERT_LT(popup->Alpha, 1.0f);
  EXPECT_FLOAT_EQ(popup->Cover->Alpha, 0.5f * popup->Alpha);
  EXPECT_FLOAT_EQ(popup->Panel->Alpha, popup->Alpha);
  Open("Achievements", nullptr);
  EXPECT_FLOAT_EQ(list->Cover->Alpha, 0.5f * list->Alpha);
  EXPECT_FLOAT_EQ(list->Panel->Alpha, 1.0f);
}

// The demo as built: every achievement has an icon of its own on the sheet (frame 1 is the
// lock), and each language has every text the two dialogs show.
class DemoAchievements : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  }
};

TEST_F(DemoAchievements, EachHasItsOwnIconAndEveryTextInBothLanguages) {
  std::string segments;
  ASSERT_TRUE(host::ReadWholeFile(std::string(QM_DEMO_FOLDER) + "Ordinary/G2AchievementIcons.tsg",
                                  segments));
  const int32_t frames = std::stoi(segments.substr(segments.find(' ') + 1));
  for (const char* language : {"english", "german"}) {
    SCOPED_TRACE(language);
    ResetApplicationState();
    store.Store().Language = language;
    StartStorage();
    InitializeScript();
    for (TScript script : {scriptCommon, scriptGame, scriptScenario}) LoadScript(script, false);
    InitializeGame();
    LoadScenario();
    ASSERT_TRUE(IsScenarioLoaded());
    ASSERT_GT(GetAchievements().Count, 0);
    for (TItem* item = GetAchievements().GetFirst(); item; item = item->GetNext()) {
      auto* achievement = static_cast<TAchievement*>(item);
      SCOPED_TRACE(achievement->Name);
      EXPECT_NE(achievement->IconFrame, 1);
      EXPECT_GE(achievement->IconFrame, 0);
      EXPECT_LT(achievement->IconFrame, frames);
      EXPECT_FALSE(GetScriptText(scriptScenario, AchievementLegendKey(*achievement), true).empty());
    }
    for (const char* key : {"LabelAchievementEarned", "ButtonOK", "HintAchievements",
                            "LabelEarnedAchievements", "ButtonClose"})
      EXPECT_FALSE(GetScriptText(scriptGame, key, true).empty()) << key;
    for (const char* key : {"LabelProgress", "LabelOf"})
      EXPECT_FALSE(GetScriptText(scriptCommon, key, true).empty()) << key;
  }
}

// The demo played with the real popup: its first rest offers "SetOut"; OK records it, and the
// avatar, active again once the popup has faded, finds nothing more to offer and rests. The
// store hears of it once, the popup never comes back, and the list shows it earned.
class DemoPopup : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
    store.Store().Language = "english";
  }
  void TearDown() override {
    FinalizeGui();
    FinalizeEffects();
    GuiTest::TearDown();
  }
};

TEST_F(DemoPopup, TheFirstRestOffersSetOutAndOKLetsTheAvatarGoOn) {
  StartGui();
  InitializeEffects();
  for (TScript script : {scriptCommon, scriptGame, scriptScenario}) LoadScript(script, false);
  InitializeGame();
  LoadScenario();
  ASSERT_TRUE(IsScenarioLoaded());
  InitializePlayers();
  SelectOrCreatePlayer("Tester");
  auto* popup = CreateGuiForm<TGuiDialogAchievement>("Achievement", "Custom", "Custom", 0.3f, 0.3f);
  RegisterDialog(popup);
  RegisterForm(CreateGuiForm<TPlayStandIn>());
  RegisterDialog(CreateGuiForm<TAnswerDialog>("Scene"));
  GetCurrentGameState()->Clear();
  ShowForm("Play");

  for (int32_t i = 0; i < 500 && !popup->AcceptsInput; ++i) Frame(0.05f);
  ASSERT_TRUE(popup->AcceptsInput);
  ASSERT_NE(popup->Achievement, nullptr);
  EXPECT_EQ(popup->Achievement->Name, "SetOut");
  EXPECT_EQ(GetAvatar()->State, 3);
  const int32_t id = popup->Achievement->Id;
  const int32_t sent = store.Store().StoreStatsCalls;

  Frame(0.05f, {host::keyReturn});
  for (int32_t i = 0; i < 40; ++i) Frame(0.05f);
  EXPECT_FALSE(popup->Shown);
  EXPECT_EQ(GetAvatar()->State, 0);
  EXPECT_TRUE(GetCurrentPlayer()->HasAchievement(id));
  EXPECT_EQ(FindEarnedAchievement(), nullptr);
  // Sent to the store once, and never announced again while the game runs on.
  EXPECT_TRUE(store.Store().Achieved.count(GetAchievementStoreName(id)));
  EXPECT_EQ(store.Store().StoreStatsCalls, sent + 1);
  for (int32_t i = 0; i < 200; ++i) {
    Frame(0.05f);
    ASSERT_FALSE(popup->Shown) << i;
  }
  EXPECT_EQ(store.Store().StoreStatsCalls, sent + 1);
  const std::vector<int32_t>& held = GetCurrentPlayer()->Achievements;
  EXPECT_EQ(std::count(held.begin(), held.end(), id), 1);

  // Listed as earned: its own icon in full colour with the glow behind it.
  auto* list =
      CreateGuiForm<TGuiDialogAchievements>("Achievements", "Custom", "Custom", 0.3f, 0.3f);
  RegisterDialog(list);
  ShowDialog("Achievements", "", "", 0, 0);
  Frame(0.05f);
  int32_t index = 0;
  for (TItem* item = GetAchievements().GetFirst();
       item && static_cast<TAchievement*>(item)->Id != id; item = item->GetNext())
    ++index;
  std::vector<TGuiControl*> icons;
  for (TItem* item = list->Controls->GetFirst(); item; item = item->GetNext())
    if (static_cast<TGuiControl*>(item)->TextureName == "G2AchievementIcons")
      icons.push_back(static_cast<TGuiControl*>(item));
  ASSERT_LT(index, static_cast<int32_t>(icons.size()));
  const TGuiControl* icon = icons[static_cast<size_t>(index)];
  EXPECT_EQ(icon->Segment, Named<TAchievement>(GetAchievements(), "SetOut")->IconFrame);
  EXPECT_EQ(icon->Shading, shadingDefault);
  EXPECT_EQ(icon->Alpha, 1.0f);
  const auto* glow = static_cast<const TGuiControl*>(icon->GetPrev());
  EXPECT_EQ(glow->EffectName, "G2AchievementCompleted");
  // And counted: the only one earned so far, of every achievement the list shows.
  const TGuiControlLabelSuffix* count = nullptr;
  for (TItem* item = list->Controls->GetFirst(); item; item = item->GetNext())
    if (static_cast<TGuiControl*>(item)->CaptionKey == "LabelEarnedAchievements")
      count = static_cast<const TGuiControlLabelSuffix*>(item);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->Suffix, ColonSymbol + WordSeparator + "1" + WordSeparator +
                               GetScriptText(scriptCommon, "LabelOf") + WordSeparator +
                               std::to_string(icons.size()));
}

}  // namespace
