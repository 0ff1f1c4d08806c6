/*
 * Maps between the world and the output's pixels. Camera::Main picks the camera, Mapping copies
 * its node's place and turn with the scale into a ViewMapping, and ToPixels and ToWorld undo each
 * other, up to rounding. The copy does not follow the camera, so ScreenToWorld and WorldToScreen
 * take a new one on each call.
 */
#include <stdexcept>

#include "platform/ui/interface.h"
#include "platform/world.h"
#include "platform/world/placement.h"

namespace flickwell::inline platform {

namespace {
// The interface's own output when it has no renderer: a portrait phone.
constexpr Vec2 kOutputWithoutInterfacePixels{390, 844};

Camera& MainOrThrow() {
  Camera* camera = Camera::Main(Device::Current());
  if (!camera) throw std::logic_error("there is no active camera to map the screen through");
  return *camera;
}
}  // namespace

// Turns the world against the camera, then flips y. With 84.4 pixels per unit on 390 by 844, a
// point one unit above an unturned centre lands at (195, 337.6).
Vec2 ViewMapping::ToPixels(Vec2 world) const {
  Vec2 seen = Turned(world - centre, -rotation) * pixelsPerUnit;
  return {outputPixels.x / 2 + seen.x, outputPixels.y / 2 - seen.y};
}

Vec2 ViewMapping::ToWorld(Vec2 pixels) const {
  Vec2 seen{(pixels.x - outputPixels.x / 2) / pixelsPerUnit, (outputPixels.y / 2 - pixels.y) / pixelsPerUnit};
  return centre + Turned(seen, rotation);
}

Vec2 Camera::OutputPixels() const {
  ui::Interface* interface = ui::Interface::Of(GetDevice());
  return interface ? interface->OutputSize() : kOutputWithoutInterfacePixels;
}

float Camera::Aspect() const {
  Vec2 output = OutputPixels();
  // An output without height counts as square, which avoids a division by zero.
  return output.y > 0 ? output.x / output.y : 1;
}

Vec2 Camera::ViewSize() const { return {2 * orthographicSize * Aspect(), 2 * orthographicSize}; }

ViewMapping Camera::Mapping(Vec2 outputPixels) const {
  const Node& node = GetNode();
  // A size of zero or less would fold the world onto one point: it counts as a thousandth of a unit.
  float size = orthographicSize > 0 ? orthographicSize : 1e-3f;
  // The height alone sets the scale, so a wider output shows more world at its sides.
  return {node.WorldPosition(), node.WorldRotation(), outputPixels.y / (2 * size), outputPixels};
}

Camera* Camera::Main(Device& device) {
  Camera* first = nullptr;
  for (Camera* camera : device.FindComponents<Camera>()) {
    if (!camera->IsActive()) continue;
    if (camera->main) return camera;
    if (!first) first = camera;
  }
  return first;
}

Vec2 ScreenToWorld(Vec2 pixels) { return MainOrThrow().Mapping().ToWorld(pixels); }

Vec2 WorldToScreen(Vec2 world) { return MainOrThrow().Mapping().ToPixels(world); }

}  // namespace flickwell::inline platform
