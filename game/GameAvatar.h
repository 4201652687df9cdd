#pragma once
// The player's token and the game's state machine; the scenario owns the one avatar. Every
// frame of the play screen runs Update; every step that changes the game records an event.

#include <cstdint>

class TSite;
class TScene;
class TRegion;
class TMapView;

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
  // One step of the state machine. canAct: the play screen takes input (no dialog open, no
  // transition running); mapView answers which tiles are revealed.
  void Update(bool canAct, TMapView* mapView);
  // To a site: a click records it, the replay does not.
  void GoTo(TSite* site, bool record);
  void TravelTo(TRegion* region);
  // The scene dialog's answers.
  void CancelSite();
  void ContinueAfterDialog();
  // The screen transition has covered the screen: the target region becomes current.
  void RegionEntered();

 private:
  bool Advance(float frameTime, float duration);
  void MarkSiteVisited();
  void BeginSite();
  void ExecuteScene();
  void CountSiteRun();
  void FinishSite();
};
