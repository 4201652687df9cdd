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

  explicit TSite(std::string name);

  void Reset();
  // Type 0 visited, 1 run, 2 completed, 3 not visited, 4 not run, anything else not completed.
  bool TestCondition(int32_t type) const;
  // Every set condition holds on its site and every set range holds its prop's amount.
  bool IsAvailable() const;
  // Every set condition holds or names a site of this region (which may still come true while
  // the player is here); decides only what is preloaded.
  bool RequirementsVisible() const;
  // The scenes that may still run load their resources.
  void Preload();
  bool HasNoMarks() const;
  bool HasMark(int32_t index) const;
  TScene* AddScene();
  void GetCaptionKey(std::string& key) const;
};
