#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

namespace flickwell::match {

// The old board's per-player fill timer: its image fills from empty to full over `timerValue`
// seconds, and `TimerOver` says so with the timer's name. The match only ever stops these (at every
// shot); the turn clock of the relay is what runs a turn.
class Timer : public Component {
 public:
  std::string timerName;
  int timerValue = 15;  // seconds
  ui::Action<const std::string&> TimerOver;
  Ref<ui::Image> myImage;
  bool isCalculatingTime = false;
  float startTime = 0;

  void EnableTimer();
  void DisableTimer();

 protected:
  void Begin() override;
  void Frame() override;
};

// Remembers how the pointer last went on its element. `isDown` and `isUp` tell each press and
// release once.
class ButtonState : public Component, public ui::PointerHandler {
 public:
  bool isPressed() const { return _isPressed; }
  bool isDown();
  bool isUp();

  void OnPointerDown(const ui::PointerEventData&) override;
  void OnPointerUp(const ui::PointerEventData&) override;

 private:
  bool _isPressed = false, _isDown = false, _isUp = false;
};

// An interface element that follows the pointer while it is dragged, and stays at the last place
// inside the screen when the pointer leaves it.
class DragnMove : public Component, public ui::PointerHandler {
 public:
  Ref<Node> rectTransform;  // its own rectangle, taken at start

  bool WantsDrag() const override { return true; }
  void OnDrag(const ui::PointerEventData& event) override;

 protected:
  void Begin() override { rectTransform = GetNode().Self(); }
};

// Euler angles in degrees. The interface is flat, so a turn about Y shows as a narrowing of the width.
struct EulerAngles {
  float x = 0, y = 0, z = 0;
};

// A spinner: it turns about its upright axis, 100 degrees a second.
class Rotate : public Component {
 public:
  static constexpr float kDegreesPerSecond = 100;
  EulerAngles angle;  // taken at start

 protected:
  void Begin() override;
  void Frame() override;

 private:
  Vec2 baseScale{1, 1};
};

// On short-lived effects: the object goes `lifetime` seconds after it starts.
class GetDestroyed : public Component {
 public:
  float lifetime = 1;

 protected:
  void Begin() override;
};

enum class SlideDirection { Top = 0, Bottom = 1 };

// Shows a banner from a template at the top or the bottom of its canvas. Its test button is all that
// calls it.
class NotificationMngr : public Component {
 public:
  static constexpr const char* kTestMessage = "This is a test notification message!";

  Ref<Node> webglDeviceOrientationGO;
  Ref<Node> notificationCanvasGO;
  // Template names; the browser's pair is kept beside the phone's and not used.
  std::string mobileNotificationTemplateTop, mobileNotificationTemplateBottom;
  std::string webglNotificationTemplateTop, webglNotificationTemplateBottom;

  // The copy made, or null when there is no canvas or no such template.
  Node* ShowNewNotification(const Text& text, SlideDirection direction);
  void TestNotifyButton();

 private:
  Ref<Node> topNotification, bottomNotification;
};

// An empty component the old board scene carried.
class CarromGameManager : public Component {};

}  // namespace flickwell::match
