#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "scenes/theme.h"

// What every lobby screen shares: a canvas above the registration screen, pages on it with the
// night background, a title with a way back in the corner, and a column that stacks the rest.
namespace flickwell::scenes {

struct Texts;

// A canvas without a background of its own, drawn over the screens of a lower sort order.
Node& LobbyCanvas(Device& device, const std::string& name, int sortOrder);

struct LobbyPage {
  Node* root = nullptr;    // hide or show the whole page
  Node* column = nullptr;  // stacks the page's parts from the top
  ui::Button* back = nullptr;
};
// A page: background, back button at the top left, title and an optional line under it.
LobbyPage MakeLobbyPage(Node& canvas, const std::string& name, Texts& texts, const std::string& title,
                        const std::string& subtitle = {});

// A line of text on the night background (for notices between cards).
ui::Label& NightLine(Node& parent, Texts& texts, const std::string& identifier, int size = 15);
// A clipped view that scrolls the node it gives; that node's layout, added by the caller, fits its
// height to what is put in it. On a screen shorter than the layout the view gives up what the screen lacks,
// down to `least`, so that what stands under it stays on the screen.
Node& ScrollList(Node& parent, const std::string& name, float height, float least = 0);

// A short message that a screen shows for a few seconds, in the colour of a wrong answer.
ui::Label& Notice(Node& parent, const std::string& name);

}  // namespace flickwell::scenes
