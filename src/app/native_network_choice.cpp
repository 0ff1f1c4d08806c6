#include <cstdlib>

#include "app/game_host.h"
#include "platform/native/ffmpeg_video.h"
#include "platform/native/native_network.h"
#include "platform/native/thread_workers.h"

namespace flickwell::app {

std::unique_ptr<Network> OwnNetwork() {
  NativeNetworkSettings settings;
  // A server on the local network shows a certificate of its own making (./play --host makes one); the
  // game trusts it when told where it is.
  if (const char* authority = std::getenv("FLICKWELL_TRUSTED_CERTIFICATE"); authority && *authority)
    settings.trustedAuthorityFile = authority;
  return std::make_unique<NativeNetwork>(settings);
}

std::unique_ptr<VideoDecoders> OwnVideo() { return std::make_unique<FfmpegVideo>(); }
std::unique_ptr<BackgroundWorkers> OwnWorkers() { return std::make_unique<ThreadWorkers>(); }

}  // namespace flickwell::app
