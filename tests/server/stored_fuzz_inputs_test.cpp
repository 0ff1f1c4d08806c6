#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_inputs.h"

namespace flickwell::fuzz {
namespace {

// Every input that a fuzz program kept, run again through the same function: an input that once
// found a fault keeps it found.
TEST(StoredFuzzInputs, RunCleanly) {
  const struct {
    const char* folder;
    void (*run)(const std::uint8_t*, std::size_t);
  } targets[] = {
      {"wire_decoder", WireDecoderInput},
      {"room_service", RoomServiceInput},
      {"websocket_frames", WebSocketFramesInput},
  };
  for (const auto& target : targets) {
    int replayed = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(FLICKWELL_FUZZ_INPUTS) / target.folder)) {
      std::ifstream file(entry.path(), std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(entry.path().string());
      target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no stored inputs for " << target.folder;
  }
}

}  // namespace
}  // namespace flickwell::fuzz
