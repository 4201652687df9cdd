#pragma once
// Up to six player profiles: create, choose, name and delete them. The dialogs chain through
// flags: an answer only records what comes next, and the form opens the next dialog once it
// has input back.

#include <string>

#include "engine/EngineGui.h"

class TPlayer;

class TGuiFormProfiles : public TGuiForm {
 public:
  TPlayer* OpeningPlayer = nullptr;  // current at the opening; nullptr once deleted
  bool AskFirstName = false;
  bool ShowNameExists = false;
  bool AskNewName = false;

  static constexpr int32_t MostProfiles = 6;

  TGuiFormProfiles(std::string name, std::string cursorName, std::string hintName)
      : TGuiForm(std::move(name), std::move(cursorName), std::move(hintName)) {}

  void Open() override;
  void Activate() override;
  void Click() override;

  // The answers of the name dialogs, the duplicate-name message and the delete question.
  void FirstNameEntered(const std::string& text);
  void NewNameEntered(const std::string& text);
  void NameExistsAcknowledged();
  void DeleteConfirmed();
  // One button per profile, captioned with its name; the current one checked.
  void RefreshProfiles();
};
