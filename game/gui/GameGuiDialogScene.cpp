/*
 * Shows one scene as a dialog and passes the player's answer on to the avatar. Open works in two
 * passes: it first measures text and picture to get the content block, the panel and its place on
 * the screen, and then makes the controls from those sizes. PrepareText and PrepareIllustration
 * leave their results in members that both passes read. Afterwards Update advances the count-up
 * and the timed acceptance, Render animates the panel by State (0 fading in, 1 open, 2 fading
 * out), and Click ends the dialog or carries out an exchange. Controls are told apart by name, so
 * "Accept" must exist wherever AutoAccept is set.
 */
#include "game/gui/GameGuiDialogScene.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineGuiControls.h"
#include "engine/EngineScript.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GameAvatar.h"
#include "game/GamePool.h"
#include "game/GameProp.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"
#include "game/gui/GameGuiControlProp.h"
#include "game/gui/GameGuiControls.h"

namespace {

constexpr int32_t EffectsChannel = 0;
constexpr float LineHeight = 30.0f;
constexpr float CellSize = 90.0f;
constexpr float CellGap = 20.0f;
constexpr float ButtonSize = 60.0f;
// The glyphs of the game font's icon range on the answer buttons.
constexpr const char* CrossGlyph = "\xEE\x80\x8A";  // U+E00A
constexpr const char* CheckGlyph = "\xEE\x80\x8B";  // U+E00B

// Site actions that point the player at one of the dialog's controls.
constexpr int32_t ActionAcceptText = 110;
constexpr int32_t ActionRequirements = 111;
constexpr int32_t ActionTakeReward = 112;

bool IsFloating(TDialog kind) {
  return kind == dlgFloatingText || kind == dlgFloatingLoss || kind == dlgFloatingReward;
}

// The range tests need the eight loss kinds, and likewise the eight reward kinds, to stay
// consecutive in the enumeration.
bool IsRowKind(const TScene& scene) {
  return scene.IsRequirementDialog() || (scene.Dialog >= dlgLosses1 && scene.Dialog <= dlgLosses8) ||
         (scene.Dialog >= dlgRewards1 && scene.Dialog <= dlgRewards8);
}

// The floating reward counts as well, so Activate plays the reward sound for it too.
bool IsRewardKind(TDialog kind) {
  return kind == dlgFloatingReward || (kind >= dlgRewards1 && kind <= dlgRewards8);
}

// The width of a row of n cells.
float RowWidth(int32_t n) {
  // Three cells take 3 * 90 + 2 * 20 = 310.
  return n > 0 ? CellSize * n + CellGap * (n - 1) : 0.0f;
}

// Without a site the result is 0, which matches none of the action codes above.
int32_t ActionOf(const TSite* site) {
  return site ? site->ActionCode : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TGuiDialogScene::PrepareText(int32_t lineLimit, bool useSiteCaption, float w0) {
  // Cleared first, because a scene without any text returns early and must leave an empty text of
  // size 0 for Open.
  Text.clear();
  TextWidth = 0.0f;
  TextHeight = 0.0f;
  const std::string caption =
      Scene->Caption ? GetScriptText(scriptScenario, Scene->Caption->Name, true) : std::string();
  std::string legendKey;
  Scene->GetLegendKey(legendKey);
  const std::string legend = GetScriptText(scriptScenario, legendKey, true);
  if (legend.empty())
    Text = caption;
  else if (caption.empty())
    Text = legend;
  else
    Text = caption + "\n\n" + legend;
  // The site's caption stands in only when the scene has neither caption nor legend and the caller
  // allows it.
  if (Text.empty() && useSiteCaption && Site) {
    std::string siteKey;
    Site->GetCaptionKey(siteKey);
    if (!siteKey.empty()) Text = GetScriptText(scriptScenario, siteKey, true);
  }
  if (Text.empty()) return;
  // The time to read grows with the visible characters. AutoAccept must therefore be set before
  // this call, and an empty text, which returned above, keeps the time the caller chose.
  if (AutoAccept)
    AutoAcceptTime = static_cast<float>(Utf8VisibleLength(Text)) * SubtitleDurationPerChar;

  int32_t lines = 0;
  // With a starting width of 420 the widths tried are 420, 520, 620, 720 and 820, stopping at the
  // first that fits.
  TPoint size = MeasureText(Text, &lines, font30Game, w0);
  // Wider and wider, up to four steps of 100, until the text fits the line limit.
  for (int32_t step = 1; step <= 4 && lines > lineLimit; ++step)
    size = MeasureText(Text, &lines, font30Game, w0 + 100.0f * step);
  // When even the widest try is too long, only the height is cut, to 300 for a limit of 10 lines;
  // the text itself stays whole.
  if (lines > lineLimit) size.Y = LineHeight * lineLimit;
  TextWidth = size.X;
  TextHeight = size.Y;
}

// HasIllustration says that the scene names a picture, not that its size is known. If there is no
// texture after loading, the size stays 0 by 0 and Open still makes the picture control.
void TGuiDialogScene::PrepareIllustration() {
  HasIllustration = false;
  PictureWidth = 0.0f;
  PictureHeight = 0.0f;
  TPicture* picture = Scene->Picture;
  if (!picture) return;
  HasIllustration = true;
  // The size comes from the texture, so the picture has to be loaded before the layout is worked
  // out.
  if (!picture->Loaded) picture->Load();
  if (!picture->Texture) return;
  const TPoint size = picture->Texture->GetSegmentSize(Scene->PictureSegment);
  PictureWidth = size.X;
  PictureHeight = size.Y;
}

void TGuiDialogScene::Open() {
  // The opener passes the scene's address as a number. The scene has to outlive the dialog, since
  // Update, Render and Click go on using it.
  Scene = reinterpret_cast<TScene*>(FirstValue);
  Site = Scene ? Scene->Site : nullptr;
  // Everything is reset before the test for a scene, so an opening without one keeps nothing of
  // the previous opening, and Render stops at the null Panel.
  AutoAccept = false;
  AutoAcceptTime = 0.0f;
  Recommended = nullptr;
  Panel = nullptr;
  InputRows = 0;
  OutputRows = 0;
  BarterPair = 0;
  CountUpPhase = 0;
  CountUpTime = 0.0f;
  RewardSoundPlayed = false;
  Text.clear();
  TextWidth = TextHeight = 0.0f;
  HasIllustration = false;
  PictureWidth = PictureHeight = 0.0f;
  // Nothing to show: the dialog stays empty and the avatar waits, as it would for any answer.
  if (!Scene) return;

  const TDialog kind = Scene->Dialog;
  const TDialogProp& prop = Scene->GetDialogProp();
  // The margin covers both sides: 84 leaves 42 units at each screen edge, 24 leaves 12.
  const int32_t margin = IsFloating(kind) ? 24 : 84;
  const int32_t availableWidth = 1600 - margin;
  const int32_t availableHeight = 900 - margin;
  const int32_t action = ActionOf(Site);

  // The content block, with the text and the illustration it holds.
  float blockWidth = 0.0f;
  float blockHeight = 0.0f;
  float floatTextHeight = 0.0f;  // the floating text's element: its text, or one line's room
  int32_t rowCells = 0;
  switch (kind) {
    case dlgFloatingText: {
      // Set before PrepareText, which replaces the 3 seconds when there is a text.
      AutoAccept = true;
      AutoAcceptTime = 3.0f;
      PrepareIllustration();
      PrepareText(std::max(availableHeight / 30, 10), false, 400.0f);
      floatTextHeight = Text.empty() ? 28.0f : TextHeight;
      blockWidth = std::max(PictureWidth, TextWidth);
      // The text overlaps the lowest 28 units of the picture. A picture 200 high with a text of 60
      // gives 200 - 28 + 60 = 232; without a picture just the 60 remain.
      blockHeight = std::max(PictureHeight, 28.0f) - 28.0f + floatTextHeight;
      break;
    }
    case dlgText:
    case dlgTextStop:
      // The 120 is what a window adds around its block: (816 - 120) / 30 gives 23 lines.
      PrepareText(std::max((availableHeight - 120) / 30, 10), false, 420.0f);
      blockWidth = TextWidth;
      blockHeight = TextHeight;
      break;
    case dlgIllustration:
      PrepareIllustration();
      blockWidth = PictureWidth;
      blockHeight = PictureHeight;
      break;
    case dlgIllustratedTextTop: {
      PrepareIllustration();
      // Here 140 is the window's 120 and the gap of 20 between picture and text. A picture 400
      // high leaves (816 - 140 - 400) / 30 = 9 lines; a very tall one still leaves 2.
      const int32_t limit =
          std::max((availableHeight - 140 - static_cast<int32_t>(PictureHeight)) / 30, 2);
      PrepareText(limit, false, std::max(PictureWidth, 420.0f));
      blockWidth = std::max(TextWidth, PictureWidth);
      blockHeight = PictureHeight + 20.0f + TextHeight;
      break;
    }
    case dlgIllustratedTextLeft: {
      PrepareIllustration();
      // The text may have as many lines as fit beside the picture, 10 for a height of 300, but at
      // least 5.
      const int32_t limit = std::max(static_cast<int32_t>(PictureHeight) / 30, 5);
      PrepareText(limit, false, std::max(PictureWidth, 360.0f));
      blockWidth = PictureWidth + 20.0f + TextWidth;
      blockHeight = std::max(TextHeight, PictureHeight);
      break;
    }
    case dlgFloatingLoss:
      AutoAccept = true;
      // With no time to wait, the loss is accepted in the first Update after the fade-in, so the
      // two fades are all the player sees.
      AutoAcceptTime = 0.0f;
      CurrentFadeIn = 0.7f;
      CurrentFadeOut = 0.3f;
      blockWidth = blockHeight = 56.0f;
      break;
    case dlgFloatingReward:
      CurrentFadeIn = 0.4f;
      blockWidth = blockHeight = 140.0f;
      break;
    default:
      if (Scene->IsBarter() || Scene->IsMake()) {
        const float rowsWidth = RowWidth(std::max(prop.Inputs, prop.Outputs));
        // The avatar's counts start at zero at each opening of a barter or make dialog, so nothing
        // from an earlier one is carried over.
        if (TAvatar* avatar = GetAvatar()) std::fill(std::begin(avatar->Counts), std::end(avatar->Counts), 0);
        InputRows = prop.Inputs;
        OutputRows = prop.Outputs;
        // The 480 is the window's 120, the gap of 20 and the 340 kept for the rows, which leaves
        // (816 - 480) / 30 = 11 lines.
        PrepareText((availableHeight - 480) / 30, true, std::max(rowsWidth, 320.0f));
        blockWidth = std::max(TextWidth, rowsWidth);
        blockHeight = TextHeight + 20.0f + 340.0f;
      } else if (IsRowKind(*Scene)) {
        // For other kinds rowCells stays 0, and the second switch then makes no row.
        rowCells = IsRewardKind(kind) ? prop.Outputs : prop.Inputs;
        const float rowWidth = RowWidth(rowCells);
        // The 230 is the window's 120, the gap of 20 and one cell of 90, which leaves 19 lines.
        PrepareText((availableHeight - 230) / 30, true, std::max(rowWidth, 320.0f));
        blockWidth = std::max(TextWidth, rowWidth);
        blockHeight = TextHeight + 20.0f + CellSize;
      }
      break;
  }

  const bool window = Scene->DialogIsWindow();
  const bool choice = Scene->DialogHasChoice();
  const bool continues = Scene->DialogLetsContinue();
  const bool met = Scene->RequirementsMet();
  // The extra button appears just when the accept button is there but disabled.
  const bool debugSkip = IsDebug() && window && continues && !met;

  // The panel.
  float panelWidth = 0.0f;
  float panelHeight = 0.0f;
  if (window) {
    // Two buttons of 60 at 40 units either side of the middle span 140, a single one 60; the added
    // 40 is the inset of 20 on both sides.
    panelWidth = std::max(blockWidth, choice ? 140.0f : 60.0f) + 40.0f;
    // The 120 is two insets of 20, the button's 60 and a gap of 20 above it.
    panelHeight = blockHeight + 120.0f;
    if (debugSkip) panelHeight += 20.0f;
    if (action == ActionAcceptText) panelHeight += 20.0f;
  } else {
    // Without a frame the inset is 4 on each side.
    panelWidth = blockWidth + 8.0f;
    panelHeight = blockHeight + 8.0f;
  }
  float x = static_cast<float>(RoundHalfEven(Scene->DialogX));
  float y = static_cast<float>(RoundHalfEven(Scene->DialogY));
  if (kind == dlgFloatingText) {
    // Here y becomes the panel's centre. A picture 200 high and a text of 60 give a panel of 240
    // without a window, and the centre moves by 60 - 120 + 56.1 = -3.9; without the picture it
    // moves up by half the panel.
    if (HasIllustration)
      y += floatTextHeight - panelHeight / 2.0f + (PictureHeight - 30.0f) * 0.33f;
    else
      y -= panelHeight / 2.0f;  // the panel's bottom edge on the scene's point
  }
  const float halfWidth = availableWidth / 2.0f;
  const float halfHeight = availableHeight / 2.0f;
  // The panel is pushed back inside the margin. At x = 700 and width 300 the right edge would be
  // at 850, so with a limit of 758 x becomes 608. The left test comes second and sees the shifted
  // x, so a panel too wide for the screen ends up aligned to the left limit. The vertical tests
  // favour the top in the same way.
  if (x >= 0.0f && x + panelWidth / 2.0f > halfWidth) x -= x + panelWidth / 2.0f - halfWidth;
  if (x < 0.0f && x - panelWidth / 2.0f < -halfWidth) x += -halfWidth - (x - panelWidth / 2.0f);
  if (y >= 0.0f && y + panelHeight / 2.0f > halfHeight) y -= y + panelHeight / 2.0f - halfHeight;
  // A floating text with its picture may reach above the screen, never below its point.
  const bool keepsTop = kind == dlgFloatingText && HasIllustration;
  if (!keepsTop && y < 0.0f && y - panelHeight / 2.0f < -halfHeight)
    y += -halfHeight - (y - panelHeight / 2.0f);

  // Sets the centre and size for the control made next, so it has to be called before the control
  // is added.
  auto place = [this](float cx, float cy, float w, float h) {
    Layout4({2, cx}, {3, cy}, {17, w}, {18, h});
  };
  place(x, y, panelWidth, panelHeight);
  // The canvas comes before the controls it is to hold; Render then moves, scales and fades this
  // one control. The positions below are still worked out in the panel's own coordinate system,
  // not from its corner.
  Panel = Add<TGuiControlCanvas>(0);

  // The content area: inside the frame, or the block itself.
  float inset = 4.0f;
  if (window) {
    AddControl2(-1000, CreateControlOf<TGuiControlPlate>, {10, 0x182012}, {11, 0.66f});
    AddControl1(-980, CreateControlOf<TGuiControlBorder>, {13, "G2Square28Border"});
    inset = 20.0f;
  }
  const float contentX = x;
  const float contentTop = y - panelHeight / 2.0f + inset;
  const float contentBottom = y + panelHeight / 2.0f - inset;
  const float contentLeft = x - panelWidth / 2.0f + inset;

  // Reads Scene->Picture unchecked, so it may be called only when HasIllustration is set.
  auto addPicture = [&](float cx, float cy) {
    place(cx, cy, PictureWidth, PictureHeight);
    const std::string texture =
        Scene->Picture->Texture ? Scene->Picture->Texture->Name : Scene->Picture->Name;
    AddControl2(0, CreateControlOf<TGuiControlPicture>, {13, texture}, {16, Scene->PictureSegment});
  };
  auto addLabel = [&](float cx, float cy) {
    place(cx, cy, TextWidth, TextHeight);
    AddControl3(0, CreateControlOf<TGuiControlLabel>, {20, 1}, {21, 16}, {22, Text});
  };

  // This switch fills the blocks measured by the first one. Gaps and sizes are repeated in both,
  // so a change to a kind's layout has to be made in both places.
  switch (kind) {
    case dlgFloatingText: {
      if (HasIllustration) addPicture(contentX, contentTop + PictureHeight / 2.0f);
      place(contentX, contentBottom - floatTextHeight / 2.0f, TextWidth, floatTextHeight);
      // Either control gets the name "Accept", by which Update finds it when the time is up.
      TGuiControl* accept = nullptr;
      if (!Text.empty())
        accept = AddControl4(0, CreateControlOf<TGuiControlButtonLink>, {0, "Accept"}, {20, 1},
                             {21, 16}, {22, Text});
      else
        accept = AddControl1(0, CreateControlOf<TGuiControl>, {0, "Accept"});
      // Without a text there is nothing to click, yet Enter must still accept: a bare control
      // takes no key unless it is enabled.
      accept->SetEnabled(true);
      Shortcuts[1] = accept;
      break;
    }
    case dlgText:
    case dlgTextStop:
      if (!Text.empty()) addLabel(contentX, contentTop + TextHeight / 2.0f);
      break;
    case dlgIllustration:
      if (HasIllustration) addPicture(contentX, contentTop + PictureHeight / 2.0f);
      break;
    case dlgIllustratedTextTop:
      if (HasIllustration) addPicture(contentX, contentTop + PictureHeight / 2.0f);
      if (!Text.empty()) addLabel(contentX, contentTop + PictureHeight + 20.0f + TextHeight / 2.0f);
      break;
    case dlgIllustratedTextLeft: {
      // Picture and text share one centre line, so the shorter of the two stands in the middle of
      // the taller.
      const float bandCentre = contentTop + std::max(TextHeight, PictureHeight) / 2.0f;
      if (HasIllustration) addPicture(contentLeft + PictureWidth / 2.0f, bandCentre);
      if (!Text.empty())
        addLabel(contentLeft + PictureWidth + 20.0f + TextWidth / 2.0f, bandCentre);
      break;
    }
    case dlgFloatingLoss: {
      place(contentX, y, 56.0f, 56.0f);
      // It carries the name "Accept" although it is no button: the timed acceptance in Update
      // looks for that name.
      auto* loss = static_cast<TGuiControlProp*>(
          AddControl1(0, CreateControlOf<TGuiControlPropLossFloat>, {0, "Accept"}));
      loss->SetPropAmount(&Scene->Inputs[0], false);
      break;
    }
    case dlgFloatingReward: {
      place(contentX, y, 140.0f, 140.0f);
      TPropSlot& slot = Scene->Outputs[0];
      std::string hint;
      if (slot.Prop) slot.Prop->DescribeReward(slot.Amount, hint);
      auto* reward = static_cast<TGuiControlProp*>(AddControl2(
          0, CreateControlOf<TGuiControlPropRewardClick>, {0, "Accept"}, {24, hint}));
      reward->SetPropAmount(&slot, false);
      // It is the dialog's only answer: it takes the click and both keys.
      reward->SetEnabled(true);
      Shortcuts[0] = reward;
      Shortcuts[1] = reward;
      if (action == ActionTakeReward) SetRecommended(reward, 0);
      PlaySound(this, "G8RewardPop", false, EffectsChannel);
      break;
    }
    default: {
      if (!Text.empty()) addLabel(contentX, contentTop + TextHeight / 2.0f);
      if (Scene->IsBarter() || Scene->IsMake()) {
        // The rows get the 340 units that the first switch set aside under the text.
        BuildRows(contentX, contentTop + TextHeight + 20.0f);
        break;
      }
      if (rowCells == 0) break;
      const float rowTop = contentTop + TextHeight + 20.0f;
      // The row is centred under the text: three cells span 310, so their centres lie at -110, 0
      // and 110 from the middle.
      const float firstCentre = contentX - RowWidth(rowCells) / 2.0f + CellSize / 2.0f;
      const bool reward = IsRewardKind(kind);
      const bool loss = kind >= dlgLosses1 && kind <= dlgLosses8;
      for (int32_t i = 0; i < rowCells; ++i) {
        TPropSlot& slot = reward ? Scene->Outputs[i] : Scene->Inputs[i];
        // A slot without a prop leaves a gap, since the places follow the slot number and the
        // others do not close up.
        if (!slot.Prop) continue;
        std::string hint;
        TGuiControlClass controlClass = CreateControlOf<TGuiControlPropRequirement>;
        if (reward) {
          slot.Prop->DescribeReward(slot.Amount, hint);
          controlClass = CreateControlOf<TGuiControlPropReward>;
        } else if (loss) {
          slot.Prop->DescribeLoss(slot.Amount, hint);
          controlClass = CreateControlOf<TGuiControlPropLoss>;
        } else {
          slot.Prop->DescribeRequirement(slot.Amount, hint);
        }
        place(firstCentre + (CellSize + CellGap) * i, rowTop + CellSize / 2.0f, CellSize,
              CellSize);
        auto* cell = static_cast<TGuiControlProp*>(AddControl1(0, controlClass, {24, hint}));
        cell->SetPropAmount(&slot, false);
      }
      break;
    }
  }

  if (window) {
    float buttonsBottom = contentBottom;
    if (debugSkip) {
      // The debug button takes the lowest 30 units of the panel. The answer buttons move up by 20
      // and so end 40 above the edge, clear of it.
      place(x, y + panelHeight / 2.0f - 15.0f, 140.0f, 30.0f);
      AddControlWith(0, CreateControlOf<TGuiControlButton>,
                     {{0, "Skip"},
                      {22, "SKIP"},
                      {24, "Force to skip the requirements"},
                      {27, "Default"}});
      buttonsBottom -= 20.0f;
    }
    const float buttonY = buttonsBottom - ButtonSize / 2.0f;
    TGuiControl* cancel = nullptr;
    if (choice) {
      // Each answer button moves aside only when the other one exists; a single button stands in
      // the middle.
      place(continues ? contentX + 40.0f : contentX, buttonY, ButtonSize, ButtonSize);
      cancel = AddControl2(0, CreateControlOf<TGuiControlButtonCustom>, {0, "Cancel"},
                           {22, CrossGlyph});
      cancel->SetEnabled(true);
      Shortcuts[0] = cancel;
      // For a requirement scene the arrow goes to one button or the other: to cancel while
      // something is lacking, to accept below once everything is met.
      if (action == ActionRequirements && Scene->IsRequirementDialog() && !met)
        SetRecommended(cancel, 1);
    }
    if (continues) {
      place(cancel ? contentX - 40.0f : contentX, buttonY, ButtonSize, ButtonSize);
      TGuiControl* accept = AddControl2(0, CreateControlOf<TGuiControlButtonCustom>,
                                        {0, "Accept"}, {22, CheckGlyph});
      // The button is shown even when the requirements are not met, but disabled; Click does not
      // ask for them again.
      accept->SetEnabled(met);
      Shortcuts[1] = accept;
      const bool requirement = Scene->IsRequirementDialog();
      if (met && ((action == ActionRequirements && requirement) ||
                  (action == ActionAcceptText && !requirement)))
        SetRecommended(accept, 0);
    }
    PlaySound(this, "G8SceneDialogOpen", false, EffectsChannel);
  }

  // Recommended was cleared at the top, so the arrow is made only when one of the branches above
  // marked a control.
  if (Recommended) Add<TGuiControlRecommendedArrow>(1000);

  CountUpPhase = 0;
  // Comes after the controls are made, because BuildRows has to have run before its rows can be
  // refreshed.
  RefreshRows();
  RewardSoundPlayed = false;
}

// The flag is set before the kind is looked at, so repeated calls play the sound once an opening.
// Open clears it again.
void TGuiDialogScene::Activate() {
  if (RewardSoundPlayed) return;
  RewardSoundPlayed = true;
  if (Scene && IsRewardKind(Scene->Dialog)) PlaySound(this, "G8Reward", false, EffectsChannel);
}

// The count-up advances in every state, but the time for accepting runs only while the dialog is
// fully open, so the fade-in does not use it up.
void TGuiDialogScene::Update() {
  if (CountUpPhase > 0) StepCountUp(false, GetFrameTime());
  if (!AutoAccept || State != 1) return;
  AutoAcceptTime -= GetFrameTime();
  if (AutoAcceptTime > 0.0f) return;
  // Click acts on the current control, so the accept control is looked up first; from there the
  // timed answer takes the same path as the player's own.
  FindControl("Accept");
  Click();
}

void TGuiDialogScene::Render() {
  if (!Shown || !Panel) return;
  const TDialog kind = Scene ? Scene->Dialog : dlgNone;
  const float a = Alpha;
  // Once faded in, the floating kinds stand where their fade-in ends, whatever the frame rate
  // let the last fading frame show (a floating loss accepts itself in that very frame).
  const float rise = State == 0 ? a : 1.0f;
  // The height is counted from the scene's DialogY, not from the y that Open worked out, and is
  // set anew in each frame.
  if (kind == dlgFloatingLoss)
    Panel->SetY(Scene->DialogY - 40.0f * EvaluateCurve("0-4-7-9-1", rise));
  else if (kind == dlgFloatingReward)
    Panel->SetScale(1.0f + 0.15f * EvaluateCurve("0-1-6-0", rise));
  float alpha = 0.0f;
  // In any state but these three the panel is drawn with alpha 0.
  switch (State) {
    case 0:
      if (kind == dlgFloatingLoss)
        alpha = EvaluateCurve("0-1-1-1", a);
      else if (kind == dlgFloatingReward)
        alpha = EvaluateCurve("0-1-1", a);
      else
        alpha = a;
      break;
    case 1:
      alpha = 1.0f;
      break;
    case 2:
      alpha = kind == dlgFloatingLoss ? EvaluateCurve("0-7-1", a) : a;
      break;
    default:
      break;
  }
  Panel->SetAlpha(alpha);
}

void TGuiDialogScene::Click() {
  // One answer an opening: clicks that arrive once the fade-out has begun are late.
  if (!Shown || State >= 2 || !Current || !Scene) return;
  const std::string& name = Current->Name;
  if (name == "Cancel") {
    // The avatar is told before the dialog closes; without an avatar the dialog simply closes.
    if (TAvatar* avatar = GetAvatar()) avatar->CancelSite();
    CloseDialog(this);
  } else if (name == "Accept" || name == "Skip") {
    // A running count-up is brought to its end before the avatar goes on, so the answer does not
    // depend on how far the animation has come. "Skip" takes the same path as "Accept".
    FinishCountUp();
    if (TAvatar* avatar = GetAvatar()) avatar->ContinueAfterDialog();
    CloseDialog(this);
  } else if (name.compare(0, 10, "ChangePerf") == 0) {
    // Only the first 10 characters are compared; the whole name goes to Exchange, which can read
    // the rest. The dialog is not closed here, so further exchanges can follow.
    Exchange(name);
  }
}
