#include "platform/picture.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace flickwell::inline platform {
namespace {

// Growing, an axis blends the two nearest source pixels; shrinking, each output pixel averages the whole
// span of source pixels it covers, since two taps would skip pixels and shimmer.
stbir_filter FilterFor(int from, int to) { return to < from ? STBIR_FILTER_BOX : STBIR_FILTER_TRIANGLE; }

}  // namespace

Picture ResizePicture(const Picture& picture, int width, int height) {
  Picture resized;
  if (width <= 0 || height <= 0) return resized;
  resized.width = width;
  resized.height = height;
  resized.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  if (picture.Empty() || picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 4)
    return resized;  // nothing to scale: transparent
  if (picture.width == width && picture.height == height) return picture;

  // stb's filters are general rather than fast: shrinking 2048x1536 to 128x96 takes about 28 ms, growing
  // 256x256 to 512x512 about 3 ms. Scale once when a picture arrives, never each frame.
  // Colours are weighted by their alpha (channel 3), or the invisible colour of transparent pixels would
  // bleed into the edges of what is seen. The art is blended as stored, without a gamma curve.
  constexpr int kChannels = 4, kAlpha = 3;
  const bool done = stbir_resize(picture.pixels.data(), picture.width, picture.height, picture.width * kChannels,
                                 resized.pixels.data(), width, height, width * kChannels, STBIR_TYPE_UINT8, kChannels,
                                 kAlpha, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, FilterFor(picture.width, width),
                                 FilterFor(picture.height, height), STBIR_COLORSPACE_LINEAR, nullptr);
  if (!done) resized.pixels.assign(resized.pixels.size(), 0);
  return resized;
}

}  // namespace flickwell::inline platform
