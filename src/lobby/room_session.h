#pragma once

#include "platform/net_view.h"
#include "platform/scene.h"

namespace flickwell::lobby {

// Carries the room's members from the start scene into the match: it gives each device its player
// id, has the master device load the match scene for all, and tells the master once the match
// scene stands on a device so that the board goes up once.
class RoomSession : public Component {
 public:
  static inline LiveInstance<RoomSession> room;
  // Raised on the master device the first time a match scene reports in: the match controller
  // spawns the pieces and the striker then, as routines of the session.
  static inline const Event<RoomSession*> onSpawnBoard;

  bool instantiated = false;

  void StartGame();
  void AssignPlayerDataOnRegistration();
  void OnSceneFinishedLoading(const std::string& scene);
  void RPC_LoadedGameScene();
  void RPC_CreatePlayer();

 protected:
  void Wake() override;
  void Begin() override;
  void Shown() override;
  void Hidden() override;

 private:
  Ref<NetworkView> view;
};

}  // namespace flickwell::lobby
