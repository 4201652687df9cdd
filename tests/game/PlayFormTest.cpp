// The play screen on the recording device, driven through the scripted window queue: a click on
// a site sends the avatar there, the corner buttons slide in with the play-button flags, the
// recommendation picks its button, Esc goes back from the camp and the world map, leaving
// saves the profile, the scene effects reach the map, the music follows the region or its
// override, and the debug undo takes the last visit back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/GameState.h"
#include "game/gui/GameGuiControlMap.h"
#include "game/gui/GameGuiControlSite.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiFormPlay.h"
#include "game/gui/GameGuiTransitions.h"
#include "tests/support/GuiFixture.h"
#include "tools/ScenarioWriter.h"
#include "tools/SoundWriters.h"

using namespace testing_support;

namespace {

// A dialog that shows and waits; the test answers it.
class TDialogStandIn : public TGuiDialog {
 public:
  int32_t Opens = 0;
  explicit TDialogStandIn(const std::string& name) : TGuiDialog(name, "", "", 0.0f, 0.0f) {}
  void Open() override { ++Opens; }
};

// Recommends itself in its Update while the scenario recommends a site, as a site control
// does, and notes how far the form's buttons had slid when it ran.
class TRecommendingControl : public TGuiControl {
 public:
  float SeenLevel = -1.0f;
  using TGuiControl::TGuiControl;
  void Update() override {
    SeenLevel = static_cast<TGuiFormPlay*>(Form)->ButtonsLevel;
    if (GetRecommendedTarget() == 9) Form->SetRecommended(this, 3);
  }
};

// Moor is the start: a hut that reveals by itself, a well, a shrine near the top edge. The camp
// and the world map lie beside it; Moor and the camp have music.
TScenarioWorld PlayWorld() {
  TScenarioWorld w;
  w.Pools.Sounds = {"M9Moor", "M9Camp", "M9Override", "K9Shake"};
  w.Pools.Captions = {"SiteHut", "SiteWell"};
  TWorldRegion moor;
  moor.Name = "Moor";
  moor.Music = "M9Moor";
  TWorldSite hut;
  hut.Name = "Hut";
  hut.Caption = "SiteHut";
  hut.X = -200;
  hut.Y = 100;
  hut.RevealTiles.set(35);
  TWorldScene shake;
  shake.ShakeCode = 2;
  shake.EffectSound = "K9Shake";
  hut.Scenes = {shake};
  TWorldSite well = hut;
  well.Name = "Well";
  well.Caption = "SiteWell";
  well.X = 300;
  well.Y = -100;
  well.RevealTiles.reset().set(29);
  moor.Sites = {hut, well};
  TWorldRegion camp;
  camp.Name = "Camp";
  camp.Music = "M9Camp";
  TWorldRegion map;
  map.Name = "WorldMap";
  w.Regions = {moor, camp, map};
  w.StartRegion = "Moor";
  w.CampRegion = "Camp";
  w.MapRegion = "WorldMap";
  return w;
}

class PlayForm : public GuiTest {
 protected:
  host::TSoundMixer mixer{1000};
  TDialogStandIn* query = nullptr;
  TDialogStandIn* inventory = nullptr;

  void TearDown() override {
    GuiTest::TearDown();
    host::SetSoundDevice(nullptr);
  }

  void Start(const std::vector<std::string>& arguments = {}) {
    WriteProgramFile("Ordinary/" + std::string(ScenarioFileName) + ".dat",
                     WriteScenario(PlayWorld()));
    for (const char* sound : {"G8MapOpen", "G8MapClose"})
      WriteProgramFile("Ordinary/" + std::string(sound) + ".wav",
                       WriteWavFile({.Data = PcmBytes(std::vector<int16_t>(2205, 4000))}));
    host::SetSoundDevice(&mixer);
    StartVideo(arguments);
    InitializeTimer();
    InitializeScript();
    InitializeAudio();
    InitializeTexts();
    InitializeEffects();
    InitializeGame();
    LoadScenario();
    ASSERT_TRUE(IsScenarioLoaded());
    InitializePlayers();
    SelectOrCreatePlayer("Tester");
    InitializeGui();
    SetFrameStamp(stamp);
    ResumeApplication();
    RegisterForm(CreateGuiForm<TGuiFormPlay>("Play", "Custom", "Custom"));
    RegisterForm(CreateGuiForm<TGuiForm>("Menu", "", ""));
    RegisterCoverTransitions();
    query = CreateGuiForm<TDialogStandIn>("QueryCustom");
    RegisterDialog(query);
    inventory = CreateGuiForm<TDialogStandIn>("Inventory");
    RegisterDialog(inventory);
    ASSERT_NE(GetCurrentGameState(), nullptr);
    GetCurrentGameState()->Clear();
    ShowForm("Play");
    MoveTo({0, 0});
  }

  static TGuiFormPlay* Play() { return static_cast<TGuiFormPlay*>(FindGuiForm("Play")); }
  static TRegion* Region(const char* name) { return FindRegionByName(name); }
  static TSite* Site(const char* region, const char* name) {
    for (TItem* item = Region(region)->Sites->GetFirst(); item; item = item->GetNext())
      if (static_cast<TSite*>(item)->Name == name) return static_cast<TSite*>(item);
    return nullptr;
  }
  static std::vector<TGuiControl*> SiteControls() {
    std::vector<TGuiControl*> controls;
    for (TItem* item = Play()->Controls->GetFirst(); item; item = item->GetNext())
      if (static_cast<TGuiControl*>(item)->Group == "SiteControl")
        controls.push_back(static_cast<TGuiControl*>(item));
    return controls;
  }

  // Frames of 0.1 s until the avatar rests on the play screen with no transition and the
  // buttons have slid in.
  void Settle() {
    for (int32_t i = 0; i < 200; ++i) {
      if (GetCurrentForm() == Play() && !GetCurrentTransition() && GetAvatar()->State == 0 &&
          Play()->ButtonsLevel == 1.0f)
        return;
      Frame(0.1f);
    }
    FAIL() << "the play screen did not settle";
  }
  // The region becomes current as a travel's arrival makes it, and the form is built anew.
  void Enter(const char* region) {
    SetCurrentRegion(Region(region));
    ShowForm("Play");
    Settle();
  }
  // A click as a person makes it: over, down, up.
  void ClickAt(TPoint p) {
    MoveTo(p);
    Frame(0.1f);
    Press();
    Frame(0.1f);
    Release();
    Frame(0.1f);
  }
  // The form's fire-and-forget sounds of that name.
  static int32_t SoundsOf(const std::string& name) {
    int32_t count = 0;
    for (TItem* item = GetSources()->GetFirst(); item; item = item->GetNext()) {
      auto* source = static_cast<TSource*>(item);
      if (source->Key == Play() && source->Sample && source->Sample->Name == name) ++count;
    }
    return count;
  }
  void Key(host::TKey key) {
    Frame(0.1f, {key});
    Frame(0.1f);
  }
};

TEST_F(PlayForm, OpenBuildsTheScreenOfTheCurrentRegion) {
  Start();
  TGuiFormPlay* play = Play();
  ASSERT_EQ(GetCurrentForm(), play);
  EXPECT_FALSE(play->InCamp);
  EXPECT_FALSE(play->OnWorldMap);
  ASSERT_NE(play->MapControl, nullptr);
  EXPECT_EQ(play->MapControl->Region, Region("Moor"));
  EXPECT_EQ(play->MapControl->Layer, -100);
  EXPECT_EQ(play->MapControl->Width, 1560.0f);
  EXPECT_EQ(play->MapControl->Height, 860.0f);
  auto* frame =
      dynamic_cast<TGuiControlPicture*>(static_cast<TGuiControl*>(play->Controls->GetFirst()));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->TextureName, "G2Border1600x900");
  EXPECT_EQ(frame->Layer, 990);
  EXPECT_EQ(play->FindControl("Undo"), nullptr);

  // One site control per site, in the region's order, each with its site and hint key.
  std::vector<TGuiControl*> sites = SiteControls();
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0]->Data, Site("Moor", "Hut"));
  EXPECT_EQ(sites[1]->Data, Site("Moor", "Well"));
  EXPECT_EQ(sites[0]->HintKey, "SiteHut");
  EXPECT_EQ(sites[1]->Layer, -40);

  // The corner buttons in the order exit, camp, inventory, map; each with its glyph, game font,
  // hint key and shortcut slots; then the arrow.
  struct Row {
    TGuiControl* button;
    TPoint rest;
    const char* glyph;
    const char* hint;
  };
  const Row rows[] = {{play->ExitButton, {770, -420}, "\xEE\x80\x8D", "HintExit"},
                      {play->CampButton, {770, 420}, "\xEE\x80\x8E", "HintCamp1"},
                      {play->InventoryButton, {-770, 420}, "\xEE\x80\x89", "HintInventory"},
                      {play->MapButton, {-770, -420}, "\xEE\x80\x8F", "HintMap1"}};
  TItem* item = sites[1]->GetNext();
  for (const Row& row : rows) {
    ASSERT_EQ(static_cast<TGuiControl*>(item), row.button);
    EXPECT_EQ(row.button->X, row.rest.X);
    EXPECT_EQ(row.button->Y, row.rest.Y);
    EXPECT_EQ(row.button->Width, 60.0f);
    EXPECT_EQ(row.button->Height, 60.0f);
    EXPECT_EQ(row.button->Layer, 0);
    EXPECT_EQ(row.button->Font, font30Game);
    EXPECT_EQ(row.button->Caption, row.glyph);
    EXPECT_EQ(row.button->HintKey, row.hint);
    item = item->GetNext();
  }
  EXPECT_NE(dynamic_cast<TGuiControlRecommendedArrow*>(static_cast<TGuiControl*>(item)), nullptr);
  EXPECT_EQ(static_cast<TGuiControl*>(item)->Layer, 1000);
  EXPECT_EQ(play->Shortcuts[0], play->ExitButton);
  EXPECT_EQ(play->Shortcuts[3], play->CampButton);
  EXPECT_EQ(play->Shortcuts[5], play->InventoryButton);
  EXPECT_EQ(play->Shortcuts[6], play->MapButton);
  EXPECT_EQ(SiteIconAlpha, 0.0f);
}

TEST_F(PlayForm, AClickOnASiteSendsTheAvatarThere) {
  Start();
  Settle();
  TSite* well = Site("Moor", "Well");
  ASSERT_TRUE(well->Visited);
  // The marker has placed itself on its site and takes clicks while the avatar rests.
  TGuiControl* marker = SiteControls()[1];
  ASSERT_EQ(marker->Data, well);
  EXPECT_TRUE(marker->Visible);
  EXPECT_TRUE(marker->Enabled);
  EXPECT_EQ(marker->X, well->Position.X);
  EXPECT_EQ(marker->Y, well->Position.Y);
  const int32_t before = GetCurrentGameState()->Events->Count;
  ClickAt(well->Position);
  EXPECT_EQ(GetAvatar()->Site, well);
  EXPECT_GE(GetAvatar()->State, 4);
  bool recorded = false;
  int32_t index = 0;
  for (TItem* item = GetCurrentGameState()->Events->GetFirst(); item; item = item->GetNext())
    if (index++ >= before) {
      const TData& data = static_cast<TEvent*>(item)->Data;
      recorded = recorded || (data.Kind == ekGoTo && data.SiteId == well->Id);
    }
  EXPECT_TRUE(recorded);
}

TEST_F(PlayForm, CornerButtonsSlideInWithThePlayButtonFlags) {
  Start();
  TGuiFormPlay* play = Play();
  // While the avatar reveals the sites the buttons stay out and disabled.
  Frame(0.1f);
  EXPECT_NE(GetAvatar()->State, 0);
  EXPECT_EQ(play->ButtonsLevel, 0.0f);
  EXPECT_FALSE(play->ExitButton->Enabled);
  Settle();
  for (int32_t flag = 1; flag <= 3; ++flag) EXPECT_FALSE(IsPlayButtonEnabled(flag));

  struct Row {
    int32_t flag;  // 0: none
    TGuiControlButtonCustom* TGuiFormPlay::*button;
    TPoint in;
  };
  const Row rows[] = {{0, &TGuiFormPlay::ExitButton, {737, -387}},
                      {1, &TGuiFormPlay::CampButton, {737, 387}},
                      {2, &TGuiFormPlay::InventoryButton, {-737, 387}},
                      {3, &TGuiFormPlay::MapButton, {-737, -387}}};
  const TPoint rests[] = {{770, -420}, {770, 420}, {-770, 420}, {-770, -420}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flag);
    if (row.flag > 0) EnablePlayButton(row.flag);
    Frame(0.1f);
    for (const Row& other : rows) {
      TGuiControl* button = play->*other.button;
      bool on = other.flag == 0 || IsPlayButtonEnabled(other.flag);
      TPoint at = on ? other.in : rests[other.flag];
      EXPECT_EQ(button->X, at.X);
      EXPECT_EQ(button->Y, at.Y);
      EXPECT_EQ(button->Enabled, on);
      EXPECT_TRUE(button->Visible);
    }
  }

  // Out at 2 per second while a dialog takes the input, and in again after it.
  ShowDialog("Inventory", "", "", 0, 0);
  const float levels[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f};
  for (float level : levels) {
    Frame(0.1f);
    EXPECT_NEAR(play->ButtonsLevel, level, 1e-5f);
    EXPECT_NEAR(SiteIconAlpha, 0.4f + 0.6f * level, 1e-5f);
  }
  EXPECT_FALSE(play->ExitButton->Enabled);
  EXPECT_EQ(play->CampButton->X, 770.0f);
  CloseDialog(inventory);
  Frame(0.1f);
  EXPECT_NEAR(play->ButtonsLevel, 0.2f, 1e-5f);
  EXPECT_TRUE(play->ExitButton->Enabled);
  EXPECT_NEAR(play->ExitButton->X, 770.0f - 33.0f * 0.2f, 1e-4f);
  // A recommended button dims the sites.
  SetRecommendedTarget(2);
  Frame(0.1f);
  EXPECT_EQ(SiteIconAlpha, 0.4f);
}

// The arrow stands beside the recommended control, on the side its direction names, and bobs
// between 40 and 30 units off it on both axes.
void ExpectArrowBeside(const TGuiControl* arrow, const TGuiControl* target, int32_t direction) {
  const float sx = direction == 0 || direction == 3 ? -1.0f : 1.0f;
  const float sy = direction == 0 || direction == 1 ? -1.0f : 1.0f;
  const float dx = (arrow->X - target->X) * sx;
  const float dy = (arrow->Y - target->Y) * sy;
  EXPECT_GE(dx, 30.0f - 1e-3f);
  EXPECT_LE(dx, 40.0f + 1e-3f);
  EXPECT_NEAR(dx, dy, 1e-3f);
  EXPECT_EQ(arrow->Segment, direction);
}

TEST_F(PlayForm, TheRecommendationPicksItsButton) {
  Start();
  Settle();
  for (int32_t flag = 1; flag <= 3; ++flag) EnablePlayButton(flag);
  TGuiFormPlay* play = Play();
  TGuiControl* arrow = nullptr;
  for (TItem* item = play->Controls->GetFirst(); item; item = item->GetNext())
    if (dynamic_cast<TGuiControlRecommendedArrow*>(static_cast<TGuiControl*>(item)))
      arrow = static_cast<TGuiControl*>(item);
  ASSERT_NE(arrow, nullptr);
  // Both sites show; for 9 and 19 (Moor is the start region) the later one keeps the arrow.
  TGuiControl* well = SiteControls()[1];
  ASSERT_TRUE(SiteControls()[0]->Visible);
  ASSERT_TRUE(well->Visible);
  struct Row {
    int32_t code;
    TGuiControl* target;  // none: no arrow
    int32_t arrow;
  };
  const Row rows[] = {{1, play->CampButton, 0},
                      {2, play->InventoryButton, 1},
                      {3, play->MapButton, 2},
                      {1, play->CampButton, 0},
                      {0, nullptr, -1},
                      {19, well, 0},
                      {2, play->InventoryButton, 1},
                      {9, well, 0},
                      {0, nullptr, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    SetRecommendedTarget(row.code);
    for (int32_t i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_EQ(play->Recommended, row.target);
    EXPECT_EQ(arrow->Visible, row.target != nullptr);
    if (row.target != nullptr) {
      EXPECT_EQ(play->RecommendedArrow, row.arrow);
      ExpectArrowBeside(arrow, row.target, row.arrow);
    }
  }
}

// The form's Update runs before its controls' Update: a control that recommends itself in its
// Update keeps the recommendation to the end of the frame (the arrow reads it), and sees the
// buttons where the form has just put them.
TEST_F(PlayForm, TheFormUpdatesBeforeItsControls) {
  Start();
  Settle();
  TGuiFormPlay* play = Play();
  play->Pen = {0, 0, 10, 10};
  auto* probe = play->Add<TRecommendingControl>(0);
  SetRecommendedTarget(9);
  ShowDialog("Inventory", "", "", 0, 0);
  for (int32_t i = 0; i < 3; ++i) {
    Frame(0.1f);
    EXPECT_EQ(play->Recommended, probe);
    EXPECT_EQ(play->RecommendedArrow, 3);
    EXPECT_EQ(probe->SeenLevel, play->ButtonsLevel);
  }
  EXPECT_LT(play->ButtonsLevel, 1.0f);
}

TEST_F(PlayForm, EscapeGoesBackFromTheCampAndTheWorldMapOnlyByAnEnabledButton) {
  Start();
  Settle();
  EnablePlayButton(1);
  EnablePlayButton(3);
  struct Row {
    const char* region;
    bool flags;          // the camp and map flags stay set
    bool hidden;         // the Esc button is hidden
    bool queries;        // Esc asks whether to leave for the menu
    const char* travel;  // the region the avatar sets out for, or none
  };
  // clang-format off
  const Row rows[] = {
      {"Moor", true, false, true, nullptr},
      {"Camp", true, false, false, "Moor"},
      {"WorldMap", true, false, false, "Moor"},
      {"Camp", false, false, false, nullptr},
      {"WorldMap", false, false, false, nullptr},
      {"Camp", true, true, false, nullptr},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.region) + (row.flags ? "" : " without flags") +
                 (row.hidden ? " hidden" : ""));
    for (int32_t flag : {1, 3}) {
      if (row.flags)
        EnablePlayButton(flag);
      else
        DisablePlayButton(flag);
    }
    Enter(row.region);
    TGuiFormPlay* play = Play();
    EXPECT_EQ(play->InCamp, row.region == std::string("Camp"));
    EXPECT_EQ(play->OnWorldMap, row.region == std::string("WorldMap"));
    TGuiControl* escape = play->Shortcuts[0];
    EXPECT_EQ(escape, play->InCamp       ? play->CampButton
                      : play->OnWorldMap ? play->MapButton
                                         : play->ExitButton);
    if (row.hidden) escape->SetVisible(false);
    const int32_t opens = query->Opens;
    Key(host::keyEscape);
    EXPECT_EQ(query->Opens - opens, row.queries ? 1 : 0);
    EXPECT_EQ(GetAvatar()->TargetRegion, row.travel ? Region(row.travel) : nullptr);
    if (row.queries) {
      EXPECT_EQ(query->FirstText, "QueryExitToMenu");
      EXPECT_TRUE(query->OnAccept);
      CloseAllDialogs();
    }
    // Back to the start without a trace of the trip.
    for (int32_t i = 0; i < 50 && GetCurrentTransition(); ++i) Frame(0.1f);
    GetAvatar()->TargetRegion = nullptr;
    SetCurrentRegion(Region("Moor"));
  }
  // The hints of the buttons that lead back.
  Enter("Camp");
  EXPECT_EQ(Play()->CampButton->HintKey, "HintCamp2");
  Enter("WorldMap");
  EXPECT_EQ(Play()->MapButton->HintKey, "HintMap2");
}

TEST_F(PlayForm, TheWorldMapOpensAndClosesWithASound) {
  Start();
  Settle();
  EnablePlayButton(3);
  Enter("Camp");
  EXPECT_EQ(SoundsOf("G8MapOpen"), 0);
  Enter("WorldMap");
  EXPECT_EQ(SoundsOf("G8MapOpen"), 1);
  EXPECT_EQ(SoundsOf("G8MapClose"), 0);
  Key(host::keyM);
  EXPECT_EQ(SoundsOf("G8MapClose"), 1);
  EXPECT_EQ(GetAvatar()->TargetRegion, Region("Moor"));
}

TEST_F(PlayForm, LeavingForTheMenuSavesTheProfile) {
  Start();
  Settle();
  TCustomPlayerState* state = GetCurrentGameState();
  const int32_t events = state->Events->Count;
  ASSERT_GT(events, 0);
  EXPECT_EQ(CloudFile("Save.dat"), "");
  ClickAt({770 - 33, -420 + 33});
  ASSERT_EQ(query->Opens, 1);
  ASSERT_TRUE(query->OnAccept);
  query->Answer();
  CloseDialog(query);
  for (int32_t i = 0; i < 30 && GetCurrentForm() != FindGuiForm("Menu"); ++i) Frame(0.1f);
  ASSERT_EQ(GetCurrentForm(), FindGuiForm("Menu"));
  ASSERT_NE(CloudFile("Save.dat"), "");

  // Read back: the same profile with the same log.
  std::vector<TData> logged;
  for (TItem* item = state->Events->GetFirst(); item; item = item->GetNext())
    logged.push_back(static_cast<TEvent*>(item)->Data);
  FinalizePlayers();
  InitializePlayers();
  ASSERT_EQ(GetCurrentPlayer()->Name, "Tester");
  TCustomPlayerState* loaded = GetCurrentGameState();
  ASSERT_EQ(loaded->Events->Count, events);
  size_t i = 0;
  for (TItem* item = loaded->Events->GetFirst(); item; item = item->GetNext(), ++i)
    EXPECT_EQ(std::memcmp(&static_cast<TEvent*>(item)->Data, &logged[i], sizeof(TData)), 0);
}

TEST_F(PlayForm, SceneEffectsReachTheMapOnlyWhileShown) {
  Start();
  Settle();
  TScene* shake = static_cast<TScene*>(Site("Moor", "Hut")->Scenes->GetFirst());
  SendGuiMessage("Play", "Other", shake);
  EXPECT_FALSE(Play()->MapControl->Shaking);
  SendGuiMessage("Play", "PlaySceneExecutionEffects", shake);
  EXPECT_TRUE(Play()->MapControl->Shaking);
  // A hidden form has no map: the message is dropped.
  CloseForm();
  EXPECT_EQ(Play()->MapControl, nullptr);
  SendGuiMessage("Play", "PlaySceneExecutionEffects", shake);
}

TEST_F(PlayForm, MusicFollowsTheRegionUnlessOverridden) {
  Start();
  Frame(0.1f);
  EXPECT_EQ(GetMusic(), "M9Moor");
  TSound* override = nullptr;
  for (TItem* item = GetPool(poolSounds)->GetFirst(); item; item = item->GetNext())
    if (static_cast<TSound*>(item)->Name == "M9Override") override = static_cast<TSound*>(item);
  ASSERT_NE(override, nullptr);
  SetMusicOverride(override);
  Frame(0.1f);
  EXPECT_EQ(GetMusic(), "M9Override");
  // The camp's music waits for its turn behind the playing track.
  SetMusicOverride(nullptr);
  SetCurrentRegion(Region("Camp"));
  Frame(0.1f);
  EXPECT_EQ(GetMusic(), "M9Override");
  EXPECT_EQ(GetMusicState().QueuedMusic, "M9Camp");
}

TEST_F(PlayForm, DebugUndoTakesTheLastVisitBack) {
  Start({"-debug"});
  Settle();
  TGuiFormPlay* play = Play();
  TGuiControl* undo = play->FindControl("Undo");
  ASSERT_NE(undo, nullptr);
  EXPECT_NE(dynamic_cast<TGuiControlButton*>(undo), nullptr);
  EXPECT_EQ(undo->Caption, "UNDO");
  EXPECT_EQ(undo->Hint, "Undo last game action");
  EXPECT_EQ(undo->HintName, "Default");
  EXPECT_EQ(undo->Layer, 1010);
  EXPECT_EQ(undo->X, 0.0f);
  EXPECT_EQ(undo->Y, 435.0f);
  EXPECT_EQ(undo->Width, 140.0f);
  EXPECT_EQ(undo->Height, 30.0f);
  EXPECT_TRUE(undo->Visible);
  // The map, still at the whole area's centre.
  EXPECT_EQ(play->MapControl->X, 0.0f);
  EXPECT_EQ(play->MapControl->Y, 0.0f);

  // Visit the hut: the undo drops the visit and rebuilds the screen from the shorter log.
  TSite* hut = Site("Moor", "Hut");
  GetAvatar()->GoTo(hut, true);
  for (int32_t i = 0; i < 100 && GetAvatar()->State != 0; ++i) Frame(0.1f);
  ASSERT_EQ(GetAvatar()->State, 0);
  EXPECT_EQ(hut->Completions, 1);
  Settle();
  const uint32_t shows = play->ShowCount;
  ClickAt({0, 435});
  EXPECT_GT(play->ShowCount, shows);
  EXPECT_EQ(GetCurrentForm(), play);
  EXPECT_EQ(hut->Completions, 0);
  for (TItem* item = GetCurrentGameState()->Events->GetFirst(); item; item = item->GetNext())
    EXPECT_NE(static_cast<TEvent*>(item)->Data.Kind, ekGoTo);
  ASSERT_NE(play->FindControl("Undo"), nullptr);
  // Hidden while the buttons are out.
  EXPECT_FALSE(play->FindControl("Undo")->Visible);
}

}  // namespace
