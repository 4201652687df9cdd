// The title's buttons and the recommendation arrow. Each makes its visuals in the first Render
// with Visible set and releases them in Render (false); every Render brings them up to date.

#include "game/gui/GameGuiControls.h"

#include <algorithm>
#include <string>

#include "engine/EngineGuiControls.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineTimer.h"

namespace {

// Draws a textured button, a text link and an arrow. The two buttons only play sounds on their
// events and let Render pick colours, segments and offsets from the Hovered, Pressed, Checked and
// Enabled flags. The arrow works without input: each Update reads the form's Recommended control
// and RecommendedArrow direction, then moves and fades the arrow, and Render copies the result to
// its sprite and performer. The helpers below keep the press offset, the dimming and the creation
// of sprites the same across the controls.
constexpr int32_t EffectsChannel = 0;
constexpr const char* FocusSound = "G8ButtonFocus";
constexpr const char* ClickSound = "G8ButtonClick";

constexpr TColor CheckedTint = {0.8f, 0.6f, 0.4f};
constexpr TColor LinkHoverColor = {1.0f, 0.85f, 0.1f};
// A checked caption stands between two bullets, each kept apart by two no-break spaces.
constexpr const char* CheckedLeft = "\xE2\x80\xA2\xC2\xA0\xC2\xA0";
constexpr const char* CheckedRight = "\xC2\xA0\xC2\xA0\xE2\x80\xA2";

constexpr int32_t SegmentPlain = 0;
constexpr int32_t SegmentHover = 1;
constexpr int32_t SegmentFace = 2;
constexpr int32_t SegmentFaceDisabled = 3;
constexpr int32_t HoverLayer = 9;

constexpr float ArrowSize = 64.0f;
constexpr const char* ArrowArt = "G2Arrows";
constexpr float ArrowFadeSpeed = 5.0f;  // alpha per second
constexpr const char* ArrowBob = "0-1-0";

// The shift applies only to what is drawn; the control's own X and Y stay as they are.
TPoint PressedPosition(const TGuiControl& control) {
  if (control.Pressed) return {control.X + GuiPressOffset, control.Y + GuiPressOffset};
  return {control.X, control.Y};
}

float EnabledAlpha(const TGuiControl& control) {
  return control.Enabled ? 1.0f : 0.5f;
}

void PlaceSprite(TSprite& sprite, TPoint at) {
  sprite.X = at.X;
  sprite.Y = at.Y;
}

// A sprite of the control's size, made when missing; nullptr when there is none.
TSprite* KeepSizedSprite(const TGuiControl& control, TSprite*& sprite, int32_t layerOffset) {
  // The size is given only at creation, so a later change of Width or Height does not reach a
  // sprite that already exists. After a failed creation the pointer is still null and the next
  // Render tries again.
  if (sprite == nullptr) {
    CreateSprite(sprite, control.Canvas, control.Layer + layerOffset);
    if (sprite == nullptr) return nullptr;
    sprite->Width = control.Width;
    sprite->Height = control.Height;
  }
  return sprite;
}

// The arrow's place beside the control, by direction: the point next to it and the point it
// bobs out to, both relative to the control's centre.
struct TArrowReach {
  TPoint Near, Far;
};
// Direction 0 runs from 40 left and 40 up to 30 left and 30 up, a travel of 10 on each axis.
// Values other than 0, 1 and 2 are treated as 3.
TArrowReach ArrowReach(int32_t direction) {
  switch (direction) {
    case 0:
      return {{-40.0f, -40.0f}, {-30.0f, -30.0f}};
    case 1:
      return {{40.0f, -40.0f}, {30.0f, -30.0f}};
    case 2:
      return {{40.0f, 40.0f}, {30.0f, 30.0f}};
    default:
      return {{-40.0f, 40.0f}, {-30.0f, 30.0f}};
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TGuiControlButtonCustom::BuildVisuals() {
  Enabled = true;
  // The width must be set before this runs, since the texture is picked here once. A width of 60
  // takes the square texture, 100 already takes the 200 one, and 250 the 300 one.
  if (Width < 100.0f)
    TextureName = "G2Button60x60";
  else if (Width < 250.0f)
    TextureName = "G2Button200x60";
  else
    TextureName = "G2Button300x60";
  Font = font30Game;
}

void TGuiControlButtonCustom::MouseEnter() {
  PlaySound(this, FocusSound, false, EffectsChannel);
}

void TGuiControlButtonCustom::Click() {
  PlaySound(this, ClickSound, false, EffectsChannel);
}

void TGuiControlButtonCustom::Render(bool visible) {
  if (!visible) {
    ReleaseSprite(HoverSprite);
    ReleaseText(CaptionText);
    ReleaseSprite(ButtonSprite);
    return;
  }
  // Face, caption and overlay share this point, so a press moves them as one.
  const TPoint at = PressedPosition(*this);
  if (KeepSizedSprite(*this, ButtonSprite, 0) != nullptr) {
    PlaceSprite(*ButtonSprite, at);
    ButtonSprite->Color = Checked ? CheckedTint : ColorWhite;
    ButtonSprite->SetTextureName(0, TextureName);
    // A disabled button shows it twice: by its own face segment here and by a caption at half
    // alpha below.
    ButtonSprite->SetSegment(0, Enabled ? SegmentFace : SegmentFaceDisabled);
  }
  // The caption's box is 20 smaller than the button on each axis: 180 by 40 on a button of 200 by
  // 60.
  CreateText(CaptionText, Canvas, Layer + GuiTextLayer, {Width - 20.0f, Height - 20.0f}, Font,
             TextFlags);
  if (CaptionText != nullptr) {
    CaptionText->SetPosition(at);
    CaptionText->SetColor(Color);
    CaptionText->SetAlpha(EnabledAlpha(*this));
    CaptionText->SetText(Checked ? CheckedLeft + Caption + CheckedRight : Caption);
  }
  // The overlay is kept while the button is not hovered and only switches segment, so hovering
  // creates and releases nothing.
  if (KeepSizedSprite(*this, HoverSprite, HoverLayer) != nullptr) {
    PlaceSprite(*HoverSprite, at);
    HoverSprite->SetTextureName(0, TextureName);
    HoverSprite->SetSegment(0, Hovered ? SegmentHover : SegmentPlain);
  }
}

// ---------------------------------------------------------------------------------------------

void TGuiControlButtonLink::BuildVisuals() {
  Enabled = true;
}

void TGuiControlButtonLink::MouseEnter() {
  PlaySound(this, FocusSound, false, EffectsChannel);
}

void TGuiControlButtonLink::Click() {
  PlaySound(this, ClickSound, false, EffectsChannel);
}

void TGuiControlButtonLink::Render(bool visible) {
  if (!visible) {
    ReleaseText(LinkText);
    return;
  }
  // Unlike the button's caption, the link's text gets the control's full size as its box.
  CreateText(LinkText, Canvas, Layer + GuiTextLayer, {Width, Height}, Font, TextFlags);
  if (LinkText == nullptr) return;
  LinkText->SetPosition(PressedPosition(*this));
  // The link is white or the hover colour; the control's own Color is not used.
  LinkText->SetColor(Hovered ? LinkHoverColor : ColorWhite);
  LinkText->SetAlpha(EnabledAlpha(*this));
  LinkText->SetText(Caption);
}

// ---------------------------------------------------------------------------------------------

void TGuiControlRecommendedArrow::BuildVisuals() {
  Width = Height = ArrowSize;
  Alpha = 0.0f;
  TextureName = ArrowArt;
  EffectName = ArrowArt;
}

void TGuiControlRecommendedArrow::Update() {
  // At a frame time of 0.02 seconds the step is 0.1, so a full fade takes ten frames or 0.2
  // seconds whatever the frame rate.
  const float step = ArrowFadeSpeed * GetFrameTime();
  const TGuiControl* target = Form->Recommended;
  // If one of these conditions fails, the arrow fades out where it last stood, because the target
  // is not read in the other branch. If the form recommends another control directly, the arrow
  // jumps there and keeps its alpha.
  if (Form->Active && target != nullptr && target->Enabled && target->Visible) {
    // Reset before showing, so a leftover alpha cannot flash up and the fade starts from nothing.
    if (!Visible) SetAlpha(0.0f);
    SetVisible(true);
    // Segment is written straight to the field, so the redraw has to be asked for here, and only
    // when the direction changes.
    if (Segment != Form->RecommendedArrow) {
      Segment = Form->RecommendedArrow;
      Invalidate();
    }
    const TArrowReach reach = ArrowReach(Segment);
    const float bob = EvaluateCurve(ArrowBob, GetClockPhase(1.0f));
    // Interpolates between the two points around the target's current position, so the arrow
    // follows a moving target. For direction 0, a target at (100, 200) and a bob of 0.5, the arrow
    // stands at (65, 165).
    SetPosition({target->X + reach.Near.X + (reach.Far.X - reach.Near.X) * bob,
                 target->Y + reach.Near.Y + (reach.Far.Y - reach.Near.Y) * bob});
    SetAlpha(std::clamp(Alpha + step, 0.0f, 1.0f));
  } else if (Visible) {
    // The floor at 0 makes the test below reliable: an alpha of 0.05 with a step of 0.1 becomes 0,
    // and the arrow is hidden in the same frame.
    SetAlpha(std::max(Alpha - step, 0.0f));
    if (Alpha <= 0.0f) SetVisible(false);
  }
}

void TGuiControlRecommendedArrow::Render(bool visible) {
  if (!visible) {
    ReleasePerformer(ArrowPerformer);
    ReleaseSprite(ArrowSprite);
    return;
  }
  if (KeepSizedSprite(*this, ArrowSprite, GuiPictureLayer) != nullptr) {
    PlaceSprite(*ArrowSprite, {X, Y});
    ArrowSprite->SetTextureName(0, TextureName);
    ArrowSprite->SetSegment(0, Segment);
    ArrowSprite->Alpha = Alpha;
  }
  // Emission starts once, at creation; later Renders only move the performer and set its alpha.
  if (ArrowPerformer == nullptr) {
    CreatePerformer(ArrowPerformer, Canvas, Layer + GuiEffectLayer, EffectName);
    if (ArrowPerformer != nullptr) {
      ArrowPerformer->Size = {Width, Height};
      ArrowPerformer->SetEmitting(true);
    }
  }
  if (ArrowPerformer != nullptr) {
    ArrowPerformer->Position = {X, Y};
    ArrowPerformer->Alpha = Alpha;
  }
}
