/*
 * Tests the small match components through a table whose rows each play a short scene and return
 * what they saw as one string. The parameterised test at the end gives each row a new
 * BoardUtilities, which holds a device, an input queue and an interface with no real screen. Rows
 * add components inside device.Run, then push pointer events and step frames, so time is simulated
 * and passes only with Frames. The returned string is compared whole with the row's expected text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "match/board_utilities.h"
#include "match/camera_adjust.h"
#include "platform/native/null_text_input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "platform/world.h"

namespace flickwell::match {
namespace {

// A headless phone of 390 x 844 units at two pixels a unit, with one canvas.
class BoardUtilities {
 public:
  // The middle of this screen is {195, 422}, where a Centred box lies; the rows press there to hit
  // their element.
  BoardUtilities() {
    ui.SetOutputSize(780, 1688);
    device.Run([&] {
      root = &device.CreateNode("Canvas");
      root->Add<ui::Canvas>();
    });
  }
  // The Image is also what the timer rows read fillAmount from.
  Node& Element(const std::string& name, RectBox box) {
    Node* made = nullptr;
    device.Run([&] {
      made = &device.CreateNode(name, root);
      made->SetBox(box);
      made->Add<ui::Image>();
    });
    return *made;
  }
  void Frames(int count, double seconds = 1.0 / 60) {
    for (int i = 0; i < count; ++i) device.Step(seconds);
  }
  // Takes interface units and sends pixels, so {195, 422} goes out as {390, 844}. The frame that
  // follows handles the event before the row goes on, which keeps two moves in a row in separate
  // frames.
  void Pointer(InputEvent::Kind kind, Vec2 units) {
    input.Push({kind, 1, units * 2.f});
    Frames(1);
  }
  // Lays out first, so that a box moved since the last frame is measured where it is now.
  Vec2 CentreOf(Node& node) {
    ui.Layout();
    return node.LaidOutRect().Centre();
  }
  // The camera's orthographic size after a frame, on an output of the given pixels.
  std::string CameraOn(int width, int height, float startingSize) {
    ui.SetOutputSize(width, height);
    Camera* camera = nullptr;
    device.Run([&] {
      Node& node = device.CreateNode("Camera");
      camera = &node.Add<Camera>();
      camera->main = true;
      camera->orthographicSize = startingSize;
      node.Add<CameraAdjust>();
    });
    // The size is read after CameraAdjust has had its frames. At 500 x 1000 half the visible width
    // is 10 * 0.5 = 5 and the size stays 10; at 400 x 1000 it becomes 12.5, since 12.5 * 0.4 is 5
    // again.
    Frames(2);
    std::ostringstream size;
    // A stream writes 12.5 and 10 as the table has them, where std::to_string would add zeros.
    size << camera->orthographicSize;
    return size.str();
  }

  Device device;
  InputQueue input;
  NullTextInput keyboard;
  // Declared after the device, input and keyboard that it is given, so it is built after them and
  // destroyed before them.
  ui::Interface ui{device, nullptr, &input, &keyboard};
  Node* root = nullptr;
};

std::string Flags(bool first, bool second) {
  return std::string(first ? "true" : "false") + " " + (second ? "true" : "false");
}

std::string Point(Vec2 at) {
  std::ostringstream text;
  text << at.x << "," << at.y;
  return text.str();
}

struct Case {
  const char* what;
  std::function<std::string(BoardUtilities&)> play;
  std::string expected;
};

const Case kCases[] = {
    {"ButtonState: isDown read twice after one press",
     [](BoardUtilities& board) {
       Node& button = board.Element("button", RectBox::Centred({100, 60}));
       ButtonState* state = nullptr;
       board.device.Run([&] { state = &button.Add<ButtonState>(); });
       board.Pointer(InputEvent::Kind::PointerDown, {195, 422});
       const bool pressed = state->isPressed();
       // Reading isDown uses the press up, so the order of the two reads matters. Separate
       // declarators run from left to right; as two arguments of one call their order would not be
       // fixed.
       const bool first = state->isDown(), second = state->isDown();
       return Flags(pressed, first) + " " + (second ? "true" : "false");
     },
     "true true false"},
    {"ButtonState: a release clears pressed and is read once",
     [](BoardUtilities& board) {
       Node& button = board.Element("button", RectBox::Centred({100, 60}));
       ButtonState* state = nullptr;
       board.device.Run([&] { state = &button.Add<ButtonState>(); });
       board.Pointer(InputEvent::Kind::PointerDown, {195, 422});
       board.Pointer(InputEvent::Kind::PointerUp, {195, 422});
       const bool first = state->isUp(), second = state->isUp();
       return Flags(state->isPressed(), first) + " " + (second ? "true" : "false");
     },
     "false true false"},
    {"DragnMove: a drag that leaves the screen stays at its last place inside",
     [](BoardUtilities& board) {
       Node& panel = board.Element("panel", RectBox::Centred({80, 80}));
       board.device.Run([&] { panel.Add<DragnMove>(); });
       board.Frames(1);
       // The press is on the panel's centre, so the centre can be compared directly with the
       // finger's later positions.
       board.Pointer(InputEvent::Kind::PointerDown, {195, 422});
       board.Pointer(InputEvent::Kind::PointerMove, {250, 500});
       board.Pointer(InputEvent::Kind::PointerMove, {300, 600});
       const std::string inside = Point(board.CentreOf(panel));
       // x = 420 is outside the width of 390 while y = 650 is still inside. The panel must ignore
       // the whole move, not just its x, so y stays at 600 too.
       board.Pointer(InputEvent::Kind::PointerMove, {420, 650});  // past the right edge
       board.Pointer(InputEvent::Kind::PointerMove, {390, 700});  // on the edge is not inside
       board.Pointer(InputEvent::Kind::PointerUp, {390, 700});
       return inside + " " + Point(board.CentreOf(panel));
     },
     "300,600 300,600"},
    {"CameraAdjust: aspect 0.5 and a starting size of 10",
     [](BoardUtilities& board) { return board.CameraOn(500, 1000, 10); }, "10"},
    {"CameraAdjust: aspect 0.4 and a starting size of 10",
     [](BoardUtilities& board) { return board.CameraOn(400, 1000, 10); }, "12.5"},
    {"Timer: fills over its value, then says so once by name and empties",
     [](BoardUtilities& board) {
       Node& node = board.Element("p1Timer", RectBox::Centred({40, 40}));
       Timer* timer = nullptr;
       std::string heard;
       board.device.Run([&] {
         timer = &node.Add<Timer>();
         timer->timerName = "P1";
         timer->timerValue = 2;
         // Appends, so a second notice would show as "P1;P1;".
         timer->TimerOver.Add([&](const std::string& name) { heard += name + ";"; });
       });
       board.Frames(1);
       board.device.Run([&] { timer->EnableTimer(); });
       board.Frames(60);  // one second of two
       std::ostringstream seen;
       // One second of two should fill half; the tolerance of 0.02 leaves room for a frame more or
       // less, which is about 0.008. Nothing is heard yet, hence the two spaces together in the
       // expected text.
       seen << (std::abs(node.Get<ui::Image>()->fillAmount - 0.5f) < 0.02f) << " " << heard << " ";
       // Brings the total to 2.5 seconds, half a second past the end, in which a repeated notice
       // would be caught.
       board.Frames(90);
       seen << node.Get<ui::Image>()->fillAmount << " " << heard << " " << timer->isCalculatingTime;
       return seen.str();
     },
     "1  0 P1; 0"},
    {"Timer: DisableTimer stops the count and clears the fill",
     [](BoardUtilities& board) {
       Node& node = board.Element("p2Timer", RectBox::Centred({40, 40}));
       Timer* timer = nullptr;
       bool over = false;
       board.device.Run([&] {
         timer = &node.Add<Timer>();
         timer->TimerOver.Add([&](const std::string&) { over = true; });
       });
       board.Frames(1);
       board.device.Run([&] { timer->EnableTimer(); });
       board.Frames(30);
       board.device.Run([&] { timer->DisableTimer(); });
       // Twenty simulated seconds after the stop, the notice must still not have come.
       board.Frames(60 * 20);
       std::ostringstream seen;
       seen << node.Get<ui::Image>()->fillAmount << " " << timer->startTime << " " << over;
       return seen.str();
     },
     "0 0 0"},
    {"GetDestroyed: the object goes after its lifetime, not before",
     [](BoardUtilities& board) {
       Node& effect = board.Element("effect", RectBox::Centred({10, 10}));
       board.device.Run([&] { effect.Add<GetDestroyed>().lifetime = 0.5f; });
       // The Ref turns false once the node is destroyed, while the plain reference could no longer
       // be used.
       Ref<Node> held = effect.Self();
       // 20 frames are about 0.33 seconds, short of the lifetime of 0.5; the next 20 bring it to
       // about 0.67.
       board.Frames(20);
       const bool before = static_cast<bool>(held);
       board.Frames(20);
       return Flags(before, static_cast<bool>(held));
     },
     "true false"},
    {"NotificationMngr: the test button shows its message from the top template",
     [](BoardUtilities& board) {
       Node& canvas = board.Element("NotificationCanvas", RectBox::Fill());
       NotificationMngr* banners = nullptr;
       board.device.Run([&] {
         // Each banner node carries its template's name, which is how the row tells top from
         // bottom. The builder copies the name because it is called after the loop has ended.
         for (const char* name : {"BannerTop", "BannerBottom"})
           board.device.RegisterTemplate(name, [name](Device& device, Node* parent) -> Node& {
             Node& banner = device.CreateNode(name, parent);
             device.CreateNode("NotificationText", &banner).Add<ui::Label>();
             return banner;
           });
         banners = &board.device.CreateNode("NotificationMngr").Add<NotificationMngr>();
         banners->notificationCanvasGO = canvas.Self();
         banners->mobileNotificationTemplateTop = "BannerTop";
         banners->mobileNotificationTemplateBottom = "BannerBottom";
         banners->TestNotifyButton();
       });
       const Node* shown = canvas.Children().empty() ? nullptr : canvas.Children().back();
       if (!shown) return std::string("nothing shown");
       return shown->name + ": " + ToUtf8(shown->FindChild("NotificationText")->Get<ui::Label>()->GetText());
     },
     "BannerTop: This is a test notification message!"},
};

// GoogleTest finds this through the namespace of Case and uses it to print a row by its
// description; it has to stay beside the type.
void PrintTo(const Case& row, std::ostream* out) { *out << row.what; }

class BoardUtilitiesTable : public ::testing::TestWithParam<Case> {};

TEST_P(BoardUtilitiesTable, Holds) {
  BoardUtilities board;
  EXPECT_EQ(GetParam().play(board), GetParam().expected) << GetParam().what;
}

// The rows' tests are named by their index, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, BoardUtilitiesTable, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace flickwell::match
