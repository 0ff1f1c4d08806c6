#pragma once

#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"

namespace flickwell::match {

// Keeps the width that the camera shows at start in view on any screen; `leastSize` lets the screen around
// the board zoom it out further, so that the board lines up with what is laid out above and below it.
class CameraAdjust : public Component {
 public:
  bool maintainWidth = true;
  float defaultHeight = 0;  // the orthographic size at start
  float defaulWidth = 0;    // units: half the width to keep in view, half that size
  // A floor under the orthographic size that the screen around the board asks for, so that the board
  // stays clear of what is laid out above and below it; 0 asks for none.
  float leastSize = 0;

 protected:
  void Begin() override;
  void LateFrame() override;
};

// The part of the match screen over the board: it hands the pointer to the striker in world units.
class BoardTouch : public Component, public ui::PointerHandler {
 public:
  bool WantsPress() const override { return true; }
  bool WantsDrag() const override { return true; }
  void OnPointerDown(const ui::PointerEventData& event) override;
  void OnDrag(const ui::PointerEventData& event) override;
  void OnPointerUp(const ui::PointerEventData& event) override;

 private:
  Vec2 World(Vec2 canvasPoint) const;
};

}  // namespace flickwell::match
