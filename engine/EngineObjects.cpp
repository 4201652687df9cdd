/*
 * Appends to and reads a growing list, cuts texts into tokens by byte sets, and advances animation
 * phases by frame time; list and text positions count from 1.
 */
#include "engine/EngineObjects.h"

#include <cmath>

void TList::Add(void* item) {
  Count++;
  if (Count > Capacity) {
    Capacity++;
    // Resized between the two increments, as entry 1 needs no slot: the third entry takes Capacity
    // from 2 to 4 and Items to 3.
    Items.resize(static_cast<size_t>(Capacity));
    Capacity++;
  }
  if (Count == 1) {
    First = item;
  } else {
    Items[static_cast<size_t>(Count - 2)] = item;
  }
}

void* TList::Get(int32_t index) const {
  if (index <= 1) return First;
  return Items[static_cast<size_t>(index - 2)];
}

TCharSet MakeCharSet(std::string_view chars) {
  TCharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

void TSimpleParser::Init(const std::string& text) {
  Text = text;
  Position = 1;
}

bool TSimpleParser::HasMore() const {
  return Position <= static_cast<int64_t>(Text.size());
}

void TSimpleParser::NextToken(const TCharSet& chars, std::string& token) {
  auto inChars = [&](int32_t position) {
    return chars.test(static_cast<unsigned char>(Text[static_cast<size_t>(position - 1)]));
  };
  while (HasMore() && !inChars(Position)) Position++;
  const int32_t start = Position;
  while (HasMore() && inChars(Position)) Position++;
  // At the end of the text start - 1 equals its size, which assign accepts, giving an empty token.
  token.assign(Text, static_cast<size_t>(start - 1), static_cast<size_t>(Position - start));
}

void InitAnimation(TAnimationState& state, int32_t animation, float duration, float phase) {
  state.Animation = animation;
  state.Duration = duration;
  state.Phase = phase;
}

float AdvanceAnimation(TAnimationState& state, float frameTime) {
  if (state.Duration != 0.0f) {
    const float phase = frameTime / state.Duration + state.Phase;
    // Keeps the overshoot: 0.9 plus 0.25 becomes 0.15.
    state.Phase = phase - std::trunc(phase);
  }
  return state.Phase;
}

bool AdvanceAnimationOnce(TAnimationState& state, float frameTime) {
  // With a zero duration the phase stays put, so below 1 the animation never ends.
  if (state.Duration != 0.0f) state.Phase += frameTime / state.Duration;
  if (state.Phase >= 1.0f) {
    state.Phase = 0.0f;
    return false;
  }
  return true;
}
