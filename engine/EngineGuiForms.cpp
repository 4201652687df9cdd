// Forms and dialogs: showing and hiding, the control list and its passes, look-ups, the
// builders, the layout pen, the dialog's fades and answers.

#include <algorithm>
#include <cmath>

#include "engine/EngineGui.h"
#include "engine/EngineGuiInternal.h"
#include "engine/EngineUtils.h"
#include "engine/platform/EngineTimer.h"

TGuiForm::TGuiForm(std::string name, std::string cursorName, std::string hintName)
    : TNamedItem(std::move(name)),
      CursorName(std::move(cursorName)),
      HintName(std::move(hintName)),
      Controls(std::make_unique<TContainer>(false, true)) {}

// Frees the controls from the last to the first. The loop ends only because FreeGuiControl takes
// the control out of Controls.
TGuiForm::~TGuiForm() {
  while (TItem* item = Controls->GetLast()) FreeGuiControl(static_cast<TGuiControl*>(item));
}

void FreeGuiForm(TGuiForm* form) {
  if (form == nullptr) return;
  // Hide runs first, while the object is still whole, so that the derived class's Close and the
  // hiding of the controls happen before Finalize and the release.
  if (form->Shown) form->Hide();
  form->Finalize();
  FreeGuiItem(form);
}

// All state that the builders read is set before Open, because AddControl passes Canvas, Origin
// and Pen to each new control. Saved pen 0 starts as the whole design rectangle, so Layout(1, 0)
// returns to it; the other slots are not reset.
void TGuiForm::Show(int32_t layer) {
  Shown = true;
  ShowCount++;
  Canvas = GetScreenCanvas();
  Origin = ZeroPoint;
  Layer = layer;
  Pen = {0.0f, 0.0f, DesignSize.Width, DesignSize.Height};
  SavedPens[0] = Pen;
  Open();
}

void TGuiForm::Hide() {
  if (!Shown) return;
  // The order matters: input is withdrawn and the controls are rendered hidden while they exist,
  // and Close runs before they are freed, so it can still use them.
  if (GetInputForm() == this) DeactivateInputForm();
  for (TItem* item = Controls->GetLast(); item != nullptr; item = item->GetPrev())
    static_cast<TGuiControl*>(item)->Render(false);
  Close();
  Shown = false;
  ShowCount++;
  // These pointers refer to controls about to be freed, so they are cleared first.
  for (TGuiControl*& slot : Shortcuts) slot = nullptr;
  Current = nullptr;
  Recommended = nullptr;
  while (TItem* item = Controls->GetLast()) FreeGuiControl(static_cast<TGuiControl*>(item));
}

// ShowCount rises twice here, so a running pass sees the change although Shown is true again at
// the end.
void TGuiForm::Reopen() {
  if (!Shown) return;
  int32_t layer = Layer;
  Hide();
  Show(layer);
}

// A handler may hide or rebuild the form during a pass; the pass then stops, as the controls
// it walks are gone.
void TGuiForm::UpdateControls() {
  uint32_t shown = ShowCount;
  Update();
  for (TItem* item = Controls->GetFirst(); item != nullptr && ShowCount == shown;
       item = item->GetNext()) {
    static_cast<TGuiControl*>(item)->Update();
    // Leaves before the loop header calls GetNext on a control that may have been freed.
    if (ShowCount != shown) break;
  }
}

void TGuiForm::RenderControls() {
  uint32_t shown = ShowCount;
  Render();
  for (TItem* item = Controls->GetFirst(); item != nullptr && ShowCount == shown;
       item = item->GetNext()) {
    auto* control = static_cast<TGuiControl*>(item);
    if (!control->Dirty) continue;
    // A control that has just become invisible is rendered once too, with false, so that it
    // disappears from the screen.
    control->Render(control->Visible);
    if (ShowCount != shown) break;
    // Cleared only after the ShowCount check, as the control may no longer exist when the form was
    // hidden in Render.
    control->Dirty = false;
  }
}

// Returns the visible, enabled control hit on the highest layer. On equal layers the later one in
// the list wins: of hits on layers 3, 3 and 2 the second is returned. The point is made relative
// to the control's origin before its test.
TGuiControl* TGuiForm::ControlAt(TPoint p) {
  TGuiControl* result = nullptr;
  for (TItem* item = Controls->GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* control = static_cast<TGuiControl*>(item);
    if (!control->Visible || !control->Enabled) continue;
    if (result != nullptr && control->Layer < result->Layer) continue;
    if (control->HitTest({p.X - control->Origin.X, p.Y - control->Origin.Y})) result = control;
  }
  return result;
}

// Overwrites Current with the result, so a caller that still needs the earlier Current must keep
// its own copy.
TGuiControl* TGuiForm::FindControl(const std::string& name) {
  Current = static_cast<TGuiControl*>(Controls->Find(name));
  return Current;
}

// Both name and group must match; only the first match is checked, and Current stays as it was.
void TGuiForm::SelectRadio(const std::string& name, const std::string& group) {
  for (TItem* item = Controls->GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* control = static_cast<TGuiControl*>(item);
    if (control->Name == name && control->Group == group) {
      control->SetChecked(true);
      return;
    }
  }
}

// Sets each control's own keys again. Controls with an empty key are passed over, so a text set
// without one is left alone.
void TGuiForm::RefreshCaptions() {
  for (TItem* item = Controls->GetFirst(); item != nullptr; item = item->GetNext()) {
    auto* control = static_cast<TGuiControl*>(item);
    if (!control->CaptionKey.empty()) control->SetCaptionKey(control->CaptionKey);
    if (!control->HintKey.empty()) control->SetHintKey(control->HintKey);
  }
}

void TGuiForm::SetRecommended(TGuiControl* control, int32_t arrow) {
  // Naming the control that is already recommended changes nothing, its arrow included.
  if (control == Recommended) return;
  Recommended = control;
  RecommendedArrow = std::clamp(arrow, 0, 3);
}

void TGuiForm::SetRecommendedByName(const std::string& name, int32_t arrow) {
  // An empty name clears the recommendation and leaves Current alone; any other name goes through
  // FindControl and so moves Current.
  if (name.empty()) {
    Recommended = nullptr;
    return;
  }
  SetRecommended(FindControl(name), arrow);
}

// The control takes its place from the pen as it stands, so Layout calls come before this one.
// Dirty makes the next RenderControls pass draw it for the first time.
TGuiControl* TGuiForm::AddControl(int32_t layerOffset, TGuiControlClass controlClass) {
  TGuiControl* control = controlClass(this, layerOffset, Canvas, Origin, Pen);
  control->BuildVisuals();
  Controls->Add(control, true);
  Current = control;
  control->Dirty = true;
  return control;
}

TGuiControl* TGuiForm::AddControlWith(int32_t layerOffset, TGuiControlClass controlClass,
                                      std::initializer_list<TGuiPropertyPair> pairs) {
  TGuiControl* control = AddControl(layerOffset, controlClass);
  // Properties are applied in the order given, to a control that is already built and in the list.
  for (const TGuiPropertyPair& pair : pairs) control->SetProperty(pair.Index, pair.Value);
  return control;
}

TGuiControl* TGuiForm::AddControl1(int32_t layerOffset, TGuiControlClass controlClass,
                                   const TGuiPropertyPair& p1) {
  return AddControlWith(layerOffset, controlClass, {p1});
}
TGuiControl* TGuiForm::AddControl2(int32_t layerOffset, TGuiControlClass controlClass,
                                   const TGuiPropertyPair& p1, const TGuiPropertyPair& p2) {
  return AddControlWith(layerOffset, controlClass, {p1, p2});
}
TGuiControl* TGuiForm::AddControl3(int32_t layerOffset, TGuiControlClass controlClass,
                                   const TGuiPropertyPair& p1, const TGuiPropertyPair& p2,
                                   const TGuiPropertyPair& p3) {
  return AddControlWith(layerOffset, controlClass, {p1, p2, p3});
}
TGuiControl* TGuiForm::AddControl4(int32_t layerOffset, TGuiControlClass controlClass,
                                   const TGuiPropertyPair& p1, const TGuiPropertyPair& p2,
                                   const TGuiPropertyPair& p3, const TGuiPropertyPair& p4) {
  return AddControlWith(layerOffset, controlClass, {p1, p2, p3, p4});
}

namespace {

// A pen slot from a value: to the nearest integer, then into 0..2.
int32_t PenSlot(float v) {
  // For example 0.5 gives slot 0, 1.5 gives 2, and 7 is held at 2.
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(v), 0, SavedPenCount - 1));
}

}  // namespace

// Moves or resizes the pen by one step. X and Y act as its centre, so edges lie at X ± Width / 2
// and Y ± Height / 2. Where a case uses the old size for the position, the position must be
// assigned before the size. An unknown op leaves the pen unchanged.
void TGuiForm::Layout(int32_t op, float v) {
  TGuiRect& p = Pen;
  float a = std::fabs(v);
  // Growth of a size that never takes it below 0.
  auto grow = [](float size, float by) { return std::max(size + by, 0.0f); };
  switch (op) {
    case 0:
      SavedPens[PenSlot(v)] = p;
      break;
    case 1:
      p = SavedPens[PenSlot(v)];
      break;
    case 2:
      p.X = v;
      break;
    case 3:
      p.Y = v;
      break;
    case 4:
      p.X += v;
      break;
    case 5:
      p.Y += v;
      break;
    // Ops 6 and 7 mirror the centre about v / 2: with v = 100, 30 becomes 70.
    case 6:
      p.X = v - p.X;
      break;
    case 7:
      p.Y = v - p.Y;
      break;
    // Ops 8 to 11 step by one whole pen size plus a signed v. From X = 100 and Width = 40, op 9
    // with v = 10 gives X = 150, a gap of 10; op 8 needs v = -10 for the same gap on the other
    // side.
    case 8:
      p.X = p.X - p.Width + v;
      break;
    case 9:
      p.X = p.X + p.Width + v;
      break;
    case 10:
      p.Y = p.Y - p.Height + v;
      break;
    case 11:
      p.Y = p.Y + p.Height + v;
      break;
    // Ops 12 to 15 place a pen of size a against the outside of an edge. From X = 100, Width = 40
    // and v = 20, op 12 gives X = 70, whose far edge is the old near edge, 80.
    case 12:
      p.X = p.X - p.Width / 2 - a / 2;
      p.Width = a;
      break;
    case 13:
      p.X = p.X + p.Width / 2 + a / 2;
      p.Width = a;
      break;
    case 14:
      p.Y = p.Y - p.Height / 2 - a / 2;
      p.Height = a;
      break;
    case 15:
      p.Y = p.Y + p.Height / 2 + a / 2;
      p.Height = a;
      break;
    case 16:
      p.Width = a;
      p.Height = a;
      break;
    case 17:
      p.Width = a;
      break;
    case 18:
      p.Height = a;
      break;
    // Ops 19 to 22 change the size and keep one edge in place. From X = 100, Width = 40 and v =
    // 20, op 19 gives X = 110 with the edge still at 120; op 20 gives X = 90 and keeps 80.
    case 19:
      p.X = p.X + p.Width / 2 - a / 2;
      p.Width = a;
      break;
    case 20:
      p.X = p.X - p.Width / 2 + a / 2;
      p.Width = a;
      break;
    case 21:
      p.Y = p.Y + p.Height / 2 - a / 2;
      p.Height = a;
      break;
    case 22:
      p.Y = p.Y - p.Height / 2 + a / 2;
      p.Height = a;
      break;
    // Ops 23 to 25 grow or, with a negative v, shrink around a fixed centre.
    case 23:
      p.Width = grow(p.Width, v);
      p.Height = grow(p.Height, v);
      break;
    case 24:
      p.Width = grow(p.Width, v);
      break;
    case 25:
      p.Height = grow(p.Height, v);
      break;
    // Ops 26 to 29 change the size by v with one edge fixed: 26 and 28 hold the edge of the larger
    // coordinate, 27 and 29 the smaller. The centre moves by half the actual change, so the edge
    // holds even when the size stops at 0.
    case 26: {
      float w = grow(p.Width, v);
      p.X += (p.Width - w) / 2;
      p.Width = w;
      break;
    }
    case 27: {
      float w = grow(p.Width, v);
      p.X -= (p.Width - w) / 2;
      p.Width = w;
      break;
    }
    case 28: {
      float h = grow(p.Height, v);
      p.Y += (p.Height - h) / 2;
      p.Height = h;
      break;
    }
    case 29: {
      float h = grow(p.Height, v);
      p.Y -= (p.Height - h) / 2;
      p.Height = h;
      break;
    }
    // Ops 30 to 33 move one edge to distance v from the old centre and hold the opposite one. From
    // X = 100, Width = 40 and v = 50, g is 30, giving Width = 70 and X = 115: edges 80 and 150.
    // The lower limit of g stops the size at 0.
    case 30: {
      float g = std::max(v - p.Width / 2, -p.Width);
      p.Width += g;
      p.X += g / 2;
      break;
    }
    case 31: {
      float g = std::max(v - p.Width / 2, -p.Width);
      p.Width += g;
      p.X -= g / 2;
      break;
    }
    case 32: {
      float g = std::max(v - p.Height / 2, -p.Height);
      p.Height += g;
      p.Y += g / 2;
      break;
    }
    case 33: {
      float g = std::max(v - p.Height / 2, -p.Height);
      p.Height += g;
      p.Y -= g / 2;
      break;
    }
    default:
      break;
  }
}

// Each step starts from the pen the previous one left, so their order matters.
void TGuiForm::LayoutSteps(std::initializer_list<TGuiPenStep> steps) {
  for (const TGuiPenStep& step : steps) Layout(step.Op, step.Value);
}

void TGuiForm::Layout2(TGuiPenStep s1, TGuiPenStep s2) {
  LayoutSteps({s1, s2});
}
void TGuiForm::Layout3(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3) {
  LayoutSteps({s1, s2, s3});
}
void TGuiForm::Layout4(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3, TGuiPenStep s4) {
  LayoutSteps({s1, s2, s3, s4});
}
void TGuiForm::Layout5(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3, TGuiPenStep s4,
                       TGuiPenStep s5) {
  LayoutSteps({s1, s2, s3, s4, s5});
}
void TGuiForm::Layout6(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3, TGuiPenStep s4,
                       TGuiPenStep s5, TGuiPenStep s6) {
  LayoutSteps({s1, s2, s3, s4, s5, s6});
}
void TGuiForm::Layout7(TGuiPenStep s1, TGuiPenStep s2, TGuiPenStep s3, TGuiPenStep s4,
                       TGuiPenStep s5, TGuiPenStep s6, TGuiPenStep s7) {
  LayoutSteps({s1, s2, s3, s4, s5, s6, s7});
}

TGuiDialog::TGuiDialog(std::string name, std::string cursorName, std::string hintName,
                       float fadeInTime, float fadeOutTime)
    : TGuiForm(std::move(name), std::move(cursorName), std::move(hintName)),
      FadeInTime(fadeInTime),
      FadeOutTime(fadeOutTime) {}

void TGuiDialog::Popup(int32_t layer) {
  if (Shown) return;
  // Copied before Show, so Open can change the times for this opening alone.
  CurrentFadeIn = FadeInTime;
  CurrentFadeOut = FadeOutTime;
  Show(layer);
  // Set after Show, so the fade-in starts from 0 whatever Open did to these two.
  State = 0;
  Alpha = 0.0f;
}

void TGuiDialog::Dismiss(bool immediately) {
  if (!Shown) return;
  // Input stops at once, even though a fading dialog stays shown until Animate hides it.
  AcceptsInput = false;
  if (immediately) {
    State = 3;
    Alpha = 0.0f;
    Hide();
  } else {
    // Alpha is kept, so a dialog dismissed during its fade-in fades out from the level it had
    // reached.
    State = 2;
  }
}

void TGuiDialog::Animate() {
  if (!StepFade(State, Alpha, CurrentFadeIn, CurrentFadeOut, GetFrameTime())) return;
  // A finished fade leaves State at 1 after fading in, when input opens, or at 3 after fading out,
  // when the form is hidden.
  if (State == 1)
    AcceptsInput = true;
  else
    Hide();
}

// An answer without a handler set is dropped; the three below do the same.
void TGuiDialog::Answer() {
  if (OnAccept) OnAccept();
}
void TGuiDialog::AnswerInteger(int32_t value) {
  if (OnInteger) OnInteger(value);
}
void TGuiDialog::AnswerText(const std::string& text) {
  if (OnText) OnText(text);
}
void TGuiDialog::AnswerData(void* data) {
  if (OnData) OnData(data);
}
