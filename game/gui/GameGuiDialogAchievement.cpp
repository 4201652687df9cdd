/*
 * Builds the popup for an earned achievement, along with helpers that frame and fade a dialog.
 * Open takes the achievement from FirstValue, lays out the controls and keeps the cover and panel,
 * which Render then fades with the dialog. The achievement is credited to the player in Click, not
 * in Open, so it has to stay alive until a button is used.
 */
#include "game/gui/GameGuiDialogAchievement.h"

#include <algorithm>
#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineScript.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineTexts.h"
#include "game/GameAchievement.h"
#include "game/GamePool.h"
#include "game/gui/GameGuiControls.h"

namespace {

// The widest a legend or caption may make the popup's text column.
constexpr float TextColumnMost = 410.0f;
// The game font's glyph of the achievements button.
constexpr const char* AchievementsGlyph = "\xEE\x80\x84";  // U+E004

// Must measure with the same font that AddKeyLabel draws with, or the centring in Open would be
// off.
float TextWidth(const std::string& text) {
  return MeasureText(text, nullptr, font30Game, 0.0f).X;
}

// A label of the game font showing the text of a key.
void AddKeyLabel(TGuiForm& form, const TGuiRect& rect, const std::string& key, int32_t flags) {
  form.Pen = rect;
  form.AddControlWith(0, CreateControlOf<TGuiControlLabel>,
                      {{23, key}, {20, static_cast<int32_t>(font30Game)}, {21, flags}});
}

}  // namespace

// Stacks four controls by layer: cover at -2000, background at -1000, panel at 0 and border at
// 1000. The dialog's own controls belong between background and border. Cover and panel go back to
// the caller for FadeFramedPanel.
void AddFramedPanel(TGuiDialog& dialog, float width, float height, int32_t backgroundSegment,
                    TGuiControlScreenCover*& cover, TGuiControlCanvas*& panel, TPoint centre) {
  dialog.Pen = {0.0f, 0.0f, DesignSize.Width, DesignSize.Height};
  cover = dialog.Add<TGuiControlScreenCover>(-2000);
  dialog.Pen = {centre.X, centre.Y, width, height};
  panel = dialog.Add<TGuiControlCanvas>(0);
  // The background is inset by 18 on each side, so 580 by 280 gives 544 by 244 inside the border.
  dialog.Pen = {centre.X, centre.Y, width - 36.0f, height - 36.0f};
  dialog.AddControlWith(-1000, CreateControlOf<TGuiControlPicture>,
                        {{13, "G2BackgroundForm"}, {16, backgroundSegment}});
  dialog.Pen = {centre.X, centre.Y, width, height};
  // The border texture is named by size, here "G2Border580x280", so each panel size needs a
  // texture of its own; fractions are cut off.
  const std::string border = "G2Border" + std::to_string(static_cast<int32_t>(width)) + "x" +
                             std::to_string(static_cast<int32_t>(height));
  dialog.AddControlWith(1000, CreateControlOf<TGuiControlPicture>, {{13, border}});
}

void FadeFramedPanel(const TGuiDialog& dialog, TGuiControlScreenCover* cover,
                     TGuiControlCanvas* panel) {
  // The controls are freed when the dialog is hidden, and made again by the next Open.
  if (!dialog.Shown) return;
  // The cover stops at half the dialog's alpha, so the screen behind stays visible.
  if (cover != nullptr) cover->SetAlpha(0.5f * dialog.Alpha);
  if (panel != nullptr) panel->SetAlpha(dialog.Alpha);
}

// Click handlers ask this first, so a second click during closing does not act again.
bool IsDialogClosing(const TGuiDialog& dialog) {
  return !dialog.Shown || dialog.State >= 2;
}

std::string AchievementLegendKey(const TAchievement& achievement) {
  return "AchievementLegendH" + FormatHex(static_cast<uint32_t>(achievement.Id));
}

void TGuiDialogAchievement::Open() {
  // The pointer travels as a plain value and is not copied. With null the popup has only its
  // heading and buttons.
  Achievement = reinterpret_cast<TAchievement*>(FirstValue);
  AddFramedPanel(*this, 580.0f, 280.0f, 1, Cover, Panel);
  AddKeyLabel(*this, {0.0f, -80.0f, 500.0f, 30.0f}, "LabelAchievementEarned", 0);

  if (Achievement != nullptr) {
    const std::string legendKey = AchievementLegendKey(*Achievement);
    // The caption is optional; an empty key gives width 0 and leads to the layout with a single
    // label.
    const std::string captionKey = Achievement->Caption ? Achievement->Caption->Name : "";
    const float legendWidth =
        std::min(TextWidth(GetScriptText(scriptScenario, legendKey, true)), TextColumnMost);
    const float captionWidth =
        captionKey.empty()
            ? 0.0f
            : std::min(TextWidth(GetScriptText(scriptScenario, captionKey, true)), TextColumnMost);
    // The icon, a gap of 10 and the text column are centred together.
    const float offset = (TextColumnMost - std::max(legendWidth, captionWidth)) / 2.0f;
    // For a widest text of 210 the offset is 100: the icon spans -150 to -70, the text starts at
    // -60 and ends at 150, so the group is centred on 0.
    const float iconLeft = -250.0f + offset;
    Pen = {iconLeft + 40.0f, -20.0f, 80.0f, 80.0f};
    AddControlWith(-20, CreateControlOf<TGuiControlEffect>, {{19, "G2AchievementCompleted"}});
    AddControlWith(0, CreateControlOf<TGuiControlPicture>,
                   {{13, "G2AchievementIcons"}, {16, Achievement->IconFrame}});

    // The column always ends at 250, as its width shrinks by the same offset that moves its left
    // edge.
    const float columnWidth = TextColumnMost - offset;
    const float columnX = iconLeft + 90.0f + columnWidth / 2.0f;
    if (!captionKey.empty()) {
      // Caption and legend sit 15 above and below the icon's centre line at -20; a legend alone
      // takes one box as tall as the icon.
      AddKeyLabel(*this, {columnX, -35.0f, columnWidth, 30.0f}, captionKey, 1);
      AddKeyLabel(*this, {columnX, -5.0f, columnWidth, 30.0f}, legendKey, 1);
    } else {
      AddKeyLabel(*this, {columnX, -20.0f, columnWidth, 80.0f}, legendKey, 1);
    }
  }

  Pen = {40.0f, 70.0f, 200.0f, 60.0f};
  // Click recognises the buttons by these names, so both places must change together.
  TGuiControl* ok = AddControlWith(0, CreateControlOf<TGuiControlButtonCustom>,
                                   {{0, "OK"}, {23, "ButtonOK"}});
  Shortcuts[0] = ok;  // Escape
  Shortcuts[1] = ok;  // Enter or Space
  Pen = {-110.0f, 70.0f, 60.0f, 60.0f};
  AddControlWith(0, CreateControlOf<TGuiControlButtonCustom>,
                 {{0, "Achievements"}, {22, AchievementsGlyph}, {25, "HintAchievements"}});

  PlaySound(nullptr, "G8AchievementEarned", false, 0);
}

void TGuiDialogAchievement::Render() {
  FadeFramedPanel(*this, Cover, Panel);
}

void TGuiDialogAchievement::Click() {
  if (IsDialogClosing(*this) || Current == nullptr) return;
  const std::string name = Current->Name;
  if (name != "OK" && name != "Achievements") return;
  // Either button credits the achievement; without a current player the popup still closes
  // normally.
  if (Achievement != nullptr)
    if (TPlayer* player = GetCurrentPlayer()) player->AddAchievement(Achievement->Id);
  if (name == "Achievements")
    ShowDialog("Achievements", "", "", reinterpret_cast<TGuiValue>(Achievement), 0);
  CloseDialog(this);
}
