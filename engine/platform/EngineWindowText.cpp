// The line editor behind the text-entry dialog's input field.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/EngineUtils.h"
#include "engine/platform/EngineWindow.h"

namespace {

constexpr uint32_t LineBreak = 10;
constexpr uint32_t Space = 32;
constexpr uint32_t Dot = 46;
constexpr int32_t MinimumLength = 3;

// Until the fonts install their check, every code point counts as drawable.
bool AcceptEveryGlyph(TFont, uint32_t) {
  return true;
}

// Until the audio installs the key sound, edits are silent.
void NoKeySound() {}

struct TTextInput {
  bool Active = false;
  TFont Font = font25Engine;
  int32_t MaxLength = MinimumLength;
  bool Multiline = false;
  bool Sound = false;
  bool Filter = false;
  std::string Text;
  int32_t Length = 0;
  int32_t Caret = 0;
};

TTextInput Input;
std::function<bool(TFont, uint32_t)> GlyphCheck = AcceptEveryGlyph;
std::function<void()> KeySound = NoKeySound;

// The character at a 1-based position, with a line break standing in outside the text, so the
// start and the end of the text behave like the edges of a line.
uint32_t CharOrLineBreak(int32_t index) {
  if (index < 1 || index > Input.Length) return LineBreak;
  return Utf8CharAt(Input.Text, index);
}

// Surrogates have no well-formed UTF-8 form either, although the encoder spells them.
bool HasUtf8Form(uint32_t code) {
  return !(code >= 0xD800 && code <= 0xDFFF) && !EncodeUtf8(code).empty();
}

void Accepted() {
  if (Input.Sound) KeySound();
}

void InsertAtCaret(const std::string& bytes) {
  Utf8Insert(bytes, Input.Text, Input.Caret);
  Input.Length++;
  Input.Caret++;
  Accepted();
}

void DeleteAtCaret() {
  Utf8Delete(Input.Text, Input.Caret, 1);
  Input.Length--;
  Accepted();
  if (Input.Filter) TidyFilteredText();
}

}  // namespace

void BeginTextInput(TFont font, const std::string& text, int32_t maxLength, bool multiline,
                    bool sound, bool filter) {
  // The magnitude is taken in 64 bits: the most negative length has no 32-bit opposite.
  const int64_t magnitude = maxLength < 0 ? -int64_t{maxLength} : int64_t{maxLength};
  Input.Font = font;
  Input.MaxLength = static_cast<int32_t>(
      std::clamp<int64_t>(magnitude, MinimumLength, std::numeric_limits<int32_t>::max()));
  Input.Multiline = multiline;
  Input.Sound = sound;
  Input.Filter = filter;
  Input.Text = text;
  Input.Length = Utf8Length(Input.Text);
  if (Input.Length > Input.MaxLength) {
    Utf8Delete(Input.Text, Input.MaxLength + 1, Input.Length - Input.MaxLength);
    Input.Length = Input.MaxLength;
  }
  Input.Caret = Input.Length + 1;
}

void EnableTextInput() {
  Input.Active = true;
  // The window delivers typed characters only while a field is edited.
  host::GameWindow().SetTextInput(true);
}

void DisableTextInput() {
  Input.Active = false;
  host::GameWindow().SetTextInput(false);
}

bool IsTextInputActive() {
  return Input.Active;
}

bool IsTextInputMultiline() {
  return Input.Multiline;
}

const std::string& GetInputText() {
  return Input.Text;
}

int32_t GetTextCursor() {
  return Input.Caret;
}

void TextInputKey(uint32_t code) {
  // After a reset there is no caret to edit at.
  if (Input.Caret < 1) return;
  switch (code) {
    case 127:
      if (Input.Caret <= Input.Length) DeleteAtCaret();
      return;
    case 8:
      if (Input.Length > 0 && Input.Caret > 1) {
        Input.Caret--;
        DeleteAtCaret();
      }
      return;
    case 15:
      if (Input.Caret > 1) Input.Caret--;
      return;
    case 14:
      if (Input.Caret <= Input.Length) Input.Caret++;
      return;
    case 10:
    case 13:
      if (Input.Length < Input.MaxLength && Input.Multiline &&
          (!Input.Filter || FilterAcceptsChar(LineBreak))) {
        InsertAtCaret(std::string(1, '\n'));
      }
      return;
    default:
      break;
  }
  if (code < Space || Input.Length >= Input.MaxLength) return;
  if (Input.Filter && !FilterAcceptsChar(code)) return;
  if (!HasUtf8Form(code) || !GlyphCheck(Input.Font, code)) return;
  InsertAtCaret(EncodeUtf8(code));
}

std::string EndTextInput() {
  Input.Active = false;
  host::GameWindow().SetTextInput(false);
  if (Input.Filter) TidyFilteredText();
  return TrimText(Input.Text);
}

void ResetTextInput() {
  Input.Text.clear();
  Input.Length = 0;
  Input.Caret = 0;
}

bool FilterAcceptsChar(uint32_t code) {
  const uint32_t before = CharOrLineBreak(Input.Caret - 1);
  const uint32_t after = CharOrLineBreak(Input.Caret);
  switch (code) {
    case Space:
      return before != LineBreak && before != Space && after != Space;
    case Dot:
      return before != LineBreak && before != Space && before != Dot && after != Dot;
    default:
      return IsWordCharacter(code);
  }
}

bool IsWordCharacter(uint32_t code) {
  return !((code >= 33 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
           (code >= 123 && code <= 191) || code == 215 || code == 247 ||
           (code >= 8192 && code <= 8303));
}

void TidyFilteredText() {
  int32_t i = 1;
  while (i <= Input.Length) {
    const uint32_t code = Utf8CharAt(Input.Text, i);
    const uint32_t before = CharOrLineBreak(i - 1);
    const uint32_t after = CharOrLineBreak(i + 1);
    const bool edgeBefore = before == LineBreak || before == Space;
    const bool stray = (code == Space && (edgeBefore || after == LineBreak || after == Space)) ||
                       (code == Dot && (edgeBefore || after == Dot));
    if (!stray) {
      i++;
      continue;
    }
    Utf8Delete(Input.Text, i, 1);
    Input.Length--;
    Input.Caret = std::min(Input.Caret, Input.Length + 1);
  }
}

void SetTextInputGlyphCheck(std::function<bool(TFont, uint32_t)> check) {
  GlyphCheck = check ? std::move(check) : AcceptEveryGlyph;
}

void SetTextInputKeySound(std::function<void()> play) {
  KeySound = play ? std::move(play) : NoKeySound;
}

void ResetTextInputState() {
  Input = TTextInput();
  GlyphCheck = AcceptEveryGlyph;
  KeySound = NoKeySound;
}
