#pragma once

#include <cstdint>

// The physics layers of the board's bodies.
namespace flickwell::match::layers {

constexpr int kPieces = 0;
constexpr int kStriker = 1;
constexpr int kCushions = 2;
constexpr int kPockets = 3;
constexpr int kPlaceholders = 4;

constexpr uint32_t Bit(int layer) { return 1u << layer; }
constexpr uint32_t kDiscs = Bit(kPieces) | Bit(kStriker);

}  // namespace flickwell::match::layers
