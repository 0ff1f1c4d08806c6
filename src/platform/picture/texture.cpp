/*
 * Lets a texture know its size from the start while its pixels may come later: the first Pixels
 * call runs the source, and Replace puts a new picture in its place and raises the version.
 */
#include <atomic>

#include "platform/picture.h"

namespace flickwell::inline platform {

Texture::Texture(std::shared_ptr<const Picture> shared, std::string name)
    : picture(shared ? std::move(shared) : std::make_shared<const Picture>()),
      width(picture->width),
      height(picture->height),
      name(std::move(name)) {}

Texture::Texture(int width, int height, PixelSource source, std::string name)
    : source(std::move(source)), width(width), height(height), name(std::move(name)) {}

const Picture& Texture::Pixels() const {
  if (!picture) {
    if (source) picture = source();
    // The source runs at most once: a null result becomes an empty picture below, so later calls
    // don't try again.
    source = nullptr;
    if (!picture) picture = std::make_shared<const Picture>();
  }
  return *picture;
}

void Texture::Replace(Picture value) {
  source = nullptr;
  // The size must be read before the picture is moved away.
  width = value.width;
  height = value.height;
  picture = std::make_shared<const Picture>(std::move(value));
  version += 1;
}

// Pictures may be decoded into textures on a worker, hence the atomic.
uint64_t Texture::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace flickwell::inline platform
