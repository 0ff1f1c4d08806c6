#include "scenes/advert_panel.h"

#include "content/internal_ads_ctrl.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/video.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
using namespace ui;

// Over the match and its popups, under the quiz: a question that opens while an advert shows is answered first.
constexpr int kAdvertSortOrder = 4;
constexpr Vec2 kMediaSize{300, 240};
inline const Color kMediaFrame = Color::Hex(0x1E3A5C);
}  // namespace

Node& BuildAdvertPanel(Device& device, Texts& texts) {
  // The controller stays on the canvas, which is always there; only the panel under it comes and goes.
  Node& root = device.CreateNode("InternalAdsCtrl");
  auto& canvas = root.Add<Canvas>();
  canvas.sortOrder = kAdvertSortOrder;
  canvas.matchHeight = 1;
  canvas.minScale = theme::kMinScale;
  auto& ads = root.Add<content::InternalAdsCtrl>();

  Popup popup = MakePopup(root, "AdPanel");
  Node& card = *popup.card;
  TextLine(card, texts, "tipTitleTxt",
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
  // The picture, the video and the text each take their place in the card only while they show.
  Node& pictureNode = device.CreateNode("AdImage", &card);
  pictureNode.SetSize(kMediaSize);
  auto& picture = pictureNode.Add<Image>();
  picture.preserveAspect = true;
  picture.pointerTarget = false;
  picture.sprite = BuiltInResources::SpriteOf("art/logo");

  Node& videoNode = device.CreateNode("AdVideo", &card);
  videoNode.SetSize(kMediaSize);
  auto& frame = videoNode.Add<Image>();
  frame.color = kMediaFrame;
  frame.pointerTarget = false;
  Node& pictures = device.CreateNode("VideoPictures", &videoNode);
  pictures.SetBox(RectBox::Fill());
  auto& videoImage = pictures.Add<Image>();
  videoImage.preserveAspect = true;
  videoImage.pointerTarget = false;
  videoImage.color.a = 0;  // until the video's first picture
  // On the panel, so that it decodes while the panel waits for the first picture with the view hidden.
  auto& player = popup.root->Add<VideoPlayer>();
  player.target = videoImage.Self<Image>();

  auto& text =
      PlainLabel(card, "AdText", {.size = theme::kBodySize + 1, .align = HorizontalAlignment::Centre, .bestFit = true});
  text.GetNode().SetSize({0, 120});

  ads.adCanvasGO = popup.root->Self();
  ads.adImg = picture.Self<Image>();
  ads.adText = text.Self<Label>();
  ads.videoAdTextureGO = videoNode.Self();
  ads.adMediaPlayer = player.Self<VideoPlayer>();
  popup.root->Hide();
  return root;
}

}  // namespace flickwell::scenes
