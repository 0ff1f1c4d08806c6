#include "scenes/scene_list.h"

#include "scenes/developer_bench.h"
#include "scenes/match_scene.h"
#include "scenes/race_scenes.h"
#include "scenes/start_scene.h"

namespace flickwell::scenes {

void RegisterScenes(Device& device) {
  device.RegisterScene(kStartScene, BuildStartScene);
  device.RegisterScene("CarromGame", BuildMatchScene);
  RegisterRaceScenes(device);
  device.RegisterScene(kDeveloperBenchScene, BuildDeveloperBench);
}

}  // namespace flickwell::scenes
