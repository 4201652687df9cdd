// The scene dialog's barter and make rows. Nothing is paid here: the rows count exchanges on the
// props' shown amounts, and the avatar applies the counts once the dialog is accepted.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineGame.h"
#include "engine/EngineGuiControls.h"
#include "engine/EngineScript.h"
#include "engine/EngineTypes.h"
#include "engine/EngineUtils.h"
#include "game/GameAvatar.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControlProp.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogScene.h"

namespace {

// Lays out the exchange rows, keeps their captions and buttons current, and runs the short
// animation of each exchange. BuildRows creates the controls under numbered names, and the other
// methods find them again by those names. A click reaches Exchange, which starts phase 1;
// StepCountUp then takes it through paying, receiving and settling, changing the props' shown
// amounts on the way and adding one to the avatar's count at the end. RefreshRows derives
// captions, hints and enabled states from those amounts and counts, so it has to run after they
// change.
constexpr float CellSize = 90.0f;
constexpr float ColumnStep = 110.0f;  // a cell and the gap to the next
constexpr float CountHeight = 30.0f;
constexpr float WideCount = 150.0f;  // a lone column's count label has room for "I have: n"
constexpr float ButtonSize = 60.0f;
constexpr const char* BarterGlyph = "\xEE\x80\x8C";  // U+E00C
constexpr const char* MakeGlyph = "\xEE\x80\x88";    // U+E008
constexpr const char* ExchangePrefix = "ChangePerf";
// Must equal the length of ExchangePrefix: in "ChangePerf2" the pair's digit is at index 10, where
// Exchange reads it.
constexpr size_t ExchangePrefixLength = 10;
constexpr int32_t ActionExchange = 113;
// The largest value a uint16_t count can hold; one more would wrap it to 0.
constexpr uint16_t CountLimit = 65535;

// Seconds of the paying, receiving and settling phases.
constexpr float PhaseDuration[3] = {0.08f, 0.05f, 0.12f};
// Offsets in Y, which grows downwards: a paid prop dips by 4, a gained one rises by 3.
constexpr float PayDip = 4.0f;
constexpr float GainLift = 3.0f;

// Slots are numbered from 1 in names, so ("ChangePropA", 2) gives "ChangePropA2", while the
// scene's arrays and the counts are indexed from 0.
std::string Numbered(const char* name, int32_t slot) {
  return name + std::to_string(slot);
}

// A row control by name. The form's own look-up also makes the control the current one, which
// the dialog's Click reads: the rows refresh in the middle of a click and must not change it.
TGuiControl* RowControl(TGuiForm& form, const std::string& name) {
  TGuiControl* current = form.Current;
  TGuiControl* control = form.FindControl(name);
  form.Current = current;
  return control;
}

// The worded form is asked for only when a side has a single column, as a narrow label has room
// for the bare number alone.
std::string CountCaption(int32_t amount, bool owned) {
  if (!owned) return FormatInteger(amount);
  return GetScriptText(scriptGame, "LabelIHave", true) + ColonSymbol + WordSeparator +
         FormatInteger(amount);
}

// Null without an avatar, so callers test it first. Entry i - 1 counts barter pair i; a make uses
// entry 0 only.
uint16_t* ChosenCounts() {
  TAvatar* avatar = GetAvatar();
  return avatar ? avatar->Counts : nullptr;
}

}  // namespace

// Offsets from top: input counts at 0, input cells at 30, buttons at 140, output cells at 220,
// output counts at 310, ending at 340. InputRows and OutputRows must be set beforehand and stay
// within the scene's slots.
void TGuiDialogScene::BuildRows(float x0, float top) {
  const bool barter = Scene->IsBarter();
  // Takes a top edge but lays out by the centre, hence the added half height.
  auto place = [this](float cx, float ctop, float w, float h) {
    Layout4({2, cx}, {3, ctop + h / 2.0f}, {17, w}, {18, h});
  };
  // The left edge of a row of columns centred on x0, relative to x0.
  auto rowLeft = [](int32_t columns) {
    // The last column has no gap after it. Three columns are 3 * 110 - 20 = 310 wide, so the left
    // edge is -155 and the cell centres fall at -110, 0 and 110.
    return -(ColumnStep * columns - (ColumnStep - CellSize)) / 2.0f;
  };
  auto addCount = [&](const char* name, int32_t slot, float cx, float ctop, bool wide) {
    place(cx, ctop, wide ? WideCount : CellSize, CountHeight);
    AddControl3(0, CreateControlOf<TGuiControlLabel>, {0, Numbered(name, slot)}, {20, 1}, {21, 0});
  };
  // All cells of one side share a top edge, so whichever is built last leaves the rest height that
  // StepCountUp animates from.
  auto addProp = [&](const char* name, int32_t slot, TPropSlot& entry, bool input, float cx,
                     float ctop) {
    place(cx, ctop, CellSize, CellSize);
    TGuiControlClass controlClass =
        input ? CreateControlOf<TGuiControlPropLoss> : CreateControlOf<TGuiControlPropReward>;
    auto* control =
        static_cast<TGuiControlProp*>(AddControl1(0, controlClass, {0, Numbered(name, slot)}));
    control->SetPropAmount(&entry, true);
    // Restarts the shown amount from the real one, so exchanges counted in an earlier dialog that
    // was cancelled don't carry over.
    entry.Prop->ShownAmount = entry.Prop->Amount;
    (input ? InputRestY : OutputRestY) = control->Y;
  };
  auto addExchange = [&](const std::string& name, const char* glyph, const char* hintKey,
                         float cx) -> TGuiControl* {
    place(cx, top + 140.0f, ButtonSize, ButtonSize);
    return AddControl3(0, CreateControlOf<TGuiControlButtonCustom>, {0, name}, {22, glyph},
                       {25, hintKey});
  };
  const int32_t action = Site ? Site->ActionCode : 0;

  if (barter) {
    const float left = x0 + rowLeft(InputRows);
    for (int32_t i = 1; i <= InputRows; ++i) {
      TPropSlot& input = Scene->Inputs[i - 1];
      TPropSlot& output = Scene->Outputs[i - 1];
      if (!input.Prop || !output.Prop) continue;  // an empty column keeps its place
      const float cx = left + ColumnStep * (i - 1) + CellSize / 2.0f;
      addCount("ChangeCountA", i, cx, top, InputRows == 1);
      addProp("ChangePropA", i, input, true, cx, top + 30.0f);
      TGuiControl* perform =
          addExchange(Numbered(ExchangePrefix, i), BarterGlyph, "HintBarter", cx);
      if (i == 1 && action == ActionExchange) SetRecommended(perform, 0);
      addProp("ChangePropB", i, output, false, cx, top + 220.0f);
      addCount("ChangeCountB", i, cx, top + 310.0f, InputRows == 1);
    }
    return;
  }

  const float inputsLeft = x0 + rowLeft(InputRows);
  for (int32_t i = 1; i <= InputRows; ++i) {
    TPropSlot& input = Scene->Inputs[i - 1];
    if (!input.Prop) continue;
    const float cx = inputsLeft + ColumnStep * (i - 1) + CellSize / 2.0f;
    addCount("ChangeCountA", i, cx, top, InputRows == 1);
    addProp("ChangePropA", i, input, true, cx, top + 30.0f);
  }
  // The name has no number, which is how Exchange tells a make from a barter pair.
  TGuiControl* perform = addExchange(ExchangePrefix, MakeGlyph, "HintMake", x0);
  if (action == ActionExchange) SetRecommended(perform, 0);
  const float outputsLeft = x0 + rowLeft(OutputRows);
  for (int32_t i = 1; i <= OutputRows; ++i) {
    TPropSlot& output = Scene->Outputs[i - 1];
    if (!output.Prop) continue;
    const float cx = outputsLeft + ColumnStep * (i - 1) + CellSize / 2.0f;
    addProp("ChangePropB", i, output, false, cx, top + 220.0f);
    addCount("ChangeCountB", i, cx, top + 310.0f, OutputRows == 1);
  }
}

// Two slots asking 2 and 3 of the same prop cost 5, so 4 shown is not enough even though each slot
// alone would pass. Without any input props the result is true.
bool TGuiDialogScene::MakeAffordable() const {
  // Summed per prop, so a prop named in two slots is never counted below zero.
  std::vector<std::pair<const TProp*, int64_t>> costs;
  for (int32_t i = 0; i < InputRows; ++i) {
    const TPropSlot& input = Scene->Inputs[i];
    if (!input.Prop) continue;
    auto found = std::find_if(costs.begin(), costs.end(),
                              [&](const auto& cost) { return cost.first == input.Prop; });
    if (found == costs.end())
      costs.emplace_back(input.Prop, input.Amount);
    else
      found->second += input.Amount;
  }
  return std::all_of(costs.begin(), costs.end(),
                     [](const auto& cost) { return cost.first->ShownAmount >= cost.second; });
}

// Safe to call in any phase, since it changes only controls. Without counts the rows stay as they
// were.
void TGuiDialogScene::RefreshRows() {
  if (!Scene || (!Scene->IsBarter() && !Scene->IsMake())) return;
  const uint16_t* counts = ChosenCounts();
  if (!counts) return;
  auto caption = [this](const char* name, int32_t slot, int32_t amount, bool owned) {
    if (TGuiControl* label = RowControl(*this, Numbered(name, slot)))
      label->SetCaption(CountCaption(amount, owned));
  };
  auto hint = [this](const char* name, int32_t slot, const std::string& text) {
    if (TGuiControl* control = RowControl(*this, Numbered(name, slot))) control->SetHint(text);
  };
  std::string text;
  bool acceptable = false;

  if (Scene->IsBarter()) {
    int64_t total = 0;
    for (int32_t i = 1; i <= InputRows; ++i) {
      const TPropSlot& input = Scene->Inputs[i - 1];
      const TPropSlot& output = Scene->Outputs[i - 1];
      if (!input.Prop || !output.Prop) continue;
      total += counts[i - 1];
      caption("ChangeCountA", i, input.Prop->ShownAmount, InputRows == 1);
      input.Prop->DescribeCost(input.Amount, text);
      hint("ChangePropA", i, text);
      if (TGuiControl* perform = RowControl(*this, Numbered(ExchangePrefix, i))) {
        const bool counting = CountUpPhase > 0 && BarterPair == i;
        // Only the pair being counted up is locked; another pair stays clickable, and Exchange
        // completes the running one first.
        perform->SetEnabled(!counting && input.Prop->ShownAmount >= input.Amount &&
                            counts[i - 1] < CountLimit);
      }
      output.Prop->DescribePurchase(output.Amount, text);
      hint("ChangePropB", i, text);
      caption("ChangeCountB", i, output.Prop->ShownAmount, OutputRows == 1);
    }
    acceptable = total > 0;
  } else {
    for (int32_t i = 1; i <= InputRows; ++i) {
      const TPropSlot& input = Scene->Inputs[i - 1];
      if (!input.Prop) continue;
      caption("ChangeCountA", i, input.Prop->ShownAmount, InputRows == 1);
      input.Prop->DescribeResource(input.Amount, text);
      hint("ChangePropA", i, text);
    }
    // A make has one button for all its slots, so any running phase locks it.
    if (TGuiControl* perform = RowControl(*this, ExchangePrefix))
      perform->SetEnabled(CountUpPhase == 0 && MakeAffordable() && counts[0] < CountLimit);
    for (int32_t i = 1; i <= OutputRows; ++i) {
      const TPropSlot& output = Scene->Outputs[i - 1];
      if (!output.Prop) continue;
      output.Prop->DescribeProduct(output.Amount, text);
      hint("ChangePropB", i, text);
      caption("ChangeCountB", i, output.Prop->ShownAmount, OutputRows == 1);
    }
    acceptable = counts[0] > 0;
  }

  // Counts rise only when settling ends, so the first exchange enables this button after its
  // animation, not at the click.
  if (TGuiControl* accept = RowControl(*this, "Accept")) {
    accept->SetEnabled(acceptable);
    if (acceptable && Site && Site->ActionCode == ActionExchange) SetRecommended(accept, 0);
  }
}

// Only one digit is read, so pairs 1 to 9 can be told apart; a bare prefix leaves pair at 0 and
// BarterPair untouched.
void TGuiDialogScene::Exchange(const std::string& name) {
  int32_t pair = 0;
  if (name.size() > ExchangePrefixLength) {
    const char digit = name[ExchangePrefixLength];
    pair = digit >= '0' && digit <= '9' ? digit - '0' : 1;
  }
  // Must come before BarterPair changes, or the running exchange would finish on the wrong pair's
  // slots.
  FinishCountUp();
  // The exchange that just completed may have spent what this one was offered with: the button
  // was enabled on amounts that no longer hold.
  RefreshRows();
  TGuiControl* perform = RowControl(*this, name);
  if (!perform || !perform->Enabled) return;
  if (pair > 0) BarterPair = pair;
  CountUpPhase = 1;
  CountUpTime = 0.0f;
  RefreshRows();
}

// Ends at most one phase per call, however long the frame, and drops the time left over.
void TGuiDialogScene::StepCountUp(bool immediate, float frameTime) {
  // Phase 0 also ends here, so a call with nothing running does no harm. Past this check the phase
  // is a valid index into PhaseDuration.
  if (CountUpPhase < 1 || CountUpPhase > 3 || !Scene) {
    CountUpPhase = 0;
    CountUpTime = 0.0f;
    return;
  }
  const bool barter = Scene->IsBarter();
  // BarterPair becomes an array index below, so a pair outside the rows cancels the exchange
  // uncounted.
  if (barter && (BarterPair < 1 || BarterPair > InputRows)) {
    CountUpPhase = 0;
    CountUpTime = 0.0f;
    return;
  }
  // The slots the running exchange concerns: one pair of a barter, every slot of a make.
  const int32_t first = barter ? BarterPair : 1;
  const int32_t lastInput = barter ? BarterPair : InputRows;
  const int32_t lastOutput = barter ? BarterPair : OutputRows;
  auto forSlots = [&](bool inputs, auto visit) {
    const int32_t last = inputs ? lastInput : lastOutput;
    for (int32_t i = std::max(first, 1); i <= std::min(last, SceneSlotCount); ++i) {
      TPropSlot& slot = (inputs ? Scene->Inputs : Scene->Outputs)[i - 1];
      if (!slot.Prop) continue;
      visit(slot, RowControl(*this, Numbered(inputs ? "ChangePropA" : "ChangePropB", i)));
    }
  };
  auto moveInputs = [&](float y) {
    forSlots(true, [y](TPropSlot&, TGuiControl* c) {
      if (c) c->SetY(y);
    });
  };
  auto moveOutputs = [&](float y) {
    forSlots(false, [y](TPropSlot&, TGuiControl* c) {
      if (c) c->SetY(y);
    });
  };

  if (!immediate) {
    // Time is kept as a fraction of the phase: a 0.016 s frame adds 0.2 to the 0.08 s paying
    // phase, putting the inputs 0.8 below rest.
    CountUpTime += frameTime / PhaseDuration[CountUpPhase - 1];
    if (CountUpTime < 1.0f) {
      const float t = CountUpTime;
      if (CountUpPhase == 1) {
        moveInputs(InputRestY + PayDip * t);
      } else if (CountUpPhase == 2) {
        // Both sides move at once: at t = 0.5 the inputs are still 2 below rest and the outputs
        // 1.5 above it.
        moveInputs(InputRestY + PayDip - PayDip * t);
        moveOutputs(OutputRestY - GainLift * t);
      } else {
        moveOutputs(OutputRestY - GainLift + GainLift * t);
      }
      return;
    }
  }

  // Kept because CountUpPhase is overwritten below, while the last line still needs to know which
  // phase ended.
  const int32_t ended = CountUpPhase;
  if (ended == 1) {
    // Sets the exact end position, as the animated branch stops short of t = 1 and an immediate
    // step skips it.
    moveInputs(InputRestY + PayDip);
    // Works slot by slot, so a prop in two slots pays both, matching the sum in MakeAffordable.
    forSlots(true, [](TPropSlot& slot, TGuiControl*) {
      slot.Prop->ShownAmount = AddAmounts(slot.Prop->ShownAmount, -slot.Amount);
    });
    CountUpPhase = 2;
  } else if (ended == 2) {
    moveInputs(InputRestY);
    moveOutputs(OutputRestY - GainLift);
    forSlots(false, [](TPropSlot& slot, TGuiControl*) {
      slot.Prop->ShownAmount = AddAmounts(slot.Prop->ShownAmount, slot.Amount);
    });
    CountUpPhase = 3;
  } else {
    moveOutputs(OutputRestY);
    // The exchange is recorded only now, after both sides' amounts have changed.
    if (uint16_t* counts = ChosenCounts()) {
      uint16_t& count = counts[(barter ? BarterPair : 1) - 1];
      if (count < CountLimit) ++count;
    }
    CountUpPhase = 0;
  }
  CountUpTime = 0.0f;
  // Immediate steps refresh once, after settling, instead of after each phase.
  if (ended == 3 || !immediate) RefreshRows();
}

// Ends because every immediate step moves to the next phase or back to 0; from phase 1 it takes
// three steps.
void TGuiDialogScene::FinishCountUp() {
  while (CountUpPhase > 0) StepCountUp(true, 1.0f);
}
