// Scenes and the table of dialog kinds: whether a scene runs and shows its dialog, and the
// effects it applies live and when a run is rebuilt from the log.

#include "game/GameScene.h"

#include <algorithm>

#include "engine/EngineScript.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "game/GameAvatar.h"
#include "game/GameMap.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameSite.h"

// Tests whether a scene may run and applies its effects to prop amounts, region tints, music and
// map objects. A replay reaches those effects through ApplyBarter, ApplyMake and CatchUp, which
// settle earlier scenes of the round first and share RunCount, Begun and the site's RunsAtChoice.
// Each scene reads its row of this table by using its Dialog value as the index, so the rows must
// stay in the order of TDialog; the row's input and output numbers bound the loops over the slots.
const TDialogProp DialogProps[DialogCount] = {
    {"None", {0, 0, 0, 1, 0}, 0, 0},
    {"Floating text", {0, 1, 1, 1, 0}, 0, 0},
    {"Text", {1, 0, 1, 1, 0}, 0, 0},
    {"Text stop", {1, 0, 1, 0, 1}, 0, 0},
    {"Illustration", {1, 1, 0, 1, 0}, 0, 0},
    {"Illustrated text (top)", {1, 1, 1, 1, 0}, 0, 0},
    {"Illustrated text (left)", {1, 1, 1, 1, 0}, 0, 0},
    {"Hidden requirements 1", {1, 0, 1, 1, 1}, 1, 0},
    {"Hidden requirements 2", {1, 0, 1, 1, 1}, 2, 0},
    {"Hidden requirements 3", {1, 0, 1, 1, 1}, 3, 0},
    {"Hidden requirements 4", {1, 0, 1, 1, 1}, 4, 0},
    {"Hidden requirements 5", {1, 0, 1, 1, 1}, 5, 0},
    {"Hidden requirements 6", {1, 0, 1, 1, 1}, 6, 0},
    {"Hidden requirements 7", {1, 0, 1, 1, 1}, 7, 0},
    {"Hidden requirements 8", {1, 0, 1, 1, 1}, 8, 0},
    {"Requirements 1", {1, 0, 1, 1, 1}, 1, 0},
    {"Requirements 2", {1, 0, 1, 1, 1}, 2, 0},
    {"Requirements 3", {1, 0, 1, 1, 1}, 3, 0},
    {"Requirements 4", {1, 0, 1, 1, 1}, 4, 0},
    {"Requirements 5", {1, 0, 1, 1, 1}, 5, 0},
    {"Requirements 6", {1, 0, 1, 1, 1}, 6, 0},
    {"Requirements 7", {1, 0, 1, 1, 1}, 7, 0},
    {"Requirements 8", {1, 0, 1, 1, 1}, 8, 0},
    {"Floating loss", {0, 0, 0, 1, 0}, 1, 0},
    {"Losses 1", {1, 0, 1, 1, 0}, 1, 0},
    {"Losses 2", {1, 0, 1, 1, 0}, 2, 0},
    {"Losses 3", {1, 0, 1, 1, 0}, 3, 0},
    {"Losses 4", {1, 0, 1, 1, 0}, 4, 0},
    {"Losses 5", {1, 0, 1, 1, 0}, 5, 0},
    {"Losses 6", {1, 0, 1, 1, 0}, 6, 0},
    {"Losses 7", {1, 0, 1, 1, 0}, 7, 0},
    {"Losses 8", {1, 0, 1, 1, 0}, 8, 0},
    {"Floating reward", {0, 0, 0, 1, 0}, 0, 1},
    {"Rewards 1", {1, 0, 1, 1, 0}, 0, 1},
    {"Rewards 2", {1, 0, 1, 1, 0}, 0, 2},
    {"Rewards 3", {1, 0, 1, 1, 0}, 0, 3},
    {"Rewards 4", {1, 0, 1, 1, 0}, 0, 4},
    {"Rewards 5", {1, 0, 1, 1, 0}, 0, 5},
    {"Rewards 6", {1, 0, 1, 1, 0}, 0, 6},
    {"Rewards 7", {1, 0, 1, 1, 0}, 0, 7},
    {"Rewards 8", {1, 0, 1, 1, 0}, 0, 8},
    {"Barter 1", {1, 0, 1, 1, 1}, 1, 1},
    {"Barter 2", {1, 0, 1, 1, 1}, 2, 2},
    {"Barter 3", {1, 0, 1, 1, 1}, 3, 3},
    {"Barter 4", {1, 0, 1, 1, 1}, 4, 4},
    {"Barter 5", {1, 0, 1, 1, 1}, 5, 5},
    {"Barter 6", {1, 0, 1, 1, 1}, 6, 6},
    {"Barter 7", {1, 0, 1, 1, 1}, 7, 7},
    {"Barter 8", {1, 0, 1, 1, 1}, 8, 8},
    {"Make 11", {1, 0, 1, 1, 1}, 1, 1},
    {"Make 12", {1, 0, 1, 1, 1}, 1, 2},
    {"Make 13", {1, 0, 1, 1, 1}, 1, 3},
    {"Make 14", {1, 0, 1, 1, 1}, 1, 4},
    {"Make 15", {1, 0, 1, 1, 1}, 1, 5},
    {"Make 16", {1, 0, 1, 1, 1}, 1, 6},
    {"Make 17", {1, 0, 1, 1, 1}, 1, 7},
    {"Make 18", {1, 0, 1, 1, 1}, 1, 8},
    {"Make 21", {1, 0, 1, 1, 1}, 2, 1},
    {"Make 31", {1, 0, 1, 1, 1}, 3, 1},
    {"Make 41", {1, 0, 1, 1, 1}, 4, 1},
    {"Make 51", {1, 0, 1, 1, 1}, 5, 1},
    {"Make 61", {1, 0, 1, 1, 1}, 6, 1},
    {"Make 71", {1, 0, 1, 1, 1}, 7, 1},
    {"Make 81", {1, 0, 1, 1, 1}, 8, 1},
};

void TScene::GetLegendKey(std::string& key) const {
  key = "SceneLegendH" + FormatHex(static_cast<uint32_t>(Id));
}

namespace {
// The sound must not be null; callers test that first. Environment sounds depend on channel 1, the
// others on channel 0.
bool IsAudible(const TSound* sound) {
  return IsChannelAudible(sound->Environment ? 1 : 0);
}
}  // namespace

void TScene::Preload() {
  // The cue's meaning picks the test: 1 asks the sound's own channel, 2 asks the music. Cues 3 and
  // 4 are not loaded here.
  if (CueSound && !CueSound->Loaded &&
      ((Cue == 1 && IsAudible(CueSound)) || (Cue == 2 && IsMusicAudible())))
    CueSound->Load();
  if (EffectSound && !EffectSound->Loaded && IsAudible(EffectSound)) EffectSound->Load();
  if (Picture && !Picture->Loaded) Picture->Load();
  if (Effect && !Effect->Loaded) Effect->Load();
}

namespace {

// Losses, rewards, barter and make leave hidden variables alone.
bool IsCounted(const TProp* prop) {
  return prop && prop->Kind != pkHiddenVariable;
}

void NotBelowZero(TProp* prop) {
  if (prop->Amount < 0) prop->Amount = 0;
}

// Without an avatar every count is zero, so a barter or make then changes nothing.
const uint16_t* ChosenCounts() {
  static const uint16_t None[SceneSlotCount] = {};
  const TAvatar* avatar = GetAvatar();
  return avatar ? avatar->Counts : None;
}

float Clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

bool TScene::CanRun() const {
  if (RunCount > 0 && !Repeatable) return false;
  // A scene without a site is tested with 0, so it runs only if its random range includes 0.
  const int32_t value = Site ? Site->RandomValue : 0;
  if (value < RandomMin || value > RandomMax) return false;
  if (ConditionSite && !ConditionSite->TestCondition(ConditionType)) return false;
  for (int i = 0; i < 2; ++i) {
    const TProp* prop = RangeProps[i];
    // Both ends of the range are allowed, and an empty slot sets no limit.
    if (prop && (prop->Amount < Ranges[i].Minimum || prop->Amount > Ranges[i].Maximum))
      return false;
  }
  return true;
}

// RunsAtChoice holds the run count from before the run, or a negative value when none is pending.
// With Runs 3 and RunsAtChoice 2, the tests see 2 and Runs is then put back to 3.
bool TScene::CouldRun() {
  if (!Site || Site->RunsAtChoice < 0) return CanRun();
  const int32_t runs = Site->Runs;
  Site->Runs = Site->RunsAtChoice;
  const bool could = CanRun();
  Site->Runs = runs;
  // The older count is used up only by the first scene that passes; after a failure the next scene
  // is still tested with it.
  if (could) Site->RunsAtChoice = -1;
  return could;
}

TScene* TScene::FirstRunnable() {
  for (TScene* scene = this; scene; scene = static_cast<TScene*>(scene->GetNext())) {
    if (scene->CanRun()) return scene;
    // Skipped scenes are counted so that they stay level with the scenes that run; the scene
    // returned is not counted here.
    scene->RunCount = AddAmounts(scene->RunCount, 1);
  }
  return nullptr;
}

void TScene::CatchUp() {
  // The round is walked front to back: back first to the earliest scene that has not run yet
  // (each one's count not above the next one's), then forward to this one.
  TScene* first = this;
  // With counts 2, 1, 1 and this scene last, the walk steps back to the second scene and stops
  // there, because 2 is above 1: the first scene has already had its turn in this round.
  for (auto* previous = static_cast<TScene*>(first->GetPrev());
       previous && previous->RunCount <= first->RunCount;
       previous = static_cast<TScene*>(first->GetPrev()))
    first = previous;
  for (TScene* scene = first;; scene = static_cast<TScene*>(scene->GetNext())) {
    // Begun must be asked first: a trade already applied may have used up the props that CouldRun
    // would test.
    if (scene->Begun || scene->CouldRun()) {
      scene->ApplyTint();
      scene->ApplySoundAction();
      // Amounts change before the next scene is tested, so a later scene's prop ranges see what
      // this one took or gave.
      scene->ApplyLossesOrRewards();
      scene->ApplyPropChanges();
      scene->ToggleMapObjects();
    }
    // Cleared so that the scene's next round is tested afresh.
    scene->Begun = false;
    // Counted even when the scene could not run, as FirstRunnable does; the search for the start
    // of a round relies on it.
    scene->RunCount = AddAmounts(scene->RunCount, 1);
    if (scene == this) break;
  }
}

void TScene::CatchUpPrevious() {
  auto* previous = static_cast<TScene*>(GetPrev());
  // A higher count on the previous scene means it has already been handled in this round.
  if (previous && previous->RunCount <= RunCount) previous->CatchUp();
}

// The catching up comes before the test because earlier scenes may change the amounts it reads.
// RunCount is left alone: the later CatchUp counts the scene and, seeing Begun, adds its other
// effects.
void TScene::ApplyBarter() {
  CatchUpPrevious();
  if (!CouldRun()) return;
  Begun = true;
  ApplyBarterCounts();
}

// Follows the same order as ApplyBarter; if the scene could not run, neither Begun nor its own
// amounts change.
void TScene::ApplyMake() {
  CatchUpPrevious();
  if (!CouldRun()) return;
  Begun = true;
  ApplyMakeCounts();
}

bool TScene::RequirementsMet() const {
  if (!IsRequirementDialog()) return true;
  for (int i = 0; i < GetDialogProp().Inputs; ++i) {
    const TPropSlot& slot = Inputs[i];
    // Holding exactly the amount is enough, and hidden variables are tested like other props.
    if (slot.Prop && slot.Prop->Amount < slot.Amount) return false;
  }
  return true;
}

bool TScene::HasDialog() const {
  switch (Dialog) {
    case dlgNone:
      return false;
    case dlgFloatingText: {
      if (Picture || Caption) return true;
      std::string key;
      GetLegendKey(key);
      return TextExists(key);
    }
    case dlgFloatingLoss:
      return Inputs[0].Prop != nullptr;
    case dlgFloatingReward:
      return Outputs[0].Prop != nullptr;
    default:
      break;
  }
  // Hidden requirements show up while something is lacking, or when the site's Runs equals its
  // Completions; otherwise the scene passes without a dialog.
  if (Dialog >= dlgHiddenRequirements1 && Dialog <= dlgHiddenRequirements8)
    return (Site && Site->Runs == Site->Completions) || !RequirementsMet();
  return true;
}

void TScene::ApplyTint() {
  TRegion* region = Site ? Site->Region : nullptr;
  if (!region) return;
  const int32_t code = TintCode;
  TColor& tint = region->Tint;
  // Codes 1 to 100 set an even grey whatever the tint was: 50 gives 0.5 in all three parts.
  if (code >= 1 && code <= 100) {
    const float level = static_cast<float>(code) * 0.01f;
    tint = {level, level, level};
  } else if (code >= 101 && code <= 300) {
    // Codes 101 to 200 brighten and 201 to 300 darken, relative to the present tint: 130 adds 0.3,
    // 230 takes 0.3 away. Codes outside all the branches leave the tint as it is.
    const float step = static_cast<float>(code <= 200 ? code - 100 : 200 - code) * 0.01f;
    tint = {Clamp01(tint.R + step), Clamp01(tint.G + step), Clamp01(tint.B + step)};
  } else if (code == 900 || code == 901) {
    constexpr TColor Night = {0.1f, 0.1f, 0.2f};
    tint = Night;
    if (code == 901) {
      for (const char* name : TintedRegionNames)
        if (TRegion* other = FindRegionByName(name)) other->Tint = Night;
    }
  } else if (code == 1000 || code == 1001) {
    tint = region->InitialTint;
    if (code == 1001)
      if (TRegion* other = FindRegionByName(TintedRegionNames[0])) other->Tint = other->InitialTint;
  }
}

void TScene::ApplySoundAction() {
  if (Cue == 3) {
    // A cue without a sound ends an override set earlier.
    SetMusicOverride(CueSound);
  } else if (Cue == 4 && Site && Site->Region) {
    Site->Region->Music = CueSound;
    AllowMusicChange();
  }
}

void TScene::ApplyLossesOrRewards() {
  // A negative loss gives and a negative reward takes; neither leaves a counted prop below 0.
  if (IsLoss()) {
    for (int i = 0; i < GetDialogProp().Inputs; ++i) {
      const TPropSlot& slot = Inputs[i];
      if (!IsCounted(slot.Prop)) continue;
      // Widened to 64 bits first, so the subtraction cannot overflow before it is saturated. From
      // 5, a loss of 8 gives -3 and then 0; a loss of -8 gives 13.
      slot.Prop->Amount = SaturateAmount(int64_t{slot.Prop->Amount} - slot.Amount);
      // Clamped slot by slot, so a prop named in two slots starts the second one from 0 at the
      // lowest, unlike in a barter.
      NotBelowZero(slot.Prop);
    }
  } else if (IsReward()) {
    for (int i = 0; i < GetDialogProp().Outputs; ++i) {
      const TPropSlot& slot = Outputs[i];
      if (!IsCounted(slot.Prop)) continue;
      slot.Prop->Amount = AddAmounts(slot.Prop->Amount, slot.Amount);
      NotBelowZero(slot.Prop);
    }
  }
}

void TScene::ApplyBarterCounts() {
  if (!IsBarter()) return;
  const uint16_t* counts = ChosenCounts();
  const int32_t pairs = GetDialogProp().Inputs;
  // A pair trades only when both sides are counted props, so nothing is taken for a missing
  // output. The test does not read amounts, so both passes pick the same pairs.
  auto traded = [&](int i) {
    return IsCounted(Inputs[i].Prop) && IsCounted(Outputs[i].Prop) && counts[i] > 0;
  };
  for (int i = 0; i < pairs; ++i) {
    if (!traded(i)) continue;
    Inputs[i].Prop->Amount =
        SaturateAmount(int64_t{Inputs[i].Prop->Amount} - int64_t{counts[i]} * Inputs[i].Amount);
    Outputs[i].Prop->Amount =
        SaturateAmount(int64_t{Outputs[i].Prop->Amount} + int64_t{counts[i]} * Outputs[i].Amount);
  }
  // Clamping waits until all pairs are booked, since a prop may be paid in one and gained in
  // another: 2 less 5 plus 4 ends at 1, while clamping early would give 4.
  for (int i = 0; i < pairs; ++i) {
    if (!traded(i)) continue;
    NotBelowZero(Inputs[i].Prop);
    NotBelowZero(Outputs[i].Prop);
  }
}

void TScene::ApplyMakeCounts() {
  if (!IsMake()) return;
  // One count serves all rows: with 3, an input of 2 loses 6 and an output of 1 gains 3. Being
  // 64-bit, it also keeps the products below from overflowing.
  const int64_t count = ChosenCounts()[0];
  if (count == 0) return;
  const TDialogProp& kind = GetDialogProp();
  for (int i = 0; i < kind.Inputs; ++i)
    if (IsCounted(Inputs[i].Prop))
      Inputs[i].Prop->Amount = SaturateAmount(Inputs[i].Prop->Amount - count * Inputs[i].Amount);
  for (int i = 0; i < kind.Outputs; ++i)
    if (IsCounted(Outputs[i].Prop))
      Outputs[i].Prop->Amount = SaturateAmount(Outputs[i].Prop->Amount + count * Outputs[i].Amount);
  // Clamped only after inputs and outputs are both booked, for props that stand on both sides.
  for (int i = 0; i < kind.Inputs; ++i)
    if (IsCounted(Inputs[i].Prop)) NotBelowZero(Inputs[i].Prop);
  for (int i = 0; i < kind.Outputs; ++i)
    if (IsCounted(Outputs[i].Prop)) NotBelowZero(Outputs[i].Prop);
}

void TScene::ApplyPropChanges() {
  for (int i = 0; i < 2; ++i) {
    TProp* prop = ChangeProps[i];
    if (!prop) continue;
    prop->Amount = AddAmounts(prop->Amount, ChangeAmounts[i]);
    // Hidden variables do change here, unlike in losses, rewards and trades, and may go negative.
    if (prop->Kind != pkHiddenVariable) NotBelowZero(prop);
  }
}

void TScene::ToggleMapObjects() {
  // The site's objects and the two groups are switched independently; a scene may use either or
  // both.
  if (ToggleSiteObjects && Site) Site->ToggleMapObjects();
  for (TGroup* group : ObjectGroups)
    if (group) group->TogglePlots();
}
