#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound.h"

namespace flickwell::inline platform {

// The system's sound device, fed stereo floats at the mixing rate through SDL's queue.
class SdlSoundOutput : public SoundOutput {
 public:
  // Null, with the reason, when there is no device to play on.
  static std::unique_ptr<SdlSoundOutput> Open(std::string* problem);
  ~SdlSoundOutput() override;
  SdlSoundOutput(const SdlSoundOutput&) = delete;
  SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

  int QueuedFrames() const override;
  void Queue(const std::vector<float>& stereoFrames) override;

 private:
  explicit SdlSoundOutput(uint32_t device) : device(device) {}
  uint32_t device;
};

}  // namespace flickwell::inline platform
