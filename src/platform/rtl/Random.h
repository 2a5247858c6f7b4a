#pragma once

#include <cstdint>

// The run-time library's pseudo-random generator: seeded once per run from the clock.
void Randomize();

// Seeds the generator with a fixed value, so a test can repeat a draw.
void RandSeed(std::uint32_t seed);

// A uniform pseudo-random whole number from 0 to range - 1; 0 when range is below 1.
int Random(int range);
