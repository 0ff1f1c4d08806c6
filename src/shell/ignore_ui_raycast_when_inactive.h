#pragma once

#include "platform/scene.h"
#include "platform/world.h"

namespace flickwell::shell {

// Lets the pointer reach its element only while the element is shown in the tree.
class IgnoreUiRaycastWhenInactive : public Component {
 public:
  bool AcceptsPointer(Vec2 /*screenPixels*/, const Camera* /*camera*/) const { return GetNode().ActiveInHierarchy(); }
};

}  // namespace flickwell::shell
