#pragma once
// The behaviour of the common dialogs, for a title that only supplies their look: a message with
// one button, a yes/no question, a line of text entry and a paged grid of items to choose from.
// The title's Open builds the controls of the first three; the chooser builds its own and asks
// the title only for the items and how each one shows.
//
// A dialog answers at most once an opening: once it has begun to close, clicks that still
// arrive in the same frame are ignored.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/EngineGui.h"

// Any clickable control closes the message; the answer is OnAccept.
class TGuiDialogMessage : public TGuiDialog {
 public:
  using TGuiDialog::TGuiDialog;
  void Click() override;
};

// The control named "Yes" accepts; every other clickable control declines.
class TGuiDialogQuery : public TGuiDialog {
 public:
  using TGuiDialog::TGuiDialog;
  void Click() override;
};

// A line of text entry. The title's Open starts the entry (BeginTextInput), sets TextEmpty from
// the trimmed text and calls UpdateButtons; bit value 2 of SecondValue asks for a text.
class TGuiDialogInputLine : public TGuiDialog {
 public:
  // Bit value of SecondValue: "OK" stays disabled while the text, trimmed, is empty.
  static constexpr TGuiValue TextRequired = 2;

  bool TextEmpty = false;  // the entered text, trimmed, is empty

  using TGuiDialog::TGuiDialog;
  // Typing reaches the line editor only while the dialog is the input form.
  void Activate() override;
  void Deactivate() override;
  void Close() override;
  void Update() override;
  // "OK" ends the entry and answers the text; "Cancel" ends it without an answer.
  void Click() override;
  // With a text required, "OK" is enabled exactly when the text is not empty.
  void UpdateButtons();

 private:
  // Brings TextEmpty up to the editor's text; true when it changed.
  bool RefreshTextEmpty();
};

// A paged grid of item buttons. The derived class fills the items and sizes one button
// (FillItems) and makes the form's Current button show its item (DescribeItem).
class TGuiDialogChoose : public TGuiDialog {
 public:
  class TCustomItem : public TItem {
   public:
    int32_t Value = 0;
    void* Data = nullptr;
  };

  bool ByRows = false;                // ItemWidth is no more than ItemHeight: rows are filled first
  std::unique_ptr<TContainer> Items;  // unsorted, owning; display order
  int32_t PerPage = 0;
  int32_t PageCount = 1;
  int32_t Page = 0;  // the page shown; kept from one opening to the next
  TGuiControl* FirstItem = nullptr;
  int32_t Columns = 0, Rows = 0;  // 0 lets Open compute them
  float ItemWidth = 0.0f, ItemHeight = 0.0f;

  using TGuiDialog::TGuiDialog;

  // Virtual operations, after those of the form.
  virtual void FillItems() = 0;
  virtual void DescribeItem() = 0;

  void Open() override;
  void Close() override;
  void Click() override;

  void AddItem(int32_t value, void* data);
  // Shows the page, clamped to 1..PageCount; the page already shown again only when forced.
  void ShowPage(int32_t page, bool force);
};

// How many columns (or rows) of items of that size fit across space, each after the first
// taking its gap as well: at least 1 and at most limit, for every size, infinities and
// not-a-number included.
int32_t CountGridCells(float space, float itemSize, float gap, int32_t limit);
