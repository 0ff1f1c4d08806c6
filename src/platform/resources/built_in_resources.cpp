#include <map>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace flickwell::inline platform {

namespace {
std::string& FolderSetting() {
  static std::string folder = "resources";
  return folder;
}

struct Cache {
  std::map<std::string, std::shared_ptr<const Texture>> pictures;
  std::map<std::string, std::shared_ptr<const SoundClip>> sounds;
  std::unique_ptr<FontLibrary> fonts;
};
DeviceLocal<Cache> cache;

std::optional<std::string> ReadResource(const std::string& relative) {
  auto bytes = ReadFile(FolderSetting() + "/" + relative);
  if (!bytes) Log::Error("the built-in resource {} is missing", relative);
  return bytes;
}
// The pixels of each built-in picture, decoded once for the process: they never change, and a process that
// runs many devices (a simulation, a soak) would otherwise decode the same art for each of them. Every
// device still makes textures of its own over the same pixels, which its back end may upload.
struct DecodedPicture {
  bool read = false;
  std::shared_ptr<const Picture> pixels;
  std::string error;
};

const DecodedPicture& Decoded(const std::string& relative) {
  static std::map<std::string, DecodedPicture> decoded;
  const std::string key = FolderSetting() + "/" + relative;
  if (auto found = decoded.find(key); found != decoded.end()) return found->second;
  DecodedPicture& picture = decoded[key];
  if (auto bytes = ReadResource(relative)) {
    picture.read = true;
    if (std::optional<Picture> pixels = DecodePicture(*bytes, &picture.error))
      picture.pixels = std::make_shared<const Picture>(std::move(*pixels));
  }
  return picture;
}
}  // namespace

void BuiltInResources::SetFolder(std::string folder) { FolderSetting() = std::move(folder); }
const std::string& BuiltInResources::Folder() { return FolderSetting(); }

std::optional<std::string> BuiltInResources::Text(const std::string& path) { return ReadResource(path + ".json"); }

std::shared_ptr<const Texture> BuiltInResources::Picture(const std::string& path) {
  auto& pictures = cache->pictures;
  if (auto found = pictures.find(path); found != pictures.end()) return found->second;
  std::shared_ptr<const Texture> texture;
  const DecodedPicture& decoded = Decoded(path + ".png");
  if (decoded.pixels)
    texture = std::make_shared<Texture>(decoded.pixels, path);
  else if (decoded.read)
    Log::Error("the built-in picture {} can't be read: {}", path, decoded.error);
  pictures[path] = texture;
  return texture;
}

Sprite BuiltInResources::SpriteOf(const std::string& path, float borderTexels) {
  Sprite sprite;
  sprite.texture = Picture(path);
  for (float& border : sprite.border) border = borderTexels;
  return sprite;
}

std::shared_ptr<const SoundClip> BuiltInResources::Sound(const std::string& path) {
  auto& sounds = cache->sounds;
  if (auto found = sounds.find(path); found != sounds.end()) return found->second;
  std::shared_ptr<const SoundClip> clip;
  if (auto bytes = ReadResource(path + ".wav")) {
    std::string error;
    if (auto decoded = DecodeWav(*bytes, path, &error))
      clip = std::make_shared<SoundClip>(std::move(*decoded));
    else
      Log::Error("the built-in sound {} can't be read: {}", path, error);
  }
  sounds[path] = clip;
  return clip;
}

FontLibrary& BuiltInResources::Fonts() {
  auto& fonts = cache->fonts;
  if (!fonts) fonts = std::make_unique<FontLibrary>(FolderSetting() + "/fonts");
  return *fonts;
}

}  // namespace flickwell::inline platform
