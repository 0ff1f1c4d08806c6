#pragma once

#include <cmath>
#include <cstdint>

namespace flickwell::inline platform {

struct Vec2 {
  float x = 0, y = 0;

  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  Vec2& operator*=(float s) { return *this = *this * s; }
  bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  float LengthSquared() const { return x * x + y * y; }
  Vec2 Normalized() const {
    float length = Length();
    return length > 0 ? *this / length : Vec2{};
  }
};

inline Vec2 operator*(float s, Vec2 a) { return a * s; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float LengthSquared(Vec2 a) { return Dot(a, a); }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline float Distance(Vec2 a, Vec2 b) { return Length(a - b); }
// The zero vector stays zero: a drag of no length has no direction.
inline Vec2 Normalized(Vec2 a) { return a.Normalized(); }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// An axis-aligned rectangle; y grows downwards in interface space.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float Right() const { return x + width; }
  float Bottom() const { return y + height; }
  Vec2 Centre() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  Rect Intersect(const Rect& o) const {
    float left = std::fmax(x, o.x), top = std::fmax(y, o.y);
    float right = std::fmin(Right(), o.Right()), bottom = std::fmin(Bottom(), o.Bottom());
    return {left, top, std::fmax(0.f, right - left), std::fmax(0.f, bottom - top)};
  }
  bool operator==(const Rect&) const = default;
};

// Straight (not premultiplied) colour, each channel 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static Color Hex(uint32_t rgb, float alpha = 1) {
    return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, alpha};
  }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color&) const = default;
  uint32_t Packed() const;  // 0xAABBGGRR, the byte order of the vertex colour
};

inline uint32_t Color::Packed() const {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(1.f, std::fmax(0.f, v)) * 255)); };
  return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}

inline Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace flickwell::inline platform
