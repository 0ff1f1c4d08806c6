/*
 * Joins and splits room and player names at the separator, and reads the player limit.
 */
#include "lobby/room_names.h"

namespace flickwell::lobby {

Text FullRoomName(TextView gameName, TextView typedName) { return Trim(gameName) + kNameSeparator + Text(typedName); }

Text ShownRoomName(TextView fullName) {
  std::vector<Text> parts = Split(fullName, kNameSeparator);
  // The first part is taken as the game's name, so a game name must not hold a separator itself.
  if (parts.size() < 2) return Text(fullName);
  Text shown = parts[1];
  if (parts.size() > 2) shown += kNameSeparator + parts[2];
  return shown;
}

// Containing is enough: with "Quiz_den" and "Quiz_den2" listed, a new "Quiz_den" gets 3. An empty
// list gives 1.
int NewRoomId(TextView fullName, const std::vector<Text>& listedFullNames) {
  int containing = 0;
  for (const Text& listed : listedFullNames)
    if (listed.find(fullName) != Text::npos) containing += 1;
  return containing + 1;
}

Text ShownPlayerName(TextView nickname) {
  size_t cut = nickname.find(kNameSeparator);
  return Text(cut == TextView::npos ? nickname : nickname.substr(0, cut));
}

// A typed "ann_b" with id 7 becomes "ann_b_7", which ShownPlayerName cuts to "ann".
std::string Nickname(TextView typedName, const std::string& userId) { return ToUtf8(typedName) + "_" + userId; }

std::optional<int> ReadPlayersLimit(TextView typed) {
  std::optional<int> value = ParseInt(typed);
  if (!value || *value < kMinPlayersLimit || *value > kMaxPlayersLimit) return std::nullopt;
  return value;
}

}  // namespace flickwell::lobby
