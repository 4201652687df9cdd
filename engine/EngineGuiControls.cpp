// The stock controls. A visual that could not be made (its component not started) stays
// missing; every step below checks before it touches one.

#include "engine/EngineGuiControls.h"

#include "engine/EngineUtils.h"
#include "engine/platform/EngineWindow.h"

namespace {

// Draws the stock controls by keeping sprites, squares, texts and performers in step with each
// control's fields. Render is the centre of it: hidden, it releases the visuals it draws with;
// shown, it makes the missing ones and then applies the current state. The Keep helpers hold that
// make-or-release step, and shared routines on top of them serve the plate with the border and the
// two button kinds. Update, where a control has one, pulls in outside state such as the canvas
// size or the typed text and sets Dirty when it differs.
constexpr const char* ButtonFillTexture = "G2Square06Filled";
constexpr const char* ButtonFrameTexture = "G2Square06Outline";
// Must agree with the digits in the two button texture names: the buttons and the input field pass
// this width directly instead of calling BorderWidthOf.
constexpr int32_t ButtonBorder = 6;
constexpr const char* CaretTexture = "G2LineVertical";
constexpr float CaretWidth = 5.0f;

void PlaceText(TText* text, TPoint position, TColor color, float alpha, const std::string& shown) {
  if (text == nullptr) return;
  text->SetPosition(position);
  text->SetColor(color);
  text->SetAlpha(alpha);
  text->SetText(shown);
}

// The single sprite of the canvas, cover and picture controls: released when hidden, made when
// missing (at the control's size when sized). False when there is no sprite to bring up to date.
bool KeepSprite(TGuiControl& control, TSprite*& sprite, bool visible, int32_t layerOffset,
                bool sized) {
  if (!visible) {
    ReleaseSprite(sprite);
    return false;
  }
  if (sprite == nullptr) {
    CreateSprite(sprite, control.Canvas, control.Layer + layerOffset);
    if (sprite == nullptr) return false;
    // The size is copied only into a new sprite, so a later SetSize does not reach an existing one
    // from here. A caller that passes false sets the size itself.
    if (sized) {
      sprite->Width = control.Width;
      sprite->Height = control.Height;
    }
  }
  return true;
}

// What the canvas and picture controls apply at every Render.
void ApplyLook(TSprite& sprite, const TGuiControl& control) {
  sprite.X = control.X;
  sprite.Y = control.Y;
  sprite.Facing = control.Facing;
  sprite.SetShading(control.Shading);
  sprite.Color = control.Color;
  sprite.Alpha = control.Alpha;
  // Slot 1 carries the overlay. Slot 0 is left to the caller, since a canvas control puts its
  // render target there and a picture its named texture.
  sprite.SetTextureName(1, control.OverlayName);
  sprite.SetSegment(1, control.OverlaySegment);
}

// A square of the control's size, made when missing. False when there is none to bring up to
// date.
bool KeepSquare(TGuiControl& control, TSquare*& square, int32_t layerOffset, int32_t border,
                const std::string& texture, bool withCentre) {
  if (square == nullptr) {
    // Layer, border, texture and centre are used only when the square is made. To change them on a
    // shown control, the square has to be released and made again.
    CreateSquare(square, control.Canvas, control.Layer + layerOffset, border, texture, withCentre);
    if (square == nullptr) return false;
    square->SetSize({control.Width, control.Height});
  }
  return true;
}

// The plate and the border: one nine-slice square, sized when made, placed and tinted always.
void RenderSquare(TGuiControl& control, TSquare*& square, bool withCentre, bool visible) {
  if (!visible) {
    ReleaseSquare(square);
    return;
  }
  if (!KeepSquare(control, square, GuiFillLayer, BorderWidthOf(control.TextureName),
                  control.TextureName, withCentre))
    return;
  square->SetPosition({control.X, control.Y});
  square->SetColor(control.Color);
  square->SetAlpha(control.Alpha);
}

// Both button kinds take clicks from the start, in the buttons' colour.
void MakeButtonLike(TGuiControl& control) {
  control.Enabled = true;
  control.Color = GuiColor2;
}

// Where a button's pieces sit: its centre, moved while it is held down.
TPoint ButtonPosition(const TGuiControl& control) {
  // Only the drawing moves: a button at (10, 20) is drawn at (12, 22) while held. X and Y stay as
  // they are, so HitTest keeps the same area and the press cannot push the button away from the
  // pointer.
  if (control.Pressed) return {control.X + GuiPressOffset, control.Y + GuiPressOffset};
  return {control.X, control.Y};
}

// The fill of both button kinds: grey while disabled.
void RenderFill(TGuiControl& control, TSquare*& fill, TPoint at) {
  if (!KeepSquare(control, fill, GuiFillLayer, ButtonBorder, ButtonFillTexture, true)) return;
  fill->SetPosition(at);
  fill->SetColor(control.Enabled ? control.Color : GuiColor4);
}

// The frame of both button kinds: lit while hovered.
void RenderFrame(TGuiControl& control, TSquare*& frame, TPoint at) {
  if (!KeepSquare(control, frame, GuiFrameLayer, ButtonBorder, ButtonFrameTexture, false)) return;
  frame->SetPosition(at);
  frame->SetColor(control.Hovered ? GuiColor6 : GuiColor5);
}

// Both button kinds: the fill, what the kind shows on it, then the frame, all at the button's
// place; hidden, they go in the opposite order.
template <class Middle>
void RenderButtonLike(TGuiControl& control, TSquare*& fill, TSquare*& frame, bool visible,
                      Middle middle) {
  // middle is called in both cases and must release its own visual when its first argument is
  // false; the position passed then has no meaning. It has to cope with a call before anything was
  // made.
  if (!visible) {
    ReleaseSquare(frame);
    middle(false, ZeroPoint);
    ReleaseSquare(fill);
    return;
  }
  const TPoint at = ButtonPosition(control);
  RenderFill(control, fill, at);
  middle(true, at);
  RenderFrame(control, frame, at);
}

}  // namespace

// The digits are read at indexes 8 and 9, so a shorter name must be turned away first.
// "G2Square09Filled" has 0 and 9 there and gives 9; a name with "12" there would give 12.
int32_t BorderWidthOf(const std::string& textureName) {
  constexpr int32_t fallback = 9;
  if (textureName.size() < 10) return fallback;
  const char tens = textureName[8], units = textureName[9];
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return fallback;
  return (tens - '0') * 10 + (units - '0');
}

// ---------------------------------------------------------------------------------------------

void TGuiControlCanvas::BuildVisuals() {
  CreateCanvas(OwnCanvas, Layer, {Width, Height});
  // From here on the form hands out this canvas and this control's centre as origin. If no canvas
  // could be made, the form keeps the one it had.
  if (OwnCanvas != nullptr) SetFormCanvas(OwnCanvas);
}

void TGuiControlCanvas::ReleaseVisuals() {
  ReleaseCanvas(OwnCanvas);
}

void TGuiControlCanvas::Render(bool visible) {
  // Noted before KeepSprite, which fills in Sprite; afterwards a new sprite could not be told from
  // an old one, and the one-time setup below would be missed or repeated.
  const bool made = Sprite == nullptr;
  if (!KeepSprite(*this, Sprite, visible, GuiPictureLayer, true)) return;
  if (made) {
    Sprite->PixelExact = true;
    if (OwnCanvas != nullptr) Sprite->SetTexture(0, OwnCanvas->Target.get());
  }
  Sprite->Scale = Scale;
  ApplyLook(*Sprite, *this);
}

// ---------------------------------------------------------------------------------------------

void TGuiControlScreenCover::BuildVisuals() {
  Color = ColorBlack;
  Alpha = 0.5f;
}

void TGuiControlScreenCover::Update() {
  // SetSize compares first, so calling this every frame marks the cover dirty only when the canvas
  // size has changed.
  if (Canvas != nullptr) SetSize({Canvas->Width, Canvas->Height});
}

void TGuiControlScreenCover::Render(bool visible) {
  const bool made = Sprite == nullptr;
  if (!KeepSprite(*this, Sprite, visible, GuiCoverLayer, false)) return;
  if (made) {
    // At the canvas's centre: a sprite from the cache keeps the place of its last use.
    Sprite->X = 0.0f;
    Sprite->Y = 0.0f;
    Sprite->SetShading(shadingOnlyTint);
  }
  // The cover follows a changing canvas, so its size is applied at every Render. That is why
  // KeepSprite is told not to size it.
  Sprite->Width = Width;
  Sprite->Height = Height;
  Sprite->Color = Color;
  Sprite->Alpha = Alpha;
}

// ---------------------------------------------------------------------------------------------

void TGuiControlPicture::Render(bool visible) {
  if (!KeepSprite(*this, Sprite, visible, GuiPictureLayer, true)) return;
  Sprite->Factor = Factor;
  // The picture goes into slot 0 and its overlay into slot 1 through ApplyLook, so either can
  // change while the sprite stays.
  Sprite->SetTextureName(0, TextureName);
  Sprite->SetSegment(0, Segment);
  ApplyLook(*Sprite, *this);
}

// ---------------------------------------------------------------------------------------------

void TGuiControlPlate::BuildVisuals() {
  Color = ColorBlack;
  Alpha = 0.5f;
  TextureName = "G2Square09Filled";
}

void TGuiControlPlate::Render(bool visible) {
  RenderSquare(*this, Square, true, visible);
}

void TGuiControlBorder::BuildVisuals() {
  TextureName = "G2Square09Outline";
}

void TGuiControlBorder::Render(bool visible) {
  RenderSquare(*this, Square, false, visible);
}

// ---------------------------------------------------------------------------------------------

void TGuiControlEffect::Render(bool visible) {
  if (!visible) {
    ReleasePerformer(Performer);
    return;
  }
  if (Performer == nullptr) {
    // The effect name, layer and size are fixed when the performer is made, and emitting starts
    // once. Only the position is refreshed later, so moving the control does not restart the
    // effect.
    CreatePerformer(Performer, Canvas, Layer + GuiEffectLayer, EffectName);
    if (Performer == nullptr) return;
    Performer->Size = {Width, Height};
    Performer->SetEmitting(true);
  }
  Performer->Position = {X, Y};
}

// ---------------------------------------------------------------------------------------------

void TGuiControlLabel::Render(bool visible) {
  if (!visible) {
    ReleaseText(Text);
    return;
  }
  CreateText(Text, Canvas, Layer + GuiTextLayer, {Width, Height}, Font, TextFlags, LineSpacings);
  PlaceText(Text, {X, Y}, Color, Alpha, Caption);
}

void TGuiControlLabelSuffix::Render(bool visible) {
  if (!visible) {
    ReleaseText(Text);
    return;
  }
  CreateText(Text, Canvas, Layer + GuiTextLayer, {Width, Height}, Font, TextFlags);
  // The suffix is joined on only for drawing, so Caption and its key stay untouched: "Page" with
  // the suffix " 2" shows "Page 2".
  PlaceText(Text, {X, Y}, Color, Alpha, Caption + Suffix);
}

void TGuiControlLabelSuffix::SetSuffix(const std::string& suffix) {
  if (suffix == Suffix) return;
  Suffix = suffix;
  Dirty = true;
}

// ---------------------------------------------------------------------------------------------

void TGuiControlInput::Update() {
  const std::string& edited = GetInputText();
  if (edited != Caption) {
    // Typed text is literal. A key left from before could let a refresh put the translated caption
    // back over what the user wrote.
    CaptionKey.clear();
    Caption = edited;
    Dirty = true;
  }
  SetCaretIndex(GetTextCursor());
}

void TGuiControlInput::SetCaretIndex(int32_t index) {
  if (index == CaretIndex) return;
  CaretIndex = index;
  Dirty = true;
}

void TGuiControlInput::Render(bool visible) {
  if (!visible) {
    ReleaseSquare(Frame);
    ReleaseText(Text);
    ReleaseSprite(Caret);
    ReleaseSquare(Field);
    return;
  }
  // The short circuit limits the colour to a newly made square. Field, Frame, Caret and Text are
  // each checked on their own, so one that could not be made is tried again at the next Render
  // without disturbing the others.
  if (Field == nullptr &&
      KeepSquare(*this, Field, GuiFillLayer, ButtonBorder, ButtonFillTexture, true))
    Field->SetColor(GuiColor1);
  if (Caret == nullptr) {
    CreateSprite(Caret, Canvas, Layer + GuiCaretLayer);
    if (Caret != nullptr) {
      Caret->SetTextureName(0, CaretTexture);
      Caret->Width = CaretWidth;
      Caret->Height = GetFontLineHeight(Font);
      Caret->Color = GuiColor5;
    }
  }
  if (Text == nullptr) {
    // The text area is 10 smaller than the field each way: a field of 200 by 30 gives 190 by 20,
    // which keeps the text clear of the frame.
    CreateText(Text, Canvas, Layer + GuiTextLayer, {Width - 10.0f, Height - 10.0f}, Font,
               TextFlags);
    if (Text != nullptr) Text->SetEditMode(true);
  }
  if (Frame == nullptr &&
      KeepSquare(*this, Frame, GuiFrameLayer, ButtonBorder, ButtonFrameTexture, false))
    Frame->SetColor(GuiColor5);
  if (Field != nullptr) Field->SetPosition({X, Y});
  if (Frame != nullptr) Frame->SetPosition({X, Y});
  if (Text != nullptr) {
    Text->SetPosition({X, Y});
    // The new text must be in place before the caret asks for its character position below, or the
    // caret would be measured against the previous text.
    Text->SetText(Caption);
  }
  if (Caret != nullptr) {
    const TPoint at = Text != nullptr ? Text->GetCharPosition(CaretIndex) : TPoint{X, Y};
    // A sprite's X is its centre, so half the width, 2.5, is added to bring the caret's left edge
    // to the character position. Without a text, the caret falls back to the field's centre.
    Caret->X = at.X + CaretWidth / 2.0f;
    Caret->Y = at.Y;
  }
}

// ---------------------------------------------------------------------------------------------

void TGuiControlButton::BuildVisuals() {
  MakeButtonLike(*this);
}

void TGuiControlButton::Render(bool visible) {
  RenderButtonLike(*this, Fill, Frame, visible, [this](bool shown, TPoint at) {
    if (!shown) {
      ReleaseText(Text);
      return;
    }
    CreateText(Text, Canvas, Layer + GuiTextLayer, {Width - 5.0f, Height - 5.0f}, Font, TextFlags);
    // A disabled button shows its caption at half alpha, along with the grey fill. The position is
    // the one shared with fill and frame, so all three move together.
    PlaceText(Text, at, ColorWhite, Enabled ? 1.0f : 0.5f, Caption);
  });
}

// ---------------------------------------------------------------------------------------------

void TGuiControlButtonChoose::BuildVisuals() {
  MakeButtonLike(*this);
}

void TGuiControlButtonChoose::Render(bool visible) {
  RenderButtonLike(*this, Fill, Frame, visible, [this](bool shown, TPoint at) {
    // An item without a texture loses only its picture; the fill and frame around it are still
    // drawn by RenderButtonLike.
    if (!shown || TextureName.empty()) {
      ReleaseSprite(Picture);
      return;
    }
    CreateSprite(Picture, Canvas, Layer + GuiPictureLayer);
    if (Picture == nullptr) return;
    Picture->X = at.X;
    Picture->Y = at.Y;
    Picture->SetShading(Shading);
    Picture->SetTextureName(0, TextureName);
    Picture->SetSegment(0, Segment);
    const TTexture* texture = Picture->GetTexture(0);
    const TPoint size = texture != nullptr ? texture->GetSegmentSize(Segment) : ZeroPoint;
    // Fitted again at every Render, because the chooser reuses its buttons from page to page and
    // the next picture may have other proportions. A button of 100 by 60 leaves a box of 94.5 by
    // 54.5.
    const TPoint fitted = FitInside(size, {Width - 5.5f, Height - 5.5f});
    Picture->Width = fitted.X;
    Picture->Height = fitted.Y;
    Picture->SetTextureName(1, OverlayName);
    Picture->SetSegment(1, OverlaySegment);
  });
}
