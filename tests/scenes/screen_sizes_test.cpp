// Every screen and popup of the tour on the outputs that players bring: small and tall phones, a phone
// held sideways and a desktop window. No text is drawn below 12 px, no control is smaller than 44 px on a
// side, and no control that a finger can reach overlaps another or the board or leaves the screen; a phone
// held sideways is asked to be turned upright, by a prompt that covers the screen under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "legacy/game.h"
#include "legacy/main_menu.h"
#include "match/camera_adjust.h"
#include "match/ui_manager.h"
#include "platform/files.h"
#include "platform/native/null_text_input.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/interface.h"
#include "platform/ui/label.h"
#include "scenes/rotate_prompt.h"
#include "screen_tour.h"

namespace flickwell::scenes {
namespace {

constexpr float kSmallestTextPixels = 12;
constexpr float kSmallestTargetPixels = 44;

struct Output {
  int width, height;  // points: CSS pixels in a browser
  bool sideways;      // a phone held sideways: the prompt asks for it to be turned
  int density = 1;    // pixels to a point
};

// What a game on a screen of this size starts from: the built-in resources, a fresh data folder that goes
// with it, and no keyboard or finger of its own.
struct ScreenHost {
  ScreenHost(const std::string& name, int width, int height)
      : folder(std::filesystem::temp_directory_path() / ("flickwell-" + name + "-" + std::to_string(getpid()))) {
    BuiltInResources::SetFolder(
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
    setup.dataFolder = folder.string();
    setup.textInput = &keyboard;
    setup.input = &input;
    setup.width = width;
    setup.height = height;
  }
  ~ScreenHost() { std::filesystem::remove_all(folder); }

  const std::filesystem::path folder;
  NullTextInput keyboard;
  InputQueue input;
  app::GameHostSetup setup;
};

// A screen of `density` pixels to a point, as a phone's browser has, that draws nowhere.
class DenseScreen : public Renderer {
 public:
  DenseScreen(int width, int height, int density) : width(width), height(height), density(density) {}
  int Width() const override { return width * density; }
  int Height() const override { return height * density; }
  float PixelDensity() const override { return static_cast<float>(density); }
  void Draw(const DrawList&, const Color&) override {}

 private:
  int width, height, density;
};

std::string Path(const Node& node) {
  std::string path = node.name;
  for (const Node* at = node.Parent(); at; at = at->Parent()) path = at->name + "/" + path;
  return path;
}

// The race's board, whose pins are pressed where they stand on its squares, as the match's pieces are aimed on
// its board: it is one target, and what lies on it is no control of its own.
bool IsRaceBoard(const Node& node) { return node.name == "Board_Holder"; }

// What a player can see of one canvas that is too small to read or to press.
// `scale` is in points to a unit.
void LookAt(Node& node, float scale, float alpha, std::vector<std::string>& faults) {
  if (!node.ActiveSelf() || node.IsDestroying() || IsRaceBoard(node)) return;
  if (auto* group = node.Get<ui::CanvasGroup>(); group && group->Enabled()) alpha *= group->alpha;
  if (alpha <= 0.01f) return;
  const Rect& rect = node.LaidOutRect();
  if (auto* label = node.Get<ui::Label>(); label && label->Enabled() && !label->GetText().empty() && rect.width > 0) {
    const float pixels = static_cast<float>(label->FontSizeUsed()) * scale;
    if (pixels < kSmallestTextPixels - 0.01f)
      faults.push_back(Path(node) + ": text of " + std::to_string(pixels) + " px");
  }
  if (auto* control = node.Get<ui::Selectable>(); control && control->Enabled() && control->Interactable()) {
    const float width = rect.width * scale, height = rect.height * scale;
    if (width < kSmallestTargetPixels - 0.01f || height < kSmallestTargetPixels - 0.01f)
      faults.push_back(Path(node) + ": a control of " + std::to_string(width) + " x " + std::to_string(height) + " px");
  }
  for (Node* child : node.Children()) LookAt(*child, scale, alpha, faults);
}

// The lines of the match screen that stand between its controls: the players' cards, the turn line and the
// notice under the board.
bool IsBand(const Node& node) {
  return node.name == "PlayerCards" || node.name == "TurnStatus" || node.name == "Notice";
}

// What the finger can reach of one canvas, in output pixels: the board and every enabled control that a
// press at its middle lands on, and the lines between them while nothing covers them.
void Reachable(Node& node, ui::Interface& interface, float scale, std::vector<std::pair<std::string, Rect>>& found) {
  if (!node.ActiveSelf() || node.IsDestroying()) return;
  auto* control = node.Get<ui::Selectable>();
  const Rect& r = node.LaidOutRect();
  const Rect pixels{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
  // Reached when a press at its middle lands on it; a line takes no press, so nothing may be hit over it.
  const auto reached = [&] {
    ui::Graphic* hit = interface.HitTest(pixels.Centre());
    const Node* at = hit ? &hit->GetNode() : nullptr;
    if (!at) return IsBand(node);
    while (at && at != &node) at = at->Parent();
    return at != nullptr;
  };
  if (IsRaceBoard(node)) {
    if (reached()) found.emplace_back(Path(node), pixels);
    return;
  }
  if ((node.Get<match::BoardTouch>() || IsBand(node) || (control && control->Enabled() && control->Interactable())) &&
      reached())
    found.emplace_back(Path(node), pixels);
  for (Node* child : node.Children()) Reachable(*child, interface, scale, found);
}

// Reachable controls that overlap one another or stand partly off the output.
void Crowded(const std::vector<std::pair<std::string, Rect>>& reached, Vec2 output, std::vector<std::string>& faults) {
  const Rect screen{0, 0, output.x, output.y};
  for (size_t i = 0; i < reached.size(); ++i) {
    const Rect& one = reached[i].second;
    const Rect inside = one.Intersect(screen);
    if (inside.width < one.width - 0.5f || inside.height < one.height - 0.5f)
      faults.push_back(reached[i].first + ": stands partly off the screen");
    for (size_t j = i + 1; j < reached.size(); ++j) {
      const Rect both = one.Intersect(reached[j].second);
      if (both.width > 0.5f && both.height > 0.5f) faults.push_back(reached[i].first + " overlaps " + reached[j].first);
    }
  }
}

// A game at this output taken through a tour: `look` sees each stop once a popup's opening has ended, and may
// play frames of its own through `frames`.
using StopLook =
    std::function<void(app::GameHost& game, const tools::TourStop& stop, const std::function<void(int)>& frames)>;
void PlayTheTour(const std::string& name, const Output& output, const StopLook& look,
                 const std::vector<tools::TourStop>& tour = tools::ScreenTour(), bool race = false) {
  ScreenHost host(name + "-" + std::to_string(output.width), output.width, output.height);
  host.setup.race = race;
  DenseScreen screen(output.width, output.height, output.density);
  if (output.density != 1) host.setup.renderer = &screen;
  app::GameHost game(host.setup);
  double clock = 0;
  const auto frames = [&](int count) {
    for (int frame = 0; frame < count; ++frame, clock += 1.0 / 60) game.Frame(1.0 / 60);
  };
  for (const tools::TourStop& stop : tour) {
    for (; clock < stop.atSeconds; clock += 1.0 / 60) game.Frame(1.0 / 60);
    if (stop.prepare) stop.prepare(game);
    frames(30);
    look(game, stop, frames);
  }
}

// The tour at one output: the faults of the canvases that `looked` picks.
// With `apart`, also the reachable controls that crowd one another (for a screen that does not scroll).
std::vector<std::string> Faults(const Output output, bool (*looked)(const Node& canvas), bool apart = false,
                                const std::vector<tools::TourStop>& tour = tools::ScreenTour(), bool race = false) {
  std::vector<std::string> faults;
  PlayTheTour(
      "sizes", output,
      [&](app::GameHost& game, const tools::TourStop& stop, const std::function<void(int)>& frames) {
        Device& device = game.GetDevice();
        // The developers' scene is no player's.
        if (stop.name.empty() || stop.name == "developer-bench") return;
        const auto look = [&](const std::string& name) {
          device.Run([&] {
            auto& interface = game.Interface();
            interface.Layout();
            Node* prompt = device.Find(kRotatePromptCanvas);
            Node* shown = prompt ? prompt->FindChild("RotatePrompt") : nullptr;
            const bool prompted = shown && shown->ActiveInHierarchy();
            if (prompted != output.sideways)
              faults.push_back(name + ": the prompt to turn the device is " + (prompted ? "shown" : "not shown"));
            std::vector<std::string> seen;
            for (Node* root : device.Roots()) {
              auto* canvas = root->Get<ui::Canvas>();
              // Under the prompt nothing else can be seen or pressed.
              if (!canvas || !root->ActiveInHierarchy() || (prompted && root != prompt)) continue;
              if (!prompted && !looked(*root)) continue;
              for (Node* child : root->Children()) LookAt(*child, canvas->Scale() / output.density, 1, seen);
              if (prompted || !apart) continue;
              std::vector<std::pair<std::string, Rect>> reached;
              for (Node* child : root->Children()) Reachable(*child, interface, canvas->Scale(), reached);
              Crowded(reached, interface.OutputSize(), seen);
            }
            if (prompted) {
              // The prompt takes every press: whatever lies under it stays out of reach.
              const Vec2 size = interface.OutputSize();
              for (const Vec2 at : {Vec2{size.x / 2, size.y / 2}, Vec2{4, 4}, Vec2{size.x - 4, size.y - 4}}) {
                ui::Graphic* hit = interface.HitTest(at);
                const Node* top = hit ? &hit->GetNode() : nullptr;
                while (top && top->Parent()) top = top->Parent();
                if (top != prompt) seen.push_back("a press reaches under the prompt");
              }
            }
            for (const std::string& fault : seen) faults.push_back(name + ": " + fault);
          });
        };
        look(stop.name);
        // The match opens with its rules over the board: the board and the controls around it, once they are
        // closed and before the first question comes up.
        if (apart && stop.name == "match") {
          device.Run([] { match::UIManager::instance->ShowHideRules(false); });
          frames(30);
          Node* quiz = device.Find("QuizCanvas");  // the first question, which the tour shows next
          const bool asking = quiz && quiz->ActiveSelf();
          if (asking) quiz->Hide();
          look("match-board");
          if (asking) quiz->Show();
        }
      },
      tour, race);
  return faults;
}

std::string Listed(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  return all;
}

bool IsMatchScreen(const Node& canvas) { return canvas.name == "MatchCanvas"; }
bool IsRaceScreen(const Node& canvas) { return canvas.name == "MyLudoCanvas" || canvas.name == "QuizCanvas"; }

// The race menu's board for four at this device: as it opens, with its rules over it; bare; the
// question that a roll asks over it; and its end panel with the places of four.
std::vector<tools::TourStop> RaceTour() {
  const auto run = [](auto step) {
    return [step](app::GameHost& game) { game.GetDevice().Run([&] { step(game.GetDevice()); }); };
  };
  return {
      {"", 9.0, run([](Device& device) {
         legacy::Main::chosen.Get() = {"VSPer", "4"};
         device.LoadScene("LudoGameScene");
       })},
      {"race", 10.0, nullptr},
      // Bare, with players' names as long as a room brings them.
      {"race-board", 10.5, run([](Device& device) {
         auto* game = device.FindComponent<legacy::Game>();
         if (!game) return;
         game->ShowHideRules(false);
         for (const Ref<ui::Label>& name : game->playernamesTextbox)
           if (name) name->SetText(u"Alexandrina Konstantinova");
       })},
      // A roll asks the question over the board.
      {"", 11.0, run([](Device& device) {
         if (auto* game = device.FindComponent<legacy::Game>()) game->buttondice();
       })},
      {"race-quiz", 14.0, nullptr},
      {"race-end", 14.5, run([](Device& device) {
         auto* game = device.FindComponent<legacy::Game>();
         if (!game) return;
         if (Node* panel = game->endSessionUIObj.Get()) panel->Show();
         const char* names[] = {"Ana", "Ben", "Chloé-Marguerite", "Dmitri"};
         for (int i = 0; i < 4; ++i)
           for (auto [holder, text] : {std::pair{game->miniLeaderboardPositionsHolder.Get(), std::to_string(i + 1)},
                                       std::pair{game->miniLeaderboardNamesHolder.Get(), std::string(names[i])},
                                       std::pair{game->miniLeaderboardScoresHolder.Get(), std::to_string(40 - 9 * i)}})
             if (holder && i < static_cast<int>(holder->Children().size())) {
               Node* row = holder->Children()[i];
               row->Show();
               row->Get<ui::Label>()->SetText(ToText(text));
             }
       })},
  };
}

class ScreenSizes : public ::testing::TestWithParam<Output> {};

TEST_P(ScreenSizes, EveryScreenButTheMatchIsLegibleAndEveryControlCanBeHit) {
  const auto faults = Faults(GetParam(), [](const Node& canvas) { return !IsMatchScreen(canvas); });
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

TEST_P(ScreenSizes, TheMatchScreenIsLegibleAndEveryControlCanBeHit) {
  const auto faults = Faults(GetParam(), IsMatchScreen, true);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

TEST_P(ScreenSizes, TheRaceBoardIsLegibleAndEveryControlCanBeHit) {
  const auto faults = Faults(GetParam(), IsRaceScreen, true, RaceTour(), true);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

// Every popup's card stands whole on the screen as it opens, also on a short screen whose form is laid out
// taller than the output and scrolls.
TEST_P(ScreenSizes, EveryPopupStandsWholeOnTheScreen) {
  if (GetParam().sideways) GTEST_SKIP() << "held sideways the prompt to turn covers every popup";
  std::vector<std::string> faults;
  int cards = 0;
  PlayTheTour("popups", GetParam(), [&](app::GameHost& game, const tools::TourStop& stop, const auto&) {
    Device& device = game.GetDevice();
    if (stop.name.empty() || stop.name == "developer-bench") return;
    device.Run([&] {
      auto& interface = game.Interface();
      interface.Layout();
      const Vec2 output = interface.OutputSize();
      for (Node* root : device.Roots()) {
        auto* canvas = root->Get<ui::Canvas>();
        if (!canvas || !root->ActiveInHierarchy() || root->name == kRotatePromptCanvas) continue;
        std::vector<Node*> open{root};
        while (!open.empty()) {
          Node* node = open.back();
          open.pop_back();
          if (!node->ActiveSelf()) continue;
          open.insert(open.end(), node->Children().begin(), node->Children().end());
          if (node->name != "Holder" || node->Children().empty()) continue;
          const Rect& r = node->Children()[0]->LaidOutRect();
          if (r.height <= 0) continue;
          cards += 1;
          const float scale = canvas->Scale();
          if (r.y * scale < -0.5f || (r.y + r.height) * scale > output.y + 0.5f)
            faults.push_back(stop.name + ": " + Path(*node) + " stands from " + std::to_string(r.y * scale) + " to " +
                             std::to_string((r.y + r.height) * scale) + " px of " + std::to_string(output.y));
        }
      }
    });
  });
  EXPECT_GT(cards, 10);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

// A question on the clock: the question and each of its four answers stand whole on the screen, and no answer
// lies over the question's words.
TEST_P(ScreenSizes, TheQuestionAndItsAnswersStandApart) {
  if (GetParam().sideways) GTEST_SKIP() << "held sideways the prompt to turn covers the question";
  std::vector<std::string> faults;
  bool asked = false;
  PlayTheTour("question", GetParam(), [&](app::GameHost& game, const tools::TourStop& stop, const auto&) {
    Device& device = game.GetDevice();
    if (stop.name != "quiz") return;
    device.Run([&] {
      game.Interface().Layout();
      Node* panel = device.Find("QuizCanvas");
      Node* question = panel ? panel->FindChild("Column/QuestionCard/Card/QuestionBox") : nullptr;
      Node* answers = panel ? panel->FindChild("Column/AnswerButtons") : nullptr;
      if (!question || !answers || !panel->ActiveInHierarchy()) return;
      asked = true;
      const Rect screenRect = panel->LaidOutRect();
      std::vector<std::pair<std::string, Rect>> parts{{"the question", question->LaidOutRect()}};
      for (Node* row : answers->Children())
        if (row->ActiveSelf()) parts.emplace_back("answer " + row->name, row->LaidOutRect());
      for (size_t i = 0; i < parts.size(); ++i) {
        const Rect& one = parts[i].second;
        const Rect inside = one.Intersect(screenRect);
        if (inside.width < one.width - 0.5f || inside.height < one.height - 0.5f)
          faults.push_back(parts[i].first + " stands partly off the screen");
        for (size_t j = i + 1; j < parts.size(); ++j) {
          const Rect both = one.Intersect(parts[j].second);
          if (both.width > 0.5f && both.height > 0.5f)
            faults.push_back(parts[j].first + " lies over " + parts[i].first);
        }
      }
    });
  });
  EXPECT_TRUE(asked) << "the tour asked no question";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

// The way in: the registration form of a game that hosts races, with the button to the race menu, and the
// menu with its count of players. Both scroll, so only their sizes are looked at.
TEST_P(ScreenSizes, TheWayToTheRaceIsLegibleAndCanBeHit) {
  const std::vector<tools::TourStop> tour = {
      {"race-entry", 8.5, nullptr},
      {"", 9.0,
       [](app::GameHost& game) { game.GetDevice().Run([&] { game.GetDevice().LoadScene("LudoMainScene"); }); }},
      {"race-menu", 9.5, nullptr},
      {"race-menu-count", 10.0, [](app::GameHost& game) {
         game.GetDevice().Run([&] {
           if (auto* menu = game.GetDevice().FindComponent<legacy::Main>()) menu->Panel1->Show();
         });
       }}};
  const auto faults = Faults(
      GetParam(),
      [](const Node& canvas) { return canvas.name == "RegistrationCanvas" || canvas.name == "LudoMainCanvas"; }, false,
      tour, true);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

// On a small phone, or a short window, the pages with a list show the buttons under it without a scroll: the
// list gives up what the screen lacks. In the waiting room the chat buttons stand at the foot of the screen,
// clear of its own.
class SmallPhone : public ::testing::TestWithParam<Output> {};

TEST_P(SmallPhone, ThePagesWithAListShowTheirButtonsWithoutAScroll) {
  // The page of each stop, and the canvases whose buttons stand on it.
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"terms", {"TermsOfUseTextView"}},
      {"privacy", {"PrivacyPolicyTextView"}},
      {"room-list", {"AvailableRoomsListScreen"}},
      {"waiting-room", {"PlayersListScreen", "ChatManager"}}};
  std::vector<std::string> faults;
  int looked = 0;
  PlayTheTour("small-phone", GetParam(), [&](app::GameHost& game, const tools::TourStop& stop, const auto&) {
    Device& device = game.GetDevice();
    const auto page = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.first == stop.name; });
    if (page == pages.end()) return;
    looked += 1;
    device.Run([&] {
      game.Interface().Layout();
      const float bottom = game.Interface().OutputSize().y;
      std::vector<std::pair<std::string, Rect>> seen;
      for (Node* root : device.Roots()) {
        auto* canvas = root->Get<ui::Canvas>();
        if (!canvas || !root->ActiveInHierarchy()) continue;
        std::vector<Node*> parts;
        for (const std::string& name : page->second) {
          if (root->name == name) parts.push_back(root);
          if (Node* part = root->FindChild(name); part && part->ActiveInHierarchy()) parts.push_back(part);
        }
        for (Node* part : parts)
          for (ui::Button* button : part->GetAllInChildren<ui::Button>()) {
            const Rect& rect = button->GetNode().LaidOutRect();
            if (rect.width <= 0) continue;
            const float scale = canvas->Scale();
            const Rect pixels{rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
            if (pixels.y + pixels.height > bottom + 0.5f)
              faults.push_back(stop.name + ": " + Path(button->GetNode()) + " ends at " +
                               std::to_string(pixels.y + pixels.height) + " px of " + std::to_string(bottom));
            for (const auto& [other, at] : seen)
              if (at.Intersect(pixels).width > 0 && at.Intersect(pixels).height > 0)
                faults.push_back(stop.name + ": " + Path(button->GetNode()) + " lies over " + other);
            seen.push_back({Path(button->GetNode()), pixels});
          }
      }
    });
  });
  EXPECT_EQ(looked, 4);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

INSTANTIATE_TEST_SUITE_P(Short, SmallPhone,
                         ::testing::Values(Output{360, 640, false}, Output{360, 560, false}, Output{390, 720, false},
                                           Output{1280, 600, false}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// In a desktop window the popups and the content sub-menu stand in the phone's column with the screens under
// them, not across the whole window or at its edge.
TEST(DesktopWindow, EveryPopupStandsInThePhoneColumn) {
  std::vector<std::string> faults;
  int popups = 0;
  PlayTheTour("desktop", Output{1280, 720, false}, [&](app::GameHost& game, const tools::TourStop& stop, const auto&) {
    Device& device = game.GetDevice();
    if (stop.name.empty() || stop.name == "developer-bench") return;
    device.Run([&] {
      game.Interface().Layout();
      for (Node* root : device.Roots()) {
        if (!root->Get<ui::Canvas>() || !root->ActiveInHierarchy()) continue;
        std::vector<Node*> open{root};
        while (!open.empty()) {
          Node* node = open.back();
          open.pop_back();
          if (!node->ActiveSelf()) continue;
          if (node->name.starts_with("SubMenu_")) {
            // What can be seen of it: inside the window, and inside what clips it.
            Rect seen = node->LaidOutRect().Intersect(root->LaidOutRect());
            for (const Node* up = node->Parent(); up; up = up->Parent())
              if (up->Get<ui::ClipRect>()) seen = seen.Intersect(up->LaidOutRect());
            const float left = root->LaidOutRect().width / 2 - 195;
            if (seen.width > 0 && seen.height > 0 && seen.x < left - 1)
              faults.push_back(stop.name + ": " + Path(*node) + " shows at " + std::to_string(seen.x) +
                               ", left of the column at " + std::to_string(left));
          }
          if (node->name == "Holder") {
            popups += 1;
            const Rect& box = node->LaidOutRect();
            const float middle = root->LaidOutRect().width / 2;
            if (box.width > 390 || std::abs(box.x + box.width / 2 - middle) > 1)
              faults.push_back(stop.name + ": " + Path(*node) + " is " + std::to_string(box.width) +
                               " units wide, from " + std::to_string(box.x));
          }
          open.insert(open.end(), node->Children().begin(), node->Children().end());
        }
      }
    });
  });
  EXPECT_GT(popups, 10);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenSizes,
                         ::testing::Values(Output{360, 640, false}, Output{390, 844, false}, Output{844, 390, true},
                                           Output{1280, 720, false}, Output{360, 640, false, 3},
                                           Output{844, 390, true, 2},
                                           // What is left of a phone's screen under its browser's bars, and a
                                           // laptop's short window.
                                           Output{360, 560, false}, Output{390, 720, false}, Output{1280, 600, false},
                                           Output{360, 560, false, 3}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                  (info.param.density == 1 ? "" : "at" + std::to_string(info.param.density) + "x");
                         });

}  // namespace
}  // namespace flickwell::scenes
