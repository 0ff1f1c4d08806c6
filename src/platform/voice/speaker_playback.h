#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/voice/speech_codec.h"

struct JitterBuffer_;

namespace flickwell::inline platform {

// One far speaker as the mixer hears them. Frames go into a jitter buffer as they arrive; the mixer's
// pulls take them out at its own steady pace, so a frame that comes after its turn is dropped rather
// than played late, and the delay never builds up. A missing frame is made up by the decoder for a
// short while, then the speaker falls silent until the next frame.
class SpeakerPlayback : public PulledSound {
 public:
  SpeakerPlayback();
  ~SpeakerPlayback() override;

  void Put(std::uint32_t sequence, std::string packet);
  bool Pull(float* mono, int frames) override;
  // Ends the stream at its next pull.
  void End() { ended = true; }

  // Frames played from packets, made up for losses, and packets dropped as late or broken.
  std::uint64_t framesPlayed = 0;
  std::uint64_t framesConcealed = 0;
  std::uint64_t framesLate = 0;
  std::uint64_t framesResynced = 0;      // times the playout started over on a talker left behind
  std::uint32_t lastPlayedSequence = 0;  // of the frame played last

 private:
  void DecodeNext();

  JitterBuffer_* jitter = nullptr;
  SpeechDecoder decoder;
  std::vector<float> decoded;  // what is decoded and not yet pulled
  std::size_t decodedAt = 0;
  int missesInARow = 0;
  bool heardAny = false;
  bool lateSincePull = false;  // a frame came since the last pull, and was dropped as late
  bool putSincePull = false;   // a frame came since the last pull, and went into the buffer
  int pullsWithOnlyLateFrames = 0;
  bool ended = false;
};

}  // namespace flickwell::inline platform
