#include "scenes/rotate_prompt.h"

#include "platform/ui/canvas.h"
#include "platform/ui/interface.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
constexpr int kRotateSortOrder = 1000;  // over everything, the keyboard too
// The fewest units of height that a screen needs to be worked sideways; a phone held sideways has
// about 420 at the smallest scale, a laptop's window 700 and more.
constexpr float kShortestSideways = 600;

class RotatePrompt : public Component {
 public:
  Ref<Node> prompt;

  void Frame() override {
    auto* interface = ui::Interface::Of(GetDevice());
    Node* shown = prompt.Get();
    if (!interface || !shown) return;
    const bool sideways = IsSideways(interface->OutputSize() / interface->PixelDensity());
    if (sideways == shown->ActiveSelf()) return;
    if (sideways)
      shown->Show();
    else
      shown->Hide();
  }
};
}  // namespace

bool IsSideways(Vec2 outputPoints) {
  return outputPoints.x > outputPoints.y && outputPoints.y / theme::kMinScale < kShortestSideways;
}

Node& BuildRotatePrompt(Device& device, Texts& texts) {
  Node& root = device.CreateNode(kRotatePromptCanvas);
  auto& canvas = root.Add<ui::Canvas>();
  canvas.sortOrder = kRotateSortOrder;
  canvas.matchHeight = 1;
  canvas.minScale = theme::kMinScale;
  Popup popup = MakePopup(root, "RotatePrompt");
  // Opaque: the upright layout under it is no use sideways.
  popup.root->Get<ui::Image>()->color = theme::kNightBottom;
  popup.card->Parent()->SetBox(Box::Centred({390 - 2 * theme::kMargin, 0}));
  TextLine(*popup.card, texts, "rotateDeviceTxt",
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
  root.Add<RotatePrompt>().prompt = popup.root->Self();
  return root;
}

}  // namespace flickwell::scenes
