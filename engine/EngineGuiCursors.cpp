// Hint templates: their fades, which dialogs share, and the balloon placed beside its control.

#include <algorithm>
#include <cmath>

#include "engine/EngineGui.h"
#include "engine/EngineGuiInternal.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/EngineTimer.h"

// Runs a hint's fades and works out where its balloon goes. State moves from 0, fading in, to 1,
// fully shown, then 2, fading out, and 3, gone; Restart returns to 0, FadeOut asks for 2 and
// Animate advances the level by the frame time. Arrange turns the control's centre and reach into
// the balloon's own place, so both must be set afresh before each call.
TGuiHint::TGuiHint(std::string name, float delay, float fadeInTime, float fadeOutTime)
    : TNamedItem(std::move(name)), Delay(delay), FadeInTime(fadeInTime), FadeOutTime(fadeOutTime) {}

void TGuiHint::Restart() {
  State = 0;
  Progress = 0.0f;
}

void TGuiHint::FadeOut() {
  // A fade-out begun during the fade-in continues from the level reached. State 3 is kept, so a
  // hint already gone does not fade again.
  if (State != 3) State = 2;
}

void TGuiHint::Animate() {
  StepFade(State, Progress, FadeInTime, FadeOutTime, GetFrameTime());
}

// Returns true only in the step that completes a fade. With fadeIn 0.5 and frames of 0.1, the
// level rises by 0.2 a step; a time of zero or less completes at once.
bool StepFade(int32_t& state, float& level, float fadeIn, float fadeOut, float frameTime) {
  if (state == 0) {
    level = fadeIn > 0.0f ? level + frameTime / fadeIn : 2.0f;
    if (level < 1.0f) return false;
    state = 1;
    level = 1.0f;
    return true;
  }
  if (state == 2) {
    level = fadeOut > 0.0f ? level - frameTime / fadeOut : -1.0f;
    if (level > 0.0f) return false;
    state = 3;
    level = 0.0f;
    return true;
  }
  return false;
}

void TGuiHint::Arrange(TFont font, float gap, float margin, float padX, float padY, float minSize,
                       float minSide, float maxWidth) {
  const float halfWidth = DesignSize.Width / 2;
  const float halfHeight = DesignSize.Height / 2;
  TextSize = MeasureText(Text, nullptr, font, maxWidth);
  Size = {std::max(TextSize.X + padX, minSize), std::max(TextSize.Y + padY, minSize)};
  Reach = {Reach.X + gap, Reach.Y + gap};
  float& cx = Center.X;
  float& cy = Center.Y;
  const float rw = Reach.X;
  const float rh = Reach.Y;
  // Room left beyond the reach and margin: with halfHeight 540, cy -300, rh 30 and margin 10, 200
  // remains above.
  const float above = std::fabs(-halfHeight - cy) - rh - margin;
  const float left = std::fabs(-halfWidth - cx) - rw - margin;
  const float right = std::fabs(halfWidth - cx) - rw - margin;
  const float below = std::fabs(halfHeight - cy) - rh - margin;
  enum { sideAbove = 0, sideRight = 2, sideBelow = 4, sideLeft = 6 };
  auto fits = [&](int side) {
    switch (side) {
      case sideAbove:
        return Size.Y <= above;
      case sideBelow:
        return Size.Y <= below;
      case sideLeft:
        return Size.X <= left;
      default:
        return Size.X <= right;
    }
  };
  const int plain[] = {sideAbove, sideLeft, sideRight, sideBelow};
  const int beside[] = {sideLeft, sideRight, sideAbove, sideBelow};
  int chosen = -1;
  for (int side : PreferSides ? beside : plain)
    if (fits(side)) {
      chosen = side;
      break;
    }
  // Nothing fits, so the roomier side of the preferred pair is taken; a tie goes to left or above.
  if (chosen < 0) {
    if (PreferSides)
      chosen = left >= right ? sideLeft : sideRight;
    else
      chosen = above >= below ? sideAbove : sideBelow;
  }
  Side = chosen;
  switch (chosen) {
    case sideAbove:
      cy = cy - rh - Size.Y / 2;
      break;
    case sideLeft:
      cx = cx - rw - Size.X / 2;
      break;
    case sideRight:
      cx = cx + rw + Size.X / 2;
      break;
    default:
      cy = cy + rh + Size.Y / 2;
      break;
  }
  TailOffset = ZeroPoint;
  // Along its side the balloon is kept on screen; the tail shifts back to point at the control.
  auto keepOnScreen = [margin, minSide](float& centre, float& size, float half, float& offset) {
    size = std::max(size, minSide);
    float before = centre + half - margin;
    float after = half - centre - margin;
    // With half 960, margin 10, centre 900 and size 200, after is 50, so the balloon moves by -50
    // and ends at 950.
    if (before < size / 2) {
      offset = size / 2 - before;
      centre += offset;
    } else if (after < size / 2) {
      offset = -(size / 2 - after);
      centre += offset;
    }
  };
  if (chosen == sideAbove || chosen == sideBelow)
    keepOnScreen(cx, Size.X, halfWidth, TailOffset.X);
  else
    keepOnScreen(cy, Size.Y, halfHeight, TailOffset.Y);
}
