#pragma once

#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::match {

// The match's turn id and the status line above the board: whose turn it is, and that the
// opponent is answering a question.
class TurnManager : public Component {
 public:
  static inline LiveInstance<TurnManager> instance;

  int currentTurnID = 0;  // 0 before the first turn, then 1 or 2
  int lastTurnId = 0;
  Ref<ui::Label> turnStatusText;

  static int CurrentTurnID() { return instance ? instance->currentTurnID : 0; }

  void TurnStatusNotification();
  void QuestionStatusNotificationStatus();
  void CheckPlayerDisconnectedTurn() {}
  // The match is over: the line is emptied and says nothing more, whatever comes late.
  void MatchOver();

 protected:
  void Wake() override;
  void Begin() override;
  void Frame() override;

 private:
  bool matchOver = false;
  Text ShooterName() const;
  void Show(const Text& text);
};

}  // namespace flickwell::match
