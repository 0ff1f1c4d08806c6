/*
 * Tests encoding, decoding and resizing of pictures held as rows of RGBA bytes, and the identity
 * of textures. Helpers build small pictures whose pixels are easy to predict, and results are
 * compared byte by byte where the format keeps them exact. Damaged input is fed in as well, to see
 * that DecodePicture refuses it or returns a consistent picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/picture.h"

namespace flickwell {
namespace {

// Expects four values, which are repeated for each pixel; the buffer then holds width * height * 4
// bytes.
Picture Filled(int width, int height, std::initializer_list<uint8_t> rgba) {
  Picture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i) picture.pixels.insert(picture.pixels.end(), rgba);
  return picture;
}

// One row of pixels with these values in every colour channel, fully opaque.
Picture Row(std::initializer_list<int> values) {
  Picture picture{static_cast<int>(values.size()), 1, {}};
  for (int value : values)
    picture.pixels.insert(picture.pixels.end(), {uint8_t(value), uint8_t(value), uint8_t(value), 255});
  return picture;
}

// Takes the first of every four bytes. For a picture made by Row that stands for all colour
// channels, since they are equal.
std::vector<int> Reds(const Picture& picture) {
  std::vector<int> reds;
  for (size_t at = 0; at < picture.pixels.size(); at += 4) reds.push_back(picture.pixels[at]);
  return reds;
}

// Alpha runs from 0 to 255 in steps of 51. The first pixel is fully transparent and must still
// keep its colour.
TEST(Picture, PngKeepsEveryPixelAndItsAlpha) {
  Picture picture{3, 2, {}};
  for (int i = 0; i < 6; ++i)
    picture.pixels.insert(picture.pixels.end(), {uint8_t(i * 40), uint8_t(255 - i), 7, uint8_t(i * 51)});
  Bytes png = EncodePng(picture);
  std::string error;
  auto decoded = DecodePicture(png, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->height, 2);
  EXPECT_EQ(decoded->pixels, picture.pixels);
  // A picture without pixels encodes to no bytes.
  EXPECT_TRUE(EncodePng(Picture{}).empty());
}

TEST(Picture, DecodesJpeg) {
  std::ifstream file(std::filesystem::path(FLICKWELL_TESTS_FOLDER) / "platform/picture/two_colours.jpg",
                     std::ios::binary);
  Bytes jpeg{std::istreambuf_iterator<char>(file), {}};
  ASSERT_FALSE(jpeg.empty());
  auto decoded = DecodePicture(jpeg);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->width, 8);
  ASSERT_EQ(decoded->height, 8);
  // Red on the left half, blue on the right, give or take what the compression does.
  const uint8_t* left = &decoded->pixels[(3 * 8 + 1) * 4];
  // Row 3, column 6 of 8, at byte (24 + 6) * 4 = 120. Both samples lie off the border between the
  // halves, where compression mixes the colours.
  const uint8_t* right = &decoded->pixels[(3 * 8 + 6) * 4];
  EXPECT_GT(left[0], 180);
  EXPECT_LT(left[2], 90);
  EXPECT_GT(right[2], 170);
  EXPECT_LT(right[0], 80);
  // JPEG has no alpha, so the decoder must fill it in as opaque.
  EXPECT_EQ(left[3], 255);
}

TEST(Picture, RefusesWhatIsNoPngOrJpegAndPicturesTooLarge) {
  Bytes png = EncodePng(Filled(4, 4, {1, 2, 3, 255}));
  // A PNG signature and a header that asks for a picture wider than allowed; the header is all
  // that needs to be read to refuse it.
  Bytes wide("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x23\x28\0\0\0\x01\x08\x06\0\0\0\0\0\0\0", 33);
  Bytes gif = "GIF89a\x01\0\x01\0\0\0\0;";
  const struct {
    const char* what;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"nothing", "", "not a PNG"},
      {"text", "hello, this is not a picture", "not a PNG"},
      {"a GIF", gif, "not a PNG"},
      {"a PNG signature alone", png.substr(0, 8), "broken"},
      {"a PNG cut in its data", png.substr(0, png.size() / 2), "broken"},
      {"a picture 9000 pixels wide", wide, "larger than 8192"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodePicture(c.bytes, &error)) << c.what;
    // The expected text is only a fragment of the message, so the wording around it may change.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

// Two kinds of damage are tried on both formats: cutting the file at each length, and changing one
// byte at a time.
TEST(Picture, NoDamagedFileCrashes) {
  Bytes png = EncodePng(Row({0, 60, 120, 180, 240}));
  std::ifstream file(std::filesystem::path(FLICKWELL_TESTS_FOLDER) / "platform/picture/two_colours.jpg",
                     std::ios::binary);
  Bytes jpeg{std::istreambuf_iterator<char>(file), {}};
  for (const Bytes& original : {png, jpeg}) {
    for (size_t length = 0; length < original.size(); ++length) DecodePicture(original.substr(0, length));
    for (size_t at = 0; at < original.size(); ++at) {
      Bytes damaged = original;
      // XOR with a value other than zero always changes the byte.
      damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
      // Some damage still decodes, for example a changed colour. Then the buffer must match the
      // stated size, or later readers would run past its end.
      if (auto picture = DecodePicture(damaged)) {
        EXPECT_EQ(picture->pixels.size(), size_t(picture->width) * picture->height * 4);
      }
    }
  }
}

TEST(Picture, ResizeBlendsWhenGrowingAndAveragesWhenShrinkingFar) {
  // Pixel centres are lined up: growing 2 pixels to 4 samples the source at -0.25, 0.25, 0.75 and
  // 1.25. Clamped at the ends, that gives 0, 60, 180 and 240. Quartering averages four pixels, 255
  // / 4 = 63.75, rounded to 64.
  const struct {
    const char* what;
    Picture from;
    int width;
    std::vector<int> reds;
  } cases[] = {
      {"grown: a ramp between the two", Row({0, 240}), 4, {0, 60, 180, 240}},
      {"halved: neighbours blended", Row({0, 100, 200, 40}), 2, {50, 120}},
      // Two taps would land between a lit and a dark pixel and miss the rest of the span.
      {"quartered: every pixel of the span counts", Row({255, 0, 0, 0, 255, 0, 0, 0}), 2, {64, 64}},
      {"same size: unchanged", Row({9, 8, 7}), 3, {9, 8, 7}},
  };
  for (const auto& c : cases) {
    Picture resized = ResizePicture(c.from, c.width, 1);
    EXPECT_EQ(resized.width, c.width) << c.what;
    EXPECT_EQ(Reds(resized), c.reds) << c.what;
  }
}

// Colours must be weighted by alpha while blending. Otherwise the invisible green would tint the
// pixels between the two.
TEST(Picture, ResizeKeepsTransparentColoursOutAndHandlesEmptyPictures) {
  Picture edge{2, 1, {255, 0, 0, 255, 0, 255, 0, 0}};  // opaque red beside transparent green
  Picture grown = ResizePicture(edge, 6, 3);
  for (size_t at = 0; at < grown.pixels.size(); at += 4)
    if (grown.pixels[at + 3] > 0) {
      EXPECT_EQ(grown.pixels[at + 1], 0) << "green bled into pixel " << at / 4;
    }

  // Neither 300 / 7 nor 200 / 5 gives the same whole ratio, and a flat colour must still come out
  // exact: the weights of each average have to add up to one.
  Picture shrunk = ResizePicture(Filled(300, 200, {10, 20, 30, 255}), 7, 5);
  EXPECT_EQ(shrunk.pixels, Filled(7, 5, {10, 20, 30, 255}).pixels);

  EXPECT_TRUE(ResizePicture(edge, 0, 4).Empty());
  // With nothing to sample, the result has the size asked for and is fully transparent: 2 * 2 * 4
  // = 16 zero bytes.
  Picture fromNothing = ResizePicture(Picture{}, 2, 2);
  EXPECT_EQ(fromNothing.pixels, std::vector<uint8_t>(16, 0));
}

// Two textures with equal pixels are still told apart by their serial. Replacing the pixels keeps
// the serial and raises the version, so a user of the texture can notice new content.
TEST(Picture, TexturesHaveSerialsOfTheirOwn) {
  Texture first(Filled(1, 1, {0, 0, 0, 0}));
  Texture second(Filled(1, 1, {0, 0, 0, 0}));
  EXPECT_NE(first.Serial(), second.Serial());
  uint64_t serial = first.Serial();
  first.Replace(Filled(2, 2, {0, 0, 0, 0}));
  EXPECT_EQ(first.Serial(), serial);
  EXPECT_EQ(first.Version(), 2u);
}

}  // namespace
}  // namespace flickwell
