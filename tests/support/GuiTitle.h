#pragma once
// A small test title for the GUI: forms, dialogs, controls, a transition, cursors and hints
// that write every call into one journal, registered through the real registries. Each
// control shows one sprite while it has visuals, so the recording device draws it.

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineGui.h"

namespace testing_support {

// Calls read "<object>.<operation>", with the pointer as " x,y" for the mouse operations:
// "Menu.Open", "Menu.Ok.MouseDown 0,0", "Menu.Click Ok", "Fade.Cover", "Custom.Update 0".
class TGuiJournal {
 public:
  std::vector<std::string> Calls;
  // Operations left out of Calls; by default the per-frame ones.
  std::set<std::string> Quiet = {"Update", "Render", "Render 1", "Update 1"};
  // Run once each time the call of that text is written down.
  std::multimap<std::string, std::function<void()>> Reactions;

  void Record(const std::string& object, const std::string& operation);
  // The calls so far, which are then forgotten.
  std::vector<std::string> Take();
  void Clear();
};
TGuiJournal& GuiJournal();

std::string FormatPoint(TPoint p);

class TTestControl : public TGuiControl {
 public:
  TSprite* Sprite = nullptr;
  int32_t Renders = 0;

  using TGuiControl::TGuiControl;
  void BuildVisuals() override;
  void ReleaseVisuals() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TPoint p) override;
  void MouseHold(TPoint p) override;
  void MouseUp(TPoint p) override;
  void Click() override;
  void Update() override;
  void Render(bool visible) override;

 private:
  void Note(const std::string& operation);
};

// The operations of a form written down; Build runs in Open and makes the controls.
template <class Base>
class TRecording : public Base {
 public:
  std::function<void(TRecording&)> Build;
  using Base::Base;

  void Initialize() override { Note("Initialize"); }
  void Finalize() override { Note("Finalize"); }
  void Open() override {
    Note("Open");
    if (Build) Build(*this);
  }
  void Close() override { Note("Close"); }
  void Activate() override { Note("Activate"); }
  void Deactivate() override { Note("Deactivate"); }
  void Update() override { Note("Update"); }
  void Render() override { Note("Render"); }
  void MouseDown(TPoint p) override { Note("MouseDown " + FormatPoint(p)); }
  void MouseHold(TPoint p) override { Note("MouseHold " + FormatPoint(p)); }
  void MouseUp(TPoint p) override { Note("MouseUp " + FormatPoint(p)); }
  void Click() override { Note("Click " + (this->Current ? this->Current->Name : "-")); }
  void Message() override { Note("Message " + this->MessageText); }

 private:
  void Note(const std::string& operation) { GuiJournal().Record(this->Name, operation); }
};
using TTestForm = TRecording<TGuiForm>;
using TTestDialog = TRecording<TGuiDialog>;

// Each phase is done after its count of calls (1 when not told).
class TTestTransition : public TGuiTransition {
 public:
  std::array<int32_t, 6> Counts = {1, 1, 1, 1, 1, 1};

  using TGuiTransition::TGuiTransition;
  void Start() override;
  void Stop() override;
  bool StartCover() override { return Phase(0, "StartCover"); }
  bool Cover() override { return Phase(1, "Cover"); }
  bool FinishCover() override { return Phase(2, "FinishCover"); }
  bool Hold() override { return Phase(3, "Hold"); }
  bool Uncover() override { return Phase(4, "Uncover"); }
  bool FinishUncover() override { return Phase(5, "FinishUncover"); }

 private:
  std::array<int32_t, 6> calls_ = {};
  bool Phase(int32_t phase, const char* name);
};

class TTestCursor : public TGuiCursor {
 public:
  using TGuiCursor::TGuiCursor;
  void Update(bool active) override;
};

class TTestHint : public TGuiHint {
 public:
  using TGuiHint::TGuiHint;
  void Update(bool visible) override;
};

// Registers objects of the test title; the GUI must have started.
TTestForm* AddTestForm(const std::string& name, const std::string& cursorName = "",
                       const std::string& hintName = "");
TTestDialog* AddTestDialog(const std::string& name, float fadeIn, float fadeOut,
                           const std::string& cursorName = "", const std::string& hintName = "");
TTestTransition* AddTestTransition(const std::string& name);
TTestCursor* AddTestCursor(const std::string& name);
TTestHint* AddTestHint(const std::string& name, float delay, float fadeIn, float fadeOut);

// A test control named name, enabled, over the rectangle, made by the form's builder at the
// layer offset; the pairs follow.
TTestControl* PlaceControl(TGuiForm& form, const std::string& name, TGuiRect rect,
                           std::initializer_list<TGuiPropertyPair> pairs = {},
                           int32_t layerOffset = 0);

}  // namespace testing_support
