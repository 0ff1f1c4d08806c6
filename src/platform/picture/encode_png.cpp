/*
 * Turns a picture's four-channel pixels into PNG bytes in memory, with stb's writer compiled
 * privately into this file and its stdio functions left out.
 */
#include "platform/picture.h"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace flickwell::inline platform {

Bytes EncodePng(const Picture& picture) {
  Bytes png;
  // The writer gets no buffer length and trusts the sides, so the size must match exactly: a 2x3
  // picture holds 24 bytes. Widening first keeps the product out of int arithmetic.
  if (picture.Empty() || picture.width > kMaxPictureSide || picture.height > kMaxPictureSide ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 4)
    return png;
  auto append = [](void* context, void* data, int size) {
    static_cast<Bytes*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4))
    png.clear();
  return png;
}

}  // namespace flickwell::inline platform
