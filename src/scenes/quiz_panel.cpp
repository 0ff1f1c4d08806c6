#include "scenes/quiz_panel.h"

#include <algorithm>
#include <tuple>

#include "content/arabic_translator_ctrl.h"
#include "platform/endpoints.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/video.h"
#include "quiz/check_update_video.h"
#include "quiz/check_webgl_quiz_ui.h"
#include "quiz/player_answers_ongoing_statistics.h"
#include "quiz/post_offline_data_ctrl.h"
#include "quiz/question_timer.h"
#include "quiz/quiz_mngr.h"
#include "quiz/report_upload.h"
#include "quiz/save_stats_offline.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {

using namespace ui;
using quiz::QuizMngr;

constexpr int kQuizSortOrder = 26;  // over the chats and the tutorials, under the keyboard
constexpr int kCategorySlots = 6;
constexpr int kAnswerRows = 4;
constexpr Vec2 kCharacterSize{46, 46};
constexpr float kStripTop = 20;
constexpr float kStripHeight = 70;
constexpr float kSlotWidth = 52;
constexpr float kChipTop = 104;
constexpr Vec2 kChipSize{112, 40};
constexpr float kCardTop = 126;
constexpr float kCardTopPadding = 36;  // room under the countdown chip
constexpr float kCardPaddingAround = 22;
constexpr float kCardSpacing = 14;
constexpr float kPictureHeight = 180;
constexpr float kSmallestPicture = 64;  // on a short screen, so that the answers never need a scroll
constexpr float kQuestionHeight = 84;
constexpr float kWideQuestionExtra = 20;  // held sideways the question gets more room
constexpr float kRowHeight = 62;
constexpr float kRowGap = 14;
constexpr float kVerdictBottom = 28 + (4 * kRowHeight + 3 * kRowGap) + 6;  // just above the answers
constexpr float kBadgeSize = 36;
constexpr float kMarkSize = 20;
constexpr int kQuestionSize = 21;
constexpr int kAnswerSize = 19;
constexpr int kTimerSize = 18;
inline const Color kPictureFrame = Color::Hex(0x1E3A5C);
constexpr float kOrientationCheckSeconds = 0.25f;
constexpr const char* kLetters[] = {"A", "B", "C", "D"};

Image& Art(Node& node, const std::string& art, Color color, float border = 0) {
  auto& image = node.Add<Image>();
  image.sprite = BuiltInResources::SpriteOf(art, border);
  if (border > 0) image.kind = Image::Kind::Sliced;
  image.color = color;
  image.pointerTarget = false;
  return image;
}

Label& Words(Node& node, int size, Color color, HorizontalAlignment align) {
  auto& label = node.Add<Label>();
  label.fontSize = size;
  label.maxSize = size;
  label.minSize = 11;
  label.style = FontStyle::Bold;
  label.color = color;
  label.horizontal = align;
  label.vertical = VerticalAlignment::Middle;
  return label;
}

// One character of the strip with the count of right answers below it.
Node& CategorySlot(Node& strip, int code) {
  Node& slot = Child(strip, "Category" + std::to_string(code), RectBox::Centred({kSlotWidth, kStripHeight}));
  Node& face = Child(slot, "characterImg", Box::At(Box::kTop, kCharacterSize));
  auto& picture = Art(face, "art/characters/" + std::to_string(code), Color{1, 1, 1, 1});
  picture.preserveAspect = true;
  Node& count = Child(slot, "questCounterTxt", Box::BottomBand(0, 22));
  Words(count, theme::kCaptionSize, theme::kOnNight, HorizontalAlignment::Centre).SetText(u"0");
  return slot;
}

// The pill above the card: a ring that empties with the time, and the time left.
quiz::QuestionTimer& CountdownChip(Node& column) {
  Node& chip = Child(column, "QuestionTimer", Box::At(Box::kTop, kChipSize, {0, kChipTop}));
  Art(chip, "art/ui/chip", theme::kAction, 20);
  Node& ring = Child(chip, "Ring", Box::At(Box::kLeft, {22, 22}, {12, 0}));
  Art(ring, "art/ui/ring", theme::kInk.WithAlpha(0.2f));
  Node& sweep = Child(ring, "Sweep", RectBox::Fill());
  auto& left = Art(sweep, "art/ui/ring", theme::kInk);
  left.kind = Image::Kind::Filled;
  left.fill = Image::Fill::Radial;
  Node& time = Child(chip, "TimeText", Box::Inside(31, 0, 3, 0));
  auto& text = Words(time, kTimerSize, theme::kInk, HorizontalAlignment::Centre);
  text.SetText(u"00:20");
  auto& timer = chip.Add<quiz::QuestionTimer>();
  timer.questionTimerText = text.Self<Label>();
  timer.questionTimerRing = left.Self<Image>();
  return timer;
}

// A row: its face (what shakes and changes colour), the letter badge with its marks, and the answer.
Button& AnswerRow(Node& holder, int place) {
  Node& row = Child(holder, std::to_string(place), Box::TopBand(0, kRowHeight));
  Node& faceNode = Child(row, "Face", RectBox::Fill());
  auto& face = Art(faceNode, "art/ui/button", theme::kCard, theme::kCornerTexels);
  face.pointerTarget = true;
  auto& button = row.Add<Button>();
  button.target = face.Self<Graphic>();
  button.pressedScale = 0.98f;

  Node& badge = Child(faceNode, "Badge", Box::At(Box::kLeft, {kBadgeSize, kBadgeSize}, {16, -2}));
  Art(badge, "art/ui/disc", theme::kInk);
  Node& letter = Child(badge, "ImgCircleText", RectBox::Fill());
  Words(letter, theme::kBodySize, theme::kOnNight, HorizontalAlignment::Centre).SetText(kLetters[place]);
  // Right and wrong differ by a mark, not by colour alone.
  const std::pair<const char*, const char*> marks[] = {{"smallTickImg", "art/icons/check"},
                                                       {"smallCrossImg", "art/icons/cross"}};
  for (const auto& mark : marks) {
    Node& icon = Child(badge, mark.first, RectBox::Centred({kMarkSize, kMarkSize}));
    Art(icon, mark.second, theme::kOnNight);
    icon.Hide();
  }
  Node& words = Child(faceNode, "AnswerText", Box::Inside(68, 2, 16, 6));
  auto& answer = Words(words, kAnswerSize, theme::kInk, HorizontalAlignment::Left);
  answer.bestFit = true;
  words.tag = content::ArabicTranslatorCtrl::kFlipTag;
  button.SetEnabled(false);
  return button;
}

// The question's video over its picture, in the same frame; hidden while a question has none. Hiding it
// pauses the video with it.
void QuestionVideo(Node& frame, QuizMngr& quiz) {
  Node& viewer = Child(frame, "QuizVideoViewer", RectBox::Fill());
  Art(viewer, "art/ui/card", kPictureFrame, theme::kCornerTexels);
  Node& pictures = Child(viewer, "VideoPictures", Box::Fill(6));
  auto& image = pictures.Add<Image>();
  image.preserveAspect = true;
  image.pointerTarget = false;
  image.color.a = 0;  // until a video's first picture
  auto& player = viewer.Add<VideoPlayer>();
  player.target = image.Self<Image>();
  viewer.Add<quiz::CheckUpdateVideo>().thisMediaPlayer = player.Self<VideoPlayer>();
  viewer.Hide();
  quiz.quizVideoViewer = viewer.Self();
  quiz._quizMediaPlayer = viewer.Self();
}

// The panel upright and wide: held sideways (or in a wide window) the answers stand two by two, so the
// question gets more room.
quiz::WebGLQuizScreenUIData Arrangement(quiz::webGLScreenOrientationTypes orientation) {
  const bool wide = orientation == quiz::webGLScreenOrientationTypes::Landscape;
  const float rowWidth = 390 - 2 * theme::kMargin;
  quiz::WebGLQuizScreenUIData preset;
  preset.orientationType = orientation;
  preset.questionTxtboxWidthHeight = {0, wide ? kQuestionHeight + kWideQuestionExtra : kQuestionHeight};
  preset.questionImageHolderScale = {1, 1};
  preset.answersGridDetails = {
      .cellSize = wide ? Vec2{(rowWidth - kRowGap) / 2, kRowHeight} : Vec2{rowWidth, kRowHeight},
      .cellSpacing = {kRowGap, kRowGap},
      .gridConstraintCount = wide ? 2 : 1};
  return preset;
}

// A question is answered against the clock: on a screen shorter than the layout the question's picture
// gives up height, so that the question and all four answers stand in view together without a scroll. On
// a shorter screen still (a phone whose browser's bars take their part) the answer rows close up too, down
// to a finger's height; held sideways, or in a low window, the picture gives up what the answers two by two
// need. The answers stand as one block at the foot, and their verdict just above them.
constexpr float kAnswersFoot = 28;
constexpr float kAnswersGap = 8;  // between the card and the answers
constexpr float kTightRowHeight = theme::kTouch;
constexpr float kTightRowGap = 8;

class FitQuestionToScreen : public Component {
 public:
  Ref<Node> picture, answers;
  std::vector<Ref<Node>> verdicts;

 protected:
  void LateFrame() override {
    auto* interface = ui::Interface::Of(GetDevice());
    auto* canvas = GetNode().Get<Canvas>();
    Node* frame = picture.Get();
    Node* block = answers.Get();
    auto* grid = block ? block->Get<GridLayout>() : nullptr;
    if (!interface || !canvas || !frame || !grid) return;
    const Vec2 output = interface->OutputSize();
    const float visible = output.y / interface->ScaleFor(*canvas);
    const bool wide = output.x > output.y;
    const auto blockHeight = [](float rows, float row, float gap) { return rows * row + (rows - 1) * gap; };
    // The answers' place at the foot, as tall as four rows upright; held sideways its two rows of two stand
    // in the middle of it.
    const float band = blockHeight(kAnswerRows, kRowHeight, kRowGap);
    const float answersTop = visible - kAnswersFoot - (wide ? (band + blockHeight(2, kRowHeight, kRowGap)) / 2 : band);
    // Where the card ends, less its picture: its top, its margins, the gap under the picture and the question.
    const float rest = kCardTop + kCardTopPadding + kCardSpacing + kCardPaddingAround +
                       (wide ? kQuestionHeight + kWideQuestionExtra : kQuestionHeight);
    const float room = answersTop - kAnswersGap - rest;
    const float cap = wide ? kPictureHeight : kPictureHeight - (theme::kDesignHeight - visible);
    const float height = std::clamp(std::min(cap, room), kSmallestPicture, kPictureHeight);
    if (frame->Box().size.y != height) frame->SetSize({frame->Box().size.x, height});
    if (wide) {
      block->SetBox(Box::BottomBand(kAnswersFoot, band, theme::kMargin));
      for (const Ref<Node>& verdict : verdicts)
        if (Node* line = verdict.Get()) line->SetBox(Box::BottomBand(kVerdictBottom, 36, theme::kMargin));
      return;
    }
    // Upright, what the smallest picture still lacks the four rows and the gaps between them give up; the
    // answers' place and the verdict above it follow them.
    const float spare = kAnswerRows * (kRowHeight - kTightRowHeight) + (kAnswerRows - 1) * (kRowGap - kTightRowGap);
    const float t = std::clamp((kSmallestPicture - room) / spare, 0.f, 1.f);
    const float row = kRowHeight + (kTightRowHeight - kRowHeight) * t;
    const float gap = kRowGap + (kTightRowGap - kRowGap) * t;
    if (grid->cellSize.y != row || grid->cellSpacing.y != gap) {
      grid->cellSize.y = row;
      grid->cellSpacing.y = gap;
      GetDevice().MarkLayoutDirty();
    }
    const float shown = blockHeight(kAnswerRows, row, gap);
    block->SetBox(Box::BottomBand(kAnswersFoot, shown, theme::kMargin));
    for (const Ref<Node>& verdict : verdicts)
      if (Node* line = verdict.Get()) line->SetBox(Box::BottomBand(kAnswersFoot + shown + 6, 36, theme::kMargin));
  }
};

void ArrangeForScreen(Node& manager, Node& strip, Node& picture, Node& questionBox, Node& answers) {
  auto& layouts = manager.Add<quiz::CheckWebGLQuizUI>();
  layouts.questionTextBoxHolder = questionBox.Self();
  layouts.questionImgBoxHolder = picture.Self();
  layouts.answersGridHolder = answers.Get<GridLayout>()->Self<GridLayout>();
  layouts.quizScreenSetting = {Arrangement(quiz::webGLScreenOrientationTypes::Portrait),
                               Arrangement(quiz::webGLScreenOrientationTypes::Landscape)};
  // Tall phones have height to spare: the strip of characters grows a little on them. Its scale has
  // no bound past the wider phone, so it works only while the panel stands upright.
  auto& scaling = manager.Add<quiz::ScreenAdjusterQuizView>();
  scaling.ObjToAdjustList = {strip.Self()};
  scaling.maxStatsScaleList = {1};
  scaling.minStatsScaleList = {1.08f};

  // The desktop's page is its window: a window wider than tall is held sideways.
  Ref<quiz::CheckWebGLQuizUI> live = layouts.Self<quiz::CheckWebGLQuizUI>();
  Ref<quiz::ScreenAdjusterQuizView> adjuster = scaling.Self<quiz::ScreenAdjusterQuizView>();
  Ref<Node> stripRef = strip.Self();
  layouts.InvokeRepeating(
      [live, adjuster, stripRef] {
        auto* interface = live ? ui::Interface::Of(live->GetDevice()) : nullptr;
        if (!interface || !adjuster) return;
        Vec2 size = interface->OutputSize();
        const bool upright = size.x <= size.y;
        live->AutoCheckDeviceOrientationForQuizView(upright ? "Portrait" : "Landscape");
        adjuster->SetEnabled(upright);
        if (!upright && stripRef) stripRef->localScale = {1, 1};
      },
      0, kOrientationCheckSeconds);
}

}  // namespace

Node& BuildQuizPanel(Device& device, Texts& texts) {
  // The start scene's quiz object, with the question bank loader, when it has made one already.
  QuizMngr* found = device.FindComponent<QuizMngr>(true);
  QuizMngr& quiz = found ? *found : device.CreateNode("QuizMngr").Add<QuizMngr>();
  Node& manager = quiz.GetNode();
  manager.KeepAcrossScenes();
  manager.Add<quiz::PlayerAnswersOngoingStatistics>();

  // An open question stands above the match screen and every panel over it (the chats, a tutorial, an
  // advert), under the keyboard only.
  Node& panel = Screen(device, "QuizCanvas", texts, kQuizSortOrder);
  panel.KeepAcrossScenes();
  quiz.quizCanvas = panel.Self();
  // Laid out to the screen's own height rather than scrolled: the picture makes room (FitQuestionToScreen).
  panel.Get<Canvas>()->designHeight = 0;
  Node& column = Child(panel, "Column", Box::Column(390));

  Node& strip = Child(column, "CategoryProgress", Box::TopBand(kStripTop, kStripHeight, theme::kMargin - 4));
  // A row rather than a grid: the quiz gives a grid of six characters cells of its own size, made for
  // a wider layout than this panel's.
  auto& row = strip.Add<LinearLayout>();
  row.horizontal = true;
  row.stretchAcross = false;
  row.align = LinearLayout::Align::Centre;
  row.spacing = 6;
  for (int code = 1; code <= kCategorySlots; ++code)
    quiz.catgryProgressImages.push_back(CategorySlot(strip, code).Self());

  Node& holder = Child(column, "QuestionCard", Box::TopBand(kCardTop, 0, theme::kMargin));
  Node& card = Card(holder, {.spacing = kCardSpacing, .padding = kCardPaddingAround});
  card.SetBox(Box::TopBand(0, 0));
  auto& stack = *card.Get<LinearLayout>();
  stack.padding[1] = kCardTopPadding;
  Node& frame = Child(card, "PictureFrame", Box::TopBand(0, kPictureHeight));
  auto& fit = panel.Add<FitQuestionToScreen>();
  fit.picture = frame.Self();
  Art(frame, "art/ui/card", kPictureFrame, theme::kCornerTexels);
  Node& pictureNode = Child(frame, "QuestionImage", RectBox::Fill());
  auto& picture = Art(pictureNode, "art/quiz/question", Color{1, 1, 1, 1});
  picture.preserveAspect = true;
  picture.pointerTarget = true;
  auto& zoom = pictureNode.Add<Button>();
  zoom.pressedScale = 1;
  zoom.onClick.Add([] {
    if (QuizMngr* live = QuizMngr::Instance.Get()) live->EnlargeQuestionImage();
  });
  quiz.questionImage = picture.Self<Image>();
  quiz.defaultQuestionSprite = picture.sprite;
  QuestionVideo(frame, quiz);

  // A box of its own keeps the card one size whatever the question's length: long ones shrink to fit.
  Node& questionBox = Child(card, "QuestionBox", Box::TopBand(0, kQuestionHeight));
  Node& questionNode = Child(questionBox, "QuestionText", RectBox::Fill());
  auto& question = Words(questionNode, kQuestionSize, theme::kInk, HorizontalAlignment::Centre);
  question.bestFit = true;
  quiz.questTxtBox = question.Self<Label>();
  // The chip rides on the card's top edge, drawn after it.
  quiz.timerRef = CountdownChip(column).Self<quiz::QuestionTimer>();

  // The verdict, between the card and the answers, in the colour of its marks.
  const std::tuple<Ref<Node>*, const char*, Color> verdicts[] = {{&quiz.rightVerdict, "rightAnswerTxt", theme::kRight},
                                                                 {&quiz.wrongVerdict, "wrongAnswerTxt", theme::kWrong},
                                                                 {&quiz.timeUpVerdict, "timeUpTxt", theme::kAction}};
  for (const auto& [slot, identifier, colour] : verdicts) {
    Node& line = Child(column, identifier, Box::BottomBand(kVerdictBottom, 36, theme::kMargin));
    Label& words = Words(line, kQuestionSize, colour, HorizontalAlignment::Centre);
    texts.Register(identifier, words);
    line.Hide();
    *slot = line.Self();
    fit.verdicts.push_back(line.Self());
  }

  Node& answers = Child(column, "AnswerButtons", Box::BottomBand(28, 4 * kRowHeight + 3 * kRowGap, theme::kMargin));
  auto& list = answers.Add<GridLayout>();
  list.cellSize = {390 - 2 * theme::kMargin, kRowHeight};
  list.cellSpacing = {0, kRowGap};
  list.fixedCount = 1;
  quiz.answerButtonHolder = answers.Self();
  fit.answers = answers.Self();
  for (int place = 0; place < kAnswerRows; ++place) {
    Button& button = AnswerRow(answers, place);
    Ref<QuizMngr> live = quiz.Self<QuizMngr>();
    Ref<Button> self = button.Self<Button>();
    button.onClick.Add([live, self] {
      if (live && self) live->SelectAnswer(self.Get());
    });
    quiz.answerBtnList.push_back(self);
  }
  const Sprite face = BuiltInResources::SpriteOf("art/ui/button", theme::kCornerTexels);
  quiz.answerbtnNormalSprite = {face, theme::kCard};
  quiz.correctAnswerHighlightedSprite = {face, theme::kRight};
  quiz.wrongAnswerHighlightedSprite = {face, theme::kWrong};
  panel.Hide();
  ArrangeForScreen(quiz.GetNode(), strip, frame, questionBox, answers);

  // Stored reports go again through the web API's report address; offline there is nowhere to send them.
  auto& resend = device.CreateNode("PostOfflineDataCtrl").Add<quiz::PostOfflineDataCtrl>();
  if (!Endpoints::Current().api.empty()) resend.resendAddress = quiz::SessionResultAddress();
  device.CreateNode("SaveStatsOffline").Add<quiz::SaveStatsOffline>();
  return panel;
}

}  // namespace flickwell::scenes
