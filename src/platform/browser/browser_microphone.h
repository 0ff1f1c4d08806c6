#pragma once

#include <vector>

#include "platform/capture.h"
#include "platform/sound/rate_converter.h"

namespace flickwell::inline platform {

// The phone's microphone through the browser, with the browser's echo cancelling, noise suppression and
// level control, so the far speakers that this device plays are not sent back. The browser asks the player
// once; until the player has allowed it the game only hears and writes. The microphone is held only while
// it runs, so the browser shows it in use only while the player speaks into the room. What the browser
// hears comes at its own rate and leaves as mono at the mixing rate.
class BrowserMicrophone : public SoundCapture {
 public:
  BrowserMicrophone();
  ~BrowserMicrophone() override;

  bool Available() const override;
  // Asks the browser; the answer comes later, and Available tells it.
  bool RequestAccess() override;
  void Start() override;
  void Stop() override;
  bool Running() const override { return running; }
  void Read(std::vector<float>& out) override;

 private:
  bool running = false;
  RateConverter converter;
  std::vector<float> heard;
};

}  // namespace flickwell::inline platform
