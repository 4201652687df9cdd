#pragma once
// Small value types that live inside other records: a growing list with its first entry inline,
// a cursor over a text, and the state of a playing animation.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A list that only grows. Entry 1 is kept inline, entries 2 onward in Items, which grows two
// entries at a time and always holds Capacity - 1 of them.
struct TList {
  int32_t Capacity = 0;
  int32_t Count = 0;
  void* First = nullptr;
  std::vector<void*> Items;

  void Add(void* item);
  // 1-based; callers keep index within 1..Count (anything below 1 gives the first entry).
  void* Get(int32_t index) const;
};

using TCharSet = std::bitset<256>;

// The set of the bytes in chars.
TCharSet MakeCharSet(std::string_view chars);

// A cursor over a text; Position is the 1-based index of the next byte.
struct TSimpleParser {
  std::string Text;
  int32_t Position = 1;

  void Init(const std::string& text);
  bool HasMore() const;
  // Skips the bytes outside chars, then takes the run of bytes in chars that follows; the token
  // is empty at the end of the text.
  void NextToken(const TCharSet& chars, std::string& token);
};

struct TAnimationState {
  int32_t Animation = 0;  // which animation of a texture; kept for the caller
  float Duration = 0.0f;  // seconds per cycle
  float Phase = 0.0f;     // 0 to 1
};

void InitAnimation(TAnimationState& state, int32_t animation, float duration, float phase);
// Advances a looping animation; returns the new phase. A zero duration stands still.
float AdvanceAnimation(TAnimationState& state, float frameTime);
// Advances a one-shot animation; false (and the phase back at 0) once it has run through.
bool AdvanceAnimationOnce(TAnimationState& state, float frameTime);
