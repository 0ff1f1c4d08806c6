#pragma once

#include <string>

namespace flickwell::lobby {

// One line heard on the room's voice channel.
struct VoiceChatMessage {
  VoiceChatMessage(std::string senderId, std::string messageText, std::string messageId)
      : SenderId(std::move(senderId)), MessageText(std::move(messageText)), MessageId(std::move(messageId)) {}
  std::string SenderId;  // the sender's display name as the service reports it
  std::string MessageText;
  std::string MessageId;
};

// How a line of the voice channel is shown: notices of a match opened or ended, own lines on the
// right with the text before the name, others' on the left with the name first. Names and texts are
// shown as they were typed, never read as markup.
struct ChannelRow {
  enum class Kind { Opened, Closed, Own, Others } kind;
  std::string text;  // the row's first line
  bool rightAligned = false;
  bool timeShown = true;
};
ChannelRow FormatChannelRow(const VoiceChatMessage& message, bool own);

}  // namespace flickwell::lobby
