#include "platform/random.h"

namespace flickwell::inline platform {
namespace {

// Spreads one seed over the four words of state, so that nearby seeds give unrelated sequences
// and no seed gives the all-zero state, from which the generator never leaves.
uint64_t SplitMix64(uint64_t& seed) {
  uint64_t z = (seed += 0x9E3779B97F4A7C15);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

}  // namespace

Random::Random(uint64_t seed) {
  for (uint64_t& word : state) word = SplitMix64(seed);
}

// xoshiro256**: fast, 256 bits of state, and every bit of its output is usable.
uint64_t Random::Next() {
  const uint64_t result = RotateLeft(state[1] * 5, 7) * 9;
  const uint64_t shifted = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= shifted;
  state[3] = RotateLeft(state[3], 45);
  return result;
}

uint64_t Random::Below(uint64_t count) {
  // Drawing again below 2^64 mod count leaves a whole number of copies of 0..count-1, so none is favoured.
  const uint64_t unfair = (0 - count) % count;
  for (;;) {
    const uint64_t draw = Next();
    if (draw >= unfair) return draw % count;
  }
}

int Random::Range(int minInclusive, int maxExclusive) {
  // In 64 bits, so that the span from the lowest to the highest int does not overflow.
  const int64_t span = static_cast<int64_t>(maxExclusive) - minInclusive;
  if (span == 0) return minInclusive;
  if (span > 0) return static_cast<int>(minInclusive + static_cast<int64_t>(Below(static_cast<uint64_t>(span))));
  return static_cast<int>(minInclusive - static_cast<int64_t>(Below(static_cast<uint64_t>(-span))));
}

float Random::Value01() {
  constexpr float kStep = 1.0f / 16777216.0f;  // 2^-24: a float holds every multiple of it below 1 exactly
  return static_cast<float>(Next() >> 40) * kStep;
}

std::array<uint64_t, 2> Random::Key128() { return {Next(), Next()}; }

}  // namespace flickwell::inline platform
