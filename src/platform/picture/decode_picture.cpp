/*
 * Turns PNG or JPEG bytes into RGBA pixels with stb_image, whose implementation is compiled in
 * here as static functions. DecodePicture first runs ReadPictureSize, so both share the checks on
 * length, signature and dimensions. Either one returns nothing on failure and leaves the reason in
 * the error string, if the caller passed one.
 */
#include <cstring>
#include <memory>

#include "platform/picture.h"

// Only the two formats that the content server sends; every other decoder stays out of the build,
// and with it the code that a hostile file could reach.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace flickwell::inline platform {
namespace {

// Returning nullopt_t lets one helper serve both optional result types.
std::nullopt_t Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

// Each length is tested before memcmp, so input shorter than a signature, even empty input, is
// refused without reading past its end.
bool LooksLikePngOrJpeg(BytesView bytes) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
  return (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) ||
         (bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0);
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(BytesView bytes, std::string* error) {
  // stb_image takes the length as an int; this limit keeps the casts here and in DecodePicture
  // exact.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail(error, "picture file too large");
  if (!LooksLikePngOrJpeg(bytes)) return Fail(error, "not a PNG or JPG picture");
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                             &height, &channels))
    return Fail(error, std::string("broken picture: ") + stbi_failure_reason());
  // A side of exactly 8192 passes and 8193 does not, so the decoded pixels take at most 8192 *
  // 8192 * 4 bytes, which is 256 MiB.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    return Fail(error, "picture of " + std::to_string(width) + " by " + std::to_string(height) +
                           " pixels is larger than " + std::to_string(kMaxPictureSide) + " on a side");
  return PictureSize{width, height};
}

std::optional<Picture> DecodePicture(BytesView bytes, std::string* error) {
  // The header alone tells the size, so an oversized picture is refused before any memory is taken.
  if (!ReadPictureSize(bytes, error)) return std::nullopt;
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count and
  // is not used. The unique_ptr frees stb_image's buffer on every way out, even if the copy below
  // throws.
  std::unique_ptr<stbi_uc, void (*)(void*)> decoded(stbi_load_from_memory(data, length, &width, &height, &channels, 4),
                                                    stbi_image_free);
  // A good header does not promise good pixel data, so decoding can still fail here.
  if (!decoded) return Fail(error, std::string("broken picture: ") + stbi_failure_reason());
  Picture picture;
  picture.width = width;
  picture.height = height;
  // The cast comes first so that the whole product is worked out in size_t. The vector cannot take
  // over stb_image's buffer, hence the copy.
  picture.pixels.assign(decoded.get(), decoded.get() + static_cast<size_t>(width) * height * 4);
  return picture;
}

}  // namespace flickwell::inline platform
