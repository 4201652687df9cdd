#pragma once
// The main menu over the menu region's map: the logo, the profile greeting and the ways to play,
// start anew, change the settings, look at the achievements and the credits, switch profiles
// and quit. Every showing rebuilds it, so a new name or language shows the next time.

#include "engine/EngineGui.h"

class TGuiFormMenu : public TGuiForm {
 public:
  TGuiFormMenu(std::string name, std::string cursorName, std::string hintName)
      : TGuiForm(std::move(name), std::move(cursorName), std::move(hintName)) {}

  void Open() override;
  void Click() override;

  // The answers of the new-game and quit questions.
  void NewGameConfirmed();
  void QuitConfirmed();
};
