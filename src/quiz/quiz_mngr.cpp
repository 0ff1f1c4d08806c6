// Asking a question: the category and question drawn, the picture shown, the countdown started.
#include "quiz/quiz_mngr.h"
#include "quiz/quiz_messages.h"

#include "match/player_turn_timer.h"
#include "platform/files.h"
#include "platform/log.h"
#include "quiz/check_update_video.h"
#include "quiz/question_choice.h"
#include "quiz/question_timer.h"
#include "quiz/quiz_loader.h"
#include "shell/rx_msg.h"
#include "shell/sfx_manager.h"

namespace flickwell::quiz {

namespace {
using shell::MessageBus;
using shell::MSG_ID;
using shell::PayloadOf;
using shell::RXMsg;

// The statistics come after the loader has built the categories of the start-up read.
constexpr float kCategoryStatsDelaySeconds = 2;
constexpr float kEnlargedScale = 2;

// Points at the loader's own list rather than a copy. Null means no loader, which callers must
// tell apart from an empty list.
const std::vector<CategoryTextureDetail>* LoadedCategories() {
  QuizLoader* loader = QuizLoader::Instance.Get();
  return loader ? &loader->categoryTexturesList : nullptr;
}
}  // namespace

void QuizMngr::Wake() {
  if (Instance && Instance.Get() != this) {
    // A second start scene brings a second panel with it.
    if (Node* panel = quizCanvas.Get()) GetDevice().Destroy(panel);
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
  OfferToMatch();
}

void QuizMngr::Destroyed() {
  if (Node* panel = quizCanvas.Get()) GetDevice().Destroy(panel);
}

void QuizMngr::Begin() {
  MessageBus::Subscribe(*this, [this](const RXMsg& message) {
    // Both handlers take the untyped payload and check its type themselves.
    if (message.msgID == MSG_ID::SET_USER_STATS_ATSTART) SetUserStatsAtStart(message.data);
    if (message.msgID == MSG_ID::SEND_SELECTED_QUESTION_DETAILS) ReceiveSelectedQuestionDetails(message.data);
  });
  Invoke([this] { SetCatgrySavingDataList(); }, kCategoryStatsDelaySeconds);
}

// Asking changes nothing: no position is drawn and no clock is stopped, so the match may call this
// as often as it likes.
bool QuizMngr::AsksQuestions() const {
  const std::vector<CategoryTextureDetail>* categories = LoadedCategories();
  return categories && !categories->empty() && !shuffledID.empty() && quizCanvas;
}

bool QuizMngr::SendMessageToAskQuestion() {
  const std::vector<CategoryTextureDetail>* categories = LoadedCategories();
  if (!categories || categories->empty() || shuffledID.empty()) return false;

  // Shuffles shuffledID in place, then draws one entry from it. The entries remain the same
  // positions whatever their order, so a category can come up again on the next turn.
  ShuffleCategoryPositions(shuffledID, random);
  const int drawn = shuffledID[random.Range(0, static_cast<int>(shuffledID.size()))];
  // Carries the position and, after it, the position plus one: drawing 2 gives {0, 2, 3}. The last
  // number is a fallback, used when the category's own code can't be read.
  const QuestionRecvFormat request{0, drawn, drawn + 1};

  // The turn's clock stands still while the player answers.
  if (match::PlayerTurnTimer* turnTimer = match::PlayerTurnTimer::Instance.Get()) turnTimer->StopTurnTimer();
  MessageBus::Publish(RXMsg::Create<MSG_ID::CC_SEND_USER_ANSWERING_A_QUESTION_STATUS>(this));
  if (shell::SFXManager* sound = shell::SFXManager::Instance.Get())
    sound->PlayOneShotSound(shell::SFXManager::SoundTrack::ImageScan, false);
  // Called directly rather than through the bus, so the question is already handled when the next
  // line reports the result.
  ReceiveSelectedQuestionDetails(request);
  return quizCanvas.Get() != nullptr;
}

void QuizMngr::ReceiveSelectedQuestionDetails(const std::any& data) {
  // The pointer form of any_cast gives null for another type instead of throwing, so a foreign
  // payload does nothing.
  if (const auto* request = std::any_cast<PayloadOf<MSG_ID::SEND_SELECTED_QUESTION_DETAILS>>(&data))
    ShowQuestion(*request);
}

void QuizMngr::ShowQuestion(const QuestionRecvFormat& request) {
  categoryTopicVisitedIndex = -1;
  Node* panel = quizCanvas.Get();
  if (!panel) return;
  // From here on, routines started for the previous question find a different serial and stop at
  // their next check.
  questionSerial += 1;

  // A category's questions are found by its own code, so codes with gaps between them are all asked.
  const int position = request.categoryID;
  // The position comes from a message, so it is checked before it indexes categoryList.
  const bool known = position >= 0 && position < static_cast<int>(categoryList.size());
  const std::optional<int> code = known ? ParseInt(categoryList[position].textureDetails.categoryCode) : std::nullopt;
  catIDForCatHolderRef = position;
  categoryTopicVisitedIndex = code.value_or(request.categoryCode);
  // The statistics must have a row for this position too. Until SetCatgrySavingDataList has made
  // them, a question is refused here.
  if (!code || position >= static_cast<int>(userInGameDetails.characterCategoryStats.size())) {
    Log::Error("Invalid Category ID Scanned... Scan Valid Image");
    ansResultStatus = false;
    // Closing with ansResultStatus false publishes WRONG_ANSWER_DONT_MOVE, so the match isn't left
    // waiting for an answer that can't come.
    CloseAllQuizProcesses();
    return;
  }
  // The call toggles the size, so it is made only while the picture is enlarged, to bring it back
  // to normal.
  if (enlargeSprite) EnlargeQuestionImage();

  QuizLoader* loader = QuizLoader::Instance.Get();
  // Must outlive the reference below, which binds to it when there is no bank. Neither case copies
  // the bank.
  const Quiz noBank;
  const Quiz& bank = loader && loader->quiz ? *loader->quiz : noBank;
  const CategoryQuestions found = QuestionsOfCategory(bank, *code);
  if (found.unreadableCode)
    Log::Error(
        "Something wrong happend in ReadAllQuestionsOfCurrentCategoryScanned() while adding current category "
        "Questions category: {} -> {} is not a number",
        *code, *found.unreadableCode);
  // Filled in the order of found.positions, so one drawn number picks from both lists. With the
  // positions 4, 7 and 9, drawing 1 gives bank index 7 and the second question here.
  currentCategoryQuestionList.clear();
  for (size_t at : found.positions) currentCategoryQuestionList.push_back(bank.questionList[at]);
  if (found.positions.empty()) {
    ansResultStatus = false;
    CloseAllQuizProcesses();
    return;
  }
  const size_t drawn = static_cast<size_t>(random.Range(0, static_cast<int>(found.positions.size())));
  currentAskedQuestionIndex = static_cast<int>(found.positions[drawn]);
  currentAskedQuestion = currentCategoryQuestionList[drawn];
  // Set only once a question has been chosen; until then SelectAnswer ignores presses.
  questionOpen = true;
  Log::Info("asking question {} of category {}, with {} answers", currentAskedQuestion->id, *code,
            currentAskedQuestion->answers.size());
  ShowVerdict({});

  // Needs the position checked above, because it indexes categoryList without a check of its own.
  CheckQuestionImageVideo(*currentAskedQuestion, position);
  ActivateQuizCanvas(true);
  if (ui::Label* text = questTxtBox.Get()) text->SetText(currentAskedQuestion->question);

  const int serial = questionSerial;
  // The order matters. The first call puts the whole answers into the labels, the second measures
  // them, and the third clears them and types them anew in random order.
  StartRoutine(AssignAnswers(false, serial));
  StartRoutine(CheckAnswerTextSize(serial));
  StartRoutine(ShowAnswersWithDelay(serial));
  if (QuestionTimer* timer = timerRef.Get()) {
    // SelectAnswer left this flag set when the last question was answered, so it must be cleared
    // for the countdown to run again.
    timer->stopQuestionTimer = false;
    timer->questionTimeLeft = timer->totalQuestionTime;
    timer->UpdateQuestionTimer();
  }
}

// A playable video wins. Otherwise the order is the question's own picture, the category's
// picture, then the default sprite.
void QuizMngr::CheckQuestionImageVideo(const Question& question, int position) {
  if (!question.videoPath.empty() && FileExists(question.videoPath)) {
    // The picture stays as the last question left it, under the video.
    Node* playerObject = _quizMediaPlayer.Get();
    if (CheckUpdateVideo* video = playerObject ? playerObject->Get<CheckUpdateVideo>() : nullptr) {
      video->PlayQuizVideo(question.videoPath);
      if (Node* viewer = quizVideoViewer.Get()) viewer->Show();
      return;
    }
    // Not the end: with no player the code goes on to show a picture instead of the video.
    Log::Error("Something wrong happend in CheckQuestionImageVideo() while assign videos: no video player");
  } else if (!question.videoPath.empty()) {
    Log::Info("Video Not Avaialable");
  }
  if (Node* viewer = quizVideoViewer.Get()) viewer->Hide();
  ui::Image* picture = questionImage.Get();
  if (!picture) return;
  // Lets the previous question's pixels go before the next picture is decoded, so the two needn't
  // be in memory together.
  askedQuestionPicture = {};
  if (!question.spritePath.empty())
    if (QuizLoader* loader = QuizLoader::Instance.Get())
      askedQuestionPicture = loader->SetStoredTexToUI_IMG(question.spritePath);
  const Sprite& category = categoryList[position].textureDetails.categorySprite;
  if (askedQuestionPicture)
    picture->SetSprite(askedQuestionPicture);
  else if (category)
    picture->SetSprite(category);
  else
    picture->SetSprite(defaultQuestionSprite);
}

void QuizMngr::ActivateQuizCanvas(bool show) {
  if (Node* panel = quizCanvas.Get()) panel->SetActive(show);
}

void QuizMngr::EnlargeQuestionImage() {
  ui::Image* picture = questionImage.Get();
  if (!picture) return;
  // The flag flips first and the scale follows it: from 1 to 2, and on the next call back to 1.
  enlargeSprite = !enlargeSprite;
  const float scale = enlargeSprite ? kEnlargedScale : 1;
  picture->GetNode().localScale = {scale, scale};
}

void QuizMngr::ShowDummyRandomQuestion() {
  ActivateQuizCanvas(true);
  // The code is taken as position plus one, so dummyCategoryId 1 asks the category at position 0.
  ShowQuestion({0, dummyCategoryId - 1, dummyCategoryId});
}

}  // namespace flickwell::quiz
