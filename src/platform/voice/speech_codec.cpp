/*
 * Turns 20 ms frames of mono speech into Opus packets and back. Each object owns one libopus
 * state, made in its constructor and freed in its destructor. That state carries over from frame
 * to frame, so one talker's frames must pass through the same object in order. A codec failure on
 * a frame is not thrown: the encoder gives an empty string and the decoder a silent frame.
 */
#include "platform/voice/speech_codec.h"

#include <opus/opus.h>

#include <algorithm>
#include <stdexcept>

namespace flickwell::inline platform {
namespace {

constexpr int kMaxPacketBytes = 1275;
constexpr int kComplexity = 5;  // a phone keeps up with it and speech stays clear

}  // namespace

SpeechEncoder::SpeechEncoder() {
  int error = OPUS_OK;
  encoder = opus_encoder_create(kSpeechRate, 1, OPUS_APPLICATION_VOIP, &error);
  if (error != OPUS_OK || !encoder) throw std::runtime_error("the speech encoder can't be made");
  opus_encoder_ctl(encoder, OPUS_SET_BITRATE(kSpeechBitsPerSecond));
  opus_encoder_ctl(encoder, OPUS_SET_COMPLEXITY(kComplexity));
  opus_encoder_ctl(encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
  // Lets the far side rebuild a lost frame from the next one's spare copy.
  opus_encoder_ctl(encoder, OPUS_SET_INBAND_FEC(1));
  opus_encoder_ctl(encoder, OPUS_SET_PACKET_LOSS_PERC(5));
}

SpeechEncoder::~SpeechEncoder() { opus_encoder_destroy(encoder); }

std::string SpeechEncoder::Encode(const float* frame) {
  unsigned char packet[kMaxPacketBytes];
  const opus_int32 size = opus_encode_float(encoder, frame, kSpeechFrameSamples, packet, kMaxPacketBytes);
  if (size <= 0) return {};
  return std::string(reinterpret_cast<const char*>(packet), static_cast<std::size_t>(size));
}

SpeechDecoder::SpeechDecoder() {
  int error = OPUS_OK;
  decoder = opus_decoder_create(kSpeechRate, 1, &error);
  if (error != OPUS_OK || !decoder) throw std::runtime_error("the speech decoder can't be made");
}

SpeechDecoder::~SpeechDecoder() { opus_decoder_destroy(decoder); }

void SpeechDecoder::Decode(const std::string* packet, float* frame) {
  // A null pointer with size 0 tells libopus that a packet was lost, and it carries the sound on
  // from its state.
  const auto* bytes = packet ? reinterpret_cast<const unsigned char*>(packet->data()) : nullptr;
  const auto size = packet ? static_cast<opus_int32>(packet->size()) : 0;
  const int made = opus_decode_float(decoder, bytes, size, frame, kSpeechFrameSamples, 0);
  // An error or a frame of another length becomes a whole frame of zeros, so the caller can play
  // all 960 samples either way.
  if (made != kSpeechFrameSamples) std::fill(frame, frame + kSpeechFrameSamples, 0.f);
}

}  // namespace flickwell::inline platform
