// The entry point of a libFuzzer program; FLICKWELL_FUZZ_INPUT names the function it drives.
#include "fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  flickwell::fuzz::FLICKWELL_FUZZ_INPUT(data, size);
  return 0;
}
