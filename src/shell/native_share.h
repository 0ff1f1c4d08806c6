#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::shell {

// The end panel's share button: a picture of the finished frame and a line that names the game and
// where to play it, handed to the system's share sheet.
class NativeShare : public Component {
 public:
  std::string screenshotName = "OneStepScreenshot";
  // The message of the phone platform this build runs on; the first line follows the interface texts.
  Text shareMessageAndroid;
  Text shareMessageIOS;  // the other phone platform's; this build does not use it
  // Where the game is played: the server's own page unless the scene names another.
  std::string storePageLink;
  // Says on screen what the share did (where the picture went, that the message is on the clipboard).
  Ref<ui::Label> shareNoticeText;
  Text savedNotice = u"Picture saved in the game's folder; the message is on the clipboard.";
  Text failedNotice = u"The picture could not be saved.";

  void ShareScreenShotBtn();

 protected:
  void Begin() override;

 private:
  Routine ShareRoutine();
  Text Message() const;
};

}  // namespace flickwell::shell
