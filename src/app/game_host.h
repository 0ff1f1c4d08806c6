#pragma once

#include <memory>
#include <string>

#include "platform/background.h"
#include "platform/drawing.h"
#include "platform/input.h"
#include "platform/net_view.h"
#include "platform/network.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/sound_source.h"
#include "platform/ui/interface.h"
#include "platform/video.h"

namespace flickwell::app {

struct GameHostSetup {
  std::string name = "player";
  std::string dataFolder;
  std::string server;  // http:// or https://; empty plays offline
  std::string api;     // empty: the server's
  // What the back end offers; any of them may be null (a headless device has none).
  Renderer* renderer = nullptr;
  InputQueue* input = nullptr;
  TextInputService* textInput = nullptr;
  SoundOutput* sound = nullptr;
  SoundCapture* microphone = nullptr;    // null: a microphone that tests and the bench can feed
  Network* network = nullptr;            // null: the back end's own (OwnNetwork)
  VideoDecoders* video = nullptr;        // null: the back end's own (OwnVideo)
  BackgroundWorkers* workers = nullptr;  // null: the back end's own (OwnWorkers)
  int width = 390, height = 844;         // the output when there is no renderer
  bool race = false;                     // the waiting room starts the dice race
};

// What the back end that this program is built for offers by itself: the desktop's sockets, HTTP, video
// decoders and worker thread, or the browser's.
std::unique_ptr<Network> OwnNetwork();
std::unique_ptr<VideoDecoders> OwnVideo();
std::unique_ptr<BackgroundWorkers> OwnWorkers();

// One running game: a device with its scenes, interface, sound and lasting settings.
class GameHost {
 public:
  explicit GameHost(const GameHostSetup& setup);
  ~GameHost();

  void Frame(double realSeconds);
  Device& GetDevice() { return device; }
  ui::Interface& Interface() { return *interface; }

 private:
  // The back end's sockets and decoders go after the device, whose objects hold them to the end.
  std::unique_ptr<FedCapture> fedMicrophone;
  std::unique_ptr<Network> ownNetwork;
  std::unique_ptr<VideoDecoders> ownVideo;
  Device device;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<ui::Interface> interface;
  std::unique_ptr<SoundSystem> sound;
  std::unique_ptr<VideoSystem> video;
  // The workers stop, their tasks done, before the device goes.
  std::unique_ptr<BackgroundWorkers> ownWorkers;
  std::unique_ptr<RoomLink> roomLink;
};

}  // namespace flickwell::app
