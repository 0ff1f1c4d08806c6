/*
 * Makes the common parts that the lobby screens are put together from: the canvas, the page with
 * its title and back button, the scrolling list and the hidden notice. A screen makes a canvas,
 * puts pages on it, and then adds its own controls to the column that each page returns. Nodes are
 * created through the device under the parent given, and callers get plain pointers or references
 * to them. A list can also shrink on a short screen, through a size source that asks the canvas
 * above it how much height is missing.
 */
#include "scenes/lobby_frame.h"

#include <algorithm>

#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
constexpr float kHeaderHeight = 96;
constexpr float kBackInset = 16;
constexpr float kTitleTop = 64;  // clear of the back button

// The height of a list in a stacked page: its own, less what the output lacks of the layout's height.
class ShortScreenHeight : public Component, public ui::SizeSource {
 public:
  // ScrollList sets both, and adds this component only when least is above zero and below height.
  float height = 0, least = 0;
  // With height 400 and least 200, a canvas that lacks 150 gives 250, and one that lacks 300 gives
  // 200, as the list stops shrinking at least. Without a canvas above it the list keeps its full
  // height. The canvas is looked up on each call, so the result follows the current screen.
  float PreferredHeight(float) override {
    const ui::Canvas* canvas = GetNode().GetInParent<ui::Canvas>();
    return std::max(std::min(least, height), height - (canvas ? canvas->ScrollRange() : 0));
  }
};
}  // namespace

Node& LobbyCanvas(Device& device, const std::string& name, int sortOrder) {
  Node& root = device.CreateNode(name);
  auto& canvas = root.Add<ui::Canvas>();
  canvas.sortOrder = sortOrder;
  FitToPhones(canvas);  // as every screen
  return root;
}

// The page is left visible, so a caller that stacks several on one canvas must hide those it
// doesn't want shown. Title and subtitle are identifiers looked up through texts, not the words
// themselves.
LobbyPage MakeLobbyPage(Node& canvas, const std::string& name, Texts& texts, const std::string& title,
                        const std::string& subtitle) {
  Device& device = canvas.GetDevice();
  LobbyPage page;
  Node& root = device.CreateNode(name, &canvas);
  root.SetBox(RectBox::Fill());
  auto& background = root.Add<ui::Image>();
  background.sprite = BuiltInResources::SpriteOf("art/background");
  background.pointerTarget = true;  // a page blocks the screens under it
  page.root = &root;

  Node& column = device.CreateNode("Column", &root);
  column.SetBox(Box::Column(theme::kColumnWidth));
  auto& stack = column.Add<ui::LinearLayout>();
  stack.spacing = theme::kGap;
  // Entries 0 and 2 are the two sides and entry 1 is the top, which pushes the title down below
  // the back button.
  stack.padding[0] = stack.padding[2] = theme::kMargin;
  stack.padding[1] = kTitleTop;
  page.column = &column;

  auto& heading = TextLine(column, texts, title,
                           {.size = theme::kHeadingSize + 4,
                            .color = theme::kOnNight,
                            .style = FontStyle::Bold,
                            .align = HorizontalAlignment::Centre});
  (void)heading;
  if (!subtitle.empty())
    TextLine(column, texts, subtitle,
             {.size = theme::kBodySize - 2, .color = theme::kOnNightSoft, .align = HorizontalAlignment::Centre});
  Gap(column, theme::kGap / 2);

  // The way back sits over the column, in the corner where a thumb looks for it.
  Node& corner = device.CreateNode("Corner", &root);
  // The strip is as wide as the column and centred at the top, so on a wide screen the back button
  // lines up with the column's left edge and not with the screen's.
  corner.SetBox(Box::At(Box::kTop, {theme::kColumnWidth, kHeaderHeight}));
  auto& back = IconButton(corner, "BackButton", "art/icons/back");
  back.GetNode().SetBox(Box::At(Box::kTopLeft, {theme::kTouch, theme::kTouch}, {kBackInset, kBackInset}));
  page.back = &back;
  return page;
}

ui::Label& NightLine(Node& parent, Texts& texts, const std::string& identifier, int size) {
  return TextLine(parent, texts, identifier,
                  {.size = size, .color = theme::kOnNightSoft, .align = HorizontalAlignment::Centre});
}

// Returns the content node inside the view, not the view; rows and their layout belong on that
// node. To move or hide the list as a whole, go through its parent.
Node& ScrollList(Node& parent, const std::string& name, float height, float least) {
  Device& device = parent.GetDevice();
  Node& view = device.CreateNode(name, &parent);
  view.SetSize({0, height});
  // With the default least of 0 the list keeps a fixed height on any screen.
  if (least > 0 && least < height) {
    auto& fit = view.Add<ShortScreenHeight>();
    fit.height = height;
    fit.least = least;
  }
  auto& hit = view.Add<ui::Image>();
  hit.color = {1, 1, 1, 0};  // the whole viewport takes the drag, between rows too
  view.Add<ui::ClipRect>();
  auto& scroller = view.Add<ui::ScrollView>();
  Node& content = device.CreateNode("Content", &view);
  // The anchors stretch the content across the view's width and pin it to the top. Its own height
  // starts at zero, so it has no extent to scroll until the caller's layout sizes it.
  content.SetBox({.anchorMin = Box::kTopLeft, .anchorMax = Box::kTopRight, .pivot = Box::kTopLeft, .size = {}});
  scroller.content = content.Self();
  return content;
}

ui::Label& Notice(Node& parent, const std::string& name) {
  auto& label = PlainLabel(parent, name,
                           {.size = theme::kCaptionSize,
                            .color = theme::kWrong,
                            .style = FontStyle::Bold,
                            .align = HorizontalAlignment::Centre});
  // Hidden until a screen has something to say; whoever sets the text must also show the node.
  label.GetNode().Hide();
  return label;
}

}  // namespace flickwell::scenes
