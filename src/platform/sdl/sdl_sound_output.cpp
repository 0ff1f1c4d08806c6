#include "platform/sdl/sdl_sound_output.h"

#include <SDL.h>

namespace flickwell::inline platform {
namespace {

constexpr int kStereoFrameBytes = 2 * sizeof(float);
// The device's own buffer: small, since the mixer keeps its queue only a few frames ahead.
constexpr Uint16 kDeviceBufferFrames = 1024;

}  // namespace

std::unique_ptr<SdlSoundOutput> SdlSoundOutput::Open(std::string* problem) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (problem) *problem = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = SoundClip::kMixRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceBufferFrames;
  // No changes allowed: SDL converts to whatever the device takes, and the queue stays in our format.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    if (problem) *problem = std::string("no sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlSoundOutput>(new SdlSoundOutput(device));
}

SdlSoundOutput::~SdlSoundOutput() {
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlSoundOutput::QueuedFrames() const {
  return static_cast<int>(SDL_GetQueuedAudioSize(device) / kStereoFrameBytes);
}

void SdlSoundOutput::Queue(const std::vector<float>& stereoFrames) {
  if (stereoFrames.empty()) return;
  SDL_QueueAudio(device, stereoFrames.data(), static_cast<Uint32>(stereoFrames.size() * sizeof(float)));
}

}  // namespace flickwell::inline platform
