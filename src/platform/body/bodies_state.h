#pragma once

#include <memory>
#include <vector>

#include "platform/body.h"

namespace flickwell::inline platform {

struct Bodies::State {
  std::unique_ptr<PhysicsWorld> world;
  std::vector<Ref<Body>> bodies;  // every body made and not yet gone, in the order they were made
};

// A body's tag in the world is its component's handle, so that an event about a body whose
// component has gone finds nothing rather than another component in its slot.
inline uint64_t TagOf(const Body& body) {
  HandleTable::Key key = body.Self().GetKey();
  return static_cast<uint64_t>(key.index) << 32 | key.generation;
}

inline Body* BodyOfTag(Device& device, uint64_t tag) {
  HandleTable::Key key{static_cast<uint32_t>(tag >> 32), static_cast<uint32_t>(tag & 0xFFFFFFFFu)};
  return dynamic_cast<Body*>(Ref<Component>(&device.Handles(), key).Get());
}

constexpr float kRadiansPerDegree = 3.14159265358979f / 180;

inline uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 1u; }

}  // namespace flickwell::inline platform
