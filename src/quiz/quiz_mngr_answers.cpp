// The answers of the open question: typed into the buttons, pressed, marked, and the panel closed.
#include <algorithm>
#include <functional>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/tween.h"
#include "quiz/answer_check.h"
#include "quiz/question_timer.h"
#include "quiz/quiz_mngr.h"
#include "shell/rx_msg.h"
#include "shell/sfx_manager.h"

namespace flickwell::quiz {

namespace {
using shell::MessageBus;
using shell::MSG_ID;
using shell::RXMsg;
using Sound = shell::SFXManager::SoundTrack;

// Shorter than the default _delay of 2 seconds, so the punch or shake ends before the panel closes
// on its own.
constexpr float kMarkSeconds = 0.5f;
constexpr float kPunchAmount = 0.1f;
constexpr float kShakeStrength = 10;
constexpr const char16_t* kLetters[] = {u"A", u"B", u"C", u"D"};
// Must match the number of entries in kLetters: HomePlace and the shuffle use it as the bound for
// indexing them.
constexpr int kLetterCount = 4;
// A press that begins this soon after the answers come on is a finger that was on its way elsewhere as
// the panel came up (to "Got it!", the chat, the board): it is no answer. Short enough that a quick
// answer still counts; the question's clock runs all along.
constexpr float kAnswersSettleSeconds = 0.3f;

// Searches depth first and returns the first match, so with two parts of the same name the earlier
// branch wins. The starting node itself isn't compared, and a node being destroyed is skipped with
// all that is below it.
Node* FindPart(Node& node, std::string_view name) {
  for (Node* child : node.Children()) {
    if (child->IsDestroying()) continue;
    if (child->name == name) return child;
    if (Node* deeper = FindPart(*child, name)) return deeper;
  }
  return nullptr;
}

template <class T>
T* PartOf(Node& node, std::string_view name) {
  // Only the first part of that name is looked at: if it lacks a T the result is null, even when a
  // later one has it.
  Node* part = FindPart(node, name);
  return part ? part->Get<T>() : nullptr;
}

void ShowPart(Node& button, std::string_view name, bool show) {
  if (Node* part = FindPart(button, name)) part->SetActive(show);
}

// The background and what moves: the part "Face" when there is one, else the button itself.
Node& Face(Node& button) {
  Node* face = FindPart(button, "Face");
  return face ? *face : button;
}

void Play(Sound sound) {
  if (shell::SFXManager* sfx = shell::SFXManager::Instance.Get()) sfx->PlayOneShotSound(sound, false);
}

// Reads the place from a name of exactly one digit: "2" gives 2, while "4", "10" and any other
// name give -1.
int HomePlace(const Node& button) {
  if (button.name.size() == 1 && button.name[0] >= '0' && button.name[0] < '0' + kLetterCount)
    return button.name[0] - '0';
  return -1;
}
}  // namespace

// The pointers are plain ones, good for use at once. A routine that waits must hold Refs instead,
// as CheckAnswerTextSize does.
std::vector<ui::Label*> QuizMngr::AnswersBtnsTextsList() const {
  std::vector<ui::Label*> labels;
  for (const Ref<ui::Button>& button : answerBtnList)
    if (ui::Button* live = button.Get())
      if (auto* label = PartOf<ui::Label>(live->GetNode(), "AnswerText")) labels.push_back(label);
  return labels;
}

// Follows the current order of the children, so index 0 is the holder's first row even after a
// shuffle. answerBtnList keeps its own order.
std::vector<ui::Button*> QuizMngr::HolderButtons() const {
  std::vector<ui::Button*> buttons;
  if (Node* holder = answerButtonHolder.Get())
    for (Node* child : holder->Children())
      if (auto* button = child->Get<ui::Button>(); button && !child->IsDestroying()) buttons.push_back(button);
  return buttons;
}

void QuizMngr::EnableDisableAnswerBtns(bool on) {
  for (const Ref<ui::Button>& button : answerBtnList)
    if (ui::Button* live = button.Get()) live->SetEnabled(on);
}

void QuizMngr::SetFace(ui::Button& button, const AnswerFace& face) {
  if (auto* background = Face(button.GetNode()).Get<ui::Image>()) {
    // A face without a sprite changes the tint alone and keeps the picture that is there.
    if (face.sprite) background->sprite = face.sprite;
    background->color = face.color;
  }
}

// Runs twice per question. With canTypeText false it writes the whole answers at once, in document
// order, to be measured. With true it types them in random order, one row after another.
Routine QuizMngr::AssignAnswers(bool canTypeText, int question) {
  if (!currentAskedQuestion) co_return;
  // A copy, because currentAskedQuestion may be replaced while this routine waits for the typing.
  const std::vector<Answer> answers = currentAskedQuestion->answers;
  const size_t count = answers.size();
  totalAnswerLength = 0;
  // Answers of 4, 6 and 10 units give a total of 20. A total of 0 means there is nothing to type,
  // and the typing pass then skips the rows.
  for (const Answer& answer : answers) totalAnswerLength += static_cast<float>(answer.answer.size());
  ansTypeSpeed = TypingDelay(answers);
  const std::vector<ui::Button*> buttons = HolderButtons();
  if (canTypeText)
    for (size_t i = 0; i < buttons.size() && i < count; ++i) buttons[i]->GetNode().Show();
  // The typed rows take their text from this order. Presses are judged by the text on the button,
  // so the order needn't be remembered for marking.
  myAnswers = InRandomOrder(answers, random);

  for (size_t i = 0; i < buttons.size(); ++i) {
    Ref<ui::Button> button = buttons[i]->Self<ui::Button>();
    if (!button) co_return;
    auto* label = PartOf<ui::Label>(button->GetNode(), "AnswerText");
    if (i < count && !canTypeText) {
      button->SetEnabled(true);
      button->SetInteractable(true);
      if (label) label->SetText(answers[i].answer);
    } else if (i < count) {
      if (!label || totalAnswerLength <= 0) continue;
      // Waits for the row to be finished before the next one starts.
      co_await StartRoutine(TyperText(label->Self<ui::Label>(), myAnswers[i].answer, ansTypeSpeed, question));
      // The question may have been closed or replaced while the row was typed; going on would
      // write old answers into the new rows.
      if (question != questionSerial) co_return;
    } else {
      // Rows beyond the answers are emptied and hidden: with four buttons and three answers, the
      // last row goes. CloseAllQuizProcesses shows them again.
      if (label) label->SetText(Text());
      button->GetNode().Hide();
    }
  }
}

// Shows ever longer beginnings of the text. "Oslo" appears as "O", "Os", "Osl" and "Oslo", with a
// delay after each of the first three and a single frame after the last.
Routine QuizMngr::TyperText(Ref<ui::Label> label, Text text, float delay, int question) {
  if (!label) co_return;
  label->SetText(Text());
  Text shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // A character beyond the 16-bit range takes two units: both go at once, after both waits.
    const bool pair = i + 1 < text.size() && IsLeadSurrogate(text[i]);
    if (pair) {
      co_await Seconds{delay};
      if (question != questionSerial || !label) co_return;
      // Steps onto the second unit, so that the substr below takes both halves and never shows
      // half a character.
      i += 1;
    }
    shown = text.substr(0, i + 1);
    label->SetText(shown);
    if (i + 1 < text.size())
      co_await Seconds{delay};
    else
      co_await NextFrame{};
    // Both may have changed during the wait: the question by being closed, the label by being
    // destroyed.
    if (question != questionSerial || !label) co_return;
  }
}

Routine QuizMngr::ShowAnswersWithDelay(int question) {
  // Leaves the whole answers in the labels until the end of the frame, where CheckAnswerTextSize,
  // started earlier, measures them.
  co_await EndOfFrame{};
  if (question != questionSerial) co_return;
  // The measuring pass of AssignAnswers enabled the buttons, so they are switched off again before
  // typing begins.
  EnableDisableAnswerBtns(false);
  // The rows look as they behave: dimmed while their answers are typed, when they take no press.
  ShowAnswersPressable(false);
  for (ui::Label* label : AnswersBtnsTextsList()) label->SetText(Text());
  co_await StartRoutine(AssignAnswers(true, question));
  // The time can run out while the answers are still being typed. The serial is then unchanged
  // until the panel closes, so the second test is what keeps the buttons off.
  if (question != questionSerial || answerBtnPressed) co_return;
  EnableDisableAnswerBtns(true);
  ShowAnswersPressable(true);
  for (const Ref<ui::Button>& button : answerBtnList)
    if (ui::Button* live = button.Get()) live->SettleFor(kAnswersSettleSeconds);
}

void QuizMngr::ShowAnswersPressable(bool pressable) {
  for (const Ref<ui::Button>& button : answerBtnList)
    if (ui::Button* live = button.Get()) live->SetInteractable(pressable);
}

// All labels take the size that the longest answer fits at, measured on the whole answers before they
// are typed, so the rows don't change size as the letters come.
Routine QuizMngr::CheckAnswerTextSize(int question) {
  std::vector<ui::Label*> labels = AnswersBtnsTextsList();
  if (labels.empty()) co_return;
  std::vector<Ref<ui::Label>> refs;
  for (ui::Label* label : labels) refs.push_back(label->Self<ui::Label>());
  // Lets the layout choose the largest fitting size for each label, which is what gets measured
  // after the wait.
  for (const Ref<ui::Label>& label : refs) label->bestFit = true;
  co_await EndOfFrame{};
  if (question != questionSerial) co_return;
  // 0 stands for nothing measured yet. Sizes of 32, 28 and 30 end as 28.
  int smallest = 0;
  for (const Ref<ui::Label>& label : refs) {
    if (!label) co_return;
    // Hidden rows carry no answer, so they have no say in the size.
    if (!label->GetNode().ActiveInHierarchy()) continue;
    const Rect& area = label->GetNode().LaidOutRect();
    const TextLayout layout = LayoutText(BuiltInResources::Fonts(), ui::CurrentGlyphAtlas(), label->GetText(),
                                         label->SettingsFor(area.width, area.height, 1));
    if (layout.fontSizeUsed >= 1)
      smallest = smallest == 0 ? layout.fontSizeUsed : std::min(smallest, layout.fontSizeUsed);
  }
  co_await EndOfFrame{};
  // If no label could be measured, best fit stays on and each label sizes itself.
  if (question != questionSerial || smallest < 1) co_return;
  for (const Ref<ui::Label>& label : refs) {
    if (!label) continue;
    // Best fit must go off, or each label would go on choosing its own size over the common one.
    // Rows that were skipped in the measuring get it too.
    label->bestFit = false;
    label->fontSize = smallest;
  }
}

// Ends the question for a press or, with a null button, for the time-out. Both paths mark the
// right answer, raise OnSetAnswerState once, pass the result on to the score and start the delayed
// close.
void QuizMngr::SelectAnswer(ui::Button* button) {
  // One answer per question: a late press and the time-out can't both count.
  if (answerBtnPressed || !questionOpen) return;
  answerBtnPressed = true;
  if (QuestionTimer* timer = timerRef.Get()) {
    timer->stopQuestionTimer = true;
    timer->StopQuestionTimerNow();
  }
  // Stops further presses for the time the verdict stays on the screen.
  EnableDisableAnswerBtns(false);
  if (button) {
    auto* label = PartOf<ui::Label>(button->GetNode(), "AnswerText");
    const Text pressed = label ? label->GetText() : Text();
    // Judged by the label's text, because the rows were filled in random order and a row number
    // says nothing about the answer.
    ansResultStatus = currentAskedQuestion && IsRightAnswer(currentAskedQuestion->answers, pressed);
    Node& face = Face(button->GetNode());
    // The letter makes way for the tick or the cross; CloseAllQuizProcesses writes it back.
    if (auto* letter = PartOf<ui::Label>(button->GetNode(), "ImgCircleText")) letter->SetText(Text());
    if (ansResultStatus) {
      Play(Sound::CorrectAns);
      ui::PunchScale(face, kPunchAmount, kMarkSeconds);
      SetFace(*button, correctAnswerHighlightedSprite);
      ShowPart(button->GetNode(), "smallTickImg", true);
    } else {
      Play(Sound::WrongAns);
      ui::Shake(face, kShakeStrength, kMarkSeconds);
      SetFace(*button, wrongAnswerHighlightedSprite);
      ShowPart(button->GetNode(), "smallCrossImg", true);
      ShowCorrectAnswer();
    }
    OnSetAnswerState.Raise(ansResultStatus);
    ShowVerdict(ansResultStatus ? rightVerdict : wrongVerdict);
  } else {
    ansResultStatus = false;
    ShowCorrectAnswer();
    ShowVerdict(timeUpVerdict);
    OnSetAnswerState.Raise(false);
  }
  // Must come before the close, which sets ansResultStatus back to false.
  SetScoreAndSendToClientNetwork(ansResultStatus);
  // Passes the current serial, so the delayed close does nothing if this question has been taken
  // down by then.
  StartRoutine(CloseAfterDelay(questionSerial));
}

// Marks each row whose text counts as right, so a question with two correct answers can show two
// ticks.
void QuizMngr::ShowCorrectAnswer() {
  if (!currentAskedQuestion) return;
  for (const Ref<ui::Button>& button : answerBtnList) {
    ui::Button* live = button.Get();
    if (!live) continue;
    auto* label = PartOf<ui::Label>(live->GetNode(), "AnswerText");
    if (!label || !IsRightAnswer(currentAskedQuestion->answers, label->GetText())) continue;
    ShowPart(live->GetNode(), "smallTickImg", true);
    SetFace(*live, correctAnswerHighlightedSprite);
    if (auto* letter = PartOf<ui::Label>(live->GetNode(), "ImgCircleText")) letter->SetText(Text());
  }
}

Routine QuizMngr::CloseAfterDelay(int question) {
  co_await Seconds{_delay};
  if (question != questionSerial) co_return;
  CloseAllQuizProcesses();
}

void QuizMngr::ShowVerdict(const Ref<Node>& verdict) {
  // At most the given line is left on; an empty Ref turns all three off.
  for (const Ref<Node>* line : {&rightVerdict, &wrongVerdict, &timeUpVerdict})
    if (Node* node = line->Get()) node->SetActive(verdict && node == verdict.Get());
}

// The common end of answered, refused and abandoned questions. It stops the routines, resets the
// buttons, and then tells the match the outcome.
void QuizMngr::CloseAllQuizProcesses() {
  // Raised before anything is reset, so a typing routine that wakes later can't write into the
  // cleared labels.
  questionSerial += 1;
  questionOpen = false;
  ActivateQuizCanvas(false);
  ShowVerdict({});
  for (const Ref<ui::Button>& button : answerBtnList) {
    ui::Button* live = button.Get();
    if (!live) continue;
    Node& node = live->GetNode();
    node.Show();
    // Disabled but interactable: the row takes no press, yet it isn't left dimmed if the question
    // closed during the typing.
    live->SetEnabled(false);
    live->SetInteractable(true);
    SetFace(*live, answerbtnNormalSprite);
    ShowPart(node, "smallTickImg", false);
    ShowPart(node, "smallCrossImg", false);
    if (auto* label = PartOf<ui::Label>(node, "AnswerText")) label->SetText(Text());
    // A punch or shake may still be running when the question is taken down early. It is stopped
    // first, so that it can't overwrite the scale set on the next line.
    ui::KillTweens(Face(node));
    Face(node).localScale = {1, 1};
  }
  answerBtnPressed = false;
  // Must be read before the reset below. A question taken down unanswered still has false here,
  // and so goes out as a wrong answer.
  if (ansResultStatus) {
    Log::Info("Sending Correct Answer Message");
    MessageBus::Publish(RXMsg::Create<MSG_ID::CC_SEND_MESSAGE_TO_RESTART_TURN_TIMER>(this));
  } else {
    Log::Info("Sending Wrong Answer Message");
    MessageBus::Publish(RXMsg::Create<MSG_ID::WRONG_ANSWER_DONT_MOVE>(this, Text(u"Wrong Answer")));
  }
  ansResultStatus = false;
  for (const Ref<ui::Button>& button : answerBtnList) {
    ui::Button* live = button.Get();
    if (!live) continue;
    // Undoes any shuffle: the button named "2" returns to index 2 and gets the letter C. A button
    // without a home place keeps its position and letter.
    const int home = HomePlace(live->GetNode());
    if (home < 0) continue;
    live->GetNode().SetSiblingIndex(home);
    if (auto* letter = PartOf<ui::Label>(live->GetNode(), "ImgCircleText")) letter->SetText(Text(kLetters[home]));
  }
}

// Shuffles a copy, so answerBtnList keeps its order while the rows move on the screen.
void QuizMngr::ShuffleRandomAnswerButtons() {
  std::vector<Ref<ui::Button>> order = answerBtnList;
  // The index runs from the last element down to 1 and swaps each with one at or before it. Four
  // buttons take three swaps, and a list of one or none takes no swap.
  for (size_t i = order.size(); i-- > 1;)
    std::swap(order[i], order[static_cast<size_t>(random.Range(0, static_cast<int>(i) + 1))]);
  int place = 0;
  for (const Ref<ui::Button>& button : order) {
    ui::Button* live = button.Get();
    // Hidden rows use up no place, so the letters stay without gaps: the order "2", "0", hidden
    // "3", "1" is lettered A, B, C.
    if (!live || !live->GetNode().ActiveSelf()) continue;
    live->GetNode().SetSiblingIndex(place);
    if (auto* letter = PartOf<ui::Label>(live->GetNode(), "ImgCircleText"))
      letter->SetText(place < kLetterCount ? Text(kLetters[place]) : Text());
    place += 1;
  }
}

}  // namespace flickwell::quiz
