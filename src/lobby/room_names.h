#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

// How rooms and players are named: the rules, over plain texts.
namespace flickwell::lobby {

constexpr char16_t kNameSeparator = u'_';
constexpr int kMinPlayersLimit = 1;
constexpr int kMaxPlayersLimit = 45;

// The game's name (trimmed), "_" and the room name exactly as typed.
Text FullRoomName(TextView gameName, TextView typedName);
// What a room row shows: the part after the game's name, up to a second "_" and the part after it
// (a typed a_b_c shows as a_b). A name without "_" is shown whole.
Text ShownRoomName(TextView fullName);
// The room id of a new room: 1 plus the number of listed rooms whose full name contains its own.
int NewRoomId(TextView fullName, const std::vector<Text>& listedFullNames);
// The part of a nickname before its first "_", or the whole of one without.
Text ShownPlayerName(TextView nickname);
// The typed name, "_" and the room service's user id.
std::string Nickname(TextView typedName, const std::string& userId);
// The maximum player count typed on the host form, when it is a whole number from 1 to 45.
std::optional<int> ReadPlayersLimit(TextView typed);

}  // namespace flickwell::lobby
