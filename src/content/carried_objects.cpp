#include "content/carried_objects.h"

#include <vector>

#include "content/api_data_holder.h"

namespace flickwell::content {

namespace {
const char* const kCarriedObjects[] = {
    "QuizMngr",     "SFXManager",    "ChatManager",   "MusicCanvas",    "VoiceServiceManager (Singleton)",
    "LobbyManager", "ClientManager", "ManagerServer", "RoomController", "MultiplayerSettings",
    "UITextHolder"};
}  // namespace

void DestroyCarriedObjects(Device& device) {
  // Hidden ones too: the end panel hides the chat canvas, and a hidden one left behind would stand beside
  // the new one.
  const std::vector<Node*> roots = device.Roots();
  for (Node* root : roots)
    for (const char* name : kCarriedObjects)
      if (root->name == name && !root->IsDestroying()) device.Destroy(root);
  // What the content keeper carried along, the start-up read among it: the start scene's new one reads
  // the question bank again for the quiz it makes.
  if (content::APIDataHolder* holder = content::APIDataHolder::instance.Get()) {
    for (const Ref<Node>& kept :
         {holder->quizCanvas, holder->chatCanvas, holder->lumbrookAdsObj, holder->voiceChatObj,
          holder->noInternetCanvas, holder->sfxManagerObject, holder->settingsCanvasObj, holder->roomConnectionLost,
          holder->deviceOrientationObj, holder->disconnectedServerCanvas, holder->apiDataParserObj})
      if (kept && kept.Get() != &holder->GetNode()) device.Destroy(kept.Get());
  }
  if (Node* holder = device.Find("APIDataHolder")) device.Destroy(holder);
}

}  // namespace flickwell::content
