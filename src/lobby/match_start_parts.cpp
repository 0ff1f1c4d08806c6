/*
 * Gives small components their single actions: a log line, a voice chat login and join, and a
 * delayed show.
 */
#include "lobby/match_start_parts.h"

#include "lobby/voice_chat_manager.h"
#include "platform/log.h"

namespace flickwell::lobby {

void GameSetupController::CreatePlayer() { Log::Info("Creating Player"); }

void InitVoiceChat::Init_VoiceChat() {
  VoiceChatManager* voice = VoiceChatManager::Instance.Get();
  if (!voice) {
    Log::Warning("there is no voice chat to join here");
    return;
  }
  voice->ShowLoginUI();
  voice->JoinChatBtnClick(kDisplayName);
}

void VoiceChatActivator::Begin() {
  Invoke(
      [this] {
        // The reference is read when the delay ends, so an unset one is skipped then.
        if (Node* voiceChat = voiceChatGO.Get()) voiceChat->Show();
      },
      kDelaySeconds);
}

}  // namespace flickwell::lobby
