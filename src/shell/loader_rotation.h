#pragma once

#include "platform/scene.h"

namespace flickwell::shell {

// Turns a loading spinner at a steady pace, in physics steps so that a slow frame does not slow it.
class LoaderRotation : public Component {
 public:
  float speed = 1;   // degrees counter-clockwise per physics step
  Ref<Node> turned;  // its own element, taken when it begins

 protected:
  void Begin() override { turned = GetNode().Self(); }
  void PhysicsStep() override {
    if (Node* node = turned.Get()) node->localRotation += speed;
  }
};

}  // namespace flickwell::shell
