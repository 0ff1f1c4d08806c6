/*
 * Fits the camera to the screen width and turns pointer events over the board into world positions
 * for the striker, which gets nothing while no Striker instance exists.
 */
#include "match/camera_adjust.h"

#include <algorithm>

#include "match/striker.h"
#include "platform/ui/interface.h"

namespace flickwell::match {

void CameraAdjust::Begin() {
  if (Camera* camera = GetNode().Get<Camera>()) {
    defaultHeight = camera->orthographicSize;
    defaulWidth = defaultHeight * 0.5f;
  }
}

void CameraAdjust::LateFrame() {
  Camera* camera = GetNode().Get<Camera>();
  if (!camera || !maintainWidth) return;
  const float aspect = camera->Aspect();
  if (aspect <= 0) return;
  // The orthographic size is half the height in view, so half the width divided by the aspect
  // gives it. A start size of 8 keeps a half width of 4: an aspect of 0.5 gives 8 again, 0.4 gives
  // 10, and a larger leastSize wins over either.
  float size = defaulWidth / aspect;
  size = std::max(size, leastSize);
  camera->orthographicSize = size;
}

Vec2 BoardTouch::World(Vec2 canvasPoint) const {
  auto* interface = ui::Interface::Of(GetDevice());
  ui::Canvas* canvas = interface ? interface->CanvasOf(GetNode()) : nullptr;
  return ScreenToWorld(canvasPoint * (canvas ? canvas->Scale() : 1));
}

void BoardTouch::OnPointerDown(const ui::PointerEventData& event) {
  if (Striker* striker = Striker::Instance.Get()) striker->PressAt(World(event.position));
}

void BoardTouch::OnDrag(const ui::PointerEventData& event) {
  if (Striker* striker = Striker::Instance.Get()) striker->DragTo(World(event.position));
}

void BoardTouch::OnPointerUp(const ui::PointerEventData& event) {
  if (Striker* striker = Striker::Instance.Get()) striker->ReleaseAt(World(event.position));
}

}  // namespace flickwell::match
