/*
 * Pairs the scene names with the functions that build them. The start scene is registered first
 * because its index must be 0, and one match builder serves two names.
 */
#include "scenes/scene_list.h"

#include "match/match_records.h"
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
  // The board alone, which the bench's offline menu opens.
  device.RegisterScene(match::GameSettings::GameScene, BuildMatchScene);
}

}  // namespace flickwell::scenes
