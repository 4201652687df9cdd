#include "game/gui/GameGuiHints.h"

TGuiHintDefault::~TGuiHintDefault() = default;
void TGuiHintDefault::Update(bool) {}
TGuiHintCustom::~TGuiHintCustom() = default;
void TGuiHintCustom::Update(bool) {}
