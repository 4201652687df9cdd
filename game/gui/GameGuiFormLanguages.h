#pragma once
// One button per language folder; a choice applies at once, and OK keeps it as the start
// language.

#include <string>

#include "engine/EngineGui.h"

class TGuiFormLanguages : public TGuiForm {
 public:
  TGuiFormLanguages(std::string name, std::string cursorName, std::string hintName)
      : TGuiForm(std::move(name), std::move(cursorName), std::move(hintName)) {}

  void Open() override;
  void Click() override;

  // Makes the named language current without remembering it, and re-labels the screen.
  void ApplyLanguage(const std::string& name);
  // The caption of a language's button: the store's language says it is the default.
  static std::string LanguageCaption(const std::string& name);
};
