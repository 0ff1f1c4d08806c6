#include "platform/voice/speaker_playback.h"

#include <speex/speex_jitter.h>

#include <algorithm>

namespace flickwell::inline platform {
namespace {

// After this many frames without speech the speaker has stopped talking: concealing more would
// only make up sound that was never said.
constexpr int kConcealedFramesAtMost = 5;
constexpr int kMaxPacketBytes = 1275;
// Frames more than this far behind the playout are of no use to anyone: 160 ms.
constexpr int kLatestUsefulFrames = 8;
// Frames that stay late for this long are not late: the talker's numbering has fallen behind this
// playout for good (a gap in their capture, clocks that drift apart), and the playout starts over on
// their frames, or the speaker would stay silent from then on: 500 ms.
constexpr int kLateFramesForAResync = 25;

}  // namespace

SpeakerPlayback::SpeakerPlayback() : jitter(jitter_buffer_init(kSpeechFrameSamples)) {
  // A late frame is dropped rather than waited for, unless lateness is common on this link.
  spx_int32_t lateRate = 5;
  jitter_buffer_ctl(jitter, JITTER_BUFFER_SET_MAX_LATE_RATE, &lateRate);
  spx_int32_t concealment = kSpeechFrameSamples;
  jitter_buffer_ctl(jitter, JITTER_BUFFER_SET_CONCEALMENT_SIZE, &concealment);
}

SpeakerPlayback::~SpeakerPlayback() { jitter_buffer_destroy(jitter); }

void SpeakerPlayback::Put(std::uint32_t sequence, std::string packet) {
  if (packet.empty() || packet.size() > kMaxPacketBytes) return;
  const auto timestamp = sequence * static_cast<spx_uint32_t>(kSpeechFrameSamples);
  // A frame long past its turn is dropped here, before the buffer learns from it: a stall's worth of
  // frames arriving at once would otherwise teach it to wait that long for every frame after. Frames a
  // little late still reach it, so that it can wait a little longer on a link that needs it.
  const auto pointer = static_cast<spx_uint32_t>(jitter_buffer_get_pointer_timestamp(jitter));
  if (heardAny && static_cast<spx_int32_t>(timestamp - pointer) < -kLatestUsefulFrames * kSpeechFrameSamples) {
    framesLate += 1;
    lateSincePull = true;
    return;
  }
  putSincePull = true;
  JitterBufferPacket in{};
  in.data = packet.data();
  in.len = static_cast<spx_uint32_t>(packet.size());
  in.timestamp = timestamp;
  in.span = kSpeechFrameSamples;
  in.sequence = static_cast<spx_uint16_t>(sequence);
  jitter_buffer_put(jitter, &in);  // the buffer keeps its own copy
  heardAny = true;
}

void SpeakerPlayback::DecodeNext() {
  decoded.assign(kSpeechFrameSamples, 0.f);
  decodedAt = 0;
  if (!heardAny) return;
  // Only late frames since the last pull, pull after pull: the playout has run past the talker.
  pullsWithOnlyLateFrames = lateSincePull && !putSincePull ? pullsWithOnlyLateFrames + 1 : 0;
  lateSincePull = putSincePull = false;
  if (pullsWithOnlyLateFrames >= kLateFramesForAResync) {
    jitter_buffer_reset(jitter);  // takes up the next frame put, whatever its number
    heardAny = false;
    pullsWithOnlyLateFrames = 0;
    framesResynced += 1;
    return;
  }
  char bytes[kMaxPacketBytes];
  JitterBufferPacket out{};
  out.data = bytes;
  out.len = kMaxPacketBytes;
  spx_int32_t offset = 0;
  const int got = jitter_buffer_get(jitter, &out, kSpeechFrameSamples, &offset);
  jitter_buffer_tick(jitter);
  if (got == JITTER_BUFFER_OK) {
    const std::string packet(bytes, out.len);
    decoder.Decode(&packet, decoded.data());
    missesInARow = 0;
    framesPlayed += 1;
    lastPlayedSequence = out.timestamp / static_cast<spx_uint32_t>(kSpeechFrameSamples);
    return;
  }
  if (++missesInARow <= kConcealedFramesAtMost) {
    decoder.Decode(nullptr, decoded.data());
    framesConcealed += 1;
  }
}

bool SpeakerPlayback::Pull(float* mono, int frames) {
  if (ended) return false;
  int done = 0;
  while (done < frames) {
    if (decodedAt >= decoded.size()) DecodeNext();
    const int run = std::min<int>(frames - done, static_cast<int>(decoded.size() - decodedAt));
    std::copy_n(decoded.data() + decodedAt, run, mono + done);
    decodedAt += static_cast<std::size_t>(run);
    done += run;
  }
  return true;
}

}  // namespace flickwell::inline platform
