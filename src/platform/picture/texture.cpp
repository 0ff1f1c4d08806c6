#include <atomic>

#include "platform/picture.h"

namespace flickwell::inline platform {

// Pictures may be decoded into textures on a worker, hence the atomic.
uint64_t Texture::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace flickwell::inline platform
