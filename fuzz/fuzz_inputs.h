#pragma once

#include <cstddef>
#include <cstdint>

// Each function takes one input of a fuzz target and aborts on a fault. The fuzz programs call them
// for every input they make; the tests call them for every stored input that once found something.
namespace flickwell::fuzz {

// The room protocol's decoder: any bytes decode or are refused, and what decodes encodes back to
// a message that decodes to itself.
void WireDecoderInput(const std::uint8_t* data, std::size_t size);

// The room service driven by a script of connections, messages and the passing of time: it never
// sends to a connection it has closed or that went away, and what it sends always decodes.
void RoomServiceInput(const std::uint8_t* data, std::size_t size);

}  // namespace flickwell::fuzz
