#include "lobby/chat_manager.h"
#include "lobby/voice_chat_manager.h"
#include "platform/font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/interface.h"
#include "scenes/one_game.h"
#include "shell/keyboard_script.h"

namespace flickwell::scenes {
namespace {

class Keyboard : public OneGame {
 protected:
  bool KeyboardShows() {
    bool shown = false;
    Run([&] { shown = game->GetDevice().Find("KeyboardCanvas") != nullptr; });
    return shown;
  }
  void FocusRoomChat() {
    Run([] {
      ASSERT_TRUE(lobby::ChatManager::Instance);
      for (const Ref<Node>& shown : {lobby::ChatManager::Instance->chatCanvas, lobby::ChatManager::Instance->msgPanel})
        if (auto* node = shown.Get()) node->Show();
    });
    Play(0.1);
    Run([] {
      auto* field = lobby::ChatManager::Instance->msgInput.Get();
      ASSERT_NE(field, nullptr);
      field->Deactivate();
      field->Activate();
    });
    Play(0.2);
  }
  void OnAPhone() {
    Run([] { shell::KeyboardScript::Instance->IsMobileDevice("true"); });
  }
  Node* Find(const std::string& path) {
    Node* found = nullptr;
    Run([&] {
      const size_t slash = path.find('/');
      Node* root = game->GetDevice().Find(path.substr(0, slash));
      found = root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
    });
    return found;
  }
  // A finger's tap at a point of the output, or held there for a while.
  void TapAt(Vec2 at, double held = 0.05) {
    input.Push({.kind = InputEvent::Kind::PointerDown, .pointer = 1, .position = at});
    Play(held);
    input.Push({.kind = InputEvent::Kind::PointerUp, .pointer = 1, .position = at});
    Play(1.0 / 60);
  }
  Vec2 CentreOf(Node* node) {
    Vec2 at;
    Run([&] { at = game->Interface().PixelCentre(*node); });
    return at;
  }
  void TapKey(const std::string& key, double held = 0.05) {
    Node* node = Find("KeyboardCanvas");
    ASSERT_NE(node, nullptr);
    Node* found = nullptr;
    Run([&] {
      for (Node* layout : node->FindChild("Keyboard")->Children())
        if (layout->ActiveSelf())
          for (Node* row : layout->Children())
            for (Node* k : row->Children())
              if (k->name == "Key " + key) found = k;
    });
    ASSERT_NE(found, nullptr) << "no key " << key;
    TapAt(CentreOf(found), held);
  }
  // The output's pixels of a node: top and bottom.
  std::pair<float, float> Span(Node* node) {
    std::pair<float, float> span;
    Run([&] {
      auto& interface = game->Interface();
      interface.Layout();
      const float scale = interface.CanvasOf(*node)->Scale();
      span = {node->LaidOutRect().y * scale, (node->LaidOutRect().y + node->LaidOutRect().height) * scale};
    });
    return span;
  }
  // The room chat's panel as the player sees it: how far its card is grown.
  float RoomPanelScale() {
    float scale = 0;
    Run([&] {
      Node* panel = lobby::ChatManager::Instance->msgPanel.Get();
      if (panel && panel->ActiveInHierarchy() && !panel->Children().empty()) scale = panel->Children()[0]->localScale.x;
    });
    return scale;
  }
};

// On a phone the room chat is typed on the game's own keys, in the waiting room and in the match, and the
// start scene loaded again after a match still has one keyboard.
TEST_F(Keyboard, ServesTheChatInTheMatchAndStaysOneAfterTheWayBack) {
  Play(4);
  OnAPhone();
  FocusRoomChat();
  EXPECT_TRUE(KeyboardShows());
  Run([] { shell::KeyboardScript::Instance->CloseInputKeyboard(); });

  Run([&] { ASSERT_TRUE(game->GetDevice().LoadScene("CarromGame")); });
  Play(1);
  EXPECT_FALSE(KeyboardShows());
  FocusRoomChat();
  EXPECT_TRUE(KeyboardShows()) << "no keyboard for the chat in the match";

  Run([&] { ASSERT_TRUE(game->GetDevice().LoadScene(0)); });
  Play(4);
  int keyboards = 0;
  Run([&] { keyboards = static_cast<int>(game->GetDevice().FindComponents<shell::KeyboardScript>(true).size()); });
  EXPECT_EQ(keyboards, 1);
}

// The panel's close shrinks its card to nothing; opened again, the card is back at its size and not a dimmed
// screen with nothing on it.
TEST_F(Keyboard, TheRoomChatPanelShowsAgainAfterItWasClosed) {
  Play(4);
  for (int opening = 1; opening <= 3; ++opening) {
    Run([] {
      lobby::ChatManager::Instance->chatCanvas->Show();
      lobby::ChatManager::Instance->OpenChatMenu();
    });
    Play(1);
    EXPECT_FLOAT_EQ(RoomPanelScale(), 1) << "opening " << opening;
    Run([] { lobby::ChatManager::Instance->closeChatBtn(); });
    Play(0.2);
    EXPECT_EQ(RoomPanelScale(), 0);
  }
}

// In the match the voice channel's field, reached from the voice controls, brings the keys up as its panel opens,
// and closing either chat's panel takes them away with it.
TEST_F(Keyboard, ComesWithTheChatPanelsInTheMatchAndGoesWithThem) {
  Play(4);
  OnAPhone();
  Run([&] { ASSERT_TRUE(game->GetDevice().LoadScene("CarromGame")); });
  Play(1);
  Run([] {
    ASSERT_TRUE(lobby::VoiceChatManager::Instance);
    lobby::ChatManager::Instance->chatCanvas->Show();
    lobby::VoiceChatManager::Instance->AudioChatBtnClick();
  });
  Play(0.2);
  EXPECT_FALSE(KeyboardShows());
  // The voice controls' "Chat" button.
  Run([] {
    lobby::VoiceChatManager::Instance->CloseChat("voice");
    lobby::VoiceChatManager::Instance->TextChatBtnClick();
  });
  Play(0.2);
  EXPECT_TRUE(KeyboardShows()) << "no keys for the voice channel's field";
  Run([] { lobby::VoiceChatManager::Instance->CloseChat("text"); });
  Play(0.2);
  EXPECT_FALSE(KeyboardShows()) << "the keys stayed after the voice channel's panel closed";

  FocusRoomChat();
  EXPECT_TRUE(KeyboardShows());
  Run([] { lobby::ChatManager::Instance->closeChatBtn(); });
  Play(0.2);
  EXPECT_FALSE(KeyboardShows()) << "the keys stayed after the room chat's panel closed";
  // Opened again, its field takes the keys again.
  FocusRoomChat();
  EXPECT_TRUE(KeyboardShows());
}

// The form typed on the game's keys as on a phone's: a tap in the middle of a name puts the caret there and the
// next key types there, a held erase key goes on erasing, and the field stays in view above the keys.
TEST_F(Keyboard, TypesAtTheCaretRepeatsAHeldEraseAndKeepsTheFieldInView) {
  Play(9);
  OnAPhone();
  Node* name = Find("RegistrationCanvas/Column/Form/Card/nameTxt");
  ASSERT_NE(name, nullptr);
  auto* field = name->GetInChildren<ui::InputField>(true);
  ASSERT_NE(field, nullptr);
  TapAt(CentreOf(&field->GetNode()));
  ASSERT_TRUE(KeyboardShows());
  for (const char* key : {"a", "d", "a", "m"}) TapKey(key);
  EXPECT_EQ(field->GetText(), u"adam");
  // Right after a key, a tap between the first two letters.
  Vec2 between;
  Run([&] {
    ui::Label* label = field->textLabel.Get();
    const float scale = game->Interface().CanvasOf(label->GetNode())->Scale();
    const Rect& area = label->GetNode().LaidOutRect();
    between = {(area.x + CaretAt(label->Layout(), 1).x) * scale + 1, (area.y + area.height / 2) * scale};
  });
  TapAt(between);
  EXPECT_EQ(field->CaretIndex(), 1u);
  TapKey("n");
  EXPECT_EQ(field->GetText(), u"andam") << "the key typed at the end, not where the caret stood";
  // One erase, then one held for a second: it goes on, from the caret back.
  TapKey("\u232b");
  EXPECT_EQ(field->GetText(), u"adam");
  TapKey("a");
  TapKey("\u232b", 1.0);
  EXPECT_EQ(field->GetText(), u"dam") << "a held erase key erased once";

  // The lowest field of the form, and the room chat's, stay above the keys.
  Node* keys = Find("KeyboardCanvas/Keyboard");
  for (Node* low : {Find("RegistrationCanvas/Column/Form/Card/divisionTxt")}) {
    ASSERT_NE(low, nullptr);
    auto* input = low->GetInChildren<ui::InputField>(true);
    TapAt(CentreOf(&input->GetNode()));
    EXPECT_LE(Span(&input->GetNode()).second, Span(keys).first);
    EXPECT_GE(Span(&input->GetNode()).first, 0);
  }
  FocusRoomChat();
  Node* chatField = nullptr;
  Run([&] { chatField = &lobby::ChatManager::Instance->msgInput->GetNode(); });
  EXPECT_LE(Span(chatField).second, Span(keys).first) << "the keys cover the chat's field";
  Node* panel = nullptr;
  Run([&] { panel = lobby::ChatManager::Instance->msgPanel.Get(); });
  EXPECT_GE(Span(panel->Children()[0]).first, 0) << "the chat's title went off the top";
}

}  // namespace
}  // namespace flickwell::scenes
