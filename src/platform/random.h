#pragma once

#include <array>
#include <cstdint>

namespace flickwell::inline platform {

// A device's random numbers. The generator and every derived number are our own arithmetic, never a standard
// library distribution, so one seed replays the same match in the desktop build, the browser build and a test.
class Random {
 public:
  explicit Random(uint64_t seed = 0);

  uint64_t Next();

  // A whole number from minInclusive up to, not including, maxExclusive. An empty range gives minInclusive and
  // draws nothing. An inverted range counts down: Range(5, 2) gives 5, 4 or 3.
  int Range(int minInclusive, int maxExclusive);

  // From 0 up to, not including, 1, in steps of 2^-24.
  float Value01();

  // A fresh key for shuffling by sort: sort by it and every order is equally likely.
  std::array<uint64_t, 2> Key128();

 private:
  // Uniform below `count`, which is above zero.
  uint64_t Below(uint64_t count);

  std::array<uint64_t, 4> state;
};

}  // namespace flickwell::inline platform
