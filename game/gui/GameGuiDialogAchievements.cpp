#include "game/gui/GameGuiDialogAchievements.h"

void TGuiDialogAchievements::Open() {}
