#pragma once
// The scenario's achievements: earned when a prop reaches a count, some hidden in the list until
// a prerequisite is achieved or they are earned.

#include <cstdint>

#include "engine/EngineClasses.h"

class TCaption;
class TProp;

class TAchievement : public TNamedItem {
 public:
  int32_t Id = 0;
  int32_t IconFrame = 0;
  TCaption* Caption = nullptr;
  bool Hidden = false;
  TAchievement* Prerequisite = nullptr;  // reveals this one once achieved
  int32_t RequiredCount = 0;
  TProp* Prop = nullptr;  // none counts as amount 0
  bool Revealed = false;

  using TNamedItem::TNamedItem;

  void Reset();
  // Shown in the list: revealed, or revealed now by its prerequisite or its own count. Stays
  // true until the next reset.
  bool IsCompleted();
  // The count is reached, or the current player holds it.
  bool IsAchieved() const;
  // The count is reached and the current player does not hold it yet.
  bool IsNewlyEarned() const;

 private:
  bool CountReached() const;
};

// The first achievement in list order that is newly earned, or nullptr.
TAchievement* FindEarnedAchievement();
