#pragma once

#include <deque>
#include <vector>

// Where a device hears its player: the microphone on the desktop, a source that tests and the bench
// feed on a device without one. Sound comes as mono floats at SoundClip::kMixRate.
namespace flickwell::inline platform {

class SoundCapture {
 public:
  virtual ~SoundCapture() = default;
  // False without a microphone or without leave to use it: the player still hears and writes.
  virtual bool Available() const = 0;
  // Asks again for the microphone, as after the player granted it; true when it can be used now.
  virtual bool RequestAccess() { return Available(); }
  // Opens the microphone; nothing is captured before Start or after Stop.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Running() const = 0;
  // Appends what was captured since the last call.
  virtual void Read(std::vector<float>& out) = 0;
};

// A microphone that hears what it is fed, while it runs: sound fed while it is stopped is lost, as
// speech into a closed microphone is.
class FedCapture : public SoundCapture {
 public:
  bool available = true;

  bool Available() const override { return available; }
  void Start() override { running = available; }
  void Stop() override {
    running = false;
    heard.clear();
  }
  bool Running() const override { return running; }
  void Read(std::vector<float>& out) override {
    out.insert(out.end(), heard.begin(), heard.end());
    heard.clear();
  }
  void Feed(const float* samples, int count) {
    if (running) heard.insert(heard.end(), samples, samples + count);
  }

 private:
  bool running = false;
  std::deque<float> heard;
};

}  // namespace flickwell::inline platform
