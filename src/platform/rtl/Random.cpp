/*
 * One shared Mersenne Twister serves every draw; it keeps its default seed until Randomize or
 * RandSeed reseeds it.
 */
#include "Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}
}  // namespace

void Randomize() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  // The high 32 bits of the tick count are folded into the low ones, so the seed varies with both.
  RandSeed(static_cast<std::uint32_t>(now ^ (now >> 32)));
}

void RandSeed(std::uint32_t seed) {
  Generator().seed(seed);
}

int Random(int range) {
  if (range < 1) return 0;
  return std::uniform_int_distribution<int>(0, range - 1)(Generator());
}
