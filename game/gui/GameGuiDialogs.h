#pragma once
// The title's own dialogs: the styled message, question and text entry over the stock ones,
// the settings panel and the about panel.

#include <cstdint>
#include <string>

#include "engine/EngineGuiDialogs.h"
#include "engine/EngineGui.h"

class TGuiControlScreenCover;
class TGuiControlCanvas;

class TGuiDialogMessageCustom : public TGuiDialogMessage {
 public:
  TGuiControlScreenCover* Cover = nullptr;
  TGuiControlCanvas* Panel = nullptr;

  using TGuiDialogMessage::TGuiDialogMessage;
  void Open() override;
  void Render() override;
};

class TGuiDialogQueryCustom : public TGuiDialogQuery {
 public:
  TGuiControlScreenCover* Cover = nullptr;
  TGuiControlCanvas* Panel = nullptr;

  using TGuiDialogQuery::TGuiDialogQuery;
  void Open() override;
  void Render() override;
};

// The second value's flags beyond TextRequired: 4 shows no "Cancel" (and Escape does nothing),
// 8 cleans the entered text with the name filter.
class TGuiDialogInputLineCustom : public TGuiDialogInputLine {
 public:
  static constexpr TGuiValue NoCancel = 4;
  static constexpr TGuiValue CleanText = 8;

  TGuiControlScreenCover* Cover = nullptr;
  TGuiControlCanvas* Panel = nullptr;

  using TGuiDialogInputLine::TGuiDialogInputLine;
  void Open() override;
  void Render() override;
};

// Language, named profiles, display mode and the three volumes; every change takes effect at once.
class TGuiDialogSettings : public TGuiDialog {
 public:
  bool ShownFullScreen = false;  // the display mode the panel last showed
  TGuiControlScreenCover* Cover = nullptr;
  TGuiControlCanvas* Panel = nullptr;
  std::string ShownLanguage;  // the language whose texts the panel last showed

  using TGuiDialog::TGuiDialog;
  void Open() override;
  void Update() override;
  void Render() override;
  void Click() override;
  // Brings the parts named by the mask up to date: 1 profiles, 2 display mode, 4 effects,
  // 8 environment, 16 music.
  void Refresh(int32_t mask);
};

class TGuiDialogAbout : public TGuiDialog {
 public:
  TGuiControlScreenCover* Cover = nullptr;
  TGuiControlCanvas* Panel = nullptr;

  using TGuiDialog::TGuiDialog;
  void Open() override;
  void Render() override;
  void Click() override;
};
