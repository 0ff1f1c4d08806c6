#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene.h"
#include "platform/text.h"

namespace flickwell::match {

// The answers behind the quiz score of the local player.
struct QuizTally {
  int correct = 0;
  int answered = 0;
  int bankQuestions = 1;
};

// One line of the finish list, as the end screen shows it.
struct FinishEntry {
  int playerID = 0;
  int playerPos = 0;
  std::string playerName;  // the full nickname
  float playerScores = 0;
};

// What the match asks of the room, the relay, the quiz, the adverts and the chats of its device. Each
// of those managers fills in its part when it wakes; until one has, the match gets the answer of a
// device that lacks it. Without a relay the device plays both sides of the board itself, which is
// how a match is tried out alone.
struct MatchPartners {
  // The room (match start settings).
  std::function<int()> playerID;                          // 1-based; 0 outside a match
  std::function<std::string()> playerName;                // the full nickname
  std::function<std::vector<std::string>()> playersList;  // full nicknames in room order
  std::function<bool()> isMasterClient;
  std::function<bool()> inRoom;
  std::function<bool()> inLobby;
  std::function<void()> leaveRoom;
  std::function<void()> leaveLobby;
  std::function<int()> roomPlayerCount;
  std::function<std::vector<std::string>()> roomNicknames;  // who is in the room now
  // The relay.
  std::function<void()> updateCarromTurnForAllClients;
  std::function<void(int colourId)> sendRequestToMasterToSpawnCarromPiece;
  std::function<int()> finishedPlayerCount;  // entries of the finish list this device holds
  std::function<std::vector<FinishEntry>()> finishList;
  // Publishes this device's end of game for the master (player id, full nickname, left, score).
  std::function<void(int id, const std::string& name, bool isGameLeft, float score)> sendGameOver;
  // The quiz.
  std::function<void()> askQuestion;
  std::function<QuizTally()> quizTally;
  std::function<void(const std::string& playTime, int score)> setLocalScore;
  std::function<void()> sendFinalRecord;  // publishes the local learning record for the master
  // Sends the local learning record, with the time played, for the master as this device leaves the match.
  std::function<void(const std::string& playTime)> sendRecordOnLeaving;
  std::function<void()> markGameStart;
  // Closes the question on the screen, if one is, unanswered.
  std::function<void()> closeQuestion;
  // The local player's learning record: its user name and e-mail address, as UTF-8.
  std::function<std::pair<std::string, std::string>()> localUser;
  // Adverts and chats.
  std::function<void()> showAdvert;
  std::function<void()> openChat;
  std::function<void()> openVoiceChat;
  std::function<void()> hideChat;
  std::function<void()> leaveVoiceChat;  // shuts the voice client down
  std::function<void()> disconnectChat;
  // Closes the panels that would hide the board: the chats', a tutorial's and an advert's.
  std::function<void()> closePanels;

  // The interface texts: the current text of a slot, empty when the slot has none.
  std::function<Text(const std::string& identifier)> uiText;

  static MatchPartners& Current();

  bool HasRelay() const { return static_cast<bool>(updateCarromTurnForAllClients); }
  int PlayerID() const;
  std::string PlayerName() const;
  std::vector<std::string> PlayersList() const;
  bool IsMasterClient() const;
  int RoomPlayerCount() const;
  int FinishedPlayerCount() const;
  std::vector<FinishEntry> FinishList() const;
  // Without a relay the device keeps its own finish list.
  std::vector<FinishEntry> localFinishList;
  QuizTally Tally() const { return quizTally ? quizTally() : QuizTally{}; }
};

}  // namespace flickwell::match
