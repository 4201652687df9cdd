#pragma once
// The game played headless: storage on a memory store, one profile, the game's model, the frame
// timer on a scripted clock and the GUI with the play stand-ins. Each frame runs the timer and
// the GUI step, in which the play screen's Update runs the avatar.

#include <cstdint>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "tests/support/PlayStandIns.h"
#include "tests/support/StorageFixture.h"
#include "tools/ScenarioWriter.h"

class TRegion;
class TSite;
class TProp;

namespace game_testing {

class PlayTest : public testing_support::StorageTest {
 protected:
  float frameTime = 0.1f;

  // The world written as the scenario file of the program folder, or the demo folder's world;
  // then everything starts and a new game is shown on the play screen.
  void StartWorld(const TScenarioWorld& world);
  void StartDemoWorld();
  // One frame of frameTime.
  void Frame();
  // Nothing runs by itself any more: no transition, and the avatar at rest or waiting for a
  // dialog's answer, or the play screen not shown.
  static bool IsSettled();
  // Frames until settled; false when it takes more than maxFrames.
  bool Settle(int32_t maxFrames = 1000);

  static TCustomPlayerState& Log();
  // The kinds of the log's events from index first on.
  static std::vector<int32_t> KindsFrom(int32_t first);

 private:
  int32_t stamp_ = 2;
  void Start();
};

// The first region or site of that name.
TRegion* RegionNamed(const std::string& name);
TSite* SiteNamed(const std::string& name);
TProp* PropNamed(const std::string& name);

}  // namespace game_testing
