#include "game/gui/GameGuiDialogAchievements.h"

#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EngineScript.h"
#include "engine/EngineUtils.h"
#include "engine/platform/Application.h"
#include "game/GameAchievement.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"
#include "game/gui/GameGuiControls.h"
#include "game/gui/GameGuiDialogAchievement.h"

namespace {

constexpr float Cell = 80.0f;
constexpr float CellStep = 95.0f;  // a cell and its gap
constexpr float FirstCellLeft = -467.5f;
constexpr float FirstCellTop = -287.5f;
constexpr int32_t LockedSegment = 1;
constexpr float DimmedAlpha = 0.66f;

// Where the icon of the index-th achievement shown sits: rows of 10 and 9 alternately, the
// shorter rows set under the gaps of the row above.
TGuiRect CellRect(int32_t index) {
  int32_t row = 0;
  while (index >= (row % 2 == 0 ? 10 : 9)) {
    index -= row % 2 == 0 ? 10 : 9;
    ++row;
  }
  const float left = FirstCellLeft + static_cast<float>(index) * CellStep +
                     (row % 2 == 0 ? 0.0f : CellStep / 2.0f);
  const float top = FirstCellTop + static_cast<float>(row) * CellStep;
  return {left + Cell / 2.0f, top + Cell / 2.0f, Cell, Cell};
}

// The hover text of a shown icon: caption and legend, and how far a revealed one has come.
std::string IconHint(const TAchievement& achievement, bool achieved) {
  std::string hint;
  if (achievement.Caption != nullptr)
    hint = GetScriptText(scriptScenario, achievement.Caption->Name, true) + "\n";
  hint += GetScriptText(scriptScenario, AchievementLegendKey(achievement), true);
  if (!achieved && achievement.RequiredCount > 1) {
    const int32_t amount = achievement.Prop != nullptr ? achievement.Prop->Amount : 0;
    hint += "\n" + GetScriptText(scriptCommon, "LabelProgress") + ColonSymbol + WordSeparator +
            FormatInteger(amount) + "/" + FormatInteger(achievement.RequiredCount);
  }
  return hint;
}

}  // namespace

void TGuiDialogAchievements::Open() {
  Opener = reinterpret_cast<TAchievement*>(FirstValue);
  AddFramedPanel(*this, 1020.0f, 760.0f, 3, Cover, Panel);

  int32_t count = 0;
  int32_t earned = 0;
  int32_t locked = 0;
  for (TItem* item = GetAchievements().GetFirst(); item != nullptr && count < MostShown;
       item = item->GetNext()) {
    auto* achievement = static_cast<TAchievement*>(item);
    Pen = CellRect(count);
    ++count;
    const bool achieved = achievement->IsAchieved();
    // Asked only of what is not achieved: the question may reveal it for good.
    const bool revealed = !achieved && (achievement->IsCompleted() || RevealAll);
    TGuiControl* icon = nullptr;
    if (achieved) {
      ++earned;
      AddControlWith(-20, CreateControlOf<TGuiControlEffect>, {{19, "G2AchievementCompleted"}});
      icon = AddControlWith(0, CreateControlOf<TGuiControlPicture>,
                            {{13, "G2AchievementIcons"}, {16, achievement->IconFrame}});
    } else {
      icon = AddControlWith(
          0, CreateControlOf<TGuiControlPicture>,
          {{13, "G2AchievementIcons"},
           {16, revealed ? achievement->IconFrame : LockedSegment},
           {9, static_cast<int32_t>(shadingSepia)},
           {11, DimmedAlpha}});
      if (!revealed) ++locked;
    }
    if (achieved || revealed) {
      // Enabled so that hovering shows the hint; a locked icon tells nothing.
      icon->SetHint(IconHint(*achievement, achieved));
      icon->SetEnabled(true);
    }
  }

  Pen = {0.0f, -317.5f, 940.0f, 30.0f};
  auto* line = static_cast<TGuiControlLabelSuffix*>(
      AddControlWith(0, CreateControlOf<TGuiControlLabelSuffix>,
                     {{23, "LabelEarnedAchievements"}, {20, static_cast<int32_t>(font30Game)}}));
  line->SetSuffix(ColonSymbol + WordSeparator + std::to_string(earned) + WordSeparator +
                  GetScriptText(scriptCommon, "LabelOf") + WordSeparator + std::to_string(count));

  Pen = {0.0f, 310.0f, 200.0f, 60.0f};
  TGuiControl* close = AddControlWith(0, CreateControlOf<TGuiControlButtonCustom>,
                                      {{0, "Close"}, {23, "ButtonClose"}});
  Shortcuts[0] = close;  // Escape
  Shortcuts[1] = close;  // Enter or Space

  if (IsDebug() && !RevealAll && locked > 0) {
    Pen = {0.0f, 365.0f, 140.0f, 30.0f};
    AddControlWith(1010, CreateControlOf<TGuiControlButton>,
                   {{0, "Unlock"},
                    {22, "UNLOCK"},
                    {24, "Unlock all achievements"},
                    {27, "Default"}});
  }
}

void TGuiDialogAchievements::Render() {
  FadeFramedPanel(*this, Cover, Panel);
}

void TGuiDialogAchievements::Click() {
  if (IsDialogClosing(*this) || Current == nullptr) return;
  if (Current->Name == "Close") {
    CloseDialog(this);
  } else if (Current->Name == "Unlock") {
    // Only the list shows more: nothing is recorded in the profile or reported to the store.
    RevealAll = true;
    Reopen();
  }
}
