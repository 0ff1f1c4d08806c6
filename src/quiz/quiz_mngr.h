#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "platform/geometry.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "quiz/category.h"
#include "quiz/learning_records.h"
#include "quiz/question_recv_format.h"
#include "quiz/quiz.h"

namespace flickwell::quiz {

class QuestionTimer;

// The quiz of the running game: at the start of each fresh own turn it asks one question of a category
// drawn at random, against a countdown, marks the answer, fills the local player's learning record and
// tells the match on the app bus whether the player may shoot (48) or passes the turn (31).
//
// Each answer button is an object named "0" to "3" (its home place) under `answerButtonHolder`, with the
// parts "AnswerText" (its label), "ImgCircleText" (its letter), "smallTickImg" and "smallCrossImg" (the
// marks) somewhere below it; a part "Face", when there is one, is its background and what moves.
class QuizMngr : public Component {
 public:
  enum class GameMode { Registration = 0, Quiz = 1, QuizOver = 2, Bonus = 3, BonusOver = 4 };

  // A button's background: the picture and its tint.
  struct AnswerFace {
    Sprite sprite;
    Color color{1, 1, 1, 1};
  };

  static inline LiveInstance<QuizMngr> Instance;
  // Raised once per answered or timed-out question: whether the answer was right.
  using SetAnswerState = Event<bool>::Handler;  // true: the answer was right
  static inline const Event<bool> OnSetAnswerState;

  Ref<QuestionTimer> timerRef;
  Ref<Node> quizCanvas;  // without it no question is shown
  Ref<ui::Label> questTxtBox;

  // The progress strip: each slot has a child "characterImg" with an image and a child "questCounterTxt"
  // with a label, and its parent may lay the slots out in a grid.
  std::vector<Ref<Node>> catgryProgressImages;
  Vec2 gridCellSmallSize{100, 100};
  Vec2 gridCellBigSize{120, 120};

  std::vector<Ref<ui::Button>> answerBtnList;
  Ref<Node> answerButtonHolder;

  // The local player's learning record, for as long as the program runs.
  User userInGameDetails;

  // Position = the category's place in the loader's list, from 0. Rebuilt by the question bank loader.
  std::vector<Category> categoryList;
  // The category positions 0 to n-1 to draw from.
  std::vector<int> shuffledID;

  int categoryTopicVisitedIndex = -1;  // the code of the category asked last; -1 until a question takes it
  int catIDForCatHolderRef = 0;        // that category's position
  std::vector<Question> currentCategoryQuestionList;
  std::optional<Question> currentAskedQuestion;
  int currentAskedQuestionIndex = 0;  // its place in the bank

  Ref<ui::Image> questionImage;
  // The picture of the question on the screen, decoded when it was asked and let go with the next one.
  Sprite askedQuestionPicture;
  Sprite defaultQuestionSprite;
  AnswerFace answerbtnNormalSprite;
  AnswerFace correctAnswerHighlightedSprite;
  AnswerFace wrongAnswerHighlightedSprite;
  Ref<Node> quizVideoViewer;
  // What came of the answer, in words: right, wrong, or out of time. A time-out marks the right
  // answer as a right answer does, so the words tell the two apart.
  Ref<Node> rightVerdict, wrongVerdict, timeUpVerdict;
  Ref<Node> _quizMediaPlayer;  // carries the question videos' player and its CheckUpdateVideo

  bool answerBtnPressed = false;  // an answer was given, or the time ran out
  bool ansResultStatus = false;   // the last answer was right
  bool enlargeSprite = false;

  // Seconds since 1970 on the wall clock (WallClock): set by the match, read by the score and the report.
  int64_t gameStartTime = 0;
  int64_t gameEndTime = 0;

  float totalAnswerLength = 0;  // in 16-bit units
  float ansTypeSpeed = 0;       // seconds per typed character
  std::vector<Answer> myAnswers;

  float _delay = 2;  // seconds from the answer to the closing of the panel
  int dummyCategoryId = 1;
  GameMode currentGameMode = GameMode::Registration;
  // Fresh for every run, so that players don't meet the same questions each time; the soak and the tests
  // give it a seed.
  Random random{std::random_device{}()};

  // Asks a question on this device when categories are loaded; true when it did, so that a 48 or a 31
  // follows. Called by the match one second into a fresh turn.
  bool SendMessageToAskQuestion();
  // Whether a question would be asked now: the match keeps the striker still until it has been answered.
  bool AsksQuestions() const;
  // Shows a question of the category in a QuestionRecvFormat; anything else is ignored.
  void ReceiveSelectedQuestionDetails(const std::any& data);
  void ShowQuestion(const QuestionRecvFormat& request);
  // The answer buttons' handler; none when the countdown has run out.
  void SelectAnswer(ui::Button* button);
  void QuestionTimeUp() { SelectAnswer(nullptr); }
  // Takes down a question that is up, unanswered; nothing when none is.
  void CloseOpenQuestion() {
    if (questionOpen) CloseAllQuizProcesses();
  }

  // Takes a User as the local player's record (bus message 4); anything else is ignored.
  void SetUserStatsAtStart(const std::any& data);
  // One CategoryStats per category, both counts 0.
  void SetCatgrySavingDataList();
  void UpdateUserCatgryData() { SetCatgrySavingDataList(); }

  void EnlargeQuestionImage();
  void ShowDummyRandomQuestion();
  void ShuffleRandomAnswerButtons();
  // Shows one slot per category picture, with its counter at "0", and hides the others.
  void SetProgressCatgryImages();
  void ActivateQuizCanvas(bool show);
  void EnableDisableAnswerBtns(bool on);
  // Dims the answer rows, or lights them again, without moving them.
  void ShowAnswersPressable(bool pressable);
  void UpdateProgressCatgryCount(int position, int number);
  // The "AnswerText" label of every button that has one.
  std::vector<ui::Label*> AnswersBtnsTextsList() const;

 protected:
  void Wake() override;
  void Begin() override;
  // The panel goes with the quiz: the way back to the start scene destroys the quiz by its name.
  void Destroyed() override;

 private:
  // Gives the match what it asks of the quiz: a question, the tally, the score and the final record.
  void OfferToMatch();
  friend class QuizAtTheMatch;
  Routine AssignAnswers(bool canTypeText, int question);
  Routine TyperText(Ref<ui::Label> label, Text text, float delay, int question);
  Routine ShowAnswersWithDelay(int question);
  Routine CheckAnswerTextSize(int question);
  Routine CloseAfterDelay(int question);
  void CheckQuestionImageVideo(const Question& question, int position);
  void ShowCorrectAnswer();
  void ShowVerdict(const Ref<Node>& verdict);
  void SetScoreAndSendToClientNetwork(bool right);
  void CloseAllQuizProcesses();
  void SetFace(ui::Button& button, const AnswerFace& face);
  std::vector<ui::Button*> HolderButtons() const;

  // Grows with every question and every close, so that the routines of a closed question stop.
  int questionSerial = 0;
  bool questionOpen = false;  // shown, and not yet closed
};

}  // namespace flickwell::quiz
