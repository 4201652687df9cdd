#include "game/gui/GameGuiDialogAchievement.h"

void TGuiDialogAchievement::Open() {}
