#pragma once
// The player's token and the game's state machine; the scenario owns the one avatar. Every
// frame of the play screen runs Update; every step that changes the game records an event.

#include <cstdint>

#include "engine/EngineTypes.h"

class TSite;
class TScene;
class TRegion;
class TMapView;
class TSound;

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
  // Only at rest. A travel right after a travel replaces it in the log, and one straight back
  // to where the first began leaves nothing.
  void TravelTo(TRegion* region);
  // The scene dialog's answers. A cancel takes back what the scene changed before its dialog
  // and has the region's sites checked again.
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

  // What a scene changes before its dialog opens, kept until the dialog answers: a cancel puts
  // it back, since the cancelled scene leaves nothing in the log.
  struct TLook {
    bool Saved = false;
    TRegion* Region = nullptr;
    TColor Tint = ColorWhite;
    TSound* Music = nullptr;
    TSound* Override = nullptr;
    TRegion* Others[2] = {};  // the regions a tint code may change besides the scene's own
    TColor OtherTints[2] = {ColorWhite, ColorWhite};
  };
  TLook look_;
  // The scene being run was reached by passing over scenes that cannot run.
  bool skipped_ = false;
  // A trip straight back is under way: entering its region puts this previous region back.
  bool tripUndone_ = false;
  TRegion* previousBeforeTrip_ = nullptr;

  void SaveLook();
  void RestoreLook();
  void CheckSites();
  void RevealNext(bool canAct, TMapView* mapView);
  void ApplyScene();
  void EndScene();
  void RunAction(int32_t code);
};
