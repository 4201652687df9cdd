// The control base class: its fields, setters, hit test, groups and the property table.

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "engine/EngineGui.h"
#include "engine/EngineGuiInternal.h"
#include "engine/EngineScript.h"
#include "engine/EngineUtils.h"

namespace {

// Converts property values between types and keeps a control's state: geometry, flags, captions,
// hints and check groups. TGuiProperty holds one of five types, which its As methods test in turn;
// text that can't be read as the wanted type ends in the exception thrown here. SetProperty feeds
// those conversions into fields by number, while the named setters compare first and set Dirty
// after a change. X and Y are a control's centre relative to its canvas origin, which the
// constructor subtracts and HitTest relies on.
[[noreturn]] void ConversionFailure(const char* from, const char* to) {
  throw std::runtime_error(std::string("Could not convert variant of type (") + from +
                           ") into type (" + to + ")");
}

}  // namespace

// A char counts as 0 to 255 even where char is signed. By the last step the four other types have
// returned, so std::get finds a string.
int32_t TGuiProperty::AsInteger() const {
  if (auto* v = std::get_if<int32_t>(&value_)) return *v;
  if (auto* v = std::get_if<bool>(&value_)) return *v ? 1 : 0;
  if (auto* v = std::get_if<char>(&value_)) return static_cast<unsigned char>(*v);
  if (auto* v = std::get_if<float>(&value_)) return static_cast<int32_t>(RoundHalfEven(*v));
  int32_t result = 0;
  if (!ParseInteger(std::get<std::string>(value_), result)) ConversionFailure("String", "Integer");
  return result;
}

// Text may also be a number: "2" gives true and "0" gives false. A char has no boolean reading and
// throws.
bool TGuiProperty::AsBoolean() const {
  if (auto* v = std::get_if<bool>(&value_)) return *v;
  if (auto* v = std::get_if<int32_t>(&value_)) return *v != 0;
  if (auto* v = std::get_if<float>(&value_)) return *v != 0.0f;
  if (auto* v = std::get_if<std::string>(&value_)) {
    if (*v == "True" || *v == "true") return true;
    if (*v == "False" || *v == "false") return false;
    int32_t number = 0;
    if (ParseInteger(*v, number)) return number != 0;
    ConversionFailure("String", "Boolean");
  }
  ConversionFailure("Char", "Boolean");
}

float TGuiProperty::AsSingle() const {
  if (auto* v = std::get_if<float>(&value_)) return *v;
  if (auto* v = std::get_if<int32_t>(&value_)) return static_cast<float>(*v);
  if (auto* v = std::get_if<bool>(&value_)) return *v ? 1.0f : 0.0f;
  if (auto* v = std::get_if<char>(&value_)) return static_cast<unsigned char>(*v);
  const std::string& text = std::get<std::string>(value_);
  float result = 0.0f;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  // The whole text must be used up: "1.5" is accepted, while "1.5x" stops at the x and throws.
  // from_chars ignores the locale, so the decimal sign is a point.
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    ConversionFailure("String", "Single");
  return result;
}

std::string TGuiProperty::AsString() const {
  if (auto* v = std::get_if<std::string>(&value_)) return *v;
  if (auto* v = std::get_if<char>(&value_)) return std::string(1, *v);
  if (auto* v = std::get_if<int32_t>(&value_)) return std::to_string(*v);
  if (auto* v = std::get_if<bool>(&value_)) return *v ? "True" : "False";
  // to_chars writes the shortest text that reads back as the same float and adds no terminating
  // zero, so the string's length has to come from end.
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(value_));
  return std::string(buffer, error == std::errc() ? end : buffer);
}

// With an origin at X 100, a rect at X 120 gives a control at X 20. form must not be null, as its
// Layer is read here.
TGuiControl::TGuiControl(TGuiForm* form, int32_t layerOffset, TCanvas* canvas, TPoint origin,
                         const TGuiRect& rect)
    : Form(form),
      Layer(form->Layer + layerOffset),
      Canvas(canvas),
      Origin(origin),
      X(rect.X - origin.X),
      Y(rect.Y - origin.Y),
      Width(rect.Width),
      Height(rect.Height) {}

// The visuals go first, while the object still exists: ReleaseVisuals is virtual and works on the
// derived control's own pointers.
void FreeGuiControl(TGuiControl* control) {
  if (control == nullptr) return;
  control->ReleaseVisuals();
  FreeGuiItem(control);
}

// An item held by a container goes through its own Delete; one without a container is deleted
// directly. Unlike FreeGuiControl, this needs a non-null item.
void FreeGuiItem(TItem* item) {
  if (item->Container != nullptr)
    item->Delete();
  else
    delete item;
}

// Edges count as inside: X 20 with Width 100 accepts p.X from -30 to 70. The point must use the
// same canvas-relative coordinates as X and Y.
bool TGuiControl::HitTest(TPoint p) {
  return p.X >= X - Width / 2 && p.X <= X + Width / 2 && p.Y >= Y - Height / 2 &&
         p.Y <= Y + Height / 2;
}

void TGuiControl::SetFormCanvas(TCanvas* canvas) {
  Form->Canvas = canvas;
  Form->Origin = {X, Y};
}

namespace {

// The setters' common step: compare, store, mark.
template <class T>
void Change(TGuiControl& control, T& field, const T& value) {
  // An equal value leaves Dirty as it was, so a caller may repeat a setter every frame without
  // marking the control again.
  if (field == value) return;
  field = value;
  control.Dirty = true;
}

}  // namespace

void TGuiControl::SetPosition(TPoint p) {
  if (X == p.X && Y == p.Y) return;
  X = p.X;
  Y = p.Y;
  Dirty = true;
}
void TGuiControl::SetX(float v) {
  Change(*this, X, v);
}
void TGuiControl::SetY(float v) {
  Change(*this, Y, v);
}
void TGuiControl::SetSize(TPoint s) {
  if (Width == s.X && Height == s.Y) return;
  Width = s.X;
  Height = s.Y;
  Dirty = true;
}
void TGuiControl::SetScale(float v) {
  Change(*this, Scale, v);
}
void TGuiControl::SetAlpha(float v) {
  Change(*this, Alpha, v);
}
void TGuiControl::SetVisible(bool v) {
  Change(*this, Visible, v);
}
void TGuiControl::SetEnabled(bool v) {
  Change(*this, Enabled, v);
}
void TGuiControl::SetValue(int32_t v) {
  Change(*this, Value, v);
}
void TGuiControl::SetData(void* v) {
  Change(*this, Data, v);
}

void TGuiControl::SetCaption(const std::string& text) {
  // The key goes even when the text stays: a literal caption must not be translated back.
  CaptionKey.clear();
  Change(*this, Caption, text);
}

void TGuiControl::SetCaptionKey(const std::string& key) {
  // The text is looked up even when the key is unchanged, so repeating the call picks up a changed
  // translation. A new key marks the control dirty even if its text is the same.
  std::string text = GetText(key, true);
  if (key != CaptionKey) {
    CaptionKey = key;
    Caption = text;
    Dirty = true;
  } else {
    Change(*this, Caption, text);
  }
}

void TGuiControl::SetHint(const std::string& text) {
  // As with captions: a literal hint keeps no key that a refresh would translate back.
  HintKey.clear();
  if (text == Hint) return;
  Hint = text;
  RefreshHint();
}

void TGuiControl::SetHintKey(const std::string& key) {
  HintKey = key;
  Hint = GetText(key, true);
  RefreshHint();
}

// Checking a control first clears the others on the form whose Group is equal. Unchecking touches
// no other control, so a group can be left with none checked.
void TGuiControl::SetChecked(bool value) {
  if (value == Checked) return;
  if (value) {
    for (TItem* item = Form->Controls->GetFirst(); item != nullptr; item = item->GetNext()) {
      auto* other = static_cast<TGuiControl*>(item);
      if (other == this || !other->Checked || other->Group != Group) continue;
      other->Checked = false;
      other->Dirty = true;
    }
  }
  Checked = value;
  Dirty = true;
}

// Plain cases write the field without comparing or setting Dirty; the caption and hint cases go
// through their setters, because those also maintain the keys. An unknown index is ignored.
void TGuiControl::SetProperty(int32_t index, const TGuiProperty& value) {
  switch (index) {
    case 0:
      SetName(value.AsString());
      break;
    case 1:
      Group = value.AsString();
      break;
    case 2:
      Visible = value.AsBoolean();
      break;
    case 3:
      Enabled = value.AsBoolean();
      break;
    case 4:
      Checked = value.AsBoolean();
      break;
    case 5:
      Checkable = value.AsBoolean();
      break;
    case 6:
      Scale = value.AsSingle();
      break;
    case 7:
      Facing = static_cast<TFacing>(value.AsInteger());
      break;
    case 8:
      Number = value.AsInteger();
      break;
    case 9:
      Shading = static_cast<TShading>(value.AsInteger());
      break;
    case 10: {
      // The integer packs red, green and blue as one byte each, red highest: 6697779 is hex
      // 663333, which gives 0.4, 0.2 and 0.2.
      int32_t v = value.AsInteger();
      Color = {static_cast<float>((v >> 16) & 255) / 255.0f,
               static_cast<float>((v >> 8) & 255) / 255.0f, static_cast<float>(v & 255) / 255.0f};
      break;
    }
    case 11:
      Alpha = value.AsSingle();
      break;
    case 12:
      Factor = value.AsSingle();
      break;
    case 13:
    case 14:
      TextureName = value.AsString();
      break;
    case 15:
      OverlayName = value.AsString();
      break;
    case 16:
    case 17:
      Segment = value.AsInteger();
      break;
    case 18:
      OverlaySegment = value.AsInteger();
      break;
    case 19:
      EffectName = value.AsString();
      break;
    case 20:
      Font = static_cast<TFont>(value.AsInteger());
      break;
    case 21:
      // Only the low eight bits survive the cast: 257 would be stored as 1.
      TextFlags = static_cast<uint8_t>(value.AsInteger());
      break;
    case 22:
      SetCaption(value.AsString());
      break;
    case 23:
      SetCaptionKey(value.AsString());
      break;
    case 24:
      SetHint(value.AsString());
      break;
    case 25:
      SetHintKey(value.AsString());
      break;
    case 26:
      CursorName = value.AsString();
      break;
    case 27:
      HintName = value.AsString();
      break;
    case 28:
      HintBeside = value.AsBoolean();
      break;
    case 29:
      Value = value.AsInteger();
      break;
    default:
      break;
  }
}
