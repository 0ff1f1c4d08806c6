#pragma once

#include "platform/body.h"
#include "platform/scene.h"

namespace flickwell::match {

// A pocket: a disc whose centre comes within its reach is counted and slides in.
class PotScript : public Component, public BodyListener {
 public:
  static constexpr float kReach = 0.42f;  // units from the pocket's centre
  Ref<Node> HoldingPosition;

  void OnTriggerEnter(Body& other) override;
};

}  // namespace flickwell::match
