#pragma once
// A test title's look for the stock dialogs: each derived dialog only builds its controls (a
// screen cover, a panel on a canvas of its own with a plate, a border, a label and buttons) and
// fades them; answers, closing, text entry and paging are the stock dialogs' own.

#include <string>
#include <vector>

#include "engine/EngineGuiControls.h"
#include "engine/EngineGuiDialogs.h"

namespace testing_support {

// What the dialogs' panels share: cover, canvas, plate and border, faded with the dialog.
struct TStockPanel {
  TGuiControl* Cover = nullptr;
  TGuiControl* Panel = nullptr;

  // A panel of the size at the pen's centre; the pen is left at the panel, its margin taken off.
  void Build(TGuiForm& form, float width, float height);
  void Fade(float alpha);
};

// The first text is the message; one button, on Esc and Enter.
class TStockMessage : public TGuiDialogMessage {
 public:
  TStockPanel Look;
  using TGuiDialogMessage::TGuiDialogMessage;
  void Open() override;
  void Render() override { Look.Fade(Alpha); }
};

// The first text is the question; "Yes" on Enter, an unnamed "NO" on Esc.
class TStockQuery : public TGuiDialogQuery {
 public:
  TStockPanel Look;
  using TGuiDialogQuery::TGuiDialogQuery;
  void Open() override;
  void Render() override { Look.Fade(Alpha); }
};

// The first text is the prompt, the second the initial text; FirstValue the maximum length;
// SecondValue 2 a text required, 8 the name filter.
class TStockInputLine : public TGuiDialogInputLine {
 public:
  static constexpr TGuiValue Filtered = 8;
  TStockPanel Look;
  using TGuiDialogInputLine::TGuiDialogInputLine;
  void Open() override;
  void Render() override { Look.Fade(Alpha); }
};

// Items 1..Count of the size; each shows "Item <value>" and a tile of the demo's tile sheet,
// and carries the address of its entry in Payload as its data.
class TStockChooser : public TGuiDialogChoose {
 public:
  int32_t Count = 0;
  float Width = 90.0f, Height = 90.0f;
  int32_t FixedColumns = 0, FixedRows = 0;
  std::vector<int32_t> Payload;
  std::string Texture = "G2DemoTiles";

  using TGuiDialogChoose::TGuiDialogChoose;
  void FillItems() override;
  void DescribeItem() override;
};

// Registered under their class's name ("Message", "Query", "InputLine", "Choose").
template <class T>
T* AddStockDialog(const std::string& name, float fadeIn = 0.0f, float fadeOut = 0.0f) {
  T* dialog = CreateGuiForm<T>(name, "", "", fadeIn, fadeOut);
  RegisterDialog(dialog);
  return dialog;
}

}  // namespace testing_support
