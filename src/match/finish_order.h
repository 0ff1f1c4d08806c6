#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/text.h"

// The end of a match as numbers: the quiz score of a finisher, when the master has a full finish
// list, whom it asks to finish, and when the last final record is in. The relay and the notices
// call these and do the sending.
namespace flickwell::match {

// 40, 30, 20 and 10 for the first four places, 1 after them.
int PlaceFactor(int finishedBefore);

// factor x (right / answered) x (bank / (bank - right)) x 100, in single precision. No answers
// score 0, and the divisor is at least 1, so that more right answers never give less.
float QuizScore(int correct, int answered, int bankQuestions, int finishedBefore);

// A span of play as two-digit minutes and seconds; whole hours are dropped.
std::string PlayTime(double seconds);

// Whether everyone still in the room (by full nickname) is among `have`. A player who finished and then
// left counts for nothing: what matters is who is there now.
bool CoversRoom(const std::vector<std::string>& have, const std::vector<std::string>& roomNicknames);
// The finish list is complete once it holds an entry for everyone still in the room.
bool IsSessionEnded(const std::vector<std::string>& finished, const std::vector<std::string>& roomNicknames);
// Only two players shoot, so once one has finished every other device is asked to finish: the
// other shooter and anyone watching alike.
bool ShouldAskRemainingToFinish(const std::vector<std::string>& finished,
                                const std::vector<std::string>& roomNicknames);
// Whom the master asks to finish, and when. In a match only two shoot, so everyone still playing is asked
// once the first has finished. In a race everyone plays on until one player of the room has not finished,
// and only then is that one asked: the places follow the race.
enum class FinishRequest { EveryoneAfterFirst, LastOneLeft };
bool ShouldAskToFinish(FinishRequest rule, const std::vector<std::string>& finished,
                       const std::vector<std::string>& roomNicknames);

// On a device still playing, at each look at the room: its game ends when it is alone, or when a
// player who shoots has left.
bool ShouldEndOwnGameAfterLeave(int roomPlayers, bool shooterLeft, bool myGameOver);

// The master's count of final learning records: one per sender (by full nickname), and a single report.
class FinalRecordTally {
 public:
  // False for a second record from the same sender.
  bool Accept(const std::string& sender);
  int Count() const { return static_cast<int>(senders.size()); }
  // True exactly once: when the records first cover everyone still in the room.
  bool TakeReportTurn(const std::vector<std::string>& roomNicknames);
  // Another device already posted this match's report (a master that has since left).
  void MarkReported() { reported = true; }
  bool Reported() const { return reported; }

 private:
  std::set<std::string> senders;
  bool reported = false;
};

// The end panel's forms: the typed name before the first "_", and a score as a whole number that
// is never below 0.
Text ShortName(TextView fullName);
std::string ShortName(const std::string& fullName);
int ShownScore(float score);

}  // namespace flickwell::match
