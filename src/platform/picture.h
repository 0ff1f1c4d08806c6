#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/text.h"

namespace flickwell::inline platform {

// Pixels in memory: 8-bit straight RGBA, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  bool Empty() const { return width <= 0 || height <= 0; }
};

// PNG or JPG bytes to pixels; nothing for anything else. Pictures larger than kMaxSide on a side
// are refused, since a hostile file could otherwise ask for gigabytes.
std::optional<Picture> DecodePicture(BytesView bytes, std::string* error = nullptr);
// The size that DecodePicture would give, from the header alone; nothing where it would give nothing
// for the header's sake.
struct PictureSize {
  int width = 0;
  int height = 0;
};
std::optional<PictureSize> ReadPictureSize(BytesView bytes, std::string* error = nullptr);
Bytes EncodePng(const Picture& picture);
// Smooth (bilinear) scaling to a new size.
Picture ResizePicture(const Picture& picture, int width, int height);
constexpr int kMaxPictureSide = 8192;

// A picture on the graphics side. Back ends upload it when first drawn and again when its
// version grows; the same texture can be drawn by any number of sprites.
class Texture {
 public:
  explicit Texture(Picture picture, std::string name = {})
      : Texture(std::make_shared<const Picture>(std::move(picture)), std::move(name)) {}
  // Pixels that other textures may share, as the devices of one process share the built-in art: they never
  // change, and each texture is still uploaded on its own.
  explicit Texture(std::shared_ptr<const Picture> shared, std::string name = {});
  // Pixels that are only made when a back end first asks for them, of the size given: a device that never
  // draws (a headless one) never holds them. A source that gives nothing leaves the texture empty.
  using PixelSource = std::function<std::shared_ptr<const Picture>()>;
  Texture(int width, int height, PixelSource source, std::string name = {});
  const Picture& Pixels() const;
  bool HasPixels() const { return picture != nullptr; }  // made already
  void Replace(Picture value);
  int Width() const { return width; }
  int Height() const { return height; }
  uint64_t Version() const { return version; }
  const std::string& Name() const { return name; }
  // Unique in the process, so a back end's cache can tell a new texture from a freed one whose
  // memory it took over.
  uint64_t Serial() const { return serial; }
  // Set by the back end that uploaded it.
  mutable uintptr_t backendId = 0;
  mutable uint64_t uploadedVersion = 0;

 private:
  mutable std::shared_ptr<const Picture> picture;
  mutable PixelSource source;
  int width = 0;
  int height = 0;
  std::string name;
  uint64_t version = 1;
  static uint64_t NextSerial();
  uint64_t serial = NextSerial();
};

// A rectangle of a texture with its slicing borders (texels; left, top, right, bottom) and the
// number of texels per interface unit.
struct Sprite {
  std::shared_ptr<const Texture> texture;
  Rect area;  // texels; an empty area means the whole texture
  float border[4] = {0, 0, 0, 0};
  float texelsPerUnit = 3;
  Vec2 pivot{0.5f, 0.5f};

  Rect Area() const {
    if (!texture) return {};
    return area.width > 0 ? area
                          : Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  }
  Vec2 NativeSize() const { return {Area().width / texelsPerUnit, Area().height / texelsPerUnit}; }
  explicit operator bool() const { return texture != nullptr; }
};

}  // namespace flickwell::inline platform
