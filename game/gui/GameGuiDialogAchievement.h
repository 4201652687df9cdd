#pragma once
// The popup that announces a newly earned achievement; its buttons record it in the profile.

#include <cstdint>
#include <string>

#include "engine/EngineGui.h"

class TAchievement;
class TGuiControlScreenCover;
class TGuiControlCanvas;

class TGuiDialogAchievement : public TGuiDialog {
 public:
  TAchievement* Achievement = nullptr;  // the first value at Open; may be none
  TGuiControlScreenCover* Cover = nullptr;
  TGuiControlCanvas* Panel = nullptr;

  using TGuiDialog::TGuiDialog;
  void Open() override;
  void Render() override;
  void Click() override;
};

// The title's framed panel of a fixed size, centred on the origin unless told otherwise: the
// screen cover, the panel's canvas, the background picture 36 units smaller at that segment and
// the border named after the panel's size. The controls made next go on the panel.
void AddFramedPanel(TGuiDialog& dialog, float width, float height, int32_t backgroundSegment,
                    TGuiControlScreenCover*& cover, TGuiControlCanvas*& panel,
                    TPoint centre = {0.0f, 0.0f});
// The behind darkens to half while the panel fades in, and brightens again as it fades out.
void FadeFramedPanel(const TGuiDialog& dialog, TGuiControlScreenCover* cover,
                     TGuiControlCanvas* panel);
// Once a dialog has begun to close, a click and a shortcut of the same frame must not answer
// twice.
bool IsDialogClosing(const TGuiDialog& dialog);
// The text key of an achievement's legend: "AchievementLegendH" and its id in hexadecimal.
std::string AchievementLegendKey(const TAchievement& achievement);
