#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/picture.h"

namespace flickwell::inline platform {
namespace {

// Beyond this shrink factor two bilinear taps would skip source pixels and shimmer, so each
// output pixel averages the whole span of source pixels it covers instead.
constexpr double kBoxFilterShrink = 2;

// The source pixels that make one output pixel along one axis, and their weights.
struct Taps {
  std::vector<int> first;  // per output pixel: where its run starts in `index`
  std::vector<int> index;
  std::vector<float> weight;
};

Taps TapsFor(int from, int to) {
  Taps taps;
  double scale = static_cast<double>(from) / to;
  for (int out = 0; out < to; ++out) {
    taps.first.push_back(static_cast<int>(taps.index.size()));
    if (scale > kBoxFilterShrink) {
      double low = out * scale, high = (out + 1) * scale;
      int last = std::min(from - 1, static_cast<int>(std::ceil(high)) - 1);
      for (int in = static_cast<int>(low); in <= last; ++in) {
        double covered = std::min(high, in + 1.0) - std::max(low, static_cast<double>(in));
        taps.index.push_back(in);
        taps.weight.push_back(static_cast<float>(covered / scale));
      }
    } else {
      double centre = (out + 0.5) * scale - 0.5;
      double left = std::floor(centre);
      float right = static_cast<float>(centre - left);
      int a = std::clamp(static_cast<int>(left), 0, from - 1), b = std::clamp(static_cast<int>(left) + 1, 0, from - 1);
      taps.index.insert(taps.index.end(), {a, b});
      taps.weight.insert(taps.weight.end(), {1 - right, right});
    }
  }
  taps.first.push_back(static_cast<int>(taps.index.size()));
  return taps;
}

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

  // Colours are weighted by their alpha, or the invisible colour of transparent pixels would
  // bleed into the edges of what is seen.
  Taps across = TapsFor(picture.width, width), down = TapsFor(picture.height, height);
  std::vector<float> rows(static_cast<size_t>(picture.height) * width * 4);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* source = &picture.pixels[static_cast<size_t>(y) * picture.width * 4];
    float* row = &rows[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int tap = across.first[x]; tap < across.first[x + 1]; ++tap) {
        const uint8_t* texel = source + across.index[tap] * 4;
        float alpha = texel[3] * across.weight[tap];
        sum[0] += texel[0] * alpha;
        sum[1] += texel[1] * alpha;
        sum[2] += texel[2] * alpha;
        sum[3] += alpha;
      }
      std::copy(sum, sum + 4, row + x * 4);
    }
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* target = &resized.pixels[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int tap = down.first[y]; tap < down.first[y + 1]; ++tap) {
        const float* texel = &rows[(static_cast<size_t>(down.index[tap]) * width + x) * 4];
        for (int channel = 0; channel < 4; ++channel) sum[channel] += texel[channel] * down.weight[tap];
      }
      float alpha = sum[3];
      auto byte = [](float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 255.f))); };
      if (alpha > 0)
        for (int channel = 0; channel < 3; ++channel) target[x * 4 + channel] = byte(sum[channel] / alpha);
      target[x * 4 + 3] = byte(alpha);
    }
  }
  return resized;
}

}  // namespace flickwell::inline platform
