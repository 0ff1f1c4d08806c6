/*
 * Captures the microphone through SDL's own queue: no callback is given, so sound gathers inside
 * SDL until Read fetches it. `available` gates Start, and a nonzero `device` means that recording
 * runs; Stop resets it, so the two may be called again and again.
 */
#include "platform/sdl/sdl_sound_capture.h"

#include <SDL.h>

#include "platform/sound.h"

namespace flickwell::inline platform {
namespace {

constexpr int kCaptureFrames = 480;  // 10 ms: small enough that speech goes out at once

}  // namespace

SdlSoundCapture::SdlSoundCapture() { RequestAccess(); }

SdlSoundCapture::~SdlSoundCapture() { Stop(); }

bool SdlSoundCapture::RequestAccess() {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return available = false;
  available = SDL_GetNumAudioDevices(1) > 0;
  return available;
}

void SdlSoundCapture::Start() {
  if (device || !available) return;
  SDL_AudioSpec wanted{};
  wanted.freq = SoundClip::kMixRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kCaptureFrames;
  device = SDL_OpenAudioDevice(nullptr, 1, &wanted, nullptr, 0);
  // After a failure Start does nothing until RequestAccess finds a device again.
  if (device == 0) {
    available = false;  // taken away, or refused: the player still hears
    return;
  }
  SDL_PauseAudioDevice(device, 0);
}

void SdlSoundCapture::Stop() {
  if (!device) return;
  SDL_CloseAudioDevice(device);
  device = 0;
}

void SdlSoundCapture::Read(std::vector<float>& out) {
  if (!device) return;
  float chunk[kCaptureFrames];
  // A full chunk is 480 floats, or 1920 bytes: 2400 waiting bytes come as 1920, then 480, then 0,
  // which ends the loop.
  for (Uint32 got; (got = SDL_DequeueAudio(device, chunk, sizeof chunk)) > 0;)
    out.insert(out.end(), chunk, chunk + got / sizeof(float));
}

}  // namespace flickwell::inline platform
