// The site marker. Update decides from the site's and the avatar's state whether the marker
// shows, takes the recommendation arrow when the scenario points at sites, and marks the control
// changed every frame so the icon's bob and the requirement mark follow without delay.

#include "game/gui/GameGuiControlSite.h"

#include <cmath>

#include "engine/EngineGuiControls.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GameAvatar.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "game/GameScene.h"
#include "game/GameSite.h"

// Turns the state of one site into a marker on the map. Update reads the site from Data and copies
// what it needs into the control's own fields, and Render builds sprites and performers from those
// fields without touching the site. A Render is therefore only as fresh as the Update before it.
// SiteIconAlpha and SiteBlinkPhase are shared by the markers, so they fade and bob together.
float SiteIconAlpha = 0.0f;
float SiteBlinkPhase = 0.0f;

namespace {

int32_t BlinkStamp = -1;  // the frame stamp SiteBlinkPhase was computed at

constexpr int32_t EffectsChannel = 0;
constexpr float SiteSize = 60.0f;
constexpr float IconSize = 50.0f;
constexpr TColor IconColor = {1.0f, 0.9f, 0.0f};
constexpr float BlinkPeriod = 1.25f;
constexpr float BlinkDepth = 2.0f;
constexpr float MarkSize = 26.0f;
constexpr TPoint MarkOffset = {6.5f, -17.0f};
constexpr const char* MarkTexture = "F2FontGame90bi";
constexpr int32_t MarkCross = 10;
constexpr int32_t MarkCheck = 11;
constexpr int32_t FrameWayBack = 2;
constexpr int32_t ActionWayBack = 200;
constexpr float TopBand = -360.0f;  // a site above this gets its arrow below it
constexpr int32_t ArrowAboveLeft = 0;
constexpr int32_t ArrowBelowLeft = 3;

constexpr int32_t StateRest = 0;
constexpr int32_t StateReveal = 2;
// Both ends count: in states 4 to 9 the avatar hides the marker of the site it is at.
constexpr int32_t StateBusyFirst = 4;
constexpr int32_t StateBusyLast = 9;

constexpr int32_t TargetSites = 9;
constexpr int32_t TargetStartSites = 19;

// Size, effect and emission are set once, when the performer is made; later calls return at the
// first line. If creation leaves the pointer null, the next Render tries again.
void CreateEmittingPerformer(TPerformer*& performer, const TGuiControl& control, int32_t layer,
                             const char* effect) {
  if (performer != nullptr) return;
  CreatePerformer(performer, control.Canvas, layer, effect);
  if (performer == nullptr) return;
  performer->Size = {control.Width, control.Height};
  performer->SetEmitting(true);
}

void PlacePerformer(TPerformer* performer, TPoint at, float alpha) {
  if (performer == nullptr) return;
  performer->Position = at;
  performer->Alpha = alpha;
}

}  // namespace

void TGuiControlSite::BuildVisuals() {
  // Starting hidden makes the first Update that shows the marker see wasVisible as false, which
  // triggers the copy of the site's data.
  Visible = false;
  Width = Height = SiteSize;
  TextureName = "G2SiteIcons";
}

// Narrows the base test to a circle around the centre, of radius 30 at the built size. A point 25
// right and 25 down is about 35.4 away and misses, though it lies within the 60 by 60 square.
bool TGuiControlSite::HitTest(TPoint p) {
  if (!TGuiControl::HitTest(p)) return false;
  return std::hypot(p.X - X, p.Y - Y) < Width / 2.0f;
}

void TGuiControlSite::MouseEnter() {
  // A site without an icon draws nothing, so hovering over it stays silent too.
  if (!NoIcon) PlaySound(this, "G8ButtonFocus", false, EffectsChannel);
}

void TGuiControlSite::Update() {
  auto* site = static_cast<TSite*>(Data);
  // Must be compared before CurrentSite is overwritten, as a marker can be handed another site
  // while it stays visible.
  const bool changed = site != CurrentSite;
  CurrentSite = site;
  const bool wasVisible = Visible;
  const TAvatar* avatar = GetAvatar();

  // For the avatar's own site, a state that no branch names, such as 0, 1 or 3, keeps the
  // visibility and alpha of the frame before.
  if (site == nullptr) {
    SetVisible(false);
  } else if (avatar == nullptr || site != avatar->Site) {
    // Away from the avatar, a visited and enabled site shows until its first completion, and after
    // that only while Respawned is set.
    const bool shown =
        site->Visited && !site->Disabled && (site->Respawned || site->Completions == 0);
    SetVisible(shown);
    if (shown) SetAlpha(SiteIconAlpha);
  } else if (avatar->State == StateReveal) {
    // Fades in while the avatar clears the site's tiles.
    SetVisible(!site->StartsByItself);
    // The two factors multiply: a shared alpha of 0.8 at progress 0.5 gives 0.4.
    if (Visible) SetAlpha(SiteIconAlpha * avatar->Progress);
  } else if (avatar->State >= StateBusyFirst && avatar->State <= StateBusyLast) {
    SetVisible(false);
  }

  if (site != nullptr) NoIcon = site->NoIcon;

  if (Visible && site != nullptr) {
    // Position, icon, Main and the pending scene are taken when the marker appears or changes
    // site, then kept while it stays up. NoIcon and RequirementsMet are read afresh in each Update
    // that has a site or a scene for them.
    if (!wasVisible || changed) {
      SetPosition(site->Position);
      // An exit that leads back to the previous region gets the way-back frame instead of the
      // site's own.
      Segment = site->ActionCode == ActionWayBack && site->ExitRegion == GetPreviousRegion()
                    ? FrameWayBack
                    : site->IconFrame;
      SetMain(site->Main && site->Completions == 0);
      // Cleared first, so the scene of the site shown before cannot leave its mark on this one.
      RequirementScene = nullptr;
      // With 3 runs and 2 completions a scene may be pending; with 2 and 2 there is none to ask
      // for.
      if (site->Runs > site->Completions) {
        TScene* scene = site->UpcomingScene();
        if (scene != nullptr && scene->IsRequirementDialog()) RequirementScene = scene;
      }
    }
    if (RequirementScene != nullptr) RequirementsMet = RequirementScene->RequirementsMet();

    const bool atRest = avatar != nullptr && avatar->State == StateRest;
    const int32_t target = GetRecommendedTarget();
    // Target 9 covers sites of any region, target 19 only those of the start region.
    if (target == TargetSites || (target == TargetStartSites && site->Region == GetStartRegion())) {
      SetEnabled(atRest);
      if (!NoIcon && (RequirementScene == nullptr || RequirementsMet))
        Form->SetRecommended(this, site->Position.Y < TopBand ? ArrowBelowLeft : ArrowAboveLeft);
    } else {
      // When sites are not the target, a recommendation of some other control locks this marker.
      SetEnabled(atRest && (Form->Recommended == nullptr || Form->Recommended == this));
    }

    // The first visible marker of a frame computes the phase and the rest reuse it.
    if (GetFrameStamp() != BlinkStamp) {
      BlinkStamp = GetFrameStamp();
      SiteBlinkPhase = GetClockPhase(BlinkPeriod);
    }
  }
  Invalidate();
}

void TGuiControlSite::Render(bool visible) {
  if (!visible || NoIcon) {
    ReleaseSprite(FocusSprite);
    ReleaseSprite(RequirementSprite);
    ReleaseSprite(IconSprite);
    ReleasePerformer(MainPerformer);
    ReleasePerformer(BasePerformer);
    return;
  }
  const TPoint at = Pressed ? TPoint{X + GuiPressOffset, Y + GuiPressOffset} : TPoint{X, Y};

  CreateEmittingPerformer(BasePerformer, *this, Layer + GuiPictureLayer, "G2Site");
  PlacePerformer(BasePerformer, at, Alpha);

  if (Main) {
    CreateEmittingPerformer(MainPerformer, *this, Layer, "G2SiteMain");
    PlacePerformer(MainPerformer, at, Alpha);
  } else {
    ReleasePerformer(MainPerformer);
  }

  // Only the icon and its mark bob, by up to 2 units downwards; the base, glow and focus ring stay
  // at the unmoved point.
  const TPoint icon = {at.X, at.Y + BlinkDepth * EvaluateCurve("0-1-0", SiteBlinkPhase)};
  if (IconSprite == nullptr) {
    CreateSprite(IconSprite, Canvas, Layer + GuiTextLayer);
    if (IconSprite != nullptr) {
      IconSprite->Width = IconSprite->Height = IconSize;
      IconSprite->Color = IconColor;
    }
  }
  if (IconSprite != nullptr) {
    IconSprite->X = icon.X;
    IconSprite->Y = icon.Y;
    IconSprite->Alpha = Alpha;
    IconSprite->SetTextureName(0, TextureName);
    IconSprite->SetSegment(0, Segment);
  }

  if (RequirementScene != nullptr) {
    if (RequirementSprite == nullptr) {
      CreateSprite(RequirementSprite, Canvas, Layer + GuiTextLayer + 1);
      if (RequirementSprite != nullptr) {
        RequirementSprite->Width = RequirementSprite->Height = MarkSize;
        RequirementSprite->SetTextureName(0, MarkTexture);
      }
    }
    if (RequirementSprite != nullptr) {
      // Measured from the bobbing icon, not from the base, so the mark moves along with it: 6.5
      // right and 17 up.
      RequirementSprite->X = icon.X + MarkOffset.X;
      RequirementSprite->Y = icon.Y + MarkOffset.Y;
      RequirementSprite->Alpha = Alpha;
      RequirementSprite->Color = RequirementsMet ? ColorGreen : ColorRed;
      RequirementSprite->SetSegment(0, RequirementsMet ? MarkCheck : MarkCross);
    }
  } else {
    ReleaseSprite(RequirementSprite);
  }

  if (Hovered) {
    if (FocusSprite == nullptr) {
      CreateSprite(FocusSprite, Canvas, Layer + GuiFrameLayer);
      if (FocusSprite != nullptr) {
        FocusSprite->Width = Width;
        FocusSprite->Height = Height;
        FocusSprite->SetTextureName(0, "G2SiteFocusor");
      }
    }
    if (FocusSprite != nullptr) {
      FocusSprite->X = at.X;
      FocusSprite->Y = at.Y;
    }
  } else {
    ReleaseSprite(FocusSprite);
  }
}

void TGuiControlSite::SetMain(bool value) {
  if (value == Main) return;
  Main = value;
  Invalidate();
}
