// The prop controls. The base makes the icon, the frame over it and the amount; each variant
// then picks the frame's segment, how much colour the icon keeps and the amount's sign, and adds
// its own marks. A visual that could not be made stays missing; every step checks first.

#include "game/gui/GameGuiControlProp.h"

#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "game/GamePool.h"
#include "game/GameProp.h"

namespace {

constexpr const char* PropsTexture = "G2Props";
constexpr const char* MarkTexture = "F2FontGame90bi";
constexpr const char* RewardEffect = "G2PropReward";
constexpr int32_t EffectsChannel = 0;

// Segments of the props texture: the plate under the picture, then the frames.
constexpr int32_t LossFrameSegment = 1;
constexpr int32_t PlainFrameSegment = 2;
constexpr int32_t RewardFrameSegment = 3;
constexpr int32_t HoverSegment = 4;
// Glyphs of the icon range: the cross and the check mark.
constexpr int32_t CrossSegment = 10;
constexpr int32_t CheckSegment = 11;

constexpr float IconSize = 82.0f;
constexpr float FrameSize = 90.0f;
constexpr float FloatIconSize = 60.0f;
constexpr float MarkSize = 30.0f;
constexpr TPoint AmountBox = {70.0f, 78.0f};
constexpr TPoint MarkOffset = {25.0f, -40.0f};
constexpr TPoint FloatAmountOffset = {-10.0f, -10.0f};
constexpr float PressOffset = 2.0f;

constexpr int32_t FrameLayer = 3;
constexpr int32_t MarkLayer = 4;
constexpr int32_t AmountLayer = 6;
constexpr int32_t RewardLayer = -2;

constexpr float LossFactor = 0.33f;
constexpr TColor PropColor = {162.0f / 255.0f, 117.0f / 255.0f, 70.0f / 255.0f};

void LoadPicture(const TPropSlot* entry) {
  if (entry == nullptr || entry->Prop == nullptr) return;
  TPicture* picture = entry->Prop->Picture;
  if (picture != nullptr && !picture->Loaded) picture->Load();
}

// What every variant does after the base: the icon's colour amount, the frame's segment and
// the amount with its sign.
void ApplyLook(TGuiControlProp& control, float factor, int32_t frameSegment, const char* sign) {
  if (control.IconSprite != nullptr) control.IconSprite->Factor = factor;
  if (control.FrameSprite != nullptr) control.FrameSprite->SetSegment(0, frameSegment);
  if (control.AmountText != nullptr && control.Entry != nullptr)
    control.AmountText->SetText(sign + FormatInteger(control.Entry->Amount));
}

}  // namespace

void TGuiControlProp::BuildVisuals() {
  Enabled = true;
  Width = 88.0f;
  Height = 88.0f;
  Color = PropColor;
}

void TGuiControlProp::Render(bool visible) {
  // Hiding never looks at the entry: its owner may have let it go already.
  TProp* prop = visible && Entry != nullptr ? Entry->Prop : nullptr;
  if (prop == nullptr) {
    ReleaseText(AmountText);
    ReleaseSprite(FrameSprite);
    ReleaseSprite(IconSprite);
    return;
  }
  if (IconSprite == nullptr) {
    CreateSprite(IconSprite, Canvas, Layer);
    if (IconSprite != nullptr) {
      IconSprite->Width = IconSize;
      IconSprite->Height = IconSize;
      IconSprite->SetTextureName(0, PropsTexture);
      IconSprite->Color = Color;
      IconSprite->SetShading(shadingPropIcon);
    }
  }
  if (IconSprite != nullptr) {
    IconSprite->X = X;
    IconSprite->Y = Y;
    TPicture* picture = prop->Picture;
    IconSprite->SetTexture(1, picture != nullptr ? picture->Texture : nullptr);
    IconSprite->SetSegment(1, picture != nullptr ? prop->PictureSegment : 0);
  }
  if (FrameSprite == nullptr) {
    CreateSprite(FrameSprite, Canvas, Layer + FrameLayer);
    if (FrameSprite != nullptr) {
      FrameSprite->Width = FrameSize;
      FrameSprite->Height = FrameSize;
      if (IconSprite != nullptr)
        FrameSprite->SetTexture(0, IconSprite->GetTexture(0));
      else
        FrameSprite->SetTextureName(0, PropsTexture);
    }
  }
  if (FrameSprite != nullptr) {
    FrameSprite->X = X;
    FrameSprite->Y = Y;
  }
  const bool amountShown = AlwaysShowAmount || !prop->HidesSingleAmount || Entry->Amount > 1;
  if (!amountShown) {
    ReleaseText(AmountText);
    return;
  }
  CreateText(AmountText, Canvas, Layer + AmountLayer, AmountBox, font30Game,
             TextAlignRight | TextAlignBottom);
  if (AmountText != nullptr) AmountText->SetPosition({X, Y});
}

void TGuiControlProp::SetPropAmount(TPropSlot* entry, bool alwaysShowAmount) {
  AlwaysShowAmount = alwaysShowAmount;
  if (entry == Entry) return;
  Entry = entry;
  LoadPicture(entry);
  Dirty = true;
}

// ---------------------------------------------------------------------------------------------

void TGuiControlPropInventory::Render(bool visible) {
  TGuiControlProp::Render(visible);
  ApplyLook(*this, 1.0f, PlainFrameSegment, "");
}

void TGuiControlPropInventory::SetProp(TProp* prop) {
  if (prop == OwnEntry.Prop) return;
  if (prop != nullptr) {
    OwnEntry = {prop, prop->Amount};
    SetPropAmount(&OwnEntry, false);
    // The entry is the same slot for every prop given, so a later prop's picture is loaded
    // here: the entry itself does not change.
    LoadPicture(&OwnEntry);
  } else {
    OwnEntry = {};
    SetPropAmount(nullptr, false);
  }
  Dirty = true;
}

// ---------------------------------------------------------------------------------------------

void TGuiControlPropRequirement::Render(bool visible) {
  TGuiControlProp::Render(visible);
  ApplyLook(*this, 1.0f, PlainFrameSegment, "");
  if (FrameSprite == nullptr) {
    ReleaseSprite(MarkSprite);
    return;
  }
  if (MarkSprite == nullptr) {
    CreateSprite(MarkSprite, Canvas, Layer + MarkLayer);
    if (MarkSprite == nullptr) return;
    // Judged once: the mark keeps what it said when it appeared.
    const bool met = Entry->Prop->Amount >= Entry->Amount;
    MarkSprite->Width = MarkSize;
    MarkSprite->Height = MarkSize;
    MarkSprite->SetTextureName(0, MarkTexture);
    MarkSprite->SetSegment(0, met ? CheckSegment : CrossSegment);
    MarkSprite->Color = met ? TColor{0.0f, 1.0f, 0.0f} : TColor{1.0f, 0.0f, 0.0f};
  }
  MarkSprite->X = X + MarkOffset.X;
  MarkSprite->Y = Y + MarkOffset.Y;
}

// ---------------------------------------------------------------------------------------------

void TGuiControlPropLoss::Render(bool visible) {
  TGuiControlProp::Render(visible);
  ApplyLook(*this, LossFactor, LossFrameSegment, "-");
}

void TGuiControlPropLossFloat::Render(bool visible) {
  TGuiControlPropLoss::Render(visible);
  // The picture alone: no plate under it and no frame around it.
  if (IconSprite != nullptr) {
    IconSprite->Width = FloatIconSize;
    IconSprite->Height = FloatIconSize;
    IconSprite->SetTexture(0, nullptr);
  }
  if (FrameSprite != nullptr) FrameSprite->Visible = false;
  if (AmountText != nullptr)
    AmountText->SetPosition({X + FloatAmountOffset.X, Y + FloatAmountOffset.Y});
}

// ---------------------------------------------------------------------------------------------

void TGuiControlPropReward::Render(bool visible) {
  TGuiControlProp::Render(visible);
  ApplyLook(*this, 1.0f, RewardFrameSegment, "+");
  if (FrameSprite == nullptr) {
    ReleasePerformer(RewardPerformer);
    return;
  }
  if (RewardPerformer == nullptr) {
    CreatePerformer(RewardPerformer, Canvas, Layer + RewardLayer, RewardEffect);
    if (RewardPerformer == nullptr) return;
    RewardPerformer->Size = {Width, Height};
    RewardPerformer->SetEmitting(true);
  }
  RewardPerformer->Position = {X, Y};
}

// ---------------------------------------------------------------------------------------------

void TGuiControlPropRewardClick::MouseEnter() {
  PlaySound(this, "G8ButtonFocus", false, EffectsChannel);
}

void TGuiControlPropRewardClick::Click() {
  PlaySound(this, "G8ButtonClick", false, EffectsChannel);
}

void TGuiControlPropRewardClick::Render(bool visible) {
  TGuiControlPropReward::Render(visible);
  if (Pressed) {
    const TPoint at = {X + PressOffset, Y + PressOffset};
    if (IconSprite != nullptr) {
      IconSprite->X = at.X;
      IconSprite->Y = at.Y;
    }
    if (FrameSprite != nullptr) {
      FrameSprite->X = at.X;
      FrameSprite->Y = at.Y;
    }
    if (RewardPerformer != nullptr) RewardPerformer->Position = at;
    if (AmountText != nullptr) AmountText->SetPosition(at);
  }
  if (FrameSprite == nullptr) return;
  if (Hovered) {
    FrameSprite->SetTexture(1, FrameSprite->GetTexture(0));
    FrameSprite->SetSegment(1, HoverSegment);
    FrameSprite->SetShading(shadingBlend1);
  } else {
    FrameSprite->SetTexture(1, nullptr);
    FrameSprite->SetSegment(1, 0);
    FrameSprite->SetShading(shadingDefault);
  }
}
