#pragma once
// The places of a region map that the avatar reveals, visits and completes. A site owns its
// scenes in file order; its conditions decide when it is available.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/EngineClasses.h"
#include "engine/EngineTypes.h"
#include "game/GameMap.h"
#include "game/GameScene.h"

class TRegion;
class TProp;
class TCaption;
class TGroup;

inline constexpr int32_t SiteConditionCount = 4;
inline constexpr int32_t SiteDisablingCount = 2;
inline constexpr int32_t RevealTileBytes = 9;  // one bit per map tile

class TSite : public TNamedItem {
 public:
  std::unique_ptr<TContainer> Scenes;  // in file order, owned
  TRegion* Region = nullptr;
  int32_t Id = 0;
  TPoint Position = ZeroPoint;
  int32_t Reserved[2] = {};  // kept from the record
  int32_t IconFrame = 0;
  TCaption* Caption = nullptr;
  bool NoIcon = false;
  bool StartsByItself = false;
  int32_t RespawnMin = -1;  // -1: never comes back
  int32_t RespawnMax = -1;
  int32_t TimeValue = 0;
  bool Main = false;
  bool Ending = false;
  int32_t ActionCode = 0;
  TRegion* ExitRegion = nullptr;
  TSite* ConditionSites[SiteConditionCount] = {};
  int32_t ConditionTypes[SiteConditionCount] = {};
  TProp* RangeProps[2] = {};
  TPropRange Ranges[2];
  bool NeedsRevealedTile = false;
  uint8_t RevealTiles[RevealTileBytes] = {};  // tile i is bit (i mod 8) of byte (i div 8)
  TGroup* ObjectGroup = nullptr;
  bool ToggleOnVisit = false;
  bool ToggleOnRespawn = false;
  TSite* DisablingSites[SiteDisablingCount] = {};
  int32_t DisablingTypes[SiteDisablingCount] = {};
  TProp* DisablingProp = nullptr;
  TPropRange DisablingRange;
  // Game state.
  bool Visited = false;
  int32_t Runs = 0;
  int32_t Completions = 0;
  int32_t RespawnTime = -1;
  bool Respawned = false;
  bool Disabled = false;
  int32_t RandomValue = 0;
  // The replay counted a run that live play began before counting it: until the catching up
  // reaches the scene live play chose first, the scenes are tested with the runs counted before
  // (this value); -1 when there is no such run.
  int32_t RunsAtChoice = -1;

  explicit TSite(std::string name);

  void Reset();
  // Type 0 visited, 1 run, 2 completed, 3 not visited, 4 not run, anything else not completed.
  bool TestCondition(int32_t type) const;
  // One of the set disabling conditions holds on its site, or the disabling prop's amount lies
  // in its range.
  bool IsDisabledByConditions() const;
  // Every set condition holds on its site and every set range holds its prop's amount.
  bool IsAvailable() const;
  // Every set condition holds or names a site of this region (which may still come true while
  // the player is here); decides only what is preloaded.
  bool RequirementsVisible() const;
  // The scenes that may still run load their resources.
  void Preload();
  bool HasNoMarks() const;
  bool HasMark(int32_t index) const;
  // Without icon or starting by itself, and clearing no tiles: visited at once, no reveal.
  bool IsFlaggedWithoutMarks() const;
  // Every plot of the object group changes between hidden and shown.
  void ToggleMapObjects();
  // The respawn delay range as it counts: below -1 is -1 (never), a maximum below the minimum
  // is the minimum.
  int32_t GetRespawnMin() const;
  int32_t GetRespawnMax() const;
  // The site comes back the moment it is completed (the range is 0 to 0): it then stays in a
  // counted run.
  bool RespawnsAtOnce() const;
  // Sets RespawnTime from the game clock: -1 for a site that never comes back; a fixed delay;
  // or a random delay that grows with the completions. Sums stop at the 32-bit ends.
  void ScheduleRespawn();
  // Disabled for the rest of the game; a visited site's objects go back (the respawn's toggle
  // when it had respawned, else the first visit's when it was never completed).
  void Disable();
  // Back after a completion, with a new random value; the objects toggle when the site says so.
  void Respawn(int32_t randomValue);
  // A completion replayed from the log with the respawn time recorded then; the scenes of the
  // run the log counted only by it catch up first.
  void Complete(int32_t recordedRespawnTime);
  // The scene the next run step starts with: the first runnable scene of the current round that
  // has not run yet (scenes passed over count as run); nullptr when none is left.
  TScene* CurrentScene();
  // The scene CurrentScene would give, found without counting the scenes passed over: for what
  // the screen shows, which must not change the state the event log replays.
  TScene* UpcomingScene() const;
  TScene* AddScene();
  void GetCaptionKey(std::string& key) const;
};
