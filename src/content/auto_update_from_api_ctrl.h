#pragma once

#include <string>

#include "platform/scene.h"

namespace flickwell::content {

// Two seconds after the start scene starts, asks the web API for the campaigns document and downloads it when
// its digest is new or the last download did not finish. While it asks, a small screen says it is connecting;
// whenever that screen closes, the lobby is asked to connect.
class AutoUpdateFromApiCtrl : public Component {
 public:
  static inline LiveInstance<AutoUpdateFromApiCtrl> Instance;

  Ref<Node> autoUpdateCanvasGO;
  Ref<Node> connectingToServerMsgGO;
  Ref<Node> autoUpdatePopupGO;

  Routine CheckForUpdate();
  void SaveNewApiJsonHashsum(bool updateSuccesful, const std::string& downloadedApiJson);
  static std::string CalculateMD5FromString(const std::string& text);
  void OpenAutoUpdCanvas();
  void OpenUpdPopup();
  Routine StartUpdate();
  void CloseAutoUpdCanvas();
  // For the retry of the server-error popup.
  void RecallAutoUpdate();

 protected:
  void Wake() override;
  void Begin() override;
  void Destroyed() override;

 private:
  Routine CheckAfterStart();
};

}  // namespace flickwell::content
