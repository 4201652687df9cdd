// Both hint templates draw the same dark balloon; they differ in the font and the spacing.

#include "game/gui/GameGuiHints.h"

#include "engine/media/EngineTexts.h"
#include "engine/media/EngineVideo.h"

namespace {

constexpr const char* BallonTexture = "G2Ballon06Filled";
constexpr int32_t BallonBorder = 6;
constexpr int32_t BallonTail = 24;
constexpr float BallonOpacity = 0.8f;

struct THintLook {
  TFont Font;
  float Gap, Margin, PadX, PadY, MinSize, MinSide, MaxWidth;
};
constexpr THintLook DefaultLook = {font25Engine, 10.0f, 10.0f, 10.0f, 5.0f, 13.0f, 36.0f, -1.0f};
constexpr THintLook CustomLook = {font30Game, 10.0f, 25.0f, 20.0f, 10.0f, 13.0f, 36.0f, -1.0f};

void UpdateBallonHint(TGuiHint& hint, TBallon*& ballon, TText*& text, const THintLook& look,
                      bool visible) {
  if (!visible) {
    ReleaseText(text);
    ReleaseBallon(ballon);
    return;
  }
  if (ballon == nullptr) {
    hint.Arrange(look.Font, look.Gap, look.Margin, look.PadX, look.PadY, look.MinSize,
                 look.MinSide, look.MaxWidth);
    TCanvas* screen = GetScreenCanvas();
    // The tail sits on the edge facing the control, shifted back by what kept the balloon on
    // screen, so it still points at the control.
    const TPoint tail = {-hint.TailOffset.X, -hint.TailOffset.Y};
    const int32_t tailSide = (hint.Side + 4) % DirectionCount;
    CreateBallon(ballon, screen, hint.Layer, hint.Size, BallonBorder, BallonTail, tail, tailSide,
                 BallonTexture, true);
    if (ballon != nullptr) {
      ballon->SetPosition(hint.Center);
      ballon->SetColor(ColorBlack);
    }
    ReleaseText(text);
    CreateText(text, screen, hint.Layer + 1, hint.TextSize, look.Font,
               TextAlignLeft | TextAlignTop);
    if (text != nullptr) {
      text->SetPosition(hint.Center);
      text->SetText(hint.Text);
    }
  }
  if (ballon != nullptr) ballon->SetAlpha(BallonOpacity * hint.Progress);
  if (text != nullptr) text->SetAlpha(hint.Progress);
}

}  // namespace

TGuiHintDefault::~TGuiHintDefault() = default;

void TGuiHintDefault::Update(bool visible) {
  UpdateBallonHint(*this, HintBallon, HintText, DefaultLook, visible);
}

TGuiHintCustom::~TGuiHintCustom() = default;

void TGuiHintCustom::Update(bool visible) {
  UpdateBallonHint(*this, HintBallon, HintText, CustomLook, visible);
}
