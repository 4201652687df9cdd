#pragma once
// One step of a site's run: its dialog kind and texts, the props it tests, takes and gives, and
// the effects it plays on the map. How a scene runs comes with the avatar.

#include <cstdint>
#include <string>

#include "engine/EngineClasses.h"

class TSite;
class TProp;
class TSound;
class TCaption;
class TPicture;
class TEffector;
class TGroup;

enum TDialog : int32_t {
  dlgNone,
  dlgFloatingText,
  dlgText,
  dlgTextStop,
  dlgIllustration,
  dlgIllustratedTextTop,
  dlgIllustratedTextLeft,
  dlgHiddenRequirements1,
  dlgHiddenRequirements2,
  dlgHiddenRequirements3,
  dlgHiddenRequirements4,
  dlgHiddenRequirements5,
  dlgHiddenRequirements6,
  dlgHiddenRequirements7,
  dlgHiddenRequirements8,
  dlgRequirements1,
  dlgRequirements2,
  dlgRequirements3,
  dlgRequirements4,
  dlgRequirements5,
  dlgRequirements6,
  dlgRequirements7,
  dlgRequirements8,
  dlgFloatingLoss,
  dlgLosses1,
  dlgLosses2,
  dlgLosses3,
  dlgLosses4,
  dlgLosses5,
  dlgLosses6,
  dlgLosses7,
  dlgLosses8,
  dlgFloatingReward,
  dlgRewards1,
  dlgRewards2,
  dlgRewards3,
  dlgRewards4,
  dlgRewards5,
  dlgRewards6,
  dlgRewards7,
  dlgRewards8,
  dlgBarter1,
  dlgBarter2,
  dlgBarter3,
  dlgBarter4,
  dlgBarter5,
  dlgBarter6,
  dlgBarter7,
  dlgBarter8,
  dlgMake11,
  dlgMake12,
  dlgMake13,
  dlgMake14,
  dlgMake15,
  dlgMake16,
  dlgMake17,
  dlgMake18,
  dlgMake21,
  dlgMake31,
  dlgMake41,
  dlgMake51,
  dlgMake61,
  dlgMake71,
  dlgMake81,
};
inline constexpr int32_t DialogCount = 64;

// A dialog kind: its name, five flags (1 framed window, 2 and 3 unused, 4 lets continue, 5 has
// a choice) and its numbers of input and output rows.
struct TDialogProp {
  const char* Caption;
  uint8_t Flags[5];
  int32_t Inputs;
  int32_t Outputs;
};
extern const TDialogProp DialogProps[DialogCount];

inline constexpr int32_t SceneSlotCount = 8;

// The regions the night tint codes change besides the scene's own: 901 darkens both, 1001 brings
// the first back.
inline constexpr const char* TintedRegionNames[2] = {"M13", "M14"};

struct TPropRange {
  int32_t Minimum = 0, Maximum = 0;
};

struct TPropSlot {
  TProp* Prop = nullptr;
  int32_t Amount = 0;
};

class TScene : public TItem {
 public:
  TSite* Site = nullptr;
  int32_t Id = 0;
  int32_t RunCount = 0;
  bool Repeatable = false;
  int32_t RandomMin = 0, RandomMax = 0;  // the site's random value must lie in between
  TSite* ConditionSite = nullptr;
  int32_t ConditionType = 0;
  TProp* RangeProps[2] = {};
  TPropRange Ranges[2];
  uint8_t Reserved = 0;  // kept from the record
  float DialogX = 0.0f, DialogY = 0.0f;
  int32_t TintCode = 0;
  int32_t Cue = 0;  // 1 sound, 2 jingle, 3 music override, 4 region music
  TSound* CueSound = nullptr;
  TDialog Dialog = dlgNone;
  TCaption* Caption = nullptr;
  TPicture* Picture = nullptr;
  int32_t PictureSegment = 0;
  TPropSlot Inputs[SceneSlotCount];   // only the kind's first Inputs slots are set
  TPropSlot Outputs[SceneSlotCount];  // only the kind's first Outputs slots are set
  TProp* ChangeProps[2] = {};
  int32_t ChangeAmounts[2] = {};
  float Duration = 0.0f;  // seconds after the dialog
  TSound* EffectSound = nullptr;
  TEffector* Effect = nullptr;
  int32_t ShakeCode = 0;
  bool ToggleSiteObjects = false;
  TGroup* ObjectGroups[2] = {};
  bool EndsRun = false;
  // The replay applied the scene's barter or make: the scene ran, whatever its tests say once
  // the trade has changed the amounts, and its other effects follow when it is counted.
  bool Begun = false;

  void Reset() {
    RunCount = 0;
    Begun = false;
  }
  // Loads the sounds that can be heard, the picture and the effect running the scene may need.
  void Preload();
  // "SceneLegendH" and the id in upper-case hexadecimal.
  void GetLegendKey(std::string& key) const;
  const TDialogProp& GetDialogProp() const { return DialogProps[Dialog]; }
  bool IsRequirementDialog() const {
    return Dialog >= dlgHiddenRequirements1 && Dialog <= dlgRequirements8;
  }
  bool IsBarter() const { return Dialog >= dlgBarter1 && Dialog <= dlgBarter8; }
  bool IsMake() const { return Dialog >= dlgMake11 && Dialog <= dlgMake81; }
  bool HasInputSlot(int32_t n) const { return GetDialogProp().Inputs >= n; }
  bool DialogIsWindow() const { return GetDialogProp().Flags[0] != 0; }
  bool DialogLetsContinue() const { return GetDialogProp().Flags[3] != 0; }
  bool DialogHasChoice() const { return GetDialogProp().Flags[4] != 0; }
  bool IsLoss() const { return Dialog >= dlgFloatingLoss && Dialog <= dlgLosses8; }
  bool IsReward() const { return Dialog >= dlgFloatingReward && Dialog <= dlgRewards8; }

  // Not yet run (or repeatable), the site's random value in range, the site condition and the
  // two prop ranges holding.
  bool CanRun() const;
  // From this scene on, the first that can run; the scenes passed over count as run.
  TScene* FirstRunnable();
  // Rebuilds a run that the log records only by a later count: the scenes of the current round
  // before this one that have not run yet, then this one, apply their effects (when they can
  // run) and count as run. Barter and make are events of their own and are not applied here.
  void CatchUp();
  // The replay of a recorded barter or make, with the counts the replay put into the avatar.
  // The earlier scenes of the run catch up first, so a payment with props gained earlier in the
  // same run finds them as live play did.
  void ApplyBarter();
  void ApplyMake();
  // For a requirement kind, every set input slot's prop holds at least the slot's amount.
  bool RequirementsMet() const;
  // Whether the avatar opens the scene dialog for this scene.
  bool HasDialog() const;

  // The effects, in the order live play applies them: tint and sound action before the
  // dialog; losses or rewards, barter, make and prop changes once it is accepted; the map
  // objects a third into the scene's duration. Amounts stop at the 32-bit ends; a prop that is
  // not a hidden variable never ends below 0.
  void ApplyTint();
  void ApplySoundAction();
  void ApplyLossesOrRewards();
  // With the avatar's chosen counts.
  void ApplyBarterCounts();
  void ApplyMakeCounts();
  void ApplyPropChanges();
  void ToggleMapObjects();

 private:
  // The scenes of the current round before this one that have not run yet catch up.
  void CatchUpPrevious();
  // CanRun as live play asked it when it chose the scene: the first choice of a run counted by
  // the replay is made with the count from before the run.
  bool CouldRun();
};
