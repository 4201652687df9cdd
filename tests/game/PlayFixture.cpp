/*
 * Brings the engine and game up in a fixed order, then plays by hand-stepped frames on a fake
 * clock. Both start methods only prepare the world's source and language before the shared Start
 * runs. Tests then act, call Settle to run frames until nothing moves, and read the results from
 * the event log.
 */
#include "tests/game/PlayFixture.h"

#include "engine/EngineGui.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GameAvatar.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"
#include "tests/game/GameFixture.h"

using namespace testing_support;

namespace game_testing {

namespace {

constexpr int64_t CountsPerSecond = 1000000;

}  // namespace

void PlayTest::StartWorld(const TScenarioWorld& world) {
  WriteProgramFile("Ordinary/" + std::string(ScenarioFileName) + ".dat", WriteScenario(world));
  AddLanguage("english");
  store.Store().Language = "english";
  Start();
}

void PlayTest::StartDemoWorld() {
  system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  store.Store().Language = "english";
  Start();
}

void PlayTest::Start() {
  system.Frequency = CountsPerSecond;
  StartStorage();
  InitializeScript();
  InitializeGame();
  LoadScenario();
  ASSERT_TRUE(IsScenarioLoaded());
  InitializeTimer();
  ResumeApplication();
  InitializePlayers();
  SelectOrCreatePlayer("Tester");
  InitializeGui();
  RegisterPlayStandIns();
  ASSERT_NE(GetCurrentGameState(), nullptr);
  GetCurrentGameState()->Clear();
  ShowForm("Play");
}

void PlayTest::Frame() {
  // The clock moves before the timer reads it: 0.1 s at 1000000 counts per second adds 100000
  // counts.
  system.Counter += static_cast<int64_t>(frameTime * CountsPerSecond);
  UpdateTimer();
  UpdateGui();
  SetFrameStamp(++stamp_);
}

bool PlayTest::IsSettled() {
  if (GetCurrentTransition()) return false;
  // With another form shown, the avatar's state is not looked at, so a busy avatar still counts as
  // settled.
  if (GetCurrentForm() != GetPlayStandIn()) return true;
  int32_t state = GetAvatar()->State;
  return state == 0 || (state == 6 && WaitingScene()) || (state == 3 && WaitingAchievement());
}

bool PlayTest::Settle(int32_t maxFrames) {
  // Tests before each frame, so an already settled game runs none; the check after the loop lets
  // the last permitted frame count.
  for (int32_t i = 0; i < maxFrames && !IsSettled(); ++i) Frame();
  return IsSettled();
}

TCustomPlayerState& PlayTest::Log() {
  return *GetCurrentGameState();
}

std::vector<int32_t> PlayTest::KindsFrom(int32_t first) {
  std::vector<int32_t> kinds;
  int32_t index = 0;
  // The index also advances over skipped events: with five logged and first 3, the kinds of events
  // 3 and 4 return.
  for (TItem* item = Log().Events->GetFirst(); item; item = item->GetNext(), ++index)
    if (index >= first) kinds.push_back(static_cast<TEvent*>(item)->Data.Kind);
  return kinds;
}

TRegion* RegionNamed(const std::string& name) {
  return Named<TRegion>(GetRegions(), name);
}

TSite* SiteNamed(const std::string& name) {
  // A name used in two regions yields the site of the earlier region.
  for (TItem* r = GetRegions().GetFirst(); r; r = r->GetNext())
    if (auto* site = Named<TSite>(*static_cast<TRegion*>(r)->Sites, name)) return site;
  return nullptr;
}

TProp* PropNamed(const std::string& name) {
  return Named<TProp>(GetProps(), name);
}

}  // namespace game_testing
