#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/scene.h"

namespace flickwell::inline platform::ui {

// Plays the named animations of its object. A trigger starts its animation once; the idle animation runs,
// over and over, while the component is enabled and its object shown, and stops, leaving the object as it
// was, when either is switched off.
class Animator : public Component {
 public:
  // By trigger name: starts that animation on the object.
  std::map<std::string, std::function<void(Node&)>> triggers;
  // Starts the looping animation; `rest` puts the object back as it stands still.
  std::function<void(Node&)> idle;
  std::function<void(Node&)> rest;

  // False for a name that has no animation.
  bool SetTrigger(const std::string& name);

 protected:
  void Shown() override;
  void Hidden() override;
};

}  // namespace flickwell::inline platform::ui
