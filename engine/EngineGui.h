#pragma once
// The GUI: the registries of cursors, hint templates, dialogs, transitions and forms; the dialog
// stack of three levels; the frame's input dispatch; forms, dialogs and their controls, the
// property table and the layout pen; cursors, hints and screen transitions.
//
// The title derives from the classes here and runs all its logic inside their virtual
// operations. Objects whose set-up or tear-down calls a virtual operation are made and freed by
// the routines next to them (CreateGuiForm, FreeGuiForm, TGuiForm::AddControl), because a C++
// constructor or destructor does not reach the derived class.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/EngineGame.h"
#include "engine/EngineTypes.h"
#include "engine/media/EngineVideo.h"

class TGuiForm;
class TGuiDialog;
class TGuiControl;

// A release counts as a click when the button was held no longer than this, in seconds.
inline constexpr float ClickTime = 0.8f;

// A rectangle by its centre and size, in design units.
struct TGuiRect {
  float X, Y, Width, Height;
  friend constexpr bool operator==(const TGuiRect&, const TGuiRect&) = default;
};

// The answer methods of a dialog; each may be empty.
using TGuiAcceptMethod = std::function<void()>;
using TGuiIntegerMethod = std::function<void(int32_t)>;
using TGuiTextMethod = std::function<void(const std::string&)>;
using TGuiDataMethod = std::function<void(void*)>;
// Run once when a transition has covered the screen.
using TGuiCoveredMethod = std::function<void()>;

// A dialog's value: wide enough to carry an object (the scene a dialog shows) as well as a number.
using TGuiValue = intptr_t;

// A value of the property table: an integer, a Boolean, a character, a text or a number.
class TGuiProperty {
 public:
  TGuiProperty(int32_t value) : value_(value) {}
  TGuiProperty(bool value) : value_(value) {}
  TGuiProperty(char value) : value_(value) {}
  TGuiProperty(float value) : value_(value) {}
  TGuiProperty(double value) : value_(static_cast<float>(value)) {}
  TGuiProperty(const char* value) : value_(std::string(value)) {}
  TGuiProperty(std::string value) : value_(std::move(value)) {}

  // Conversions to the field types; a text that does not read as the type raises.
  int32_t AsInteger() const;
  bool AsBoolean() const;
  float AsSingle() const;
  std::string AsString() const;

 private:
  std::variant<int32_t, bool, char, float, std::string> value_;
};

// One (index, value) pair of the property table.
struct TGuiPropertyPair {
  int32_t Index;
  TGuiProperty Value;
};
// One (operation, value) pair of the layout pen.
struct TGuiPenStep {
  int32_t Op;
  float Value;
};

// ---------------------------------------------------------------------------------------------
// Controls (EngineGuiControl.cpp)

// A control class: makes one control of its class for a form (BuildVisuals not yet called).
using TGuiControlClass = TGuiControl* (*)(TGuiForm* form, int32_t layerOffset, TCanvas* canvas,
                                          TPoint origin, const TGuiRect& rect);
template <class T>
TGuiControl* CreateControlOf(TGuiForm* form, int32_t layerOffset, TCanvas* canvas, TPoint origin,
                             const TGuiRect& rect) {
  return new T(form, layerOffset, canvas, origin, rect);
}

// An element of a form. Setters compare first; a change marks the control Dirty, and the next
// frame's render pass brings its visuals up to date.
class TGuiControl : public TNamedItem {
 public:
  TGuiForm* Form = nullptr;
  int32_t Layer = 0;  // the form's layer plus the control's offset
  TCanvas* Canvas = nullptr;
  TPoint Origin = ZeroPoint;  // the canvas point X and Y are relative to
  bool Hovered = false;
  bool Pressed = false;
  bool Dirty = false;
  bool Visible = true;
  bool Enabled = false;  // button classes enable themselves
  bool Checked = false;
  bool Checkable = false;
  std::string Group;  // radio group; equal texts form one group
  std::string CursorName;
  std::string HintName;
  bool HintBeside = false;
  float X = 0.0f, Y = 0.0f;  // centre, relative to Origin
  float Width = 0.0f, Height = 0.0f;
  float Scale = 1.0f;  // display only: hit testing ignores it
  TFacing Facing = facingTop;
  int32_t Number = 0;
  TShading Shading = shadingDefault;
  TColor Color = ColorWhite;
  float Alpha = 1.0f;
  float Factor = 0.0f;
  std::string TextureName;
  std::string OverlayName;
  int32_t Segment = 0;
  int32_t OverlaySegment = 0;
  std::string EffectName;
  TFont Font = font25Engine;
  uint8_t TextFlags = 0;
  std::string Caption;
  std::string CaptionKey;  // empty for a literal caption
  std::string Hint;        // empty: no hint
  std::string HintKey;     // empty for a literal hint
  int32_t Value = 0;
  void* Data = nullptr;

  // Placed at the rectangle's centre relative to origin; made only by the form's builders.
  TGuiControl(TGuiForm* form, int32_t layerOffset, TCanvas* canvas, TPoint origin,
              const TGuiRect& rect);

  // Virtual operations, in slot order.
  virtual void BuildVisuals() {}
  virtual void ReleaseVisuals() {}
  // p is relative to Origin; the rectangle's edges belong to it.
  virtual bool HitTest(TPoint p);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // p is relative to the control's centre.
  virtual void MouseDown(TPoint) {}
  virtual void MouseHold(TPoint) {}
  virtual void MouseUp(TPoint) {}
  virtual void Click() {}
  virtual void Update() {}
  // Brings the visuals up to date (true) or releases them (false).
  virtual void Render(bool) {}

  // The controls made next are placed on canvas, relative to this control's centre.
  void SetFormCanvas(TCanvas* canvas);
  void SetPosition(TPoint p);
  void SetX(float v);
  void SetY(float v);
  void SetSize(TPoint s);
  void SetScale(float v);
  void SetAlpha(float v);
  void SetVisible(bool v);
  void SetEnabled(bool v);
  void SetValue(int32_t v);
  void SetData(void* v);
  // A literal caption: the caption key is dropped even when the text is the same.
  void SetCaption(const std::string& text);
  // Looked up quietly; the same key again re-translates after a language change.
  void SetCaptionKey(const std::string& key);
  // Hints do not mark the control: the hint on screen follows through RefreshHint.
  void SetHint(const std::string& text);
  void SetHintKey(const std::string& key);
  // Checking unchecks every other checked control of the form in the same group.
  void SetChecked(bool value);
  void Invalidate() { Dirty = true; }
  // Shows a changed hint after its delay again when this control's hint is on screen.
  void RefreshHint();
  // Sets a field by its index in the property table; unknown indexes are ignored.
  void SetProperty(int32_t index, const TGuiProperty& value);
};

// Calls the control's tear-down operation and frees it.
void FreeGuiControl(TGuiControl* control);

// ---------------------------------------------------------------------------------------------
// Forms and dialogs (EngineGuiForms.cpp)

inline constexpr int32_t SavedPenCount = 3;

// One screen of controls. The title supplies the content in the virtual operations.
class TGuiForm : public TNamedItem {
 public:
  std::string CursorName;
  std::string HintName;
  std::unique_ptr<TContainer> Controls;  // creation order: update, render and hit-test order
  TGuiControl* Current = nullptr;        // what the last input, look-up or creation concerned
  TGuiRect Pen = {0.0f, 0.0f, DesignSize.Width, DesignSize.Height};
  TGuiRect SavedPens[SavedPenCount] = {};
  TGuiControl* Recommended = nullptr;
  int32_t RecommendedArrow = 0;
  TGuiControl* Shortcuts[ShortcutCount] = {};
  std::string MessageText;
  void* MessageData = nullptr;
  TCanvas* Canvas = nullptr;  // where the next controls are made
  TPoint Origin = ZeroPoint;
  bool Shown = false;
  bool Active = false;  // the input form
  int32_t Layer = 0;
  // Counts Show and Hide calls, so a pass over the controls notices that a handler hid or
  // rebuilt the form under it.
  uint32_t ShowCount = 0;

  TGuiForm(std::string name, std::string cursorName, std::string hintName);
  // Frees the controls; Hide and Finalize are FreeGuiForm's.
  ~TGuiForm() override;

  // Virtual operations, in slot order; all empty here.
  virtual void Initialize() {}
  virtual void Finalize() {}
  virtual void Open() {}
  virtual void Close() {}
  virtual void Activate() {}
  virtual void Deactivate() {}
  virtual void Update() {}
  virtual void Render() {}
  virtual void MouseDown(TPoint) {}
  virtual void MouseHold(TPoint) {}
  virtual void MouseUp(TPoint) {}
  virtual void Click() {}
  virtual void Message() {}

  void Show(int32_t layer);
  void Hide();
  void Reopen();
  void UpdateControls();
  void RenderControls();
  // The topmost visible and enabled control that takes the point; of equals the last made.
  TGuiControl* ControlAt(TPoint p);
  TGuiControl* FindControl(const std::string& name);
  void SelectRadio(const std::string& name, const std::string& group);
  void RefreshCaptions();
  void SetRecommended(TGuiControl* control, int32_t arrow);
  void SetRecommendedByName(const std::string& name, int32_t arrow);

  // Builders: a control of the class at the pen, Current and Dirty.
  TGuiControl* AddControl(int32_t layerOffset, TGuiControlClass controlClass);
  template <class T>
  T* Add(int32_t layerOffset) {
    return static_cast<T*>(AddControl(layerOffset, CreateControlOf<T>));
  }
  TGuiControl* AddControl1(int32_t layerOffset, TGuiControlClass controlClass,
                           const TGuiPropertyPair& p1);
  TGuiControl* AddControl2(int32_t layerOffset, TGuiControlClass controlClass,
                           const TGuiPropertyPair& p1, const TGuiPropertyPair& p2);
  TGuiControl* AddControl3(int32_t layerOffset, TGuiControlClass controlClass,
                           const TGuiPropertyPair& p1, const TGuiPropertyPair& p2,
                           const TGuiPropertyPair& p3);
  TGuiControl* AddControl4(int32_t layerOffset, TGuiControlClass controlClass,
                           const TGuiPropertyPair& p1, const TGuiPropertyPair& p2,
                           const TGuiPropertyPair& p3, const TGuiPropertyPair& p4);
  // Any number of pairs, in the order given.
  TGuiControl* AddControlWith(int32_t layerOffset, TGuiControlClass controlClass,
                              std::initializer_list<TGuiPropertyPair> pairs);

  // The layout pen; unknown operations are ignored.
  void Layout(int32_t op, float value);
  void Layout2(TGuiPenStep s1, TGuiPenStep s2);
  void Layout3(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3);
  void Layout4(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3, TGuiPenStep s4);
  void Layout5(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3, TGuiPenStep s4, TGuiPenStep s5);
  void Layout6(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3, TGuiPenStep s4, TGuiPenStep s5,
               TGuiPenStep s6);
  void Layout7(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3, TGuiPenStep s4, TGuiPenStep s5,
               TGuiPenStep s6, TGuiPenStep s7);
  void LayoutSteps(std::initializer_list<TGuiPenStep> steps);
};

// A form shown over the current form on one of the three stack levels; it fades in and out and
// hands its result back through the answer methods.
class TGuiDialog : public TGuiForm {
 public:
  bool AcceptsInput = false;  // from the end of the fade-in until dismissed
  float FadeInTime = 0.0f, FadeOutTime = 0.0f;
  float CurrentFadeIn = 0.0f, CurrentFadeOut = 0.0f;  // of this opening; Open may change them
  int32_t State = 3;                                  // 0 fading in, 1 open, 2 fading out, 3 closed
  float Alpha = 0.0f;
  std::string FirstText, SecondText;
  TGuiValue FirstValue = 0, SecondValue = 0;
  TGuiAcceptMethod OnAccept;
  TGuiIntegerMethod OnInteger;
  TGuiTextMethod OnText;
  TGuiDataMethod OnData;

  TGuiDialog(std::string name, std::string cursorName, std::string hintName, float fadeInTime,
             float fadeOutTime);

  void Popup(int32_t layer);
  void Dismiss(bool immediately);
  // One fade step of the frame.
  void Animate();
  void Answer();
  void AnswerInteger(int32_t value);
  void AnswerText(const std::string& text);
  void AnswerData(void* data);
};

// Makes a form or dialog and runs its Initialize.
template <class T, class... Args>
T* CreateGuiForm(Args&&... args) {
  T* form = new T(std::forward<Args>(args)...);
  form->Initialize();
  return form;
}
// Hides a shown form, runs its Finalize and frees it (also out of its registry).
void FreeGuiForm(TGuiForm* form);

// ---------------------------------------------------------------------------------------------
// Cursors and hints (EngineGuiCursors.cpp)

// A mouse cursor drawn by the title; told each frame whether the pointer is in the window.
class TGuiCursor : public TNamedItem {
 public:
  int32_t Layer = CursorLayer;

  explicit TGuiCursor(std::string name) : TNamedItem(std::move(name)) {}
  virtual void Update(bool) {}
};

// A hint balloon style with its show delay and fades; the title draws it in Update.
class TGuiHint : public TNamedItem {
 public:
  int32_t Layer = HintLayer;
  float Delay = 0.0f;  // seconds of rest on a control before the hint shows
  float FadeInTime = 0.0f, FadeOutTime = 0.0f;
  int32_t State = 3;  // 0 fading in, 1 shown, 2 fading out, 3 hidden
  float Progress = 0.0f;
  std::string Text;
  TPoint TextSize = ZeroPoint;
  TPoint Center = ZeroPoint;
  TPoint Size = ZeroPoint;
  TPoint Reach = ZeroPoint;  // half the control's size, then Arrange's gap
  bool PreferSides = false;
  TPoint TailOffset = ZeroPoint;
  int32_t Side = 0;  // 0 above, 2 right, 4 below, 6 left of the control

  TGuiHint(std::string name, float delay, float fadeInTime, float fadeOutTime);

  virtual void Update(bool) {}

  void Restart();
  void FadeOut();
  void Animate();
  // Measures Text and places the balloon beside the control, on screen.
  void Arrange(TFont font, float gap, float margin, float padX, float padY, float minSize,
               float minSide, float maxWidth);
};

// ---------------------------------------------------------------------------------------------
// Screen transitions (EngineGuiTransitions.cpp)

// Covers the screen, lets the forms be swapped unseen and uncovers it again. The derived class
// supplies the visuals and the phases; each phase returns true when it is done.
class TGuiTransition : public TNamedItem {
 public:
  int32_t Layer = TransitionLayer;
  bool NoFormShown = false;  // no form was on screen at the launch
  int32_t State = 7;         // 0..2 covering, 3 covered, 4 hold, 5..6 uncovering, 7 done
  TGuiCoveredMethod OnCovered;

  explicit TGuiTransition(std::string name) : TNamedItem(std::move(name)) {}

  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool StartCover() = 0;
  virtual bool Cover() = 0;
  virtual bool FinishCover() = 0;
  virtual bool Hold() = 0;
  virtual bool Uncover() = 0;
  virtual bool FinishUncover() = 0;

  void Launch(int32_t layer);
  void Step();
  void Terminate();
};

// ---------------------------------------------------------------------------------------------
// The GUI core (EngineGui.cpp)

void InitializeGui();
// The frame's GUI step: input, dialogs, transition, form, cursor, hint and the render passes.
void UpdateGui();
// Tolerates a GUI that never started.
void FinalizeGui();
bool IsGuiInitialized();
// Translates every caption and hint again, after the text tables changed.
void RefreshGuiCaptions();

// The registries own what they are given.
void RegisterCursor(TGuiCursor* item);
void RegisterHint(TGuiHint* item);
void RegisterDialog(TGuiDialog* item);
void RegisterTransition(TGuiTransition* item);
void RegisterForm(TGuiForm* item);
// Registered objects by exact name; nullptr when none (or before start-up).
TGuiCursor* FindGuiCursor(const std::string& name);
TGuiHint* FindGuiHint(const std::string& name);
TGuiDialog* FindGuiDialog(const std::string& name);
TGuiTransition* FindGuiTransition(const std::string& name);
TGuiForm* FindGuiForm(const std::string& name);
// The five registries; the names of one in registration order, empty before start-up.
enum TGuiRegistry : uint8_t {
  registryCursors,
  registryHints,
  registryDialogs,
  registryTransitions,
  registryForms
};
std::vector<std::string> GetGuiRegistryNames(TGuiRegistry registry);

// Dialogs. A name that is not registered, a dialog already on the stack and a full stack drop
// the request without a word; its answer methods then never run.
inline constexpr int32_t DialogLevelCount = 3;
void ShowDialog(const std::string& name, const std::string& firstText,
                const std::string& secondText, TGuiValue firstValue, TGuiValue secondValue);
void ShowDialogEx(const std::string& name, const std::string& firstText,
                  const std::string& secondText, TGuiValue firstValue, TGuiValue secondValue,
                  TGuiAcceptMethod onAccept, TGuiIntegerMethod onInteger, TGuiTextMethod onText,
                  TGuiDataMethod onData);
// Fades the dialog out when it is on the stack.
void CloseDialog(TGuiDialog* dialog);
// Hides every dialog at once.
void CloseAllDialogs();

// Forms. Of the requests made while a transition's covered method runs, the last one stands:
// the transition's own swap then gives way to it.
void ShowForm(const std::string& name);
void SwitchForm(const std::string& formName, const std::string& transitionName);
void SwitchFormThen(const std::string& formName, const std::string& transitionName,
                    TGuiCoveredMethod onCovered);
void CloseForm();
void SendGuiMessage(const std::string& formName, const std::string& text, void* data);

// What is on screen.
TGuiForm* GetCurrentForm();
TGuiForm* GetNextForm();
TGuiForm* GetInputForm();
TGuiControl* GetHoveredControl();
// Level 1..3; nullptr when free.
TGuiDialog* GetDialogLevel(int32_t level);
TGuiTransition* GetCurrentTransition();
TGuiCursor* GetCurrentCursor();
TGuiHint* GetCurrentHint();
TGuiHint* GetPendingHint();
// The frame-rate counter's text; empty without "-showfps".
std::string GetFpsText();

// Operations of the core that forms, controls and hints use.
void SetCursor(const std::string& name);
void ReleaseCursor();
void ShowHint(TGuiHint* hint, TGuiControl* control);
void ReleaseHint();
void UnhoverControl();
void DeactivateInputForm();
