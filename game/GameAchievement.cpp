// Achievements.

#include "game/GameAchievement.h"

#include "engine/EnginePlayers.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"

namespace {
bool PlayerHolds(int32_t id) {
  const TPlayer* player = GetCurrentPlayer();
  return player && player->HasAchievement(id);
}
}  // namespace

bool TAchievement::CountReached() const {
  // With no prop the amount is 0, so a RequiredCount of 0 or less is reached at once.
  return (Prop ? Prop->Amount : 0) >= RequiredCount;
}

void TAchievement::Reset() {
  Revealed = !Hidden;
}

// The answer is latched in Revealed, so an amount that drops later does not hide the entry again.
// Where there is a prerequisite it alone decides; the own count is asked only without one.
bool TAchievement::IsCompleted() {
  if (Revealed) return true;
  Revealed = Prerequisite ? Prerequisite->IsAchieved() : CountReached();
  return Revealed;
}

bool TAchievement::IsAchieved() const {
  return CountReached() || PlayerHolds(Id);
}

bool TAchievement::IsNewlyEarned() const {
  return CountReached() && !PlayerHolds(Id);
}

TAchievement* FindEarnedAchievement() {
  for (TItem* item = GetAchievements().GetFirst(); item; item = item->GetNext()) {
    auto* achievement = static_cast<TAchievement*>(item);
    if (achievement->IsNewlyEarned()) return achievement;
  }
  return nullptr;
}
