/*
 * Lets a bot read the quiz on a simulated device and answer it by touch. ReadQuestion takes the
 * texts from the quiz manager, AnswerButton finds the row that shows one of them, and PressAnswer
 * taps that row and looks for the mark it leaves. Each look at the quiz runs inside devices.On for
 * the player's device. SameAnswers later compares what the bot noted with what was reported.
 */
#include "support/quiz_reader.h"

#include "platform/ui/controls.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "quiz/quiz_mngr.h"

namespace flickwell::support {

namespace {
// Depth first, without the node itself. It finds hidden nodes too, so callers ask for
// ActiveInHierarchy where it matters.
Node* FindBelow(Node& node, std::string_view name) {
  for (Node* child : node.Children()) {
    if (child->name == name) return child;
    if (Node* deeper = FindBelow(*child, name)) return deeper;
  }
  return nullptr;
}
}  // namespace

int AnswerTally::Maybes() const {
  int count = 0;
  for (const GivenAnswer& answer : answers) count += answer.maybe ? 1 : 0;
  return count;
}

// Walks the given answers with one place in the reported ones. Given 4, 7 (maybe) and 9, a report
// of 4 and 9 passes, as 7 is skipped; a report of 4 and 7 fails at 9.
bool SameAnswers(const std::vector<GivenAnswer>& reported, const std::vector<GivenAnswer>& given) {
  size_t next = 0;
  for (const GivenAnswer& answer : given) {
    const bool there = next < reported.size() && reported[next].questionID == answer.questionID &&
                       reported[next].right == answer.right;
    if (there) {
      next += 1;
    } else if (!answer.maybe) {
      return false;
    }
  }
  // Anything left over was reported but never given.
  return next == reported.size();
}

QuestionSeen ReadQuestion(SimulatedDevices& devices, int player) {
  return devices.On(player, [] {
    QuestionSeen look;
    quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get();
    look.open = quiz && quiz->quizCanvas && quiz->quizCanvas->ActiveInHierarchy();
    // Between questions the panel can be open with none asked: open is then true and hasQuestion
    // false.
    if (!look.open || !quiz->currentAskedQuestion) return look;
    look.hasQuestion = true;
    look.questionID = quiz->currentAskedQuestion->id;
    for (const quiz::Answer& answer : quiz->currentAskedQuestion->answers) {
      // The first of each kind is kept; a kind the question lacks stays empty.
      if (answer.isCorrect && look.right.empty()) look.right = answer.answer;
      if (!answer.isCorrect && look.wrong.empty()) look.wrong = answer.answer;
    }
    return look;
  });
}

Node* AnswerButton(SimulatedDevices& devices, int player, const std::u16string& answer) {
  return devices.On(player, [&]() -> Node* {
    quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get();
    if (!quiz) return nullptr;
    for (const auto& button : quiz->answerBtnList) {
      if (!button || !button->GetNode().ActiveInHierarchy() || !button->Enabled() || !button->Interactable()) continue;
      Node* words = FindBelow(button->GetNode(), "AnswerText");
      auto* label = words ? words->Get<ui::Label>() : nullptr;
      // The whole text must match, so a label that shows just part of its answer is passed over.
      if (!label || label->GetText() != answer) continue;
      ui::Interface& interface = devices.InterfaceOf(player);
      // Laid out first, so that the centre and the hit test use current positions.
      interface.Layout();
      ui::Graphic* hit = interface.HitTest(interface.PixelCentre(button->GetNode()));
      // The finger may hit a graphic inside the button, such as its label, so the search climbs
      // from there. If something else covers the button, the climb never meets it.
      for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent())
        if (up == &button->GetNode()) return &button->GetNode();
    }
    return nullptr;
  });
}

bool PressAnswer(SimulatedDevices& devices, int player, Node& button) {
  // A question that has its verdict already (its time ran out) takes no answer, whatever its rows show.
  if (VerdictShown(devices, player)) return false;
  // The frame played below may destroy the row; the Ref then gives null, where the plain reference
  // would dangle.
  const Ref<Node> row = button.Self();
  const Vec2 at = devices.On(player, [&] {
    devices.InterfaceOf(player).Layout();
    return devices.InterfaceOf(player).PixelCentre(button);
  });
  devices.InputOf(player).Push({InputEvent::Kind::PointerDown, 1, at});
  devices.InputOf(player).Push({InputEvent::Kind::PointerUp, 1, at});
  devices.PlayFramesOf(player);
  return devices.On(player, [&] {
    Node* pressed = row.Get();
    if (!pressed) return false;
    // Either mark will do: it shows that the answer was taken, not that it was right.
    for (const char* mark : {"smallTickImg", "smallCrossImg"})
      if (Node* shown = FindBelow(*pressed, mark); shown && shown->ActiveInHierarchy()) return true;
    return false;
  });
}

bool VerdictShown(SimulatedDevices& devices, int player) {
  return devices.On(player, [] {
    quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get();
    if (!quiz) return false;
    for (const Ref<Node>* verdict : {&quiz->rightVerdict, &quiz->wrongVerdict, &quiz->timeUpVerdict})
      if (Node* line = verdict->Get(); line && line->ActiveInHierarchy()) return true;
    return false;
  });
}

}  // namespace flickwell::support
