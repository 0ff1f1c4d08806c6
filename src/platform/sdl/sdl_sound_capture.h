#pragma once

#include <cstdint>
#include <vector>

#include "platform/capture.h"

namespace flickwell::inline platform {

// The system's microphone through SDL, mono floats at the mixing rate. Opened only while the voice
// chat transmits, so a muted player's microphone is closed.
class SdlSoundCapture : public SoundCapture {
 public:
  SdlSoundCapture();
  ~SdlSoundCapture() override;

  bool Available() const override { return available; }
  bool RequestAccess() override;
  void Start() override;
  void Stop() override;
  bool Running() const override { return device != 0; }
  void Read(std::vector<float>& out) override;

 private:
  bool available = false;
  std::uint32_t device = 0;
};

}  // namespace flickwell::inline platform
