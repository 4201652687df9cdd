#pragma once
// The engine's one pseudo-random generator, seeded once at start-up.

#include <cstdint>
#include <functional>

void Randomize(uint32_t seed);
// A whole number from 0 to range - 1 (0 when range is 0 or less).
int32_t Random(int32_t range);
// A number from 0 up to, not including, 1.
float RandomFloat();
// Replaces the generator's 32-bit output with a scripted source (tests); empty restores it.
void SetRandomSource(std::function<uint32_t()> source);
