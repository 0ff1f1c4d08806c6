#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"
#include "scenes/theme.h"

// The few widgets that every screen is made of. Each visible word is a slot of the interface
// text table, named by its identifier; the built-in text shows until a table is applied.
namespace flickwell::scenes {

struct Texts;  // where a scene's labels are registered by identifier

// A screen's boxes, in the words of its picture: Box::TopBand(40, 210), Box::At(Box::kTopRight, ...).
using Box = RectBox;

// An empty element under the parent, laid out in this box.
Node& Child(Node& parent, const std::string& name, const RectBox& box);
// A band across the parent at this distance from its top, inset from both sides.
RectBox Top(float y, float height, float inset = theme::kMargin);

// Sets a screen's canvas up for every output from a small phone to a wide window.
void FitToPhones(ui::Canvas& canvas);

// A component on a screen's canvas that lays the screen out again each frame for the output's size in the
// canvas's units: a short phone, a low window.
class OutputFit : public Component {
 protected:
  void Begin() override { Refit(); }
  void Frame() override { Refit(); }
  virtual void Fit(Vec2 units) = 0;

 private:
  void Refit();
};
// A full-screen canvas with the night background.
Node& Screen(Device& device, const std::string& name, Texts& texts, int sortOrder = 0);

struct CardOptions {
  float spacing = theme::kGap;
  float padding = theme::kCardPadding;
  Color color = theme::kCard;
};
// A rounded card that stacks what is put into it.
Node& Card(Node& parent, CardOptions options = {});

struct LabelOptions {
  int size = theme::kBodySize;
  Color color = theme::kInk;
  FontStyle style = FontStyle::Regular;
  HorizontalAlignment align = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Middle;
  float height = 0;  // 0: as tall as its wrapped text
  bool bestFit = false;
};
// A label that shows one slot of the text table.
ui::Label& TextLine(Node& parent, Texts& texts, const std::string& identifier, LabelOptions options = {});
// A label for text that code sets (names, numbers): no slot.
ui::Label& PlainLabel(Node& parent, const std::string& name, LabelOptions options = {});

struct FieldOptions {
  std::string caption;      // slot of the caption above the field
  std::string placeholder;  // slot of the hint inside it
  ui::InputField::Content content = ui::InputField::Content::Standard;
  int characterLimit = 40;
};
// A caption and a text field below it.
ui::InputField& Field(Node& parent, Texts& texts, FieldOptions options);

ui::Button& PrimaryButton(Node& parent, Texts& texts, const std::string& identifier);
ui::Button& SecondaryButton(Node& parent, Texts& texts, const std::string& identifier);
// A round button with a picture, for the corners of a screen.
ui::Button& IconButton(Node& parent, const std::string& name, const std::string& icon,
                       Vec2 size = {theme::kTouch, theme::kTouch});
// A check box with its text to the right.
ui::Toggle& CheckBox(Node& parent, Texts& texts, const std::string& identifier, ui::RichLabel** text = nullptr);

// A dimmed full-screen layer that blocks what is under it, holding a centred card.
struct Popup {
  Node* root;
  Node* card;
};
Popup MakePopup(Node& screen, const std::string& name);
// The message of a lost connection over a game's screen, hidden until shown; its OK leads back to the lobby.
struct ConnectionLostMessage {
  Node* root;
  ui::Button* ok;
};
ConnectionLostMessage MakeConnectionLostPanel(Node& screen, Texts& texts);

// A picture from the built-in art, e.g. "art/logo".
ui::Image& Picture(Node& parent, const std::string& name, const std::string& art, Vec2 size);
// An empty stretch of the given height, for air in a stack.
Node& Gap(Node& parent, float height);

}  // namespace flickwell::scenes
