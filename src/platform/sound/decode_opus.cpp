/*
 * Turns Ogg Opus bytes into a clip at the mixing rate. SplitOgg checks the pages and joins their
 * segments into packets; DecodeOggOpus takes the first two packets as headers, decodes the rest in
 * order with a single decoder, and then trims the samples. Refusals go through Fail, which fills
 * the error text if one is wanted and yields nothing. DecodeSound picks between this path and
 * DecodeWav.
 */
#include <opus/opus.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/sound.h"

namespace flickwell::inline platform {
namespace {

// Opus always decodes at this rate, which is also the mixing rate.
static_assert(SoundClip::kMixRate == 48000);
constexpr int64_t kMaxClipSeconds = 600;
constexpr int kMaxPacketFrames = 5760;  // 120 ms, the longest Opus packet
constexpr size_t kPageHeaderBytes = 27;
constexpr size_t kOpusHeadBytes = 19;

std::nullopt_t Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

uint16_t Read16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
// Little-endian: at[7] is the highest byte, so it is shifted in first.
uint64_t Read64(const unsigned char* at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// The packets of the first logical stream of an Ogg file, and the last granule position seen.
struct OggPackets {
  std::vector<Bytes> packets;
  int64_t lastGranule = -1;
};

// The segment sizes mark where packets end: 600 bytes come as 255, 255, 90, and 510 bytes as 255,
// 255, 0, where the 0 is needed to close the packet. A packet still open when the data ends is not
// returned.
std::optional<OggPackets> SplitOgg(BytesView bytes, std::string* error) {
  OggPackets out;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t at = 0;
  std::optional<uint32_t> serial;
  Bytes packet;  // grows over segments, and pages, until a segment shorter than 255 bytes ends it
  while (at < bytes.size()) {
    if (bytes.size() - at < kPageHeaderBytes || std::memcmp(data + at, "OggS", 4) != 0 || data[at + 4] != 0)
      return Fail(error, "the Ogg pages are broken");
    uint32_t pageSerial;
    // Serials are compared with each other and nothing else, so their byte order doesn't matter.
    std::memcpy(&pageSerial, data + at + 14, 4);
    const int64_t granule = static_cast<int64_t>(Read64(data + at + 6));
    const size_t segments = data[at + 26];
    // The header check has made sure that 27 bytes remain, so this subtraction can't wrap; the one
    // for the body relies on this check in turn.
    if (bytes.size() - at - kPageHeaderBytes < segments) return Fail(error, "an Ogg page is cut off");
    const unsigned char* table = data + at + kPageHeaderBytes;
    const size_t body = at + kPageHeaderBytes + segments;
    size_t bodyBytes = 0;
    for (size_t i = 0; i < segments; ++i) bodyBytes += table[i];
    if (bytes.size() - body < bodyBytes) return Fail(error, "an Ogg page is cut off");
    if (!serial) serial = pageSerial;
    if (pageSerial == *serial) {
      // A page on which no packet ends carries -1, which must not replace an earlier position.
      if (granule >= 0) out.lastGranule = granule;
      size_t start = body;
      for (size_t i = 0; i < segments; ++i) {
        packet.append(bytes.data() + start, table[i]);
        start += table[i];
        if (table[i] == 255) continue;
        out.packets.push_back(std::move(packet));
        // A moved-from string has no defined content, so it is emptied before the next segment is
        // appended.
        packet.clear();
      }
    }
    at = body + bodyBytes;
  }
  return out;
}

}  // namespace

std::optional<SoundClip> DecodeOggOpus(BytesView bytes, std::string name, std::string* error) {
  std::string why;
  const std::optional<OggPackets> ogg = SplitOgg(bytes, &why);
  if (!ogg) return Fail(error, name + ": " + why);
  if (ogg->packets.size() < 2) return Fail(error, name + ": no Opus stream");
  const std::string_view head = ogg->packets[0];
  // The length check must come before the reads below, which go as far as headBytes[18].
  if (head.size() < kOpusHeadBytes || head.substr(0, 8) != "OpusHead") return Fail(error, name + ": no Opus stream");
  const auto* headBytes = reinterpret_cast<const unsigned char*>(head.data());
  const int channels = headBytes[9];
  const int preSkip = Read16(headBytes + 10);
  if ((channels != 1 && channels != 2) || headBytes[18] != 0)
    return Fail(error, name + ": only mono and stereo Opus are read");
  if (!ogg->packets[1].starts_with("OpusTags")) return Fail(error, name + ": the Opus tags are missing");

  int status = OPUS_OK;
  std::unique_ptr<OpusDecoder, void (*)(OpusDecoder*)> decoder(
      opus_decoder_create(SoundClip::kMixRate, channels, &status), opus_decoder_destroy);
  if (status != OPUS_OK || !decoder) return Fail(error, name + ": the Opus decoder can't start");

  SoundClip clip;
  // `name` is moved away here, so the messages from now on take clip.name.
  clip.name = std::move(name);
  clip.channels = channels;
  std::vector<float> frame(static_cast<size_t>(kMaxPacketFrames * channels));
  for (size_t i = 2; i < ogg->packets.size(); ++i) {
    const Bytes& packet = ogg->packets[i];
    const int got = opus_decode_float(decoder.get(), reinterpret_cast<const unsigned char*>(packet.data()),
                                      static_cast<opus_int32>(packet.size()), frame.data(), kMaxPacketFrames, 0);
    if (got < 0) return Fail(error, clip.name + ": a damaged Opus packet");
    // `got` counts frames, not floats: a 20 ms stereo packet gives 960 and adds 1920 floats.
    clip.samples.insert(clip.samples.end(), frame.begin(), frame.begin() + got * channels);
    // Checked after each packet, so an overlong file is given up soon after 28,800,000 frames
    // instead of being decoded whole.
    if (static_cast<int64_t>(clip.samples.size()) > kMaxClipSeconds * SoundClip::kMixRate * channels)
      return Fail(error, clip.name + ": longer than ten minutes");
  }
  // The encoder's delay is dropped at the start, and the last page says where the sound ends.
  int64_t frames = static_cast<int64_t>(clip.samples.size()) / channels;
  int64_t end = frames;
  if (ogg->lastGranule >= preSkip && ogg->lastGranule - preSkip < frames) end = ogg->lastGranule;
  const int64_t skip = std::min<int64_t>(preSkip, end);
  // `end` counts from the start of the undropped samples, so the tail is cut before the front.
  clip.samples.erase(clip.samples.begin() + end * channels, clip.samples.end());
  clip.samples.erase(clip.samples.begin(), clip.samples.begin() + skip * channels);
  return clip;
}

std::optional<SoundClip> DecodeSound(BytesView bytes, std::string name, std::string* error) {
  if (bytes.starts_with("OggS")) return DecodeOggOpus(bytes, std::move(name), error);
  return DecodeWav(bytes, std::move(name), error);
}

}  // namespace flickwell::inline platform
