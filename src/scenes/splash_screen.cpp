/*
 * Builds the splash canvas: a background, then a column with the logo, the tagline and a ring that
 * fills. It lays out nodes and starts two animations; showing and hiding the returned root is left
 * to the caller.
 */
#include "scenes/splash_screen.h"

#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tween.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

Node& BuildSplashScreen(Device& device, Texts& texts) {
  Node& screen = Screen(device, "SplashCanvas", texts, 10);
  screen.FindChild("Background")->Get<ui::Image>()->sprite = BuiltInResources::SpriteOf("art/splash");

  Node& column = device.CreateNode("Column", &screen);
  column.SetBox(Box::Column(390));
  auto& logo = Picture(column, "Logo", "art/logo", {320, 176});
  logo.GetNode().SetBox(Box::Centred({320, 176}, {0, -60}));
  auto& tagline =
      TextLine(column, texts, "taglineTxt",
               {.size = theme::kHeadingSize, .color = theme::kOnNightSoft, .align = HorizontalAlignment::Centre});
  tagline.GetNode().SetBox(
      {.anchorMin = Box::kLeft, .anchorMax = Box::kRight, .pivot = Box::kTop, .position = {0, 50}, .size = {-48, 32}});

  // A ring that fills while the game gets ready.
  Node& ring = device.CreateNode("Loader", &column);
  ring.SetBox(Box::At(Box::kBottom, {44, 44}, {0, -96}));
  auto& track = ring.Add<ui::Image>();
  track.sprite = BuiltInResources::SpriteOf("art/ui/ring");
  track.color = theme::kOnNight.WithAlpha(0.18f);
  Node& sweep = device.CreateNode("Sweep", &ring);
  sweep.SetBox(RectBox::Fill());
  auto& fill = sweep.Add<ui::Image>();
  fill.sprite = BuiltInResources::SpriteOf("art/ui/ring");
  fill.kind = ui::Image::Kind::Filled;
  fill.fill = ui::Image::Fill::Radial;
  fill.fillAmount = 0;
  fill.color = theme::kAction;
  Ref<ui::Image> sweepRef = fill.Self<ui::Image>();
  // The sweep takes 3.8 s, a little less than the 4 s that SplashLoader waits by default, so the
  // ring closes shortly before the splash goes; change the two together. The animation holds a Ref
  // and tests it on each step, because the image may be gone before the sweep ends.
  ui::Animate(sweep, 3.8f, [sweepRef](float t) {
    if (sweepRef) sweepRef->fillAmount = t;
  }).SetEase(ui::Ease::InOutQuad);
  ui::PunchScale(logo.GetNode(), 0.06f, 0.9f).SetDelay(0.2f);
  return screen;
}

}  // namespace flickwell::scenes
