#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace flickwell::inline platform {
namespace {

// A smoothing time of zero would make the spring infinitely stiff.
constexpr float kShortestSmoothTime = 1e-4f;  // s

}  // namespace

// The offset x from the target follows a critically damped spring, x'' = -w²x - 2wx', with w = 2 / smoothTime.
// Its exact solution over dt, with e = exp(-w dt) and k = (v + w x) dt, is
//   x' = (x + k) e   and   v' = (v - w k) e,
// so the motion is the same however a second is cut into frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  if (!(dt > 0)) return current;
  smoothTime = std::max(kShortestSmoothTime, smoothTime);
  const float stiffness = 2.0f / smoothTime;
  const float decay = std::exp(-stiffness * dt);
  const float maxOffset = std::max(0.0f, maxSpeed * smoothTime);
  const float offset = std::clamp(current - target, -maxOffset, maxOffset);
  const float drive = (velocity + stiffness * offset) * dt;
  velocity = (velocity - stiffness * drive) * decay;
  float next = current - offset + (offset + drive) * decay;
  // A body still carrying speed from before could run past the target; it stops on it.
  if ((target - current) * (next - target) > 0) {
    next = target;
    velocity = 0;
  }
  return next;
}

Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed, float dt) {
  if (!(dt > 0)) return current;
  smoothTime = std::max(kShortestSmoothTime, smoothTime);
  const float stiffness = 2.0f / smoothTime;
  const float decay = std::exp(-stiffness * dt);
  const float maxOffset = std::max(0.0f, maxSpeed * smoothTime);
  Vec2 offset = current - target;
  if (LengthSquared(offset) > maxOffset * maxOffset) offset = Normalized(offset) * maxOffset;
  const Vec2 drive = (velocity + stiffness * offset) * dt;
  velocity = (velocity - stiffness * drive) * decay;
  Vec2 next = current - offset + (offset + drive) * decay;
  if (Dot(target - current, next - target) > 0) {
    next = target;
    velocity = {};
  }
  return next;
}

}  // namespace flickwell::inline platform
