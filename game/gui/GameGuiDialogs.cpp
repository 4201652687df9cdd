#include "game/gui/GameGuiDialogs.h"

// Placeholders: the look of these dialogs comes next.
void TGuiDialogMessageCustom::Open() {}
void TGuiDialogMessageCustom::Render() {}
void TGuiDialogQueryCustom::Open() {}
void TGuiDialogQueryCustom::Render() {}
void TGuiDialogInputLineCustom::Open() {}
void TGuiDialogInputLineCustom::Render() {}

void TGuiDialogSettings::Open() {}
void TGuiDialogSettings::Update() {}
void TGuiDialogSettings::Render() {}
void TGuiDialogSettings::Click() {}
void TGuiDialogSettings::Refresh(int32_t) {}

void TGuiDialogAbout::Open() {}
void TGuiDialogAbout::Render() {}
void TGuiDialogAbout::Click() {}
