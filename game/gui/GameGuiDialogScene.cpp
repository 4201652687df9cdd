#include "game/gui/GameGuiDialogScene.h"

void TGuiDialogScene::Open() {}
