/*
 * Checks how BuiltInResources turns PNG files in a folder into textures for two devices of one
 * process. The fixture points the resources at a temporary folder, tests write files with Put and
 * fetch textures with Load, and the former folder is put back at the end. What matters is when the
 * pixels are decoded and who shares them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace flickwell {
namespace {

// Built-in art in a folder of its own, and two devices of one process that load it.
class BuiltInPictures : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time apart. The old
  // folder must be read before it is replaced, or TearDown couldn't restore it.
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("flickwell-built-in-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    previous = BuiltInResources::Folder();
    BuiltInResources::SetFolder(folder.string());
  }
  void TearDown() override {
    BuiltInResources::SetFolder(previous);
    std::filesystem::remove_all(folder);
  }
  void Put(const std::string& name, const Bytes& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // return.
    std::ofstream(folder / (name + ".png"), std::ios::binary) << bytes;
  }
  std::shared_ptr<const Texture> Load(Device& device, const std::string& name) {
    std::shared_ptr<const Texture> texture;
    // The lookup runs inside device.Run, which ties the texture to that device.
    device.Run([&] { texture = BuiltInResources::Picture(name); });
    return texture;
  }

  std::filesystem::path folder;
  std::string previous;
  Device first, second;
};

Picture Checked(int width, int height) {
  Picture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    picture.pixels.insert(picture.pixels.end(), {uint8_t(i * 9), uint8_t(i % 2 * 255), 3, 255});
  return picture;
}

TEST_F(BuiltInPictures, AreSizedAtOnceAndDecodedOnlyWhenDrawnOnceForEveryDevice) {
  const Picture art = Checked(5, 3);
  Put("art", EncodePng(art));
  auto mine = Load(first, "art"), theirs = Load(second, "art");
  ASSERT_TRUE(mine && theirs);
  EXPECT_NE(mine, theirs);  // each device uploads its own
  EXPECT_EQ(mine->Width(), 5);
  EXPECT_EQ(theirs->Height(), 3);
  EXPECT_FALSE(mine->HasPixels());  // nothing has drawn it
  // Asking for the pixels is what decodes them; until then only the size is known.
  EXPECT_EQ(mine->Pixels().pixels, art.pixels);
  EXPECT_TRUE(mine->HasPixels());
  EXPECT_FALSE(theirs->HasPixels());
  EXPECT_EQ(&theirs->Pixels(), &mine->Pixels());  // the same pixels, not a copy
  EXPECT_EQ(Load(first, "art"), mine);
}

TEST_F(BuiltInPictures, BrokenOrMissingArtDrawsNothingAndCrashesNothing) {
  Bytes png = EncodePng(Checked(40, 40));
  // The size can still be read from the header, so a texture exists. Its pixels then fail to
  // decode and come out empty, on both devices.
  Put("cut", png.substr(0, 40));  // its header, then nothing
  Put("junk", Bytes("not a picture at all"));
  auto cut = Load(first, "cut"), theirs = Load(second, "cut");
  ASSERT_TRUE(cut && theirs);
  EXPECT_EQ(cut->Width(), 40);
  EXPECT_TRUE(cut->Pixels().Empty());
  EXPECT_TRUE(theirs->Pixels().Empty());
  // Without a readable header there is no size, and so no texture at all.
  EXPECT_FALSE(Load(first, "junk"));
  EXPECT_FALSE(Load(first, "missing"));
}

}  // namespace
}  // namespace flickwell
