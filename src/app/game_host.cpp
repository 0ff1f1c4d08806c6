/*
 * Assembles a running game around one device: settings, interface, sound, room link, video and
 * background workers. Where the setup brings no network, video decoders or workers, the host
 * creates its own and keeps them. After that, Frame steps the device, and the destructor saves the
 * settings before taking the links apart.
 */
#include "app/game_host.h"

#include "platform/endpoints.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "scenes/race_scenes.h"
#include "scenes/scene_list.h"

namespace flickwell::app {

GameHost::GameHost(const GameHostSetup& setup) : device(DeviceSetup{setup.name}) {
  std::string error;
  // A failure is only logged, and construction carries on.
  if (!CreateFolders(setup.dataFolder, &error)) Log::Error("the data folder can't be made: " + error);
  settings = std::make_unique<SettingsStore>(JoinPath(setup.dataFolder, "settings.json"));
  interface = std::make_unique<ui::Interface>(device, setup.renderer, setup.input, setup.textInput);
  interface->SetOutputSize(setup.width, setup.height);
  sound = std::make_unique<SoundSystem>(device, setup.sound);
  if (!setup.microphone) fedMicrophone = std::make_unique<FedCapture>();
  sound->SetCapture(setup.microphone ? setup.microphone : fedMicrophone.get());
  Network* network = setup.network;
  if (!network) {
    ownNetwork = OwnNetwork();
    network = ownNetwork.get();
  }
  roomLink = std::make_unique<RoomLink>(device, *network);
  VideoDecoders* decoders = setup.video;
  if (!decoders) {
    ownVideo = OwnVideo();
    decoders = ownVideo.get();
  }
  video = std::make_unique<VideoSystem>(device, decoders);
  BackgroundWorkers* workers = setup.workers;
  if (!workers) {
    ownWorkers = OwnWorkers();
    workers = ownWorkers.get();
  }
  SetBackgroundWorkers(device, workers);
  device.Run([&] {
    Prefs::Attach(settings.get(), setup.dataFolder);
    // Without an address of its own, the api uses the server's.
    Endpoints::Current() = {setup.server, setup.api.empty() ? setup.server : setup.api};
    scenes::RegisterScenes(device);
  });
  if (setup.race) scenes::UseRaceWiring(device);
}

GameHost::~GameHost() {
  device.Run([&] { settings->Save(); });
  // The device's objects end without callbacks, so none of them reaches for the link once it is gone.
  roomLink.reset();
  // Clears the device's pointer before the host's members, ownWorkers among them, are destroyed
  // after this body.
  SetBackgroundWorkers(device, nullptr);
}

void GameHost::Frame(double realSeconds) { device.Step(realSeconds); }

}  // namespace flickwell::app
