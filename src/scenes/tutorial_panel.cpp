#include "scenes/tutorial_panel.h"

#include "platform/files.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/video.h"
#include "quiz/check_update_video.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"
#include "shell/rx_msg.h"
#include "shell/tutorial_mngr.h"

namespace flickwell::scenes {

namespace {

using namespace ui;

constexpr int kTutorialSortOrder = 25;  // over the lobby and its popups, under the content menu
constexpr float kVideoSide = 290;
inline const Color kVideoFrame = Color::Hex(0x0B2633);

std::string VideoFile(const char* name) { return JoinPath(BuiltInResources::Folder(), std::string("video/") + name); }

// One tutorial's view: its pictures fill the frame, and its player ends the tutorial when the video ends.
Node& TutorialView(Node& frame, const std::string& name, const char* video, VideoPlayer** player) {
  Node& view = frame.GetDevice().CreateNode(name, &frame);
  view.SetBox(RectBox::Fill());
  auto& image = view.Add<Image>();
  image.preserveAspect = true;
  image.pointerTarget = false;
  image.color.a = 0;  // until the video's first picture
  *player = &view.Add<VideoPlayer>();
  (*player)->target = image.Self<Image>();
  (*player)->url = VideoFile(video);
  view.Add<quiz::CheckUpdateVideo>().isTutorialVideo = true;
  view.Hide();
  return view;
}

}  // namespace

void RequestGameTutorial() {
  shell::MessageBus::Publish(shell::RXMsg::Create<shell::MSG_ID::REQUEST_TO_PLAY_TUTORIAL_VIDEO_ON_CLIENT>(nullptr));
}

shell::TutorialMngr& BuildTutorialPanel(Device& device, Texts& texts) {
  Node& canvasNode = device.CreateNode("TutorialCanvas");
  auto& canvas = canvasNode.Add<Canvas>();
  canvas.sortOrder = kTutorialSortOrder;
  canvas.matchHeight = 1;
  canvas.minScale = theme::kMinScale;
  auto& manager = device.CreateNode("TutorialMngr").Add<shell::TutorialMngr>();

  Popup popup = MakePopup(canvasNode, "TutorialVideoHolder");
  Node& card = *popup.card;
  TextLine(card, texts, "tutorialTitleTxt",
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
  Node& frame = device.CreateNode("VideoFrame", &card);
  frame.SetSize({kVideoSide, kVideoSide});
  auto& back = frame.Add<Image>();
  back.color = kVideoFrame;
  back.pointerTarget = false;
  VideoPlayer* gamePlayer = nullptr;
  VideoPlayer* aimPlayer = nullptr;
  manager.gameTutorialVideo = TutorialView(frame, "GameTutorialVideo", "tutorial_game.mp4", &gamePlayer).Self();
  manager.roundTutorialVideo = TutorialView(frame, "RoundTutorialVideo", "tutorial_aim.mp4", &aimPlayer).Self();
  aimPlayer->playWhenShown = true;
  manager.tutorialMediaPlayer = gamePlayer->Self<VideoPlayer>();

  // The game tutorial's sound: the button on show says what a tap does.
  // Its place stays while the controls come and go, so that the buttons under it never move under a finger.
  Node& place = device.CreateNode("MediaControlsPlace", &card);
  place.SetSize({0, theme::kTouch});
  Node& controls = device.CreateNode("MediaControls", &place);
  controls.SetBox(RectBox::Fill());
  Button& unmute = IconButton(controls, "SoundOffButton", "art/icons/speaker_off", {theme::kTouch, theme::kTouch});
  Button& mute = IconButton(controls, "SoundOnButton", "art/icons/speaker", {theme::kTouch, theme::kTouch});
  Ref<shell::TutorialMngr> live = manager.Self<shell::TutorialMngr>();
  unmute.onClick.Add([live] {
    if (live) live->TutorialSoundBtnClick(true);
  });
  mute.onClick.Add([live] {
    if (live) live->TutorialSoundBtnClick(false);
  });
  mute.GetNode().Hide();
  manager.volumeMuteBtn = unmute.GetNode().Self();
  manager.volumeUnmuteBtn = mute.GetNode().Self();
  manager.mediaGUIObj = controls.Self();
  controls.Hide();

  // The second tutorial from here, and every tutorial can be left before its end.
  Button& aim = SecondaryButton(card, texts, "aimTutorialTxt");
  aim.onClick.Add([live] {
    if (live) live->ShowVideoRoundTutorial();
  });
  Button& skip = SecondaryButton(card, texts, "skipTxt");
  skip.onClick.Add([live] {
    if (live) live->CloseAllTutorials();
  });
  manager.tutorialVideoHolder = popup.root->Self();
  return manager;
}

}  // namespace flickwell::scenes
