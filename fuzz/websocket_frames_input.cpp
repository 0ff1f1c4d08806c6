#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_inputs.h"
#include "server/websocket_frames.h"

namespace flickwell::fuzz {

void WebSocketFramesInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMaxMessage = 300;
  if (size == 0) return;
  // The first byte picks how the bytes arrive: in reads of 1 to 16 bytes, as a socket may hand them over.
  const std::size_t readBytes = data[0] % 16 + 1;
  ++data;
  --size;
  server::ClientFrameReader reader(kMaxMessage);
  std::vector<char> inbox;
  std::size_t arrived = 0;
  while (arrived < size) {
    const std::size_t now = std::min(readBytes, size - arrived);
    inbox.insert(inbox.end(), data + arrived, data + arrived + now);
    arrived += now;
    std::size_t taken = 0;
    for (;;) {
      const server::ClientEvent event = reader.Next(inbox.data() + taken, inbox.size() - taken);
      if (event.consumed > inbox.size() - taken) {
        std::fprintf(stderr, "took %zu bytes of %zu\n", event.consumed, inbox.size() - taken);
        std::abort();
      }
      taken += event.consumed;
      if (event.kind == server::ClientEvent::Kind::NeedMore) break;
      if (event.kind == server::ClientEvent::Kind::Message && event.payload.size() > kMaxMessage) {
        std::fprintf(stderr, "a message of %zu bytes passed a limit of %zu\n", event.payload.size(), kMaxMessage);
        std::abort();
      }
      // Touches every byte of the payload, so that a view past the bytes is caught.
      volatile char sum = 0;
      for (const char c : event.payload) sum = static_cast<char>(sum + c);
    }
    inbox.erase(inbox.begin(), inbox.begin() + static_cast<std::ptrdiff_t>(taken));
  }
}

}  // namespace flickwell::fuzz
