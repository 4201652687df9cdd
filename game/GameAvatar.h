#pragma once
// The player's token and the game's state machine; the scenario owns the one avatar. Here only
// what the scenario resets; the states' steps come with play.

#include <cstdint>

class TSite;
class TScene;
class TRegion;

class TAvatar {
 public:
  int32_t State = 0;
  float Progress = 0.0f;
  TSite* Site = nullptr;
  TScene* Scene = nullptr;
  bool FastReveal = false;
  TRegion* TargetRegion = nullptr;
  bool SaveAfterTravel = false;
  uint16_t Counts[8] = {};  // quantities chosen in the barter or make dialog

  // Back to the site check of a new game; Counts keep their values.
  void Reset();
};
