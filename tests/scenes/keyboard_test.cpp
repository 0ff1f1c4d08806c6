#include "lobby/chat_manager.h"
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
};

// On a phone the room chat is typed on the game's own keys, in the waiting room and in the match, and the
// start scene loaded again after a match still has one keyboard.
TEST_F(Keyboard, ServesTheChatInTheMatchAndStaysOneAfterTheWayBack) {
  Play(4);
  Run([] { shell::KeyboardScript::Instance->IsMobileDevice("true"); });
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

}  // namespace
}  // namespace flickwell::scenes
