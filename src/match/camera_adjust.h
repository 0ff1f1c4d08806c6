#pragma once

#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"

namespace flickwell::match {

// Keeps the board's width in view on any screen, and on a wide one as much height as a portrait
// phone shows, so that the board lines up with the match screen around it.
class CameraAdjust : public Component {
 public:
  bool maintainWidth = true;
  float defaulWidth = 7;               // units: half the width to keep in view
  float portraitAspect = 390.f / 844;  // the match screen's own shape

 protected:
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
