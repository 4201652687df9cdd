#pragma once
// The ready-made controls forms and dialogs are built from: a canvas of its own, a screen cover,
// pictures, nine-slice plates and borders, a particle effect, labels, the text field, buttons
// and the chooser's item buttons.
//
// Every one makes its visuals in the first Render with Visible set after they went missing and
// releases them in Render (false). Sizes are taken when a visual is made; position, colour,
// alpha, captions and texture names are applied at every Render. Visuals sit at the control's
// layer plus a fixed offset, so a control's pieces stack the same way in every form.

#include <cstdint>
#include <string>

#include "engine/EngineGui.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineTexts.h"

// Layer offsets of the visuals, above the control's own layer.
inline constexpr int32_t GuiFillLayer = 0;
inline constexpr int32_t GuiPictureLayer = 3;
inline constexpr int32_t GuiCaretLayer = 5;
inline constexpr int32_t GuiTextLayer = 6;
inline constexpr int32_t GuiFrameLayer = 9;
inline constexpr int32_t GuiEffectLayer = 12;
inline constexpr int32_t GuiCoverLayer = -1;

// How far a pressed button's pieces move, right and down.
inline constexpr float GuiPressOffset = 2.0f;

// The border width of a plate's or border's frame texture: its 9th and 10th characters as two
// decimal digits ("G2Square06Filled" gives 6), 9 when they are not two digits.
int32_t BorderWidthOf(const std::string& textureName);

// A render target of its own, shown as one sprite: the controls made after it are placed on it,
// so a dialog's whole panel fades, moves and scales as one picture.
class TGuiControlCanvas : public TGuiControl {
 public:
  TCanvas* OwnCanvas = nullptr;
  TSprite* Sprite = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void ReleaseVisuals() override;
  void Render(bool visible) override;
};

// Darkens everything below a dialog; follows the visible design area every frame.
class TGuiControlScreenCover : public TGuiControl {
 public:
  TSprite* Sprite = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void Update() override;
  void Render(bool visible) override;
};

class TGuiControlPicture : public TGuiControl {
 public:
  TSprite* Sprite = nullptr;

  using TGuiControl::TGuiControl;
  void Render(bool visible) override;
};

// A filled nine-slice panel.
class TGuiControlPlate : public TGuiControl {
 public:
  TSquare* Square = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void Render(bool visible) override;
};

// A nine-slice outline: as the plate, without the centre.
class TGuiControlBorder : public TGuiControl {
 public:
  TSquare* Square = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void Render(bool visible) override;
};

// Plays EffectName over the control's rectangle while it is shown.
class TGuiControlEffect : public TGuiControl {
 public:
  TPerformer* Performer = nullptr;

  using TGuiControl::TGuiControl;
  void Render(bool visible) override;
};

class TGuiControlLabel : public TGuiControl {
 public:
  TLineSpacings LineSpacings;  // empty unless the owner fills it
  TText* Text = nullptr;

  using TGuiControl::TGuiControl;
  void Render(bool visible) override;
};

// A label whose caption is followed by a changing suffix, such as a number.
class TGuiControlLabelSuffix : public TGuiControl {
 public:
  std::string Suffix;
  TText* Text = nullptr;

  using TGuiControl::TGuiControl;
  void Render(bool visible) override;
  void SetSuffix(const std::string& suffix);
};

// Shows the text of the window's line editor with its caret; the dialog that owns the field
// starts and ends the editing.
class TGuiControlInput : public TGuiControl {
 public:
  int32_t CaretIndex = 0;  // in characters, as the editor reports it
  TSquare* Field = nullptr;
  TSprite* Caret = nullptr;
  TText* Text = nullptr;
  TSquare* Frame = nullptr;

  using TGuiControl::TGuiControl;
  void Update() override;
  void Render(bool visible) override;
  void SetCaretIndex(int32_t index);
};

// A fill, a caption and a frame; grey when disabled, its frame lit while hovered, all three
// moved while pressed.
class TGuiControlButton : public TGuiControl {
 public:
  TSquare* Fill = nullptr;
  TText* Text = nullptr;
  TSquare* Frame = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void Render(bool visible) override;
};

// An item of the chooser: the button's fill and frame around a picture fitted inside.
class TGuiControlButtonChoose : public TGuiControl {
 public:
  TSquare* Fill = nullptr;
  TSprite* Picture = nullptr;
  TSquare* Frame = nullptr;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void Render(bool visible) override;
};
