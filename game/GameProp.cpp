// Props: reset, texts and the stash of companions and items.

#include "game/GameProp.h"

#include <algorithm>
#include <limits>

#include "engine/EngineGame.h"
#include "engine/EngineScript.h"
#include "engine/EngineTypes.h"
#include "engine/EngineUtils.h"
#include "game/GamePool.h"
#include "game/GameScenario.h"

namespace {

// Builds the texts that describe props and moves their amounts in and out of the stash. A text is
// put together from a label of the game script, the caption looked up in the scenario script and a
// number with an optional sign. Sums go through SaturateAmount, so large amounts stop at the
// 32-bit limits. Stashing and restoring walk the scenario's props and touch only companions and
// items.
std::string Label(const char* key) {
  return GetScriptText(scriptGame, key, true);
}

std::string CaptionText(const TProp& prop) {
  std::string key;
  prop.GetCaptionKey(key);
  // A prop without a caption gives an empty text and no look-up is made.
  return key.empty() ? std::string() : GetScriptText(scriptScenario, key, true);
}

// ": 5" in the current language, with an optional sign before the number.
std::string AmountText(const char* sign, int32_t value) {
  return ColonSymbol + WordSeparator + sign + FormatInteger(value);
}

bool IsStashed(const TProp& prop) {
  return prop.Kind == pkCompanion || prop.Kind == pkItem;
}

}  // namespace

int32_t AddAmounts(int32_t a, int32_t b) {
  // Widened before adding, so the sum itself cannot overflow: 2147483647 + 1 comes back as
  // 2147483647.
  return SaturateAmount(int64_t{a} + b);
}

int32_t SaturateAmount(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void TProp::Reset() {
  ShownAmount = 0;
  Amount = InitialAmount;
  Stash = 0;
}

void TProp::GetCaptionKey(std::string& key) const {
  key = NameOf(Caption);
}

void TProp::Describe(std::string& text) const {
  text = CaptionText(*this);
  // With HidesSingleAmount set, amounts of 1, 0 or below leave the caption alone; without it even
  // 0 is written.
  if (Amount > 1 || !HidesSingleAmount) text += AmountText("", Amount);
}

void TProp::DescribeRequirement(int32_t count, std::string& text) const {
  text = Label("LabelRequirement") + "\n" + CaptionText(*this);
  // The count decides for both numbers: a hidden requirement of 1 also drops the line with the
  // player's own amount, even if that is 5.
  if (count > 1 || !HidesSingleAmount)
    text += AmountText("", count) + "\n" + Label("LabelIHave") + AmountText("", Amount);
}

void TProp::DescribeLoss(int32_t count, std::string& text) const {
  text = Label("LabelLoss") + "\n" + CaptionText(*this);
  if (count > 1 || !HidesSingleAmount) text += AmountText("-", count);
}

void TProp::DescribeReward(int32_t count, std::string& text) const {
  text = Label("LabelReward") + "\n" + CaptionText(*this);
  if (count > 1 || !HidesSingleAmount) text += AmountText("+", count);
}

namespace {
// The barter and make rows always show their numbers, and what the player has as the rows
// show it while they count exchanges up.
void DescribeExchange(const TProp& prop, const char* label, const char* sign, int32_t count,
                      std::string& text) {
  text = Label(label) + "\n" + CaptionText(prop) + AmountText(sign, count) + "\n" +
         Label("LabelIHave") + AmountText("", prop.ShownAmount);
}
}  // namespace

void TProp::DescribeCost(int32_t count, std::string& text) const {
  DescribeExchange(*this, "LabelCost", "-", count, text);
}
void TProp::DescribePurchase(int32_t count, std::string& text) const {
  DescribeExchange(*this, "LabelPurchase", "+", count, text);
}
void TProp::DescribeResource(int32_t count, std::string& text) const {
  DescribeExchange(*this, "LabelResource", "-", count, text);
}
void TProp::DescribeProduct(int32_t count, std::string& text) const {
  DescribeExchange(*this, "LabelProduct", "+", count, text);
}

namespace {
// Every companion and item, in the file's order.
template <class Visit>
void ForEachStashable(Visit visit) {
  for (TItem* item = GetProps().GetFirst(); item; item = item->GetNext()) {
    auto* prop = static_cast<TProp*>(item);
    if (IsStashed(*prop)) visit(*prop);
  }
}
}  // namespace

void StashCompanionsAndItems() {
  ForEachStashable([](TProp& prop) {
    if (prop.Amount == 0) return;
    // A stash still held keeps what it holds: the new amounts join it.
    prop.Stash = AddAmounts(prop.Stash, prop.Amount);
    // Cleared once moved, so stashing twice in a row adds nothing the second time. A stash of 3
    // and an amount of 2 end as 5 and 0.
    prop.Amount = 0;
  });
}

void RestoreCompanionsAndItems() {
  ForEachStashable([](TProp& prop) {
    if (prop.Stash == 0) return;
    prop.Amount = AddAmounts(prop.Amount, prop.Stash);
    // Emptied so that a second restore cannot give the same amounts again.
    prop.Stash = 0;
  });
}
