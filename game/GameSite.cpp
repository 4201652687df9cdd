// Sites: their reset and the availability tests the region's recommendation asks.

#include "game/GameSite.h"

#include "game/GamePool.h"
#include "game/GameProp.h"

TSite::TSite(std::string name)
    : TNamedItem(std::move(name)), Scenes(std::make_unique<TContainer>(false, true)) {}

void TSite::Reset() {
  Visited = false;
  Runs = 0;
  Completions = 0;
  RespawnTime = -1;
  Respawned = false;
  Disabled = false;
  // RandomValue is drawn again before a scene of the new game can use it.
  for (TItem* item = Scenes->GetFirst(); item; item = item->GetNext())
    static_cast<TScene*>(item)->Reset();
}

bool TSite::TestCondition(int32_t type) const {
  switch (type) {
    case 0:
      return Visited;
    case 1:
      return Runs > 0;
    case 2:
      return Completions > 0;
    case 3:
      return !Visited;
    case 4:
      return Runs == 0;
    default:
      return Completions == 0;
  }
}

bool TSite::IsAvailable() const {
  for (int i = 0; i < SiteConditionCount; ++i)
    if (ConditionSites[i] && !ConditionSites[i]->TestCondition(ConditionTypes[i])) return false;
  for (int i = 0; i < 2; ++i)
    if (RangeProps[i] &&
        (RangeProps[i]->Amount < Ranges[i].Minimum || RangeProps[i]->Amount > Ranges[i].Maximum))
      return false;
  return true;
}

bool TSite::RequirementsVisible() const {
  for (int i = 0; i < SiteConditionCount; ++i) {
    const TSite* site = ConditionSites[i];
    if (site && !site->TestCondition(ConditionTypes[i]) && site->Region != Region) return false;
  }
  return true;
}

void TSite::Preload() {
  for (TItem* item = Scenes->GetFirst(); item; item = item->GetNext()) {
    auto* scene = static_cast<TScene*>(item);
    if (scene->RunCount == 0 || scene->Repeatable) scene->Preload();
  }
}

bool TSite::HasNoMarks() const {
  for (uint8_t byte : RevealTiles)
    if (byte != 0) return false;
  return true;
}

bool TSite::HasMark(int32_t index) const {
  if (index < 0 || index >= TileCount) return false;
  return (RevealTiles[index / 8] >> (index % 8) & 1) != 0;
}

TScene* TSite::AddScene() {
  auto* scene = new TScene();
  scene->Site = this;
  Scenes->Add(scene, false);
  return scene;
}

void TSite::GetCaptionKey(std::string& key) const {
  key = NameOf(Caption);
}
