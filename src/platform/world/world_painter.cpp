/*
 * Paints a device's active world views through its main camera, lowest order first so that higher
 * ones cover them. Camera and views are looked up on each call, so changes show in the next
 * painting.
 */
#include <algorithm>

#include "platform/ui/interface.h"
#include "platform/world.h"

namespace flickwell::inline platform {

void PaintWorld(Device& device, DrawList& list, Vec2 outputPixels) {
  Camera* camera = Camera::Main(device);
  if (!camera) return;
  ViewMapping view = camera->Mapping(outputPixels);
  std::vector<WorldView*> views = device.FindComponents<WorldView>();
  std::erase_if(views, [](WorldView* view) { return !view->IsActive(); });
  // Must be stable: views of equal order keep the order they were found in.
  std::stable_sort(views.begin(), views.end(),
                   [](const WorldView* a, const WorldView* b) { return a->sortingOrder < b->sortingOrder; });
  list.SetClip(std::nullopt);
  for (const WorldView* each : views) each->Paint(list, view);
}

void InstallWorldPainter(Device& device, ui::Interface& interface) {
  // Only a pointer is kept, so the device must outlive the interface's use of this painter.
  Device* painted = &device;
  interface.worldPainter = [painted](DrawList& list, Vec2 outputPixels) { PaintWorld(*painted, list, outputPixels); };
}

}  // namespace flickwell::inline platform
