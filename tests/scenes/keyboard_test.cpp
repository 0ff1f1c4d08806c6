#include "lobby/chat_manager.h"
#include "lobby/voice_chat_manager.h"
#include "platform/ui/input_field.h"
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

}  // namespace
}  // namespace flickwell::scenes
