#include "scenes/chat_overlay.h"

#include "lobby/chat_manager.h"
#include "lobby/lobby_manager2.h"
#include "lobby/text_chat_ui.h"
#include "lobby/voice_chat_manager.h"
#include "lobby/voice_service_manager.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "scenes/lobby_frame.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"
#include "shell/sfx_manager.h"
#include "shell/ui_anim_controller.h"

namespace flickwell::scenes {
namespace {

using lobby::ChatManager;
using lobby::VoiceChatManager;

constexpr int kChatSortOrder = 19;   // over the lobby's screens and the match, under the popups, which block it too
constexpr int kMusicSortOrder = 15;  // over the lobby's screens, under its popups
constexpr float kCornerInset = 6;
constexpr float kIconSize = theme::kTouch;
constexpr float kIconGap = 12;

// Keeps the corner at the foot of what the output shows. The canvas is laid out as tall as the phone layout
// and nothing of it takes a drag, so on a short output the foot of the layout lies under the screen's edge.
class AtVisibleFoot : public Component {
 protected:
  void Frame() override {
    const ui::Canvas* canvas = GetNode().GetInParent<ui::Canvas>();
    if (!canvas) return;
    const float y = -kCornerInset - (canvas->ScrollRange() - canvas->scroll);
    if (GetNode().Box().position.y != y) GetNode().SetAnchoredPosition({0, y});
  }
};
constexpr float kRowWidth = 300;
constexpr float kLogHeight = 260;
constexpr char kRowTemplate[] = "VoiceChannelRow";

Node& Child(Node& parent, const std::string& name) { return parent.GetDevice().CreateNode(name, &parent); }

// A button whose children "Off" and "On" show the two states, as the mute toggles need.
Node& StateButton(Node& parent, Texts& texts, const std::string& name, const std::string& off, const std::string& on) {
  ui::Button& button = SecondaryButton(parent, texts, off);
  Node& node = button.GetNode();
  node.name = name;
  // The button's own caption is the "Off" state; a second label is the "On" one.
  for (Node* child : node.Children())
    if (child->Get<ui::Label>()) child->name = "Off";
  TextLine(node, texts, on, {.color = theme::kOnNight, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre})
      .GetNode()
      .name = "On";
  for (Node* child : node.Children())
    if (child->name == "On") child->SetBox(RectBox::Fill());
  return node;
}

void RegisterRow(Device& device) {
  device.RegisterTemplate(kRowTemplate, [](Device& d, Node* parent) -> Node& {
    Node& row = d.CreateNode(kRowTemplate, parent);
    row.SetSize({kRowWidth, 44});
    auto& stack = row.Add<ui::LinearLayout>();
    stack.fitContent = true;
    PlainLabel(row, "Text", {.size = theme::kBodySize - 1, .color = theme::kInk});
    PlainLabel(row, "Time", {.size = 15, .color = theme::kInkSoft});
    return row;
  });
}

}  // namespace

void BuildChatOverlay(Device& device, Texts& texts) {
  RegisterRow(device);
  Node& voiceObject = device.CreateNode("VoiceServiceManager (Singleton)");
  voiceObject.KeepAcrossScenes();
  voiceObject.Add<lobby::VoiceServiceManager>();

  Node& canvas = LobbyCanvas(device, "ChatManager", kChatSortOrder);
  canvas.KeepAcrossScenes();
  auto& notify = canvas.Add<SoundSource>();
  std::shared_ptr<const SoundClip> ping = BuiltInResources::Sound("sounds/button");

  // The corner: the room chat's button, and the chat menu under it.
  Node& corner = Child(canvas, "ChatCorner");
  // A row at the foot of the screen, clear of the waiting room's buttons and between the match's pills.
  corner.SetBox(Box::At(Box::kBottom, {3 * kIconSize + 2 * kIconGap, kIconSize}, {0, -kCornerInset}));
  corner.Add<AtVisibleFoot>();
  auto& row = corner.Add<ui::LinearLayout>();
  row.horizontal = true;
  row.spacing = kIconGap;
  ui::Button& openChat = IconButton(corner, "OpenChatBtn", "art/icons/chat", {kIconSize, kIconSize});
  Node& menu = Child(corner, "ChatMenu");
  menu.SetSize({2 * kIconSize + kIconGap, kIconSize});
  auto& menuRow = menu.Add<ui::LinearLayout>();
  menuRow.horizontal = true;
  menuRow.spacing = kIconGap;
  ui::Button& voiceLines = IconButton(menu, "TextChatBtn", "art/icons/send", {kIconSize, kIconSize});
  ui::Button& voiceControls = IconButton(menu, "VoiceChatBtn", "art/icons/mic", {kIconSize, kIconSize});
  openChat.GetNode().Hide();
  menu.Hide();

  // The music's switch in the rooms and the match, where the registration screen's is away: in the top
  // corner of the waiting room, as on the form, on a canvas of its own between the lobby's screens and its
  // popups (the match puts it under its own panels, between its top pills). It shows from the moment the
  // device is in a room until the player is back at the form.
  Node& musicCanvas = LobbyCanvas(device, "MusicCanvas", kMusicSortOrder);
  musicCanvas.KeepAcrossScenes();
  ui::Button& music = IconButton(musicCanvas, "MusicBtn", "art/icons/music_on", {kIconSize, kIconSize});
  music.GetNode().SetBox(Box::At(Box::kTopRight, {kIconSize, kIconSize}, {-16, 16}));
  music.onClick.Add([] {
    if (shell::SFXManager::Instance) shell::SFXManager::Instance->BgMusicAudioSourceActivationBtn();
  });
  music.GetNode().Hide();
  if (auto* sound = device.FindComponent<shell::SFXManager>(true))
    sound->bgMusicChangeBtn_Ingame = music.GetNode().FindChild("Icon")->Get<ui::Image>()->Self<ui::Image>();

  // The room chat's panel.
  Popup roomPanelPopup = MakePopup(canvas, "RoomChatPanel");
  Node& roomPanel = *roomPanelPopup.root;
  Node& roomCard = *roomPanelPopup.card;
  // Closing the panel shrinks its first child to nothing; each opening grows it back.
  if (!roomPanel.Children().empty()) roomPanel.Children()[0]->Add<shell::UIAnimController>();
  TextLine(roomCard, texts, "chatTitleTxt", {.size = theme::kBodySize + 2, .style = FontStyle::Bold});
  Node& logList = ScrollList(roomCard, "RoomChatLog", kLogHeight);
  logList.Add<ui::LinearLayout>().fitContent = true;
  ui::Label& log = PlainLabel(logList, "AllMessages", {.size = theme::kBodySize - 1, .color = theme::kInk});
  ui::InputField& roomInput = Field(roomCard, texts, {.placeholder = "typeMessageTxt", .characterLimit = 200});
  ui::Button& roomSend = PrimaryButton(roomCard, texts, "sendTxt");
  ui::Button& roomClose = SecondaryButton(roomCard, texts, "closeTxt");

  auto& chat = canvas.Add<ChatManager>();
  chat.msgInput = roomInput.Self<ui::InputField>();
  chat.allMsgTxtArea = log.Self<ui::Label>();
  chat.msgPanel = roomPanel.Self();
  chat.closeBtn = roomClose.GetNode().Self();
  chat.openChatBtn = openChat.GetNode().Self();
  chat.chatCanvas = canvas.Self();
  chat.audioSource = notify.Self<SoundSource>();
  chat.notifySound = ping;
  if (auto* lobbyManager = device.FindComponent<lobby::LobbyManager2>(true))
    chat.gameNameForRoom = lobbyManager->gameNameForRoom;
  openChat.onClick.Add([] {
    if (ChatManager::Instance) ChatManager::Instance->OpenChatMenu();
  });
  roomSend.onClick.Add([] {
    if (ChatManager::Instance) ChatManager::Instance->SendMessage();
  });
  roomInput.onSubmit.Add([](const Text&) {
    if (ChatManager::Instance) ChatManager::Instance->SendMessage();
  });
  roomClose.onClick.Add([] {
    if (ChatManager::Instance) ChatManager::Instance->closeChatBtn();
  });

  // The voice chat's controls: the two mute toggles.
  Popup voicePanelPopup = MakePopup(canvas, "VoiceChatScreen");
  Node& voicePanel = *voicePanelPopup.root;
  Node& voiceCard = *voicePanelPopup.card;
  TextLine(voiceCard, texts, "voiceChatTitleTxt", {.size = theme::kBodySize + 2, .style = FontStyle::Bold});
  Node& mic = StateButton(voiceCard, texts, "MicBtn", "micOffTxt", "micOnTxt");
  Node& speaker = StateButton(voiceCard, texts, "SpeakerBtn", "speakerOffTxt", "speakerOnTxt");
  // The channel's lines, reachable from here in the match too, where the row of buttons is away.
  ui::Button& toLines = SecondaryButton(voiceCard, texts, "chatTxt");
  ui::Button& voiceClose = SecondaryButton(voiceCard, texts, "closeTxt");

  // The voice channel's lines.
  Popup linesPanelPopup = MakePopup(canvas, "VoiceTextScreen");
  Node& linesPanel = *linesPanelPopup.root;
  Node& linesCard = *linesPanelPopup.card;
  TextLine(linesCard, texts, "voiceChatTitleTxt", {.size = theme::kBodySize + 2, .style = FontStyle::Bold});
  Node& rows = ScrollList(linesCard, "VoiceChannelLines", kLogHeight);
  auto& rowStack = rows.Add<ui::LinearLayout>();
  rowStack.fitContent = true;
  rowStack.spacing = 6;
  ui::InputField& lineInput = Field(linesCard, texts, {.placeholder = "typeMessageTxt", .characterLimit = 200});
  ui::Button& lineSend = PrimaryButton(linesCard, texts, "sendTxt");
  ui::Button& linesClose = SecondaryButton(linesCard, texts, "closeTxt");
  // On the canvas, which is always there, so that lines heard before the screen opens are kept.
  auto& panelUi = canvas.Add<lobby::TextChatUI>();
  if (auto* scroll = rows.GetInParent<ui::ScrollView>()) panelUi.scrollView = scroll->Self<ui::ScrollView>();
  panelUi.ChatContentObj = rows.Self();
  panelUi.MessageObject = kRowTemplate;
  panelUi.EnterButton = lineSend.Self<ui::Button>();
  panelUi.MessageInputField = lineInput.Self<ui::InputField>();

  // The headset note, shown by the first press of a mute toggle after a login.
  Popup headset = MakePopup(canvas, "HeadsetExperienceNotePopup");
  TextLine(*headset.card, texts, "headsetNoteTxt", {.align = HorizontalAlignment::Centre});
  ui::Button& headsetOk = PrimaryButton(*headset.card, texts, "okTxt");
  headset.root->Hide();
  headsetOk.onClick.Add([root = headset.root->Self()] {
    if (root) root->Hide();
  });
  if (auto* lobbyManager = device.FindComponent<lobby::LobbyManager2>(true))
    lobbyManager->headsetExperienceNotePopupGO = headset.root->Self();

  auto& voice = canvas.Add<VoiceChatManager>();
  voice.ChatMenu = menu.Self();
  voice.voiceChatScreen = voicePanel.Self();
  voice.textChatScreen = linesPanel.Self();
  voice.voiceChatBtn = voiceControls.GetNode().Self();
  voice.textChatBtn = voiceLines.GetNode().Self();
  voice.micBtn = mic.Self();
  voice.speakerBtn = speaker.Self();
  voice.audioSource = notify.Self<SoundSource>();
  voice.notifySound = ping;
  voiceControls.onClick.Add([] {
    if (VoiceChatManager::Instance) VoiceChatManager::Instance->AudioChatBtnClick();
  });
  voiceLines.onClick.Add([] {
    if (VoiceChatManager::Instance) VoiceChatManager::Instance->TextChatBtnClick();
  });
  voiceClose.onClick.Add([] {
    if (VoiceChatManager::Instance) VoiceChatManager::Instance->CloseChat("voice");
  });
  toLines.onClick.Add([] {
    if (!VoiceChatManager::Instance) return;
    VoiceChatManager::Instance->CloseChat("voice");
    VoiceChatManager::Instance->TextChatBtnClick();
  });
  linesClose.onClick.Add([] {
    if (VoiceChatManager::Instance) VoiceChatManager::Instance->CloseChat("text");
  });
  mic.Get<ui::Button>()->onClick.Add([] {
    if (VoiceChatManager::Instance) VoiceChatManager::Instance->MicBtnClick(true);
  });
  speaker.Get<ui::Button>()->onClick.Add([] {
    if (VoiceChatManager::Instance) VoiceChatManager::Instance->SpeakerBtnClick(true);
  });

  // The music is lowered while the microphone or the speaker is open.
  if (auto* music = device.FindComponent<shell::SFXManager>(true))
    VoiceChatManager::changeBackgroundMusicState.Subscribe(*music, [sound = music->Self<shell::SFXManager>()](bool on) {
      if (sound) sound->ChangeBackgroundMusicOnOff(on);
    });
}

}  // namespace flickwell::scenes
