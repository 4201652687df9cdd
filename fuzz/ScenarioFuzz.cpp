// The scenario reader on arbitrary bytes: reading must never crash nor take memory the file
// does not hold, a refused file leaves nothing behind, and whatever loads resets cleanly, twice.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/EngineStorage.h"
#include "game/GameAchievement.h"
#include "game/GamePool.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"

namespace {

// Walks what was read the way play does: every region's recommendation and every look-up by id.
void Visit() {
  for (TItem* item = GetRegions().GetFirst(); item; item = item->GetNext()) {
    auto* region = static_cast<TRegion*>(item);
    region->FindRecommendedSite(nullptr);
    for (TItem* s = region->Sites->GetFirst(); s; s = s->GetNext()) {
      auto* site = static_cast<TSite*>(s);
      if (FindSiteById(region->Id, site->Id) == nullptr) std::abort();
      for (TItem* c = site->Scenes->GetFirst(); c; c = c->GetNext())
        if (FindSceneById(region->Id, site->Id, static_cast<TScene*>(c)->Id) == nullptr)
          std::abort();
    }
  }
  int32_t counts[KindCount] = {};
  CountPropsByKind(counts);
  FindEarnedAchievement();
  for (TItem* item = GetAchievements().GetFirst(); item; item = item->GetNext())
    static_cast<TAchievement*>(item)->IsCompleted();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitializePools();
  InitializeScenario();
  TMemoryStream stream;
  stream.Memory.assign(reinterpret_cast<const char*>(data), size);
  bool read = true;
  try {
    ReadScenario(stream);
  } catch (const std::exception&) {
    read = false;
    if (GetProps().Count + GetRegions().Count + GetAchievements().Count != 0) std::abort();
  }
  if (read) {
    ResetScenario();
    Visit();
    ResetScenario();
    if (GetCurrentRegion() != GetStartRegion() || GetGameTime() != 0) std::abort();
    Visit();
  }
  FinalizeScenario();
  FinalizePools();
  return 0;
}
