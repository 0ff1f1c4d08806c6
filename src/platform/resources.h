#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/picture.h"
#include "platform/sound.h"

namespace flickwell::inline platform {

class FontLibrary;

// What ships with the game, found by path under one folder: "Quiz/UIText" is Quiz/UIText.json,
// "art/logo" art/logo.png, "sounds/button" sounds/button.wav. Loaded things are cached per device.
class BuiltInResources {
 public:
  // Set once at start, before any device runs.
  static void SetFolder(std::string folder);
  static const std::string& Folder();

  static std::optional<std::string> Text(const std::string& path);
  static std::shared_ptr<const Texture> Picture(const std::string& path);
  // A picture as a sprite, with slicing borders in texels (left, top, right, bottom).
  static Sprite SpriteOf(const std::string& path, float borderTexels = 0);
  static std::shared_ptr<const SoundClip> Sound(const std::string& path);
  static FontLibrary& Fonts();
};

}  // namespace flickwell::inline platform
