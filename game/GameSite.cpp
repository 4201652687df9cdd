// Sites: their reset, the availability and disabling tests, respawning, completion and the
// scene a run goes on with.

#include "game/GameSite.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/EngineRandom.h"
#include "engine/EngineUtils.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"

namespace {
bool InRange(const TProp* prop, const TPropRange& range) {
  return prop->Amount >= range.Minimum && prop->Amount <= range.Maximum;
}
}  // namespace

TSite::TSite(std::string name)
    : TNamedItem(std::move(name)), Scenes(std::make_unique<TContainer>(false, true)) {}

void TSite::Reset() {
  Visited = false;
  Runs = 0;
  Completions = 0;
  RespawnTime = -1;
  Respawned = false;
  Disabled = false;
  RunsAtChoice = -1;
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
    if (RangeProps[i] && !InRange(RangeProps[i], Ranges[i])) return false;
  return true;
}

bool TSite::IsDisabledByConditions() const {
  for (int i = 0; i < SiteDisablingCount; ++i)
    if (DisablingSites[i] && DisablingSites[i]->TestCondition(DisablingTypes[i])) return true;
  return DisablingProp && InRange(DisablingProp, DisablingRange);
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

bool TSite::IsFlaggedWithoutMarks() const {
  return (NoIcon || StartsByItself) && HasNoMarks();
}

void TSite::ToggleMapObjects() {
  if (ObjectGroup) ObjectGroup->TogglePlots();
}

int32_t TSite::GetRespawnMin() const {
  return std::max(RespawnMin, -1);
}

int32_t TSite::GetRespawnMax() const {
  return std::max(RespawnMax, GetRespawnMin());
}

bool TSite::RespawnsAtOnce() const {
  return GetRespawnMin() == 0 && GetRespawnMax() == 0;
}

void TSite::ScheduleRespawn() {
  const int32_t low = GetRespawnMin();
  const int32_t high = GetRespawnMax();
  if (low < 0) {
    RespawnTime = -1;
    return;
  }
  const int32_t now = GetGameTime();
  if (low == high) {
    RespawnTime = AddAmounts(now, low);
    return;
  }
  const int64_t span = int64_t{high} - low + 1;
  const int32_t draw =
      Random(static_cast<int32_t>(std::min<int64_t>(span, std::numeric_limits<int32_t>::max())));
  // The delay grows with every completion.
  const int32_t delay = SaturateAmount(int64_t{Completions} * (int64_t{low} + draw));
  const float scaled = static_cast<float>(delay) * 2.5f;
  RespawnTime = AddAmounts(now, SaturateAmount(RoundHalfEven(scaled)));
}

void TSite::Disable() {
  if (Visited && (Respawned ? ToggleOnRespawn : Completions == 0 && ToggleOnVisit))
    ToggleMapObjects();
  Disabled = true;
  RespawnTime = -1;
  Respawned = false;
}

void TSite::Respawn(int32_t randomValue) {
  if (ToggleOnRespawn) ToggleMapObjects();
  RespawnTime = -1;
  Respawned = true;
  RandomValue = randomValue;
}

void TSite::Complete(int32_t recordedRespawnTime) {
  // The scenes of the run not yet counted catch up first: live play chose them before it counted
  // the completion, so a scene that tests this site's completions is chosen as it was then.
  auto* last = static_cast<TScene*>(Scenes->GetLast());
  if (last && last->RunCount <= Completions) last->CatchUp();
  Completions = AddAmounts(Completions, 1);
  if (TimeValue > 0) AddGameTime(TimeValue);
  Respawned = false;
  RespawnTime = recordedRespawnTime;
  // The scenario may have changed since the log was written.
  if ((GetRespawnMin() >= 0) != (RespawnTime >= 0)) ScheduleRespawn();
  if (RespawnsAtOnce()) Runs = AddAmounts(Completions, 1);
}

namespace {

// The first scene of the site's current round; nullptr when every round is done.
TScene* RoundStart(const TContainer& scenes, int32_t completions) {
  auto* scene = static_cast<TScene*>(scenes.GetLast());
  if (!scene || scene->RunCount > completions) return nullptr;
  for (auto* previous = static_cast<TScene*>(scene->GetPrev());
       previous && previous->RunCount == scene->RunCount;
       previous = static_cast<TScene*>(scene->GetPrev()))
    scene = previous;
  return scene;
}

}  // namespace

TScene* TSite::CurrentScene() {
  // Back to the first scene of the current round, then on to the first that can run.
  TScene* scene = RoundStart(*Scenes, Completions);
  return scene ? scene->FirstRunnable() : nullptr;
}

TScene* TSite::UpcomingScene() const {
  for (TScene* scene = RoundStart(*Scenes, Completions); scene;
       scene = static_cast<TScene*>(scene->GetNext()))
    if (scene->CanRun()) return scene;
  return nullptr;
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
