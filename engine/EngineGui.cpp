// The GUI core: the registries, the dialog stack, form switching and the frame's dispatch.

#include "engine/EngineGui.h"

#include <cmath>

#include "engine/media/EngineTexts.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"

namespace {

// Keeps the registries of interface objects and runs the interface one frame at a time in
// UpdateGui. A frame picks one input form, finds the control under the mouse, sends it presses,
// clicks and shortcut keys, then updates the dialogs, steps the transition and renders. The
// registries own their objects, while the pointers below only borrow them. Nearly every call into
// a form, control or transition may show, switch or close something, so the code after such a call
// checks the shared state again through StillReceives or FormRequests. InitializeGui has to run
// before anything is registered.
std::unique_ptr<TContainer> GuiCursors;
std::unique_ptr<TContainer> GuiHints;
std::unique_ptr<TContainer> GuiDialogs;
std::unique_ptr<TContainer> GuiTransitions;
std::unique_ptr<TContainer> GuiForms;

TGuiCursor* CurrentCursor = nullptr;
TGuiHint* CurrentHint = nullptr;
// Index 0 is level 1, the lowest. A slot stays taken while its dialog fades out and is emptied
// once the dialog is hidden.
TGuiDialog* DialogLevels[DialogLevelCount] = {};
TGuiTransition* CurrentTransition = nullptr;
TGuiForm* CurrentForm = nullptr;
// Waits here from the switch request until the transition has covered the screen, then becomes
// CurrentForm.
TGuiForm* NextForm = nullptr;
TGuiForm* InputForm = nullptr;
TGuiControl* HoveredControl = nullptr;
// Counts only while HoveredControl is set: UnhoverControl leaves it as it is, and the next hover
// overwrites it.
TGuiHint* PendingHint = nullptr;
float HintTime = 0.0f;
// What is left of the time in which a release still counts as a click; below zero the press has
// been held too long.
float PressTime = 0.0f;
// Counts the requests that decide the form on screen (show, switch, close), so the covered
// screen's swap sees whether a method it called made one of its own.
uint32_t FormRequests = 0;

bool FpsShown = false;
float FpsTime = 0.0f;
int32_t FpsFrames = 0;
TSquare* FpsBox = nullptr;
TText* FpsText = nullptr;

// The buttons of the letter keys: while a text field takes the typed characters, those letters
// are text, not commands.
bool IsLetterButton(int32_t button) {
  // Of the shortcut buttons 1, 2 and 4 to 8, only 1 and 2 (Esc, Enter or Space) still work while
  // typing. F1 is held back too, as it shares button 4 with H.
  return button >= 4;
}

// The cast is unchecked; it holds because each registry is filled only through the Register
// function of its own type.
template <class T>
T* FindIn(const std::unique_ptr<TContainer>& registry, const std::string& name) {
  if (!registry || name.empty()) return nullptr;
  return static_cast<T*>(registry->Find(name));
}

// The registries are unsorted, so items keep the order of registration although keepSorted is
// passed as true.
void Register(std::unique_ptr<TContainer>& registry, TItem* item) {
  if (item == nullptr) return;
  if (!registry) {
    // Nothing holds it before start-up; it is freed rather than lost.
    delete item;
    return;
  }
  registry->Add(item, true);
}

// Frees a registry's objects last to first; forms and dialogs go through their tear-down.
void FreeRegistry(std::unique_ptr<TContainer>& registry, bool forms) {
  if (!registry) return;
  // The loop ends only when the registry is empty, so FreeGuiForm has to take the form out of it.
  while (TItem* item = registry->GetLast()) {
    if (forms)
      FreeGuiForm(static_cast<TGuiForm*>(item));
    else
      registry->Remove(item, true);
  }
  registry.reset();
}

// Not to be asked about null: a free level holds null and would match.
bool IsOnStack(const TGuiDialog* dialog) {
  for (TGuiDialog* level : DialogLevels)
    if (level == dialog) return true;
  return false;
}

// The topmost shown dialog, else the current form, and whether it takes input now.
TGuiForm* InputCandidate(bool& accepts) {
  for (int32_t level = DialogLevelCount - 1; level >= 0; --level) {
    TGuiDialog* dialog = DialogLevels[level];
    // A shown dialog ends the search even when it takes no input, so a click does not fall through
    // to what lies below it.
    if (dialog == nullptr || !dialog->Shown) continue;
    accepts = dialog->AcceptsInput;
    return dialog;
  }
  // The form is returned even while a transition blocks its input, because UpdateGui still uses
  // its cursor name.
  accepts = CurrentForm != nullptr && CurrentForm->Shown && CurrentTransition == nullptr;
  return CurrentForm;
}

TGuiForm* AcceptingForm() {
  bool accepts = false;
  TGuiForm* candidate = InputCandidate(accepts);
  return accepts ? candidate : nullptr;
}

// After every call into the input form or one of its controls: dispatch goes on only while that
// form is still the input form and still takes input. A handler that hid the form (which frees
// its controls and forgets the input form), closed its dialog, opened another or started a
// transition ends the frame's input there.
bool StillReceives(const TGuiForm* form) {
  // The last test catches a dialog opened or a transition started in this frame, which InputForm
  // follows only in the next UpdateGui.
  return form != nullptr && InputForm == form && AcceptingForm() == form;
}

void ClickControl(TGuiForm* form, TGuiControl* control) {
  // Works like a radio button: a checked control ignores further clicks, and nothing here unchecks
  // it.
  if (control->Checkable) {
    if (control->Checked) return;
    control->SetChecked(true);
  }
  form->Current = control;
  control->Click();
  if (!StillReceives(form)) return;
  // Set again because the control's handler may have changed it; the form's handler is to find the
  // clicked control there.
  form->Current = control;
  form->Click();
}

void DispatchPointer(float frameTime) {
  TGuiControl* control = HoveredControl;
  TGuiForm* form = InputForm;
  if (control == nullptr || !StillReceives(form)) return;
  TPoint mouse = GetMousePosition();
  // The handlers get the point measured from the control's centre: with X 100, Origin.X 50 and the
  // mouse at 170, p.X is 20.
  TPoint p = {mouse.X - (control->X + control->Origin.X),
              mouse.Y - (control->Y + control->Origin.Y)};
  // Asked after a handler and before the control is touched again, since hiding the form frees the
  // control.
  auto still = [&] { return StillReceives(form) && HoveredControl == control; };
  if (IsButtonDown(0)) {
    if (!WasButtonDown(0)) {
      // The hold step below takes this frame's time off at once, so adding it here leaves exactly
      // ClickTime after the frame of the press, however long that frame was.
      PressTime = frameTime + ClickTime;
      control->Pressed = true;
      control->Dirty = true;
      form->Current = control;
      control->MouseDown(p);
      if (!still()) return;
      form->Current = control;
      form->MouseDown(p);
      if (!still()) return;
    }
    // Pressed is set only by a press that began on this control, so dragging a held button onto it
    // gives neither a hold nor a click.
    if (control->Pressed) {
      if (PressTime >= 0.0f) PressTime -= frameTime;
      form->Current = control;
      control->MouseHold(p);
      if (!still()) return;
      form->Current = control;
      form->MouseHold(p);
    }
  } else if (control->Pressed) {
    control->Pressed = false;
    control->Dirty = true;
    // If the button was not down the frame before, there is no release to report: the pressed look
    // is dropped and no click follows.
    if (!WasButtonDown(0)) return;
    form->Current = control;
    control->MouseUp(p);
    if (!still()) return;
    form->Current = control;
    form->MouseUp(p);
    if (!still()) return;
    if (PressTime >= 0.0f) ClickControl(form, control);
  }
}

void DispatchShortcuts() {
  TGuiForm* form = InputForm;
  if (!StillReceives(form)) return;
  bool typing = IsTextInputActive();
  for (int32_t slot = 0; slot < ShortcutCount; ++slot) {
    int32_t button = ShortcutKeys[slot];
    if (typing && IsLetterButton(button)) continue;
    if (!IsButtonPressed(button)) continue;
    TGuiControl* control = form->Shortcuts[slot];
    // A disabled or hidden control does not use up the key press; the later slots are still tried.
    if (control == nullptr || !control->Enabled || !control->Visible) continue;
    ClickControl(form, control);
    // One shortcut a frame: the click may have hidden the form. When several buttons are pressed
    // at once, the lowest usable slot wins.
    return;
  }
}

TGuiHint* HintTemplateOf(TGuiControl* control) {
  if (control->Hint.empty()) return nullptr;
  const std::string& name = control->HintName.empty() ? control->Form->HintName : control->HintName;
  return FindGuiHint(name);
}

void UpdateFps(float frameTime) {
  if (!FpsShown) return;
  FpsFrames++;
  FpsTime += frameTime;
  if (FpsTime < 1.0f) return;
  if (FpsText != nullptr) FpsText->SetText(std::to_string(FpsFrames) + " FPS");
  // Keeps only the fraction of a second. After a stall that brings the time to 2.5, 0.5 is left,
  // so the next frames do not each set off a reading of their own.
  FpsTime -= std::floor(FpsTime);
  FpsFrames = 0;
}

// Runs the form's pass only while it is shown.
void UpdateDialogs() {
  for (int32_t level = DialogLevelCount - 1; level >= 0; --level) {
    TGuiDialog* dialog = DialogLevels[level];
    if (dialog != nullptr && dialog->Shown) dialog->UpdateControls();
  }
}

void StepTransition() {
  TGuiTransition* transition = CurrentTransition;
  if (transition == nullptr) return;
  uint32_t requests = FormRequests;
  transition->Step();
  if (CurrentTransition != transition || FormRequests != requests) return;
  // State 3 is where the screen is covered and the forms are swapped, state 7 the end. State 3 has
  // to be left at the next Step: a second pass would find NextForm empty and hide the form just
  // shown.
  if (transition->State == 7) {
    CurrentTransition = nullptr;
    transition->Terminate();
  } else if (transition->State == 3) {
    TGuiForm* old = CurrentForm;
    // Cleared before Hide, so that a handler that closes or switches forms does not hide the old
    // one a second time.
    CurrentForm = nullptr;
    if (old != nullptr) old->Hide();
    if (FormRequests != requests) return;
    // Copied: the method may start another switch, which replaces the transition's own.
    TGuiCoveredMethod covered = transition->OnCovered;
    if (covered) covered();
    if (FormRequests != requests) return;
    TGuiForm* next = NextForm;
    NextForm = nullptr;
    // Made current before Show, so a switch or close started from there finds it in place. It is
    // null when the requested name was unknown, and the screen is then left without a form.
    CurrentForm = next;
    if (next != nullptr) next->Show(FormLayer);
  }
}

}  // namespace

void InitializeGui() {
  PushExecutionTrack("Initializing Gui");
  GuiCursors = std::make_unique<TContainer>(false, true);
  GuiHints = std::make_unique<TContainer>(false, true);
  GuiDialogs = std::make_unique<TContainer>(false, true);
  GuiTransitions = std::make_unique<TContainer>(false, true);
  GuiForms = std::make_unique<TContainer>(false, true);
  if (IsShowFps()) {
    FpsShown = true;
    FpsTime = 0.0f;
    FpsFrames = 0;
    // The counter's box and text lie just above CursorLayer, 2147483547, so not even the cursor
    // covers them.
    CreateSquare(FpsBox, GetScreenCanvas(), 2147483645, 6, "G2Square06Filled", true);
    FpsBox->SetSize({90.0f, 30.0f});
    TPoint corner = {DesignSize.Width / 2 - 85.0f, -DesignSize.Height / 2 + 15.0f};
    FpsBox->SetPosition(corner);
    FpsBox->SetColor(ColorBlack);
    FpsBox->SetAlpha(0.8f);
    CreateText(FpsText, GetScreenCanvas(), 2147483646, {80.0f, 25.0f}, font25Engine, 4);
    FpsText->SetPosition(corner);
  }
  PopExecutionTrack();
}

void FinalizeGui() {
  if (FpsShown) {
    ReleaseText(FpsText);
    ReleaseSquare(FpsBox);
    FpsShown = false;
  }
  // Whatever is on screen is closed while all five registries still stand, as the handlers this
  // runs may look up other objects. Without a started GUI there is nothing to close, and the calls
  // below do no harm.
  if (GuiForms) {
    CloseForm();
    CloseAllDialogs();
    ReleaseHint();
    ReleaseCursor();
  }
  FreeRegistry(GuiForms, true);
  FreeRegistry(GuiTransitions, false);
  FreeRegistry(GuiDialogs, true);
  FreeRegistry(GuiHints, false);
  FreeRegistry(GuiCursors, false);
  CurrentCursor = nullptr;
  CurrentHint = nullptr;
  for (TGuiDialog*& level : DialogLevels) level = nullptr;
  CurrentTransition = nullptr;
  CurrentForm = NextForm = InputForm = nullptr;
  HoveredControl = nullptr;
  PendingHint = nullptr;
  HintTime = PressTime = FpsTime = 0.0f;
  FpsFrames = 0;
  FormRequests = 0;
}

bool IsGuiInitialized() {
  return GuiForms != nullptr;
}

void UpdateGui() {
  if (!GuiForms) return;
  PushExecutionTrack("Updating Gui");
  float frameTime = GetFrameTime();
  // 1. Frame-rate counter.
  UpdateFps(frameTime);
  // 2. Dialog fades; a fade-out that ended has hidden its dialog and frees the level.
  for (TGuiDialog*& level : DialogLevels) {
    TGuiDialog* dialog = level;
    if (dialog == nullptr) continue;
    dialog->Animate();
    // The comparison leaves the level alone if something run by Animate has put another dialog
    // there.
    if (level == dialog && !dialog->Shown) level = nullptr;
  }
  // 3. and 4. The input form of this frame; its cursor name counts even without input.
  bool accepts = false;
  TGuiForm* candidate = InputCandidate(accepts);
  std::string cursorName = candidate != nullptr ? candidate->CursorName : std::string();
  TGuiForm* input = accepts ? candidate : nullptr;
  if (input != InputForm) {
    // The old form's Deactivate runs before the new form's Activate, and it also runs when no form
    // takes input now.
    DeactivateInputForm();
    if (input != nullptr) {
      InputForm = input;
      input->Active = true;
      input->Activate();
    }
  }
  // 5. Hover.
  TGuiForm* hoverForm = InputForm;
  TGuiControl* under = nullptr;
  // Checked anew because Activate may have opened a dialog or started a transition; under then
  // stays null and the old hover ends below.
  if (IsMouseInWindow() && StillReceives(hoverForm))
    under = hoverForm->ControlAt(GetMousePosition());
  if (under != HoveredControl) {
    UnhoverControl();
    // The old control's MouseLeave may have hidden the form, which frees the new control too.
    if (under != nullptr && StillReceives(hoverForm)) {
      HoveredControl = under;
      PendingHint = HintTemplateOf(under);
      HintTime = 0.0f;
      under->Hovered = true;
      under->Dirty = true;
      under->MouseEnter();
    }
  }
  // 6. Press, hold, release and click; 7. shortcut keys.
  DispatchPointer(frameTime);
  DispatchShortcuts();
  // 8. Cursor.
  if (HoveredControl != nullptr && !HoveredControl->CursorName.empty())
    cursorName = HoveredControl->CursorName;
  SetCursor(cursorName);
  // 9. Hint: the one on screen fades; a pending one shows once its delay has passed.
  if (CurrentHint != nullptr) {
    CurrentHint->Animate();
    if (CurrentHint->State == 3) ReleaseHint();
  }
  if (HoveredControl != nullptr && PendingHint != nullptr) {
    // The frame in which the hover began counts too, so a template with a Delay of 0 shows at
    // once.
    HintTime += frameTime;
    if (PendingHint->Delay <= HintTime) {
      TGuiHint* hint = PendingHint;
      PendingHint = nullptr;
      ShowHint(hint, HoveredControl);
    }
  }
  // 10. Dialogs' update, 11. the transition, 12. the current form's update.
  UpdateDialogs();
  // Stepped before the form's update and render, so a form swapped in here is updated and drawn in
  // the same frame.
  StepTransition();
  if (CurrentForm != nullptr && CurrentForm->Shown) CurrentForm->UpdateControls();
  // 13. Cursor and hint visuals.
  if (CurrentCursor != nullptr) CurrentCursor->Update(IsMouseInWindow());
  if (CurrentHint != nullptr) CurrentHint->Update(true);
  // 14. Render passes, top dialog first.
  for (int32_t level = DialogLevelCount - 1; level >= 0; --level) {
    TGuiDialog* dialog = DialogLevels[level];
    if (dialog != nullptr && dialog->Shown) dialog->RenderControls();
  }
  if (CurrentForm != nullptr && CurrentForm->Shown) CurrentForm->RenderControls();
  PopExecutionTrack();
}

// Goes through every registered dialog and form, shown or not, so one opened later has the new
// captions too.
void RefreshGuiCaptions() {
  PushExecutionTrack("Refreshing Gui captions");
  for (auto* registry : {GuiDialogs.get(), GuiForms.get()}) {
    if (registry == nullptr) continue;
    for (TItem* item = registry->GetFirst(); item != nullptr; item = item->GetNext())
      static_cast<TGuiForm*>(item)->RefreshCaptions();
  }
  PopExecutionTrack();
}

void RegisterCursor(TGuiCursor* item) {
  Register(GuiCursors, item);
}
void RegisterHint(TGuiHint* item) {
  Register(GuiHints, item);
}
void RegisterDialog(TGuiDialog* item) {
  // Handled here because Register would simply delete the dialog, without the tear-down that
  // FreeGuiForm does. RegisterForm does the same for forms.
  if (item != nullptr && !GuiDialogs) {
    FreeGuiForm(item);
    return;
  }
  Register(GuiDialogs, item);
}
void RegisterTransition(TGuiTransition* item) {
  Register(GuiTransitions, item);
}
void RegisterForm(TGuiForm* item) {
  if (item != nullptr && !GuiForms) {
    FreeGuiForm(item);
    return;
  }
  Register(GuiForms, item);
}

TGuiCursor* FindGuiCursor(const std::string& name) {
  return FindIn<TGuiCursor>(GuiCursors, name);
}
TGuiHint* FindGuiHint(const std::string& name) {
  return FindIn<TGuiHint>(GuiHints, name);
}
TGuiDialog* FindGuiDialog(const std::string& name) {
  return FindIn<TGuiDialog>(GuiDialogs, name);
}
TGuiTransition* FindGuiTransition(const std::string& name) {
  return FindIn<TGuiTransition>(GuiTransitions, name);
}
TGuiForm* FindGuiForm(const std::string& name) {
  return FindIn<TGuiForm>(GuiForms, name);
}

std::vector<std::string> GetGuiRegistryNames(TGuiRegistry registry) {
  // The order has to match the values of TGuiRegistry, which index this array without a range
  // check.
  const std::unique_ptr<TContainer>* registries[] = {&GuiCursors, &GuiHints, &GuiDialogs,
                                                     &GuiTransitions, &GuiForms};
  std::vector<std::string> names;
  const std::unique_ptr<TContainer>& container = *registries[registry];
  if (!container) return names;
  for (TItem* item = container->GetFirst(); item; item = item->GetNext())
    names.push_back(static_cast<TNamedItem*>(item)->Name);
  return names;
}

// Passing empty callbacks also clears those left on the dialog by an earlier ShowDialogEx.
void ShowDialog(const std::string& name, const std::string& firstText,
                const std::string& secondText, TGuiValue firstValue, TGuiValue secondValue) {
  ShowDialogEx(name, firstText, secondText, firstValue, secondValue, nullptr, nullptr, nullptr,
               nullptr);
}

void ShowDialogEx(const std::string& name, const std::string& firstText,
                  const std::string& secondText, TGuiValue firstValue, TGuiValue secondValue,
                  TGuiAcceptMethod onAccept, TGuiIntegerMethod onInteger, TGuiTextMethod onText,
                  TGuiDataMethod onData) {
  TGuiDialog* dialog = FindGuiDialog(name);
  // One dialog takes one level: a second request while it is on the stack is dropped.
  if (dialog == nullptr || IsOnStack(dialog)) return;
  // Takes the lowest free level: index 0 gives layer 1000000, index 1 gives 2000000. The texts,
  // values and callbacks are all set before Popup, so nothing from the last showing is left. With
  // every level taken the request is dropped.
  for (int32_t level = 0; level < DialogLevelCount; ++level) {
    if (DialogLevels[level] != nullptr) continue;
    DialogLevels[level] = dialog;
    dialog->FirstText = firstText;
    dialog->SecondText = secondText;
    dialog->FirstValue = firstValue;
    dialog->SecondValue = secondValue;
    dialog->OnAccept = std::move(onAccept);
    dialog->OnInteger = std::move(onInteger);
    dialog->OnText = std::move(onText);
    dialog->OnData = std::move(onData);
    dialog->Popup((level + 1) * DialogLayerStep);
    return;
  }
}

// The level is not freed here: UpdateGui empties it once the dialog is no longer shown. A dialog
// that is not on the stack is left alone.
void CloseDialog(TGuiDialog* dialog) {
  if (dialog == nullptr) return;
  for (int32_t level = DialogLevelCount - 1; level >= 0; --level)
    if (DialogLevels[level] == dialog) dialog->Dismiss(false);
}

void CloseAllDialogs() {
  for (int32_t level = DialogLevelCount - 1; level >= 0; --level) {
    TGuiDialog* dialog = DialogLevels[level];
    if (dialog == nullptr) continue;
    dialog->Dismiss(true);
    // Freed at once rather than in the next UpdateGui, unless Dismiss has already emptied the
    // level or given it to another dialog.
    if (DialogLevels[level] == dialog) DialogLevels[level] = nullptr;
  }
}

// Shows the form without a transition. The old form and any running switch are ended first, so an
// unknown name leaves no form on screen.
void ShowForm(const std::string& name) {
  CloseForm();
  TGuiForm* form = FindGuiForm(name);
  if (form == nullptr) return;
  CurrentForm = form;
  form->Show(FormLayer);
}

void SwitchForm(const std::string& formName, const std::string& transitionName) {
  SwitchFormThen(formName, transitionName, nullptr);
}

// A new request replaces a running one: its transition is terminated and its target forgotten. An
// unknown transition name stops there and keeps the current form, while an unknown form name still
// launches the transition, which then uncovers an empty screen. NextForm and OnCovered are set
// before Launch so that they are in place from its first step.
void SwitchFormThen(const std::string& formName, const std::string& transitionName,
                    TGuiCoveredMethod onCovered) {
  FormRequests++;
  if (TGuiTransition* running = CurrentTransition) {
    CurrentTransition = nullptr;
    running->Terminate();
  }
  NextForm = nullptr;
  TGuiTransition* transition = FindGuiTransition(transitionName);
  if (transition == nullptr) return;
  CurrentTransition = transition;
  NextForm = FindGuiForm(formName);
  transition->OnCovered = std::move(onCovered);
  transition->Launch(TransitionLayer);
}

// Counts as a request even when no form is open, so a call from the covered method keeps
// StepTransition from showing the next form.
void CloseForm() {
  FormRequests++;
  if (TGuiTransition* running = CurrentTransition) {
    CurrentTransition = nullptr;
    running->Terminate();
  }
  if (TGuiForm* form = CurrentForm) {
    CurrentForm = nullptr;
    form->Hide();
  }
  NextForm = nullptr;
}

// Delivered at once, whether or not the form is shown. Only the form registry is searched, so a
// dialog cannot be reached this way.
void SendGuiMessage(const std::string& formName, const std::string& text, void* data) {
  if (formName.empty() || text.empty()) return;
  PushExecutionTrack("Sending Gui message");
  if (TGuiForm* form = FindGuiForm(formName)) {
    form->MessageText = text;
    form->MessageData = data;
    form->Message();
  }
  PopExecutionTrack();
}

TGuiForm* GetCurrentForm() {
  return CurrentForm;
}
TGuiForm* GetNextForm() {
  return NextForm;
}
TGuiForm* GetInputForm() {
  return InputForm;
}
TGuiControl* GetHoveredControl() {
  return HoveredControl;
}
TGuiDialog* GetDialogLevel(int32_t level) {
  return level >= 1 && level <= DialogLevelCount ? DialogLevels[level - 1] : nullptr;
}
TGuiTransition* GetCurrentTransition() {
  return CurrentTransition;
}
TGuiCursor* GetCurrentCursor() {
  return CurrentCursor;
}
TGuiHint* GetCurrentHint() {
  return CurrentHint;
}
TGuiHint* GetPendingHint() {
  return PendingHint;
}
std::string GetFpsText() {
  return FpsText != nullptr ? FpsText->Text : std::string();
}

void SetCursor(const std::string& name) {
  if (name.empty()) {
    ReleaseCursor();
    return;
  }
  // UpdateGui calls this each frame, so the usual case of an unchanged name ends here without a
  // search.
  if (CurrentCursor != nullptr && CurrentCursor->Name == name) return;
  ReleaseCursor();
  CurrentCursor = FindGuiCursor(name);
}

void ReleaseCursor() {
  if (TGuiCursor* cursor = CurrentCursor) {
    CurrentCursor = nullptr;
    cursor->Update(false);
  }
}

void ShowHint(TGuiHint* hint, TGuiControl* control) {
  if (hint == nullptr || control == nullptr || control->Hint.empty()) return;
  // The template on screen may be the very one about to be shown, so it is taken down before its
  // text and place are overwritten.
  ReleaseHint();
  hint->Text = control->Hint;
  hint->Center = {control->X + control->Origin.X, control->Y + control->Origin.Y};
  hint->Reach = {control->Width / 2, control->Height / 2};
  hint->PreferSides = control->HintBeside;
  hint->Restart();
  CurrentHint = hint;
}

void ReleaseHint() {
  if (TGuiHint* hint = CurrentHint) {
    CurrentHint = nullptr;
    hint->Update(false);
  }
}

void UnhoverControl() {
  TGuiControl* control = HoveredControl;
  if (control == nullptr) return;
  // Forgotten before MouseLeave runs, so a handler that hides the form does not leave it twice.
  HoveredControl = nullptr;
  // Leaving the control with the button held gives up the press; coming back before the release
  // does not bring the click back.
  control->Pressed = false;
  control->Hovered = false;
  control->Dirty = true;
  control->MouseLeave();
  if (CurrentHint != nullptr) CurrentHint->FadeOut();
}

void DeactivateInputForm() {
  TGuiForm* form = InputForm;
  if (form == nullptr) return;
  // Done first, so that MouseLeave runs while the form is still the input form and Deactivate
  // comes after it.
  UnhoverControl();
  // A MouseLeave that hid the form has deactivated it already.
  if (InputForm != form) return;
  InputForm = nullptr;
  form->Active = false;
  form->Deactivate();
}

void TGuiControl::RefreshHint() {
  // A hint still waiting needs no refresh, since ShowHint reads the text when it appears. One
  // already on screen is taken down, and the new text comes up after the template's delay has
  // passed again.
  if (CurrentHint == nullptr || HoveredControl != this || PendingHint != nullptr) return;
  ReleaseHint();
  if (Hint.empty()) return;
  PendingHint = HintTemplateOf(this);
  HintTime = 0.0f;
}
