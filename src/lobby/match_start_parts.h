#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui/graphic.h"

// Small components of the room and the match start that carry no flow of their own: a developer binds
// them to controls or places them in a scene to try a piece alone.
namespace flickwell::lobby {

// A networked component without logic: it holds one image reference that no code reads.
class NetReference : public Component {
 public:
  Ref<ui::Image> imageToChange;
};

// Says in the log that the player is being created; its two ids are not read.
class GameSetupController : public Component {
 public:
  int playerId = 0;
  int currentTurnID = 0;
  void CreatePlayer();

 protected:
  void Begin() override { CreatePlayer(); }
};

// Logs into the voice chat and joins it under the display name "UserName", as a control asks.
class InitVoiceChat : public Component {
 public:
  static constexpr const char* kDisplayName = "UserName";
  void Init_VoiceChat();
};

// Shows its object three seconds after it starts.
class VoiceChatActivator : public Component {
 public:
  static constexpr float kDelaySeconds = 3;
  Ref<Node> voiceChatGO;

 protected:
  void Begin() override;
};

}  // namespace flickwell::lobby
