/*
 * Implements a test title whose objects report their calls as text to one shared journal.
 * Controls, transitions, cursors and hints build an object name and an operation and pass them to
 * TGuiJournal::Record, which stores the line and runs the reactions a test attached to it. The Add
 * functions create an object and register it with the GUI, and PlaceControl puts a recording
 * control on a form. The journal outlives a single test, so it has to be cleared between tests.
 */
#include "tests/support/GuiTitle.h"

#include <cmath>

namespace testing_support {

void TGuiJournal::Record(const std::string& object, const std::string& operation) {
  std::string call = object + "." + operation;
  // Quiet drops the line from Calls but not its reactions, so a test can still hook "Menu.Update".
  if (Quiet.count(operation) == 0) Calls.push_back(call);
  auto [begin, end] = Reactions.equal_range(call);
  // The reactions are copied out first because one of them may add to or clear Reactions, which
  // would invalidate the iterators.
  std::vector<std::function<void()>> reactions;
  for (auto it = begin; it != end; ++it) reactions.push_back(it->second);
  for (auto& reaction : reactions) reaction();
}

std::vector<std::string> TGuiJournal::Take() {
  std::vector<std::string> calls;
  calls.swap(Calls);
  return calls;
}

// Puts Quiet back to its default as well, so a test's own choice doesn't reach the next one.
void TGuiJournal::Clear() {
  Calls.clear();
  Reactions.clear();
  Quiet = {"Update", "Render", "Render 1", "Update 1"};
}

TGuiJournal& GuiJournal() {
  static TGuiJournal journal;
  return journal;
}

// Rounds to two decimals and strips what to_string pads: 12.5 becomes "12.500000" and then "12.5",
// while 3 becomes "3." and then "3". The last digit search can't fail, as the text holds a decimal
// point.
std::string FormatPoint(TPoint p) {
  auto number = [](float v) {
    float rounded = std::round(v * 100.0f) / 100.0f;
    if (rounded == 0.0f) rounded = 0.0f;  // no "-0"
    std::string text = std::to_string(rounded);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  return number(p.X) + "," + number(p.Y);
}

void TTestControl::Note(const std::string& operation) {
  GuiJournal().Record(Form->Name + "." + Name, operation);
}

void TTestControl::BuildVisuals() {
  Note("BuildVisuals");
}
void TTestControl::ReleaseVisuals() {
  Note("ReleaseVisuals");
}
void TTestControl::MouseEnter() {
  Note("MouseEnter");
}
void TTestControl::MouseLeave() {
  Note("MouseLeave");
}
void TTestControl::MouseDown(TPoint p) {
  Note("MouseDown " + FormatPoint(p));
}
void TTestControl::MouseHold(TPoint p) {
  Note("MouseHold " + FormatPoint(p));
}
void TTestControl::MouseUp(TPoint p) {
  Note("MouseUp " + FormatPoint(p));
}
void TTestControl::Click() {
  Note("Click");
}
void TTestControl::Update() {
  Note("Update");
}

// Counts and notes each call, then keeps the sprite in step with the control: hidden releases it,
// visible creates it if needed and copies place, size and colour anew.
void TTestControl::Render(bool visible) {
  Renders++;
  Note(visible ? "Render 1" : "Render 0");
  if (!visible) {
    ReleaseSprite(Sprite);
    return;
  }
  CreateSprite(Sprite, Canvas, Layer);
  if (Sprite == nullptr) return;
  Sprite->Visible = true;
  Sprite->X = X + Origin.X;
  Sprite->Y = Y + Origin.Y;
  Sprite->Width = Width;
  Sprite->Height = Height;
  Sprite->Scale = Scale;
  Sprite->Color = Color;
  // Half alpha marks a control neither checked nor hovered, so the state can be seen in the
  // recorded draws.
  Sprite->Alpha = Checked || Hovered ? Alpha : Alpha / 2;
}

void TTestTransition::Start() {
  // A transition can be started again, so each run counts its phases from zero.
  calls_ = {};
  GuiJournal().Record(Name, "Start");
}

void TTestTransition::Stop() {
  GuiJournal().Record(Name, "Stop");
}

bool TTestTransition::Phase(int32_t phase, const char* name) {
  GuiJournal().Record(Name, name);
  // With a count of 3 the phase answers false, false, true.
  return ++calls_[phase] >= Counts[phase];
}

void TTestCursor::Update(bool active) {
  GuiJournal().Record(Name, active ? "Update 1" : "Update 0");
}

void TTestHint::Update(bool visible) {
  GuiJournal().Record(Name, visible ? "Update 1" : "Update 0");
}

TTestForm* AddTestForm(const std::string& name, const std::string& cursorName,
                       const std::string& hintName) {
  auto* form = CreateGuiForm<TTestForm>(name, cursorName, hintName);
  RegisterForm(form);
  return form;
}

TTestDialog* AddTestDialog(const std::string& name, float fadeIn, float fadeOut,
                           const std::string& cursorName, const std::string& hintName) {
  auto* dialog = CreateGuiForm<TTestDialog>(name, cursorName, hintName, fadeIn, fadeOut);
  RegisterDialog(dialog);
  return dialog;
}

TTestTransition* AddTestTransition(const std::string& name) {
  auto* transition = new TTestTransition(name);
  RegisterTransition(transition);
  return transition;
}

TTestCursor* AddTestCursor(const std::string& name) {
  auto* cursor = new TTestCursor(name);
  RegisterCursor(cursor);
  return cursor;
}

TTestHint* AddTestHint(const std::string& name, float delay, float fadeIn, float fadeOut) {
  auto* hint = new TTestHint(name, delay, fadeIn, fadeOut);
  RegisterHint(hint);
  return hint;
}

TTestControl* PlaceControl(TGuiForm& form, const std::string& name, TGuiRect rect,
                           std::initializer_list<TGuiPropertyPair> pairs, int32_t layerOffset) {
  form.Pen = rect;
  TGuiControl* control = form.AddControl(layerOffset, CreateControlOf<TTestControl>);
  control->SetProperty(0, name);
  control->SetProperty(3, true);
  // The caller's pairs come last, so they can override the name and the enabled state set above.
  for (const TGuiPropertyPair& pair : pairs) control->SetProperty(pair.Index, pair.Value);
  return static_cast<TTestControl*>(control);
}

}  // namespace testing_support
