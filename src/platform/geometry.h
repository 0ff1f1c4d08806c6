#pragma once

#include <cmath>

namespace flickwell::inline platform {

// A point or a direction on the board, in world units.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(Vec2, Vec2) = default;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  Vec2& operator+=(Vec2 b) { return *this = *this + b; }
  Vec2& operator-=(Vec2 b) { return *this = *this - b; }
  Vec2& operator*=(float s) { return *this = *this * s; }
};

inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float LengthSquared(Vec2 a) { return Dot(a, a); }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline float Distance(Vec2 a, Vec2 b) { return Length(a - b); }

// The zero vector stays zero: a drag of no length has no direction.
inline Vec2 Normalized(Vec2 a) {
  const float length = Length(a);
  return length > 0.0f ? a / length : Vec2{};
}

}  // namespace flickwell::inline platform
