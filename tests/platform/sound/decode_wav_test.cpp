/*
 * Builds WAV files in memory, byte by byte, and checks what DecodeWav makes of them: float samples
 * between -1 and 1 at 48 kHz, or an error text. The helpers nest, from numbers to chunks to a
 * whole file. Wav makes the plain layout, while tests that need another chunk order, an extra
 * chunk or a false length call Chunk and Riff themselves. The last test only damages a good file
 * and checks that decoding survives it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/sound.h"

namespace flickwell {
namespace {

// Writes the low byte first whatever the machine's own order, as RIFF wants: 0x1234 goes out as 34
// 12. Bits above the sixteenth are dropped.
void Put16(Bytes& out, uint32_t value) { out += {char(value & 0xFF), char(value >> 8 & 0xFF)}; }
void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The claimed length is written as given, so it may differ from the body's. No padding is added
// after an odd body; the caller must append that byte, as the LIST cases do.
Bytes Chunk(const char* id, const Bytes& body, uint32_t claimedLength) {
  // Takes exactly four characters, so the space at the end of "fmt " counts.
  Bytes chunk(id, 4);
  Put32(chunk, claimedLength);
  return chunk + body;
}
Bytes Chunk(const char* id, const Bytes& body) { return Chunk(id, body, static_cast<uint32_t>(body.size())); }

Bytes Format(uint16_t encoding, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes format;
  Put16(format, encoding);
  Put16(format, channels);
  Put32(format, rate);
  // Bytes per second, then bytes per frame: stereo at 24 bits takes 2 * 24 / 8 = 6 bytes a frame,
  // or 288000 a second at 48 kHz.
  Put32(format, rate * channels * bits / 8);
  Put16(format, static_cast<uint16_t>(channels * bits / 8));
  Put16(format, bits);
  return format;
}

Bytes Riff(const Bytes& chunks) {
  Bytes file = "RIFF";
  // The RIFF length leaves out the eight bytes of "RIFF" and of itself but counts the four of
  // "WAVE".
  Put32(file, static_cast<uint32_t>(chunks.size() + 4));
  return file + "WAVE" + chunks;
}

Bytes Wav(uint16_t encoding, uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples) {
  return Riff(Chunk("fmt ", Format(encoding, channels, rate, bits)) + Chunk("data", samples));
}

Bytes Samples16(std::initializer_list<int> values) {
  Bytes bytes;
  // The cast wraps a negative value to two's complement: -32768 becomes 0x8000 and is written as
  // 00 80.
  for (int value : values) Put16(bytes, static_cast<uint16_t>(value));
  return bytes;
}

Bytes Floats(std::initializer_list<float> values) {
  Bytes bytes;
  for (float value : values) {
    uint32_t raw;
    // Copies the bits of the float, with no conversion to a whole number, so that Put32 can write
    // them low byte first.
    std::memcpy(&raw, &value, 4);
    Put32(bytes, raw);
  }
  return bytes;
}

TEST(DecodeWav, ReadsEachSampleFormat) {
  Bytes extensible = Format(0xFFFE, 1, 48000, 16);
  // The 22 bytes of the extension are the valid bits (2), the channel mask (4) and the sub-format
  // (16).
  Put16(extensible, 22);
  Put16(extensible, 16);
  Put32(extensible, 4);
  // The length must be given because the literal holds zero bytes, at the first of which it would
  // otherwise end.
  extensible += Bytes("\x01\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 16);  // the PCM sub-format
  // Full scale maps to 1. Unsigned 8-bit has its zero at 128, so 0xC0 is (192 - 128) / 128 = 0.5;
  // the 24-bit bytes 00 00 40 are 0x400000 of 0x800000, also 0.5. A float of 3 is cut to 1 and a
  // NaN becomes 0.
  const struct {
    const char* what;
    Bytes file;
    int channels;
    // Interleaved when there are two channels. At 24 kHz a middle value goes between neighbours: 0
    // and 0.5 give 0.25, 0.5 and -0.5 give 0, and the last sample has no neighbour and is
    // repeated. In the overlong case seven bytes are there: three samples, and an odd byte that is
    // dropped.
    std::vector<float> samples;
  } cases[] = {
      {"16-bit mono", Wav(1, 1, 48000, 16, Samples16({0, 16384, -32768})), 1, {0, 0.5f, -1}},
      {"8-bit, unsigned", Wav(1, 1, 48000, 8, Bytes("\x80\xC0\x00", 3)), 1, {0, 0.5f, -1}},
      {"24-bit stereo", Wav(1, 2, 48000, 24, Bytes("\0\0\x40\0\0\xC0", 6)), 2, {0.5f, -0.5f}},
      {"32-bit PCM", Wav(1, 1, 48000, 32, Bytes("\0\0\0\x40\0\0\0\x80", 8)), 1, {0.5f, -1}},
      {"float, with a broken value silenced",
       Wav(3, 2, 48000, 32, Floats({0.25f, -0.75f, std::nanf(""), 3})),
       2,
       {0.25f, -0.75f, 0, 1}},
      {"extensible header", Riff(Chunk("fmt ", extensible) + Chunk("data", Samples16({16384}))), 1, {0.5f}},
      {"an odd chunk before the data is stepped over with its padding",
       Riff(Chunk("fmt ", Format(1, 1, 48000, 16)) + Chunk("LIST", "abc") + Bytes(1, '\0') +
            Chunk("data", Samples16({16384}))),
       1,
       {0.5f}},
      {"data before the format",
       Riff(Chunk("data", Samples16({-16384})) + Chunk("fmt ", Format(1, 1, 48000, 16))),
       1,
       {-0.5f}},
      {"data longer than the file: what is there plays",
       Riff(Chunk("fmt ", Format(1, 1, 48000, 16)) + Chunk("data", Samples16({16384, 8192, 5}) + "\x01", 4000)),
       1,
       {0.5f, 0.25f, 5 / 32768.f}},
      {"24 kHz doubled by straight lines",
       Wav(1, 1, 24000, 16, Samples16({0, 16384, -16384})),
       1,
       {0, 0.25f, 0.5f, 0, -0.5f, -0.5f}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto clip = DecodeWav(c.file, "beep", &error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    EXPECT_EQ(clip->name, "beep");
    EXPECT_EQ(clip->channels, c.channels) << c.what;
    // An assert, since the loop below indexes both lists by the expected size.
    ASSERT_EQ(clip->samples.size(), c.samples.size()) << c.what;
    for (size_t i = 0; i < c.samples.size(); ++i)
      EXPECT_NEAR(clip->samples[i], c.samples[i], 1e-6) << c.what << " #" << i;
  }
}

TEST(DecodeWav, ResamplingKeepsTheLength) {
  // 44100 silent samples of two bytes, one second. The ratio to 48000 isn't whole, so rounding
  // that built up from sample to sample would show in the count.
  Bytes second(44100 * 2, '\0');
  auto clip = DecodeWav(Wav(1, 1, 44100, 16, second), "hum");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples.size(), 48000u);
  EXPECT_FLOAT_EQ(clip->LengthSeconds(), 1);
}

TEST(DecodeWav, RefusesWhatItCannotPlay) {
  // 48 bytes: 12 of RIFF header, 8 + 16 of format chunk, 8 + 4 of data. The first 30 therefore end
  // ten bytes into the format's body.
  Bytes good = Wav(1, 1, 48000, 16, Samples16({1, 2}));
  const struct {
    const char* what;
    Bytes file;
    // A part of the message, searched for below. In the last case 700000 samples at 1000 Hz become
    // 48 times as many, 33.6 million, so the length has to be judged after resampling and not by
    // the file's size.
    const char* error;
  } cases[] = {
      {"nothing", "", "not a WAV"},
      {"a header cut short", good.substr(0, 10), "not a WAV"},
      {"a format chunk cut short", good.substr(0, 30), "format chunk is cut short"},
      {"no format", Riff(Chunk("data", Samples16({1}))), "without a format"},
      {"no data", Riff(Chunk("fmt ", Format(1, 1, 48000, 16))), "without sound data"},
      {"12-bit samples", Wav(1, 1, 48000, 12, "ab"), "not supported"},
      {"compressed", Wav(2, 1, 48000, 4, "ab"), "not supported"},
      {"six channels", Wav(1, 6, 48000, 16, Bytes(12, '\0')), "6 channels"},
      {"no sample rate", Wav(1, 1, 0, 16, "ab"), "out of range"},
      {"too long once resampled", Wav(1, 1, 1000, 8, Bytes(700000, '\x80')), "longer than"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeWav(c.file, "x", &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(DecodeWav, NoDamagedFileCrashes) {
  Bytes good = Riff(Chunk("fmt ", Format(1, 2, 22050, 24)) + Chunk("LIST", "abcde") + Bytes(1, '\0') +
                    Chunk("data", Bytes(60, '\x11')));
  // Cuts the file at each length short of the whole. The results don't matter; the test is that
  // the calls return.
  for (size_t length = 0; length < good.size(); ++length) DecodeWav(good.substr(0, length), "x");
  for (size_t at = 0; at < good.size(); ++at)
    for (char flip : {'\x01', '\x80', '\xFF'}) {
      // One byte at a time has its lowest bit, its highest bit or all its bits flipped, so a
      // length field may turn out slightly off or huge.
      Bytes damaged = good;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      if (auto clip = DecodeWav(damaged, "x")) {
        // A damaged file may still decode, but then only into whole frames and with a channel
        // count that isn't zero, by which this divides.
        EXPECT_EQ(clip->samples.size() % clip->channels, 0u);
      }
    }
}

}  // namespace
}  // namespace flickwell
