/*
 * Restarts a button's pulse from a known state: it ends the running tweens, resets the scale, then
 * starts a scale tween and, if the button has an image, a separate colour tween.
 */
#include "lobby/chat_pulse.h"

#include "platform/ui/graphic.h"
#include "platform/ui/tween.h"

namespace flickwell::lobby {
namespace {

constexpr float kPulseSeconds = 0.2f;
constexpr int kPulseLoops = 5;
const Color kPulseColour{0.97f, 0.78f, 0.78f, 1};

}  // namespace

void PulseChatButton(Node& button, float scale, Vec2 restScale, std::optional<Color>& restColour) {
  ui::KillTweens(button);
  button.localScale = {1, 1};
  ui::ScaleTo(button, {scale, scale}, kPulseSeconds)
      .SetLoops(kPulseLoops)
      .OnComplete([node = button.Self(), rest = restScale] {
        // The tween ends about 1 s later (5 loops of 0.2 s), and the button may be gone by then.
        if (node) node->localScale = rest;
      });
  auto* image = button.Get<ui::Image>();
  if (!image) return;
  if (!restColour) restColour = image->color;
  image->color = *restColour;
  ui::ColorTo(*image, kPulseColour, kPulseSeconds)
      .SetLoops(kPulseLoops)
      .OnComplete([image = image->Self<ui::Image>(), rest = *restColour] {
        if (image) image->color = rest;
      });
}

}  // namespace flickwell::lobby
