#include "scenes/scene_list.h"

#include "scenes/start_scene.h"

namespace flickwell::scenes {

void RegisterScenes(Device& device) { device.RegisterScene(kStartScene, BuildStartScene); }

}  // namespace flickwell::scenes
