/*
 * Builds a screen where a developer can try small components by hand, with a control for each
 * entry and a live readout of the button state and the fill timer. BuildDeveloperBench creates the
 * components, gives them the nodes and images they work on, and ties grid buttons to their
 * methods. The handlers keep references rather than raw pointers and test them at the click, so a
 * control whose target is gone does nothing. BenchReadout polls its sources each frame, while the
 * timer's end reaches it through an event.
 */
#include "scenes/developer_bench.h"

#include <functional>
#include <string>

#include "content/interstitial_delegates_test.h"
#include "lobby/match_start_parts.h"
#include "match/board_utilities.h"
#include "platform/resources.h"
#include "platform/ui/interface.h"
#include "quiz/quiz_mngr.h"
#include "quiz/save_stats_offline.h"
#include "scenes/texts.h"
#include "scenes/ui_controller.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
using namespace ui;

// These names are used twice, to register the templates and to tell NotificationMngr which to ask
// for, so both sides must go on sharing the constants.
constexpr const char* kBannerTop = "BenchNotificationTop";
constexpr const char* kBannerBottom = "BenchNotificationBottom";
constexpr float kTimerSeconds = 5;

// The bench's common backing: sliced art whose corners keep their shape on buttons, chips and
// banners of different sizes.
Image& Face(Node& node, const std::string& art, Color color) {
  auto& image = node.Add<Image>();
  image.sprite = BuiltInResources::SpriteOf(art, theme::kCornerTexels);
  image.kind = Image::Kind::Sliced;
  image.color = color;
  return image;
}

// The bench's words are a developer's, in English, and no slot of the text table.
Button& BenchButton(Node& parent, const std::string& name, const char* caption, std::function<void()> call) {
  // The width is 0 here because the grid's cells set it; a button placed outside the grid needs
  // its size set by the caller, as Play does.
  Node& node = Child(parent, name, RectBox::Centred({0, theme::kTouch}));
  Face(node, "art/ui/button", theme::kChip);
  auto& button = node.Add<Button>();
  PlainLabel(node, "Text",
             {.size = theme::kCaptionSize,
              .color = theme::kOnNight,
              .style = FontStyle::Bold,
              .align = HorizontalAlignment::Centre,
              .bestFit = true})
      .SetText(ToText(caption));
  // Looks up the label just made by the name given to it above. With 6 units off either side, a
  // cell of 165 leaves 153 for the caption, which best fit adapts to.
  node.FindChild("Text")->SetBox(RectBox::Fill(6));
  button.onClick.Add(std::move(call));
  return button;
}

// A check box of the bench: its face darkens and its mark shows while it is on.
Toggle& BenchToggle(Node& parent, const std::string& name, const char* caption) {
  Node& node = Child(parent, name, RectBox::Centred({0, theme::kTouch}));
  Face(node, "art/ui/button", theme::kChip);
  auto& toggle = node.Add<Toggle>();
  // The mark ends at 12 + 22 = 34 and the caption starts at 42, so 8 units stay free between them.
  Node& mark = Child(node, "Mark", Box::At(Box::kLeft, {22, 22}, {12, 0}));
  auto& tick = mark.Add<Image>();
  tick.sprite = BuiltInResources::SpriteOf("art/icons/check");
  tick.color = theme::kRight;
  tick.pointerTarget = false;
  // The toggle gets the mark's node, and with it the means to show and hide the tick.
  toggle.mark = mark.Self();
  PlainLabel(node, "Text", {.size = theme::kCaptionSize, .color = theme::kOnNight, .style = FontStyle::Bold})
      .SetText(ToText(caption));
  node.FindChild("Text")->SetBox(Box::Inside(42, 0, 6, 0));
  return toggle;
}

// A banner template: a card across the top or the bottom of the screen, with its "NotificationText".
void RegisterBanner(Device& device, const char* name, bool top) {
  // The builder runs later, whenever a banner is spawned, so it copies the name's pointer and the
  // flag. The pointer must stay valid that long; the string constants above do. The device in the
  // lambda is its own parameter, not the outer one.
  device.RegisterTemplate(name, [name, top](Device& device, Node* parent) -> Node& {
    Node& banner = device.CreateNode(name, parent);
    banner.SetBox(top ? Box::TopBand(theme::kMargin, 64, theme::kMargin)
                      : Box::BottomBand(theme::kMargin, 64, theme::kMargin));
    Face(banner, "art/ui/card", theme::kAccent);
    PlainLabel(banner, "NotificationText",
               {.size = theme::kBodySize, .color = theme::kInk, .align = HorizontalAlignment::Centre})
        .GetNode()
        .SetBox(RectBox::Fill(12));
    // Sets a lifetime of 3 in place of the component's default, so there is longer to read the
    // banner.
    banner.Add<match::GetDestroyed>().lifetime = 3;
    return banner;
  });
}

// Says what the pointer-state holder and the fill timer report, every frame.
class BenchReadout : public Component {
 public:
  Ref<match::ButtonState> state;
  Ref<match::Timer> timer;
  Ref<Label> line;
  std::string lastOver = "none yet";
  int downs = 0, ups = 0;

 protected:
  void Frame() override {
    match::ButtonState* held = state.Get();
    Label* shown = line.Get();
    // Without the button state or the label there is nothing to report. The timer is optional:
    // without it, or without its image, the line says 0 %.
    if (!held || !shown) return;
    // Adds 1 in a frame where isDown() is true and 0 otherwise, so the counts are frames and equal
    // presses only if the state reports each press for a single frame.
    downs += held->isDown();
    ups += held->isUp();
    const match::Timer* fill = timer.Get();
    const Image* image = fill ? fill->myImage.Get() : nullptr;
    // Adding 0.5 before the cut rounds to the nearest whole: a fill of 0.374 gives 37.9 and shows
    // 37, while 0.376 gives 38.1 and shows 38.
    const int percent = image ? static_cast<int>(image->fillAmount * 100 + 0.5f) : 0;
    shown->SetText(ToText("pressed: " + std::string(held->isPressed() ? "yes" : "no") +
                          "   downs: " + std::to_string(downs) + "   ups: " + std::to_string(ups) +
                          "\ntimer fill: " + std::to_string(percent) + " %   timer over: " + lastOver));
  }
};
}  // namespace

// Puts the bench together from the back to the front. The readout is made first and gets its timer
// and button state further down, once those exist.
void BuildDeveloperBench(Device& device) {
  // Static, so the slot table is still there after this function returns; clearing it keeps a
  // second build from adding to the slots of the first.
  static std::vector<shell::UITextField> slots;
  slots.clear();
  Texts texts = Texts::ForTable(slots);
  Node& screen = Screen(device, "DeveloperBenchCanvas", texts);
  device.CreateNode("CarromGameManager").Add<match::CarromGameManager>();

  Node& column = Child(screen, "Column", RectBox::Fill(theme::kMargin));
  auto& stack = column.Add<LinearLayout>();
  stack.spacing = theme::kGap;
  PlainLabel(column, "Title", {.size = theme::kHeadingSize, .color = theme::kOnNight, .style = FontStyle::Bold})
      .SetText(u"Developer bench");

  // The readout, and the controls it reads.
  Node& readoutCard = Card(column);
  Label& readout = PlainLabel(readoutCard, "Readout", {.size = theme::kCaptionSize, .color = theme::kInk});
  // Its state is still empty here, and Frame returns early until the ButtonState is set below.
  auto& readoutComponent = readoutCard.Add<BenchReadout>();
  readoutComponent.line = readout.Self<Label>();

  Node& toys = Child(column, "Toys", RectBox::Centred({0, 96}));
  // Placed by its centre, 44 from the left, so the star of 72 runs from 8 to 80 and turns about
  // its middle.
  Node& spinner = Child(toys, "Spinner", Box::Around(Box::kLeft, {72, 72}, {44, 0}));
  auto& star = spinner.Add<Image>();
  star.sprite = BuiltInResources::SpriteOf("art/icons/star");
  star.color = theme::kAction;
  star.preserveAspect = true;
  spinner.Add<match::Rotate>();

  // The faint full ring shares its box with the timer's ring and is made first, so it shows behind
  // the part not yet filled.
  Node& track = Child(toys, "p1TimerTrack", Box::Centred({72, 72}));
  auto& trackRing = track.Add<Image>();
  trackRing.sprite = BuiltInResources::SpriteOf("art/ui/ring");
  trackRing.color = {1, 1, 1, 0.2f};
  Node& clock = Child(toys, "p1Timer", Box::Centred({72, 72}));
  auto& ring = clock.Add<Image>();
  ring.sprite = BuiltInResources::SpriteOf("art/ui/ring");
  ring.color = theme::kRight;
  ring.kind = Image::Kind::Filled;
  ring.fill = Image::Fill::Radial;
  // Starts empty. The readout reads the amount through the timer's myImage, which isn't set here.
  ring.fillAmount = 0;
  auto& timer = clock.Add<match::Timer>();
  timer.timerName = "p1Timer";
  timer.timerValue = static_cast<int>(kTimerSeconds);
  readoutComponent.timer = timer.Self<match::Timer>();
  Ref<BenchReadout> readoutRef = readoutComponent.Self<BenchReadout>();
  // The event brings the timer's name, which the readout shows as the last one over; "none yet"
  // stands until then.
  timer.TimerOver.Add([readoutRef](const std::string& name) {
    if (readoutRef) readoutRef->lastOver = name;
  });

  Node& holdMe = Child(toys, "ButtonState", Box::At(Box::kRight, {120, 72}, {-8, 0}));
  Face(holdMe, "art/ui/button", theme::kAction);
  PlainLabel(holdMe, "Text",
             {.size = theme::kCaptionSize,
              .color = theme::kInk,
              .style = FontStyle::Bold,
              .align = HorizontalAlignment::Centre})
      .SetText(u"Hold me");
  holdMe.FindChild("Text")->SetBox(RectBox::Fill(4));
  readoutComponent.state = holdMe.Add<match::ButtonState>().Self<match::ButtonState>();

  // Every test entry on its own control, two to a row.
  Node& grid = Child(column, "Entries", RectBox::Centred({0, 4 * theme::kTouch + 3 * 10}));
  auto& cells = grid.Add<GridLayout>();
  cells.cellSize = {165, theme::kTouch};
  cells.cellSpacing = {10, 10};
  cells.fixedCount = 2;
  cells.align = GridLayout::Align::Centre;

  // A full-screen layer beside the column, so sparks are not arranged by the column's stack and
  // show above it.
  Node& effects = Child(screen, "Effects", RectBox::Fill());
  Ref<Node> effectsRef = effects.Self();
  BenchButton(grid, "SpawnEffect", "Effect for 1 s", [effectsRef] {
    if (!effectsRef) return;
    // Asks for the current device at the click instead of keeping a reference to the one passed at
    // build time.
    Node& spark = Device::Current().CreateNode("Spark", effectsRef.Get());
    spark.SetBox(RectBox::Centred({48, 48}, {0, 150}));
    auto& picture = spark.Add<Image>();
    picture.sprite = BuiltInResources::SpriteOf("art/icons/star");
    picture.color = theme::kWrong;
    // Keeps the spark from catching taps meant for the controls beneath it.
    picture.pointerTarget = false;
    // No lifetime is set, so the component's default decides when the spark goes; the button's
    // caption promises 1 s and must follow that default.
    spark.Add<match::GetDestroyed>();
  });
  Ref<match::Timer> timerRef = timer.Self<match::Timer>();
  BenchButton(grid, "EnableTimer", "Start fill timer", [timerRef] {
    if (timerRef) timerRef->EnableTimer();
  });
  BenchButton(grid, "DisableTimer", "Stop fill timer", [timerRef] {
    if (timerRef) timerRef->DisableTimer();
  });

  // The banners sit above everything else.
  Node& bannerCanvas = device.CreateNode("NotificationCanvas");
  bannerCanvas.Add<Canvas>().sortOrder = 50;
  bannerCanvas.Get<Canvas>()->matchHeight = 1;
  RegisterBanner(device, kBannerTop, true);
  RegisterBanner(device, kBannerBottom, false);
  auto& banners = device.CreateNode("NotificationMngr").Add<match::NotificationMngr>();
  banners.notificationCanvasGO = bannerCanvas.Self();
  banners.mobileNotificationTemplateTop = kBannerTop;
  banners.mobileNotificationTemplateBottom = kBannerBottom;
  // The web and mobile fields get the same two templates, so the bench shows the same banners
  // whichever pair the manager picks.
  banners.webglNotificationTemplateTop = kBannerTop;
  banners.webglNotificationTemplateBottom = kBannerBottom;
  Ref<match::NotificationMngr> bannersRef = banners.Self<match::NotificationMngr>();
  BenchButton(grid, "TestNotifyButton", "Test banner", [bannersRef] {
    if (bannersRef) bannersRef->TestNotifyButton();
  });

  // The quiz and its panel come along from the start scene; the pending records' keeper may not.
  BenchButton(grid, "ShowDummyRandomQuestion", "Dummy question", [] {
    if (quiz::QuizMngr* quiz = quiz::QuizMngr::Instance.Get()) quiz->ShowDummyRandomQuestion();
  });
  auto* keeper = device.FindComponent<quiz::SaveStatsOffline>();
  // Made only when none was found, so an existing keeper is used again and a second one isn't
  // added. Either way the pointer is set before both buttons below take their reference.
  if (!keeper) keeper = &device.CreateNode("SaveStatsOffline").Add<quiz::SaveStatsOffline>();
  Ref<quiz::SaveStatsOffline> keeperRef = keeper->Self<quiz::SaveStatsOffline>();
  BenchButton(grid, "DummyDataSaving", "Save pending record", [keeperRef] {
    if (keeperRef) keeperRef->DummyDataSaving();
  });
  BenchButton(grid, "CheckForPendingUserFiles", "Replay pending", [keeperRef] {
    if (keeperRef) keeperRef->CheckForPendingUserFiles();
  });

  // A dot that takes the colour of the last advert event: green loaded, yellow shown, red closed.
  Node& adverts = Child(screen, "InterstitialDelegatesTest2", Box::At(Box::kTopRight, {24, 24}, {-theme::kMargin, 30}));
  auto& dot = adverts.Add<Image>();
  dot.sprite = BuiltInResources::SpriteOf("art/ui/disc");
  // The neutral colour means that no advert event has come in yet.
  dot.color = theme::kOnNightSoft;
  adverts.Add<content::InterstitialDelegatesTest2>().indicator = dot.Self<Image>();

  // The match start's small parts: the player is "created" in the log, a networked holder of an image,
  // a delayed switch that shows a line three seconds in, and the voice chat's test login.
  auto& setup = device.CreateNode("GameSetupController").Add<lobby::GameSetupController>();
  // Borrows the advert dot instead of an image of its own, so a change made by either component
  // shows on the same spot.
  setup.GetNode().Add<lobby::NetReference>().imageToChange = dot.Self<Image>();
  Label& shownLater =
      PlainLabel(column, "VoiceChatActivated", {.size = theme::kCaptionSize, .color = theme::kOnNightSoft});
  shownLater.SetText(u"Voice chat object shown by its activator");
  // Must start hidden, or the activator's delayed switch would make no visible difference.
  shownLater.GetNode().Hide();
  device.CreateNode("VoiceChatActivator").Add<lobby::VoiceChatActivator>().voiceChatGO = shownLater.GetNode().Self();
  auto& voiceTest = device.CreateNode("InitVoiceChat").Add<lobby::InitVoiceChat>();
  Ref<lobby::InitVoiceChat> voiceTestRef = voiceTest.Self<lobby::InitVoiceChat>();
  BenchButton(grid, "InitVoiceChat", "Voice test login", [voiceTestRef] {
    if (voiceTestRef) voiceTestRef->Init_VoiceChat();
  });

  // The offline menu: the board alone, with or without the queen.
  Node& menu = Child(column, "UIController", RectBox::Centred({0, theme::kTouch}));
  auto& offline = menu.Add<LinearLayout>();
  offline.horizontal = true;
  offline.spacing = 10;
  // The click handler given here is empty on purpose of the wiring: the controller below receives
  // the button and the toggle, and starting the board is its part.
  Button& play = BenchButton(menu, "Play", "Board alone", [] {});
  // This row is no grid, so the width is given by hand. Two controls of 165 and a space of 10 make
  // 340, the same as a row of the grid.
  play.GetNode().SetSize({165, theme::kTouch});
  Toggle& queen = BenchToggle(menu, "Queen", "Queen in play");
  queen.GetNode().SetSize({165, theme::kTouch});
  auto& controller = menu.Add<UIController>();
  controller.play = play.Self<Button>();
  controller.queen = queen.Self<Toggle>();

  // A chip to drag about the screen.
  Node& chip = Child(screen, "DragnMove", RectBox::Centred({110, 44}, {0, 300}));
  Face(chip, "art/ui/chip", theme::kAccent);
  PlainLabel(chip, "Text",
             {.size = theme::kCaptionSize,
              .color = theme::kInk,
              .style = FontStyle::Bold,
              .align = HorizontalAlignment::Centre})
      .SetText(u"Drag me");
  chip.FindChild("Text")->SetBox(RectBox::Fill(4));
  chip.Add<match::DragnMove>();
}

}  // namespace flickwell::scenes
