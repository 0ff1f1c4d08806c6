/*
 * Finds shipped texts, pictures, sounds and fonts under one folder and keeps what it loads, texts
 * excepted. Caching has two levels: each device has its own textures, clips and fonts, while
 * picture headers and decoded pixels are shared by the process under one lock. A texture is made
 * from the header's size alone and carries a callback that decodes the file when its pixels are
 * first wanted.
 */
#include <map>
#include <mutex>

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

// A null picture or sound is kept as well, so a failed load is neither tried nor logged again on
// the same device.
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
// Each built-in picture, looked at once for the process: its size from the header, and its pixels only
// when a back end first asks for them. They never change, so every device of a process that runs many (a
// simulation, a soak) shares them, and a device that never draws never decodes them. Every device still
// makes textures of its own, which its back end may upload.
struct PictureFile {
  bool read = false;
  std::optional<PictureSize> size;
  std::string error;
  std::shared_ptr<const Picture> pixels;
};

// Guards the map inside FileOf and every PictureFile in it.
std::mutex pictureFilesLock;

// Call with pictureFilesLock held. The reference stays good as other files are added, since a
// std::map never moves its elements; the textures' callbacks rely on that.
PictureFile& FileOf(const std::string& relative) {
  static std::map<std::string, PictureFile> files;
  const std::string key = FolderSetting() + "/" + relative;
  if (auto found = files.find(key); found != files.end()) return found->second;
  // The entry exists before the read, so a missing file is remembered too, with `read` false, and
  // is looked for once per process.
  PictureFile& file = files[key];
  if (auto bytes = ReadResource(relative)) {
    file.read = true;
    file.size = ReadPictureSize(*bytes, &file.error);
  }
  return file;
}

// Takes the lock itself, so it must not be called with the lock held: std::mutex can't be locked
// twice by one thread.
std::shared_ptr<const Picture> PixelsOf(PictureFile& file, const std::string& folder, const std::string& relative) {
  const std::lock_guard<std::mutex> hold(pictureFilesLock);
  if (file.pixels || !file.size) return file.pixels;
  std::string error;
  auto bytes = ReadFile(folder + "/" + relative, &error);
  std::optional<Picture> decoded;
  if (bytes) decoded = DecodePicture(*bytes, &error);
  // The textures already carry the header's size, so pixels of any other size are refused.
  if (!decoded || decoded->width != file.size->width || decoded->height != file.size->height) {
    Log::Error("the built-in picture {} can't be read: {}", relative, error.empty() ? "it changed" : error);
    file.size.reset();  // and no second try
    return nullptr;
  }
  file.pixels = std::make_shared<const Picture>(std::move(*decoded));
  return file.pixels;
}
}  // namespace

void BuiltInResources::SetFolder(std::string folder) { FolderSetting() = std::move(folder); }
const std::string& BuiltInResources::Folder() { return FolderSetting(); }

std::optional<std::string> BuiltInResources::Text(const std::string& path) { return ReadResource(path + ".json"); }

std::shared_ptr<const Texture> BuiltInResources::Picture(const std::string& path) {
  auto& pictures = cache->pictures;
  if (auto found = pictures.find(path); found != pictures.end()) return found->second;
  std::shared_ptr<const Texture> texture;
  const std::string relative = path + ".png";
  const std::lock_guard<std::mutex> hold(pictureFilesLock);
  // When the file is missing, `file.read` is false and ReadResource has logged it, so the branches
  // below stay silent.
  PictureFile& file = FileOf(relative);
  if (file.size)
    texture = std::make_shared<Texture>(
        file.size->width, file.size->height,
        [&file, folder = FolderSetting(), relative] { return PixelsOf(file, folder, relative); }, path);
  else if (file.read)
    Log::Error("the built-in picture {} can't be read: {}", path, file.error);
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

// Made on first use, from the folder set at that moment; a later SetFolder does not move it.
FontLibrary& BuiltInResources::Fonts() {
  auto& fonts = cache->fonts;
  if (!fonts) fonts = std::make_unique<FontLibrary>(FolderSetting() + "/fonts");
  return *fonts;
}

}  // namespace flickwell::inline platform
