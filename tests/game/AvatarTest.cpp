// The avatar's state machine, frame by frame on a scripted clock, with the play screen taking
// input or not, and the dialogs answered as a player would.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineGui.h"
#include "engine/EnginePlayers.h"
#include "engine/platform/EngineTimer.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "tests/game/PlayFixture.h"

using namespace testing_support;

namespace game_testing {
namespace {

// Sites given this tile have something to clear in their reveal, while sites given -1 leave
// RevealTiles empty and take the short path. Shade uses the next tile up, so it has a tile of its
// own to clear.
constexpr int32_t TileOfBell = 12;

TWorldScene Scene(int32_t dialog, float duration) {
  TWorldScene s;
  s.Dialog = dialog;
  s.Duration = duration;
  return s;
}

// A question the player may answer either way (nothing is required), at night with its own
// music.
TWorldScene NightScene() {
  TWorldScene s = Scene(dlgRequirements1, 0.0f);
  // The two cases built on this scene expect the code to bring the blue of both Vale and M13 from
  // 0.8 to 0.2, and a cancel to bring both back. Checking one region alone would miss half of the
  // effect.
  s.TintCode = 901;
  s.Cue = 3;
  s.CueSound = "J1Song";
  return s;
}

TWorldSite Site(const std::string& name, int32_t tile, std::vector<TWorldScene> scenes) {
  TWorldSite s;
  s.Name = name;
  s.X = -100.0f;
  s.Y = -300.0f;  // on the tile of the bell
  // A negative tile stands for no tile at all and must not reach set, which needs a real index.
  if (tile >= 0) s.RevealTiles.set(tile);
  s.Scenes = std::move(scenes);
  return s;
}

// A start region "Vale" holding the sites, a camp, a world map, a hill, "M13" (a night tint
// reaches it) and the menu's region.
TScenarioWorld Vale(std::vector<TWorldSite> sites,
                    std::vector<TWorldAchievement> achievements = {}) {
  TScenarioWorld w;
  w.Pools.Sounds = {"J1Song"};
  // The 5 Coins are the starting amount that later checks build on: a reward of 2 has to end at 7.
  // Changing it here changes that sum.
  w.Props = {{"Coins", 0, worldItem, false, "", 0, "", 5}};
  auto region = [](const char* name) {
    TWorldRegion r;
    r.Name = name;
    // Every region starts at 0.8, so a tint that was applied (0.5 or 0.2) and one that was taken
    // back (0.8 again) can be told apart.
    r.Tint = {0.8f, 0.8f, 0.8f};
    return r;
  };
  TWorldRegion vale = region("Vale");
  vale.Sites = std::move(sites);
  w.Regions = {region("Camp"), region("Hill"), region("M13"), region("Map"), region("Menu"), vale};
  w.MenuRegion = "Menu";
  w.StartRegion = "Vale";
  w.CampRegion = "Camp";
  w.MapRegion = "Map";
  w.Achievements = std::move(achievements);
  return w;
}

// Most acts do one thing and then run a single frame with the step's CanAct. actRest and actVisit
// instead run as many frames as it takes to come to rest, and they ignore CanAct, because Rest
// asks the play screen whether it is active.
enum TAct { actNone, actClick, actAccept, actCancel, actTravel, actConfirm, actRest, actVisit };

// One row of a case: what the player does, then what must hold after the frame. A step with State
// below 0 skips the checks of Site and Kinds as well, so its empty Kinds does not claim an empty
// log.
struct TStep {
  TAct Act;
  std::string Name;  // the site or region the act names
  bool CanAct;
  int32_t State;     // after the frame; below 0: not checked, and the log's tail starts after it
  std::string Site;  // the avatar's site after the frame; "*" not checked
  // This is the whole expected tail, not what the step added, and it can shrink or change. A
  // completion replaces ekSceneCount with ekCompleted, and a go-to that is taken back leaves an
  // empty list.
  std::vector<int32_t> Kinds;  // the log from the first checked step on
};

struct TCase {
  const char* Name;
  // A function rather than a finished world, so the world is built when its case runs, after the
  // fixture has been set up anew.
  std::function<TScenarioWorld()> World;
  std::vector<TStep> Steps;
  std::function<void()> Then;
};

class AvatarStates : public PlayTest {
 protected:
  // One frame: the clock, the GUI (dialog fades, transitions), then the avatar as the play
  // screen runs it, while the play screen is shown.
  void Step(bool canAct) {
    // The GUI runs before the avatar, so a scene the avatar begins in this frame gets its dialog
    // in the next one. That is why the tables put a frame between reaching state 6 and an accept
    // or cancel.
    Frame();
    // Once another form is shown the avatar stands still. The ending case relies on this: its
    // state stays 2 while the menu takes over.
    if (GetCurrentForm() == GetPlayStandIn()) GetAvatar()->Update(canAct, &GetPlayStandIn()->Map);
  }
  // Frames with input until the avatar rests, answering every dialog with its accept.
  void Rest() {
    // The limit of 200 frames turns a state machine that never settles into a failed assertion
    // instead of a hang. A running transition also counts as not at rest, since a region change
    // may still be waiting behind it. If the avatar is already at rest with no transition, no
    // frame is run.
    for (int32_t i = 0; i < 200 && (GetAvatar()->State != 0 || GetCurrentTransition()); ++i) {
      if (WaitingScene()) AcceptScene();
      if (WaitingAchievement()) ConfirmAchievement();
      Step(GetPlayStandIn()->Active);
    }
    ASSERT_EQ(GetAvatar()->State, 0);
  }
  // The fatal assertions here leave just this function, so the caller wraps the call in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well. Accept, cancel and confirm first assert that
  // something is waiting, which makes a dialog that comes a frame late fail at its own step.
  void Act(const TStep& step) {
    switch (step.Act) {
      case actClick:
        GetAvatar()->GoTo(SiteNamed(step.Name), true);
        break;
      case actAccept:
        ASSERT_NE(WaitingScene(), nullptr);
        AcceptScene();
        break;
      case actCancel:
        ASSERT_NE(WaitingScene(), nullptr);
        CancelScene();
        break;
      case actTravel:
        GetAvatar()->TravelTo(RegionNamed(step.Name));
        break;
      case actConfirm:
        ASSERT_NE(WaitingAchievement(), nullptr);
        ConfirmAchievement();
        break;
      case actRest:
        Rest();
        // Returning here skips the Step below, which would add one more frame after the avatar has
        // come to rest.
        return;
      case actVisit:
        GetAvatar()->GoTo(SiteNamed(step.Name), true);
        Rest();
        return;
      case actNone:
        break;
    }
    Step(step.CanAct);
  }
};

TEST_F(AvatarStates, FollowTheirTableFrameByFrame) {
  // Shared by the four checked steps of the gate case: everything is logged in the frame of the
  // click, and the frames up to the region change must add nothing.
  const std::vector<int32_t> gateDone = {ekGoTo, ekRunCounted, ekCompleted, ekButtonEnabled,
                                         ekRecommendation};
  const TCase cases[] = {
      {"a reveal goes on without input, the search for the next site waits for it",
       [] { return Vale({Site("Bell", TileOfBell, {Scene(dlgText, 0.75f)})}); },
       {{actNone, "", true, 2, "", {}},
        {actNone, "", false, 2, "", {}},
        {actNone, "", true, 2, "Bell", {}},
        {actNone, "", false, 2, "Bell", {}},
        {actNone, "", false, 2, "Bell", {}},
        {actNone, "", false, 2, "Bell", {}},
        {actNone, "", false, 2, "", {ekFirstVisit}},
        {actNone, "", true, 3, "", {ekFirstVisit}},
        {actNone, "", false, 3, "", {ekFirstVisit}},
        {actNone, "", true, 0, "", {ekFirstVisit}}},
       [this] {
         // The bell is found in the third frame and visited in the seventh, so clearing its tile
         // takes four frames, or 1.0 at 0.25 a frame. Those frames have no input, whereas the
         // second frame, also without input, did not get as far as finding the site.
         EXPECT_TRUE(SiteNamed("Bell")->Visited);
         // Kinds sees the log from the first checked step on; this counts the whole log, so it
         // also shows that starting the world logged nothing.
         EXPECT_EQ(Log().Events->Count, 1);
       }},
      {"a reveal that clears no tiles is a short pause",
       [] { return Vale({Site("Plain", -1, {Scene(dlgText, 0.75f)})}); },
       {{actNone, "", true, 2, "", {}},
        {actNone, "", true, 2, "Plain", {}},
        {actNone, "", false, 2, "Plain", {}},
        {actNone, "", false, 2, "", {ekFirstVisit}}},
       [this] {
         // The site is found in the second frame and visited in the fourth: two frames, against
         // four for a site with a tile to clear.
         EXPECT_TRUE(GetAvatar()->FastReveal);
         EXPECT_TRUE(SiteNamed("Plain")->Visited);
       }},
      {"a site without icon that clears no tiles is visited in the frame it is found",
       [] {
         TWorldSite sign = Site("Sign", -1, {});
         sign.NoIcon = true;
         // The sign stands second in the list and is still dealt with first. Its visit takes up
         // the whole frame, and the bell becomes the avatar's site in the next one.
         return Vale({Site("Bell", TileOfBell, {}), sign});
       },
       {{actNone, "", true, 2, "", {}},
        {actNone, "", true, 2, "", {ekFirstVisit}},
        {actNone, "", true, 2, "Bell", {ekFirstVisit}}},
       [this] {
         EXPECT_TRUE(SiteNamed("Sign")->Visited);
         EXPECT_FALSE(SiteNamed("Bell")->Visited);
       }},
      {"scenes one by one: the dialog waits, apply waits for input, the timed states do not",
       [] {
         // The duration of 0.75 is three frames: state 8 is entered, two frames show 9, and the
         // third moves on to 5. The reward scene with duration 0 still passes through one frame of
         // 9.
         TWorldScene text = Scene(dlgText, 0.75f);
         text.TintCode = 50;
         TWorldScene reward = Scene(dlgRewards1, 0.0f);
         // The second accept comes with input, so its frame goes through state 7 straight to 8.
         // The first accept came without input and had to stop at 7.
         reward.Outputs[0] = {"Coins", 2};
         return Vale({Site("Bell", TileOfBell, {text, reward})});
       },
       {{actRest, "", true, -1, "*", {}},
        {actClick, "Bell", true, 6, "Bell", {ekGoTo}},
        {actTravel, "Camp", false, 6, "Bell", {ekGoTo}},
        {actAccept, "", false, 7, "Bell", {ekGoTo}},
        {actNone, "", true, 8, "Bell", {ekGoTo}},
        {actNone, "", false, 9, "Bell", {ekGoTo}},
        {actNone, "", false, 9, "Bell", {ekGoTo}},
        {actNone, "", false, 5, "Bell", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", false, 5, "Bell", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 6, "Bell", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", false, 6, "Bell", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actAccept, "", true, 8, "Bell", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", false, 9, "Bell", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", false, 5, "Bell", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 1, "", {ekGoTo, ekRunCounted, ekCompleted}},
        {actNone, "", true, 2, "", {ekGoTo, ekRunCounted, ekCompleted}},
        {actNone, "", true, 3, "", {ekGoTo, ekRunCounted, ekCompleted}},
        {actNone, "", true, 0, "", {ekGoTo, ekRunCounted, ekCompleted}}},
       [this] {
         EXPECT_EQ(PropNamed("Coins")->Amount, 7);
         EXPECT_EQ(SiteNamed("Bell")->Completions, 1);
         EXPECT_FLOAT_EQ(RegionNamed("Vale")->Tint.R, 0.5f);
         // The travel to Camp was asked for while the scene was waiting in state 6. It must be
         // dropped, not kept for later, so the region is still Vale after the avatar has come to
         // rest.
         EXPECT_EQ(GetCurrentRegion(), RegionNamed("Vale"));
       }},
      {"a cancelled first scene records go-to, run and leave, and takes back its tint",
       [] {
         TWorldScene stop = Scene(dlgTextStop, 0.75f);
         stop.TintCode = 50;
         // Cue 4 is checked through the region's own Music, while the night scene's cue 3 is
         // checked through the music override. The two cases together cover both places a cancel
         // has to restore.
         stop.Cue = 4;
         stop.CueSound = "J1Song";
         return Vale({Site("Bell", TileOfBell, {stop})});
       },
       {{actRest, "", true, -1, "*", {}},
        {actClick, "Bell", true, 6, "Bell", {ekGoTo}},
        {actNone, "", false, 6, "Bell", {ekGoTo}},
        {actCancel, "", false, 2, "", {ekGoTo, ekRunCounted, ekLeft}},
        {actNone, "", true, 3, "", {ekGoTo, ekRunCounted, ekLeft}}},
       [this] {
         EXPECT_FLOAT_EQ(RegionNamed("Vale")->Tint.R, 0.8f);
         EXPECT_EQ(RegionNamed("Vale")->Music, nullptr);
         EXPECT_EQ(SiteNamed("Bell")->Runs, 1);
         EXPECT_EQ(SiteNamed("Bell")->Completions, 0);
       }},
      {"a scene that ends the run leaves the site, recorded as left, and the sites are checked",
       [] {
         // With dlgNone there is no question to wait for, so the click's frame already reaches
         // state 7, without passing a frame in 6.
         TWorldScene tide = Scene(dlgNone, 0.0f);
         tide.EndsRun = true;
         return Vale({Site("Bell", TileOfBell, {tide, Scene(dlgText, 0.75f)})});
       },
       {{actRest, "", true, -1, "*", {}},
        {actClick, "Bell", true, 7, "Bell", {ekGoTo}},
        {actNone, "", true, 8, "Bell", {ekGoTo}},
        {actNone, "", true, 9, "Bell", {ekGoTo}},
        {actNone, "", true, 1, "", {ekGoTo, ekRunCounted, ekSceneCount, ekLeft}},
        {actNone, "", true, 2, "", {ekGoTo, ekRunCounted, ekSceneCount, ekLeft}}},
       [this] {
         TSite* bell = SiteNamed("Bell");
         EXPECT_EQ(bell->Runs, 1);
         EXPECT_EQ(bell->Completions, 0);
         // The last scene is the text scene after the one that ended the run. A count of 0 shows
         // that it was not begun.
         EXPECT_EQ(static_cast<TScene*>(bell->Scenes->GetLast())->RunCount, 0);
       }},
      {"an accepted scene keeps its night tint and music override",
       [] { return Vale({Site("Bell", TileOfBell, {NightScene()})}); },
       {{actRest, "", true, -1, "*", {}},
        {actClick, "Bell", true, 6, "Bell", {ekGoTo}},
        {actNone, "", false, 6, "Bell", {ekGoTo}},
        {actAccept, "", false, 7, "Bell", {ekGoTo}},
        {actRest, "", true, 0, "", {ekGoTo, ekRunCounted, ekCompleted}}},
       [this] {
         EXPECT_FLOAT_EQ(RegionNamed("Vale")->Tint.B, 0.2f);
         EXPECT_FLOAT_EQ(RegionNamed("M13")->Tint.B, 0.2f);
         EXPECT_EQ(NameOf(GetMusicOverride()), "J1Song");
       }},
      {"a cancelled scene takes back its night tint and music override",
       [] { return Vale({Site("Bell", TileOfBell, {NightScene()})}); },
       {{actRest, "", true, -1, "*", {}},
        {actClick, "Bell", true, 6, "Bell", {ekGoTo}},
        {actNone, "", false, 6, "Bell", {ekGoTo}},
        {actCancel, "", false, 2, "", {ekGoTo, ekRunCounted, ekLeft}}},
       [this] {
         EXPECT_FLOAT_EQ(RegionNamed("Vale")->Tint.B, 0.8f);
         EXPECT_FLOAT_EQ(RegionNamed("M13")->Tint.B, 0.8f);
         EXPECT_EQ(GetMusicOverride(), nullptr);
       }},
      {"a cancel after scenes passed over records the count of the last of them",
       [] {
         // The bell has no completion yet, so this scene's condition fails and the run goes on to
         // the second scene within the frame of the click. Being passed over still raises its
         // RunCount to 1.
         TWorldScene later = Scene(dlgNone, 0.0f);  // only once the bell has been completed
         later.ConditionSite = "Bell";
         later.ConditionType = 2;
         return Vale({Site("Bell", TileOfBell, {later, Scene(dlgTextStop, 0.75f)})});
       },
       {{actRest, "", true, -1, "*", {}},
        {actClick, "Bell", true, 6, "Bell", {ekGoTo}},
        {actNone, "", false, 6, "Bell", {ekGoTo}},
        {actCancel, "", true, 2, "", {ekGoTo, ekRunCounted, ekSceneCount, ekLeft}}},
       [this] {
         auto* first = static_cast<TScene*>(SiteNamed("Bell")->Scenes->GetFirst());
         EXPECT_EQ(first->RunCount, 1);
         // The log ends with ekSceneCount and ekLeft, so the event before the last is the scene
         // count. Its id must be that of the scene passed over, not of the one cancelled.
         EXPECT_EQ(static_cast<TEvent*>(Log().Events->GetLast()->GetPrev())->Data.SceneId,
                   first->Id);
       }},
      {"a first visit has the sites checked at once",
       [] {
         TWorldSite shade = Site("Shade", TileOfBell + 1, {});
         // ekDisabled must appear in the same frame as the bell's ekFirstVisit, although that
         // frame has no input. If the check waited for the next search, the avatar could go on to
         // reveal Shade first.
         shade.DisablingSites[0] = "Bell";  // gone once the bell is found
         shade.DisablingTypes[0] = 0;
         return Vale({Site("Bell", TileOfBell, {}), shade});
       },
       {{actNone, "", true, 2, "", {}},
        {actNone, "", true, 2, "Bell", {}},
        {actNone, "", false, 2, "Bell", {}},
        {actNone, "", false, 2, "Bell", {}},
        {actNone, "", false, 2, "Bell", {}},
        {actNone, "", false, 2, "", {ekFirstVisit, ekDisabled}},
        {actNone, "", true, 3, "", {ekFirstVisit, ekDisabled}}},
       [this] { EXPECT_TRUE(SiteNamed("Shade")->Disabled); }},
      {"a cancel in a run counted before the go-to takes the go-to back and records nothing",
       [] {
         TWorldScene ask = Scene(dlgRequirements1, 0.75f);  // nothing required: both answers
         ask.Repeatable = true;
         TWorldSite well = Site("Well", TileOfBell, {ask});
         // A respawn time of 0 makes the site available again at once, which the case needs to
         // click it a second time right after the first visit.
         well.RespawnMin = well.RespawnMax = 0;
         return Vale({well});
       },
       {{actRest, "", true, -1, "*", {}},
        {actVisit, "Well", true, -1, "*", {}},
        {actClick, "Well", true, 6, "Well", {ekGoTo}},
        {actNone, "", false, 6, "Well", {ekGoTo}},
        {actCancel, "", true, 2, "", {}},
        {actNone, "", true, 3, "", {}}},
       [this] {
         // Both runs count, though the second was cancelled and left nothing in the log. The tail
         // starts at the second click, so the events of the first visit do not show in it.
         EXPECT_EQ(SiteNamed("Well")->Runs, 2);
         EXPECT_EQ(SiteNamed("Well")->Completions, 1);
       }},
      {"a site without scenes completes when begun; its exit region comes when covered",
       [] {
         TWorldSite gate = Site("Gate", -1, {});
         gate.ExitRegion = "Hill";
         gate.ActionCode = 1;
         return Vale({gate});
       },
       {{actRest, "", true, -1, "*", {}},
        {actClick, "Gate", true, 0, "", gateDone},
        {actNone, "", false, 0, "", gateDone},
        {actNone, "", false, 0, "", gateDone},
        {actNone, "", false, 2, "", gateDone}},
       [this] {
         // The click's frame logs the completion and leaves the avatar at rest in state 0, still
         // in Vale. The region changes three frames later, when state 2 shows that the search has
         // begun in Hill.
         EXPECT_EQ(GetCurrentRegion(), RegionNamed("Hill"));
         EXPECT_EQ(GetAvatar()->TargetRegion, nullptr);
         EXPECT_TRUE(IsPlayButtonEnabled(1));
         EXPECT_EQ(GetRecommendedTarget(), 1);
       }},
      {"a site that starts by itself waits for input after its reveal",
       [] {
         TWorldSite spring = Site("Spring", TileOfBell, {Scene(dlgText, 0.75f)});
         // After the reveal the avatar keeps the site and holds in state 4 instead of letting it
         // go. The first frame with input then begins the run and reaches 6 directly.
         spring.StartsByItself = true;
         return Vale({spring});
       },
       {{actNone, "", true, 2, "", {}},
        {actNone, "", true, 2, "Spring", {}},
        {actNone, "", false, 2, "Spring", {}},
        {actNone, "", false, 2, "Spring", {}},
        {actNone, "", false, 2, "Spring", {}},
        {actNone, "", false, 4, "Spring", {ekFirstVisit, ekArrived}},
        {actNone, "", false, 4, "Spring", {ekFirstVisit, ekArrived}},
        {actNone, "", true, 6, "Spring", {ekFirstVisit, ekArrived}}},
       [this] { EXPECT_EQ(WaitingScene(), nullptr); }},  // the dialog shows from the next frame
      {"an ending site records its completion and returns to the menu, saving",
       [] {
         TWorldSite stone = Site("Stone", -1, {});
         stone.Ending = true;
         // An exit region is set on purpose: the ending must win over it, so the region is still
         // Vale when the menu is shown.
         stone.ExitRegion = "Hill";
         return Vale({stone});
       },
       {{actRest, "", true, -1, "*", {}},
        {actClick, "Stone", true, 1, "", {ekGoTo, ekRunCounted, ekCompleted}},
        {actNone, "", false, 2, "", {ekGoTo, ekRunCounted, ekCompleted}},
        {actNone, "", false, 2, "", {ekGoTo, ekRunCounted, ekCompleted}},
        {actNone, "", false, 2, "", {ekGoTo, ekRunCounted, ekCompleted}}},
       [this] {
         EXPECT_EQ(GetCurrentForm(), FindGuiForm("Menu"));
         EXPECT_EQ(GetCurrentRegion(), RegionNamed("Vale"));
         EXPECT_FALSE(ArePlayersChanged());
       }},
      {"travel only at rest; the next region change saves; there and straight back leaves nothing",
       [] { return Vale({Site("Bell", TileOfBell, {Scene(dlgText, 0.75f)})}); },
       {{actRest, "", true, -1, "*", {}},
        {actVisit, "Bell", true, -1, "*", {}},
        {actTravel, "Camp", false, 0, "", {ekTravel}},
        {actNone, "", false, 0, "", {ekTravel}},
        {actNone, "", false, 2, "", {ekTravel}},
        {actRest, "", true, 0, "", {ekTravel}},
        {actTravel, "Map", false, 0, "", {ekTravel}},
        {actRest, "", true, 0, "", {ekTravel}},
        {actTravel, "Vale", false, 0, "", {}},
        {actRest, "", true, 0, "", {}}},
       [this] {
         EXPECT_EQ(GetCurrentRegion(), RegionNamed("Vale"));
         // The way was Vale, Camp, Map, Vale. The second leg adds no further ekTravel, and coming
         // back to the start removes the one there was. The previous region has to be Vale too, so
         // no trace of the detour remains.
         EXPECT_EQ(GetPreviousRegion(), RegionNamed("Vale"));
         EXPECT_FALSE(GetAvatar()->SaveAfterTravel);
       }},
      {"a duration that is not a positive finite number is over at once",
       [] {
         // Compared with a clock, infinity would never be reached and NaN would make every
         // comparison false, so either could hold the avatar in state 9 for good. Each of the
         // three scenes must take the same four frames as a duration of 0: states 7, 8, 9 and 5.
         // The second scene's count does not add another ekSceneCount to the log.
         return Vale({Site(
             "Odd", -1,
             {Scene(dlgNone, std::numeric_limits<float>::infinity()),
              Scene(dlgNone, std::numeric_limits<float>::quiet_NaN()), Scene(dlgNone, -2.0f)})});
       },
       {{actRest, "", true, -1, "*", {}},
        {actClick, "Odd", true, 7, "Odd", {ekGoTo}},
        {actNone, "", true, 8, "Odd", {ekGoTo}},
        {actNone, "", true, 9, "Odd", {ekGoTo}},
        {actNone, "", true, 5, "Odd", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 7, "Odd", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 8, "Odd", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 9, "Odd", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 5, "Odd", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 7, "Odd", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 8, "Odd", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 9, "Odd", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 5, "Odd", {ekGoTo, ekRunCounted, ekSceneCount}},
        {actNone, "", true, 1, "", {ekGoTo, ekRunCounted, ekCompleted}}},
       [this] { EXPECT_EQ(SiteNamed("Odd")->Completions, 1); }},
      {"an action runs on the first completion only, a waiting cover on every completion",
       [] {
         TWorldSite horn = Site("Horn", -1, {});
         horn.RespawnMin = horn.RespawnMax = 0;
         horn.ActionCode = 11;
         // Copied from the horn to keep the respawn time of 0, since the ferry is visited twice as
         // well. The first horn visit logs 1, 3, 5, 12, 10 and the second just 1, 5, 10.
         TWorldSite ferry = horn;
         ferry.Name = "Ferry";
         ferry.ActionCode = 600;
         ferry.ExitRegion = "Hill";
         return Vale({horn, ferry});
       },
       {{actRest, "", true, -1, "*", {}},
        {actVisit, "Horn", true, 0, "", {1, 3, 5, 12, 10}},
        {actVisit, "Horn", true, 0, "", {1, 3, 5, 12, 10, 1, 5, 10}},
        {actVisit, "Ferry", true, 0, "", {1, 3, 5, 12, 10, 1, 5, 10, 1, 3, 5}},
        {actTravel, "Vale", false, 0, "", {1, 3, 5, 12, 10, 1, 5, 10, 1, 3, 5, 11}},
        {actRest, "", true, 0, "", {1, 3, 5, 12, 10, 1, 5, 10, 1, 3, 5, 11, 10}},
        {actVisit, "Ferry", true, 0, "", {1, 3, 5, 12, 10, 1, 5, 10, 1, 3, 5, 11, 10, 1, 5}}},
       [this] {
         auto launches = [](const char* name) {
           return static_cast<TCoverStandIn*>(FindGuiTransition(name))->Launches;
         };
         // Two ferry completions give two launches of the waiting cover, and the single travel
         // back to Vale gives the one plain Fade.
         EXPECT_EQ(launches("FadeAfterWhile"), 2);
         EXPECT_EQ(launches("Fade"), 1);
         EXPECT_EQ(GetCurrentRegion(), RegionNamed("Hill"));
         EXPECT_TRUE(IsPlayButtonEnabled(1));
         EXPECT_EQ(GetRecommendedTarget(), 9);
         // Saved on the first way to the hill, after the horn; nothing without an exit region
         // was begun since, so the second way does not save.
         EXPECT_GT(store.Store().WriteCalls, 0);
         EXPECT_TRUE(ArePlayersChanged());
       }},
      {"earned achievements are offered one by one, in list order",
       [] {
         // With no sites to find, the avatar goes from state 2 to 3 and stays there until both
         // achievements are confirmed. State 0 follows with the next input.
         return Vale(
             {}, {{"Rich", 0, 0, "", false, "", 5, "Coins"}, {"Poor", 0, 1, "", false, "", 0, ""}});
       },
       {{actNone, "", true, 2, "", {}},
        {actNone, "", true, 3, "", {}},
        {actNone, "", true, 3, "", {}},
        {actNone, "", false, 3, "", {}},
        {actConfirm, "", false, 3, "", {}},
        {actNone, "", true, 3, "", {}},
        {actNone, "", false, 3, "", {}},
        {actConfirm, "", false, 3, "", {}},
        {actNone, "", true, 0, "", {}}},
       [this] { EXPECT_EQ(GetCurrentPlayer()->Achievements.size(), 2u); }},
  };

  // A quarter is exact in binary, so three frames add up to exactly 0.75 and no rounding can move
  // a state change by a frame. Another value would shift the rows of the tables.
  frameTime = 0.25f;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The test framework has already called SetUp once for this test, so the fixture is torn down
    // first and then built fresh for the case. The last SetUp is matched by the framework's own
    // TearDown.
    TearDown();
    SetUp();
    store.Store().Files.clear();
    // Without this reset, saves made by earlier cases would satisfy the horn and ferry case, which
    // expects more than 0 write calls.
    store.Store().WriteCalls = 0;
    ASSERT_NO_FATAL_FAILURE(StartWorld(c.World()));
    // Step calls the avatar's Update itself with the CanAct of the table. A second update in the
    // same frame would put the states ahead of their rows.
    GetPlayStandIn()->DrivesAvatar = false;
    int32_t base = -1;
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      const TStep& step = c.Steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      // Taken before the act, so that events logged by the first checked step itself belong to the
      // tail. Events of the unchecked steps before it, such as first visits, stay out.
      if (step.State >= 0 && base < 0) base = Log().Events->Count;
      ASSERT_NO_FATAL_FAILURE(Act(step));
      if (step.State < 0) continue;
      EXPECT_EQ(GetAvatar()->State, step.State);
      if (step.Site != "*") {
        TSite* site = GetAvatar()->Site;
        EXPECT_EQ(site ? site->Name : "", step.Site);
      }
      EXPECT_EQ(KindsFrom(base), step.Kinds);
    }
    // Runs right after the last step with no frame in between, so it sees exactly the state that
    // step left. Failed EXPECT checks in the steps do not prevent it.
    c.Then();
  }
}

}  // namespace
}  // namespace game_testing
