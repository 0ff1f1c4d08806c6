#pragma once

#include <functional>
#include <memory>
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

// What a room gives the match: the match start's settings, the room service, the relay and the chats.
// The scene wiring hands the match one when the device is in a room; until then, and after, the match
// has `AloneAtTheBoard`.
class MatchRoom {
 public:
  virtual ~MatchRoom() = default;

  // No room: the device plays both sides of the board itself and is master of its own room, which
  // is how a match is tried out alone.
  virtual bool Alone() const { return false; }

  // The match start's settings.
  virtual int PlayerID() const = 0;                          // 1-based
  virtual std::string PlayerName() const = 0;                // the full nickname
  virtual std::vector<std::string> PlayersList() const = 0;  // full nicknames in room order
  // The room service.
  virtual bool IsMasterClient() const = 0;
  virtual bool InRoom() const = 0;
  virtual bool InLobby() const = 0;
  virtual void LeaveRoom() = 0;
  virtual void LeaveLobby() = 0;
  // The relay.
  virtual void UpdateCarromTurnForAllClients() = 0;
  virtual void SendRequestToMasterToSpawnCarromPiece(int colourId) = 0;
  virtual int FinishedPlayerCount() const = 0;  // entries of the finish list this device holds
  virtual std::vector<FinishEntry> FinishList() const = 0;
  // This device's end of game goes to the master (player id, full nickname, left, score).
  virtual void SendGameOver(int id, const std::string& name, bool isGameLeft, float score) = 0;
  // The local learning record, with the time played, goes to the master as this device leaves the match.
  virtual void SendRecordOnLeaving(const std::string& playTime) = 0;
  // The chats.
  virtual void OpenChat() = 0;
  virtual void OpenVoiceChat() = 0;
  virtual void HideChat() = 0;
  virtual void LeaveVoiceChat() = 0;  // shuts the voice client down
  virtual void DisconnectChat() = 0;
};

// The room of a device alone at the board: it plays both sides, player 1 and 2 by turns, is its own
// master, answers its own requests at once and keeps its own finish list. It has no chats.
class AloneAtTheBoard final : public MatchRoom {
 public:
  bool Alone() const override { return true; }
  int PlayerID() const override;
  std::string PlayerName() const override;
  std::vector<std::string> PlayersList() const override;
  bool IsMasterClient() const override { return true; }
  bool InRoom() const override { return false; }
  bool InLobby() const override { return false; }
  void LeaveRoom() override {}
  void LeaveLobby() override {}
  void UpdateCarromTurnForAllClients() override;
  void SendRequestToMasterToSpawnCarromPiece(int colourId) override;
  int FinishedPlayerCount() const override { return static_cast<int>(finishList.size()); }
  std::vector<FinishEntry> FinishList() const override { return finishList; }
  void SendGameOver(int id, const std::string& name, bool isGameLeft, float score) override;
  void SendRecordOnLeaving(const std::string&) override {}
  void OpenChat() override {}
  void OpenVoiceChat() override {}
  void HideChat() override {}
  void LeaveVoiceChat() override {}
  void DisconnectChat() override {}

 private:
  std::vector<FinishEntry> finishList;
};

// What the match asks of the quiz. The quiz hands the match one when it wakes; a device without a
// quiz asks no question and scores nothing.
class MatchQuiz {
 public:
  virtual ~MatchQuiz() = default;
  virtual void AskQuestion() {}
  virtual QuizTally Tally() const { return {}; }
  virtual void SetLocalScore(const std::string& /*playTime*/, int /*score*/) {}
  // Publishes the local learning record for the master.
  virtual void SendFinalRecord() {}
  virtual void MarkGameStart() {}
  // Closes the question on the screen, if one is, unanswered.
  virtual void CloseQuestion() {}
  // The local player's learning record: its user name and e-mail address, as UTF-8.
  virtual std::pair<std::string, std::string> LocalUser() const { return {}; }
};

// What the match asks of the other managers of its device: the room (or `AloneAtTheBoard`), the quiz,
// the adverts and the screen. Every part always answers; a device without a partner gets the answer
// of a device that lacks it, so no caller tests for one.
struct MatchPartners {
  MatchPartners();

  MatchRoom& Room() const { return *room; }
  // In a room from now on; `nullptr` goes back to alone at the board, with a finish list of its own.
  void SetRoom(std::unique_ptr<MatchRoom> inRoom);
  bool Alone() const { return room->Alone(); }

  MatchQuiz& Quiz() const { return *quiz; }
  void SetQuiz(std::unique_ptr<MatchQuiz> offered);

  // Adverts and the screen, filled in by the advert manager and the match scene.
  std::function<void()> showAdvert = [] {};
  // Closes the panels that would hide the board: the chats', a tutorial's and an advert's.
  std::function<void()> closePanels = [] {};
  // The interface texts: the current text of a slot, empty when the slot has none.
  std::function<Text(const std::string& identifier)> uiText = [](const std::string&) { return Text(); };

  static MatchPartners& Current();

  // The questions asked most, straight to the room.
  int PlayerID() const { return room->PlayerID(); }
  std::string PlayerName() const { return room->PlayerName(); }
  std::vector<std::string> PlayersList() const { return room->PlayersList(); }
  bool IsMasterClient() const { return room->IsMasterClient(); }
  int FinishedPlayerCount() const { return room->FinishedPlayerCount(); }
  std::vector<FinishEntry> FinishList() const { return room->FinishList(); }
  QuizTally Tally() const { return quiz->Tally(); }

 private:
  std::unique_ptr<MatchRoom> room;
  std::unique_ptr<MatchQuiz> quiz;
};

}  // namespace flickwell::match
