/*
 * Small independent components for the match screen: a timer shown as a filling image, a button
 * whose presses are polled, a draggable element, a spinning node, a node that removes itself, and
 * slide-in notifications. The timer and the spin advance in Frame, while the button and the drag
 * react to pointer events.
 */
#include "match/board_utilities.h"

#include <cmath>
#include <numbers>

#include "platform/ui/label.h"

namespace flickwell::match {

void Timer::Begin() {
  if (auto* image = GetNode().Get<ui::Image>()) myImage = image->Self<ui::Image>();
}

void Timer::EnableTimer() {
  startTime = static_cast<float>(GetDevice().Time());
  isCalculatingTime = true;
}

void Timer::DisableTimer() {
  isCalculatingTime = false;
  startTime = 0;
  if (ui::Image* image = myImage.Get()) image->fillAmount = 0;
}

// With timerValue 10 and 4 seconds gone the image is filled to 0.4. At 10 seconds TimerOver fires
// once and the fill returns to 0; a timerValue of 0 or less ends on the first frame after the
// start.
void Timer::Frame() {
  if (!isCalculatingTime) return;
  const float elapsed = static_cast<float>(GetDevice().Time()) - startTime;
  if (timerValue > 0 && elapsed < static_cast<float>(timerValue)) {
    if (ui::Image* image = myImage.Get()) image->fillAmount = elapsed / static_cast<float>(timerValue);
    return;
  }
  TimerOver.Invoke(timerName);
  isCalculatingTime = false;
  if (ui::Image* image = myImage.Get()) image->fillAmount = 0;
}

// Reading clears the flag, so one press is reported to one caller only; a second call before the
// next press returns false.
bool ButtonState::isDown() {
  const bool was = _isDown;
  _isDown = false;
  return was;
}

bool ButtonState::isUp() {
  const bool was = _isUp;
  _isUp = false;
  return was;
}

void ButtonState::OnPointerDown(const ui::PointerEventData&) {
  _isPressed = _isDown = true;
  _isUp = false;
}

void ButtonState::OnPointerUp(const ui::PointerEventData&) {
  _isUp = true;
  _isPressed = _isDown = false;
}

void DragnMove::OnDrag(const ui::PointerEventData& event) {
  Node* element = rectTransform.Get();
  if (!element) return;
  // The screen is the root's rectangle, in the same canvas units as the pointer.
  const Node* root = element;
  while (root->Parent()) root = root->Parent();
  const Rect& screen = root->LaidOutRect();
  const Vec2 at = event.position;
  if (!(at.x > screen.x && at.x < screen.Right() && at.y > screen.y && at.y < screen.Bottom())) return;
  const Rect& now = element->LaidOutRect();
  // The pivot's place on the screen: x 100, width 50 and pivot 0.5 give 125, so a pointer at 140
  // moves the element by 15.
  const Vec2 pivot{now.x + now.width * element->Box().pivot.x, now.y + now.height * element->Box().pivot.y};
  element->SetAnchoredPosition(element->Box().position + (at - pivot));
  // The laid-out rectangle moves too, so another drag event before the next layout measures from
  // the new place and does not add the same shift twice.
  element->SetLaidOutRect({now.x + at.x - pivot.x, now.y + at.y - pivot.y, now.width, now.height});
}

void Rotate::Begin() {
  angle.z = GetNode().localRotation;
  baseScale = GetNode().localScale;
}

void Rotate::Frame() {
  angle.y = std::fmod(angle.y + kDegreesPerSecond * GetDevice().DeltaTime(), 360.f);
  Node& node = GetNode();
  node.localRotation = angle.z;
  // The turn is drawn by squeezing the width: full at 0 degrees, half at 60, none at 90 and
  // mirrored at 180.
  node.localScale = {baseScale.x * std::cos(angle.y * std::numbers::pi_v<float> / 180), baseScale.y};
}

void GetDestroyed::Begin() {
  Invoke([this] { GetDevice().Destroy(&GetNode()); }, lifetime);
}

// Returns null when the canvas, the template name or the template is missing. Each side remembers
// only its latest copy; an earlier one is not destroyed here.
Node* NotificationMngr::ShowNewNotification(const Text& text, SlideDirection direction) {
  Node* canvas = notificationCanvasGO.Get();
  const std::string& name =
      direction == SlideDirection::Top ? mobileNotificationTemplateTop : mobileNotificationTemplateBottom;
  if (!canvas || name.empty() || !GetDevice().HasTemplate(name)) return nullptr;
  Node* copy = GetDevice().Instantiate(name, canvas);
  if (!copy) return nullptr;
  (direction == SlideDirection::Top ? topNotification : bottomNotification) = copy->Self();
  if (Node* child = copy->FindChild("NotificationText"))
    if (auto* label = child->Get<ui::Label>()) label->SetText(text);
  return copy;
}

void NotificationMngr::TestNotifyButton() { ShowNewNotification(ToText(kTestMessage), SlideDirection::Top); }

}  // namespace flickwell::match
