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

// The reader of a client's WebSocket frames, fed in pieces: it never takes more bytes than it was
// given, never hands out a payload outside them, and holds messages to its limit.
void WebSocketFramesInput(const std::uint8_t* data, std::size_t size);

// The campaigns document as the web API sends it and as it is stored: any bytes read or are refused with a
// reason, and what reads gives derived files (interface texts, text tips, question banks) that read back.
void CampaignsDocumentInput(const std::uint8_t* data, std::size_t size);

// The records that devices send one another in remote calls, the kind picked by the first byte: any text
// reads or is refused with a reason, and what reads is written to a text that reads to the same record.
void CallRecordsInput(const std::uint8_t* data, std::size_t size);

// A label's text, plain, marked up or right to left, laid out in a box of any size with any settings: its
// lines stay inside the box and account for the whole text.
void TextLayoutInput(const std::uint8_t* data, std::size_t size);

// A voice bundle: any bytes open as a zip or are refused, and every entry read decodes as a clip or is
// refused with a reason.
void VoiceBundleInput(const std::uint8_t* data, std::size_t size);

}  // namespace flickwell::fuzz
