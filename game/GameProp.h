#pragma once
// What the player owns: props of seven kinds with their amounts, the texts that describe them,
// and the stash that puts companions and items aside.

#include <cstdint>
#include <string>

#include "engine/EngineClasses.h"

class TPicture;
class TCaption;

enum TKind : int32_t {
  pkProperty,
  pkTalent,
  pkSkill,
  pkCompanion,
  pkItem,
  pkTask,
  pkHiddenVariable,
};
inline constexpr int KindCount = 7;

class TProp : public TNamedItem {
 public:
  int32_t Id = 0;
  TKind Kind = pkProperty;
  bool HidesSingleAmount = false;  // an amount of 1 or less is not shown
  TPicture* Picture = nullptr;
  int32_t PictureSegment = 0;
  TCaption* Caption = nullptr;
  int32_t InitialAmount = 0;
  int32_t ShownAmount = 0;  // what the scene dialog shows while it counts changes up
  int32_t Amount = 0;
  int32_t Stash = 0;  // put aside by StashCompanionsAndItems

  using TNamedItem::TNamedItem;

  void Reset();
  // The caption's text key; empty without a caption.
  void GetCaptionKey(std::string& key) const;
  // The inventory's text.
  void Describe(std::string& text) const;
  // The hint texts of the scene dialog's rows; count is the amount the scene names.
  void DescribeRequirement(int32_t count, std::string& text) const;
  void DescribeLoss(int32_t count, std::string& text) const;
  void DescribeReward(int32_t count, std::string& text) const;
  void DescribeCost(int32_t count, std::string& text) const;
  void DescribePurchase(int32_t count, std::string& text) const;
  void DescribeResource(int32_t count, std::string& text) const;
  void DescribeProduct(int32_t count, std::string& text) const;
};

// a + b kept within the 32-bit range.
int32_t AddAmounts(int32_t a, int32_t b);
// A 64-bit result kept within the 32-bit range.
int32_t SaturateAmount(int64_t value);

// Puts the amounts of every companion and item aside (they add to what is already put aside);
// Restore gives them back on top of what was gained in the meantime.
void StashCompanionsAndItems();
void RestoreCompanionsAndItems();
