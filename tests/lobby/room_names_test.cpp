#include <gtest/gtest.h>

#include <chrono>

#include "lobby/lobby_manager2.h"
#include "lobby/room_names.h"
#include "platform/pattern.h"

namespace flickwell::lobby {
namespace {

TEST(EmailPattern, AcceptsAndRefusesAddressesAsTheFormShould) {
  Pattern pattern(LobbyManager2::MatchEmailPattern);
  ASSERT_TRUE(pattern.IsValid());
  const struct {
    const char16_t* address;
    bool valid;
  } cases[] = {
      {u"ana@example.org", true},
      {u"a@example.org", true},  // a single-letter local part
      {u"ana.maria@school.example.ro", true},
      {u"a+b@example.org", false},     // a plus sign
      {u"ana@x.org", false},           // a first domain label of one character
      {u"ana@example.museum", false},  // more than four letters at the end
      {u"ana@192.168.1.255", true},    // a dotted four-number address
      {u"ana@256.1.1.1", false},
      {u" ana@example.org", false},
      {u"ana@example.org ", false},
      {u"ana@example.org\n", false},
      {u"\u0430\u043d\u0430@example.org", true},  // letters of another script are word characters
      {u"ana@example.org\xD800", false},          // a lone surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(pattern.MatchesWhole(c.address), c.valid) << ToUtf8(c.address);
}

TEST(EmailPattern, RefusesALongNearMissAtOnce) {
  Pattern pattern(LobbyManager2::MatchEmailPattern);
  // 76 characters that almost make an address: written as a run of letters followed by a run of
  // word characters, the pattern took most of a second to give up on this.
  Text nearMiss = u"ana@" + Text(68, u'a') + u".org1";
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(pattern.MatchesWhole(nearMiss));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST(RoomNames, ShowJoinAndCountAsTheLobbyNeeds) {
  EXPECT_EQ(FullRoomName(u" Flickwell ", u" 7B_a "), u"Flickwell_ 7B_a ");
  const struct {
    const char16_t* full;
    const char16_t* shown;
  } rooms[] = {{u"Flickwell_7B", u"7B"}, {u"Flickwell_a_b_c", u"a_b"}, {u"Lonely", u"Lonely"}};
  for (const auto& r : rooms) EXPECT_EQ(ShownRoomName(r.full), r.shown) << ToUtf8(r.full);
  // A room named ab while abc is listed contains nothing; abc while ab is listed is contained.
  EXPECT_EQ(NewRoomId(u"F_ab", {u"F_abc"}), 2);
  EXPECT_EQ(NewRoomId(u"F_abc", {u"F_ab"}), 1);
  EXPECT_EQ(ShownPlayerName(u"Ana_Maria_u17"), u"Ana");
  EXPECT_EQ(ShownPlayerName(u"Ana"), u"Ana");
  const struct {
    const char16_t* typed;
    std::optional<int> limit;
  } limits[] = {{u"0", {}}, {u"1", 1}, {u"45", 45}, {u"46", {}}, {u"two", {}}, {u"", {}}, {u"-3", {}}};
  for (const auto& l : limits) EXPECT_EQ(ReadPlayersLimit(l.typed), l.limit) << ToUtf8(l.typed);
}

TEST(RoomCache, EachUpdateReplacesARoomAndHiddenOnesGo) {
  LobbyManager2 lobby;
  RoomInfo first{.name = "F_a", .playerCount = 1, .maxPlayers = 2};
  RoomInfo other{.name = "F_b", .playerCount = 1, .maxPlayers = 4};
  lobby.UpdateCachedRoomList({first, other});
  RoomInfo filled = first;
  filled.playerCount = 2;
  filled.open = false;
  RoomInfo hidden = other;
  hidden.visible = false;
  lobby.UpdateCachedRoomList({filled, hidden});
  ASSERT_EQ(lobby.cachedRoomList.size(), 1u);
  EXPECT_EQ(lobby.cachedRoomList[0].playerCount, 2u);
  EXPECT_FALSE(lobby.cachedRoomList[0].open);
}

}  // namespace
}  // namespace flickwell::lobby
