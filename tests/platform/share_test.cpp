/*
 * Checks the two things ShareSheet::Share does before its back end acts: it refuses a request with
 * no picture or with an unusable file name, and it turns the screenshot into PNG. A back end that
 * counts its calls and keeps the bytes shows whether Hand was reached and with what.
 */
#include "platform/share.h"

#include <gtest/gtest.h>

namespace flickwell {
namespace {

// A back end that only keeps what it was handed.
class KeptShare : public ShareSheet {
 public:
  int handed = 0;
  Bytes png;

 protected:
  ShareOutcome Hand(const ShareRequest&, const Bytes& picture) override {
    ++handed;
    png = picture;
    return {.shared = true};
  }
};

// One pixel of four bytes; the values all differ, so swapped channels would show.
Picture OnePixel() { return {.width = 1, .height = 1, .pixels = {20, 70, 90, 255}}; }

TEST(ShareSheet, RefusesARequestBeforeItsBackEndSeesIt) {
  // Each case has one thing wrong with it, so the error text tells which check refused it.
  const struct {
    Picture screenshot;
    std::string fileName;
    std::string error;
  } cases[] = {{{}, "Result", "there is no picture of the screen"},
               {OnePixel(), "../Result", "the picture's name can't be a file name: ../Result"},
               {OnePixel(), "", "the picture's name can't be a file name: "},
               {OnePixel(), "..", "the picture's name can't be a file name: .."}};
  for (const auto& c : cases) {
    KeptShare sheet;
    const ShareOutcome outcome = sheet.Share({.screenshot = c.screenshot, .fileName = c.fileName, .message = "hi"});
    EXPECT_FALSE(outcome.shared) << c.fileName;
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(sheet.handed, 0) << c.fileName;
  }
}

TEST(ShareSheet, HandsTheBackEndThePictureAsPng) {
  KeptShare sheet;
  const ShareOutcome outcome = sheet.Share({.screenshot = OnePixel(), .fileName = "My result", .message = "hi"});
  EXPECT_TRUE(outcome.shared);
  ASSERT_EQ(sheet.handed, 1);
  // The PNG is decoded and not compared byte by byte, so the encoder may compress as it likes. PNG
  // loses nothing, so the pixels must match exactly.
  const std::optional<Picture> back = DecodePicture(sheet.png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, OnePixel().pixels);
}

}  // namespace
}  // namespace flickwell
