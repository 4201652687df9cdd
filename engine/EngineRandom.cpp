#include "engine/EngineRandom.h"

namespace {

// PCG32: small state, good statistical quality, and the same sequence on every platform.
uint64_t State = 0x853c49e6748fea9bULL;
constexpr uint64_t Increment = 0xda3e39cb94b95bdbULL;
std::function<uint32_t()> Source;

uint32_t Step() {
  uint64_t old = State;
  State = old * 6364136223846793005ULL + Increment;
  uint32_t shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rotation = static_cast<uint32_t>(old >> 59u);
  return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

uint32_t Next() {
  return Source ? Source() : Step();
}

}  // namespace

void Randomize(uint32_t seed) {
  State = 0;
  Step();
  State += seed;
  Step();
}

int32_t Random(int32_t range) {
  if (range <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(Next()) * static_cast<uint64_t>(range)) >> 32);
}

float RandomFloat() {
  // 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
  return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

void SetRandomSource(std::function<uint32_t()> source) {
  Source = std::move(source);
}
