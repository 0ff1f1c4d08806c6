#pragma once

#include <functional>
#include <string>

namespace flickwell::inline platform {

// What the hosting page and the browser offer the game beside the window: a data folder that lasts
// across reloads, the console for the log, the page's own calls, sound and a screen kept awake once the
// player has touched the page, and the frame rate while the page is hidden.
class BrowserPage {
 public:
  // The data folder lives in the browser's database and is read back before the game starts.
  static constexpr const char* kDataFolder = "/data";

  // Sends the game's log to the browser's console.
  static void InstallConsoleLog();
  // Mounts the data folder and reads it back; `ready` runs once its files are there.
  static void LoadDataFolder(std::function<void()> ready);
  // Writes what changed in the data folder to the browser's database; at most one write runs at a time,
  // and one asked for meanwhile follows it.
  static void SaveDataFolder();

  // The page turns the packed sounds among the built-in resources back into WAV; `ready` runs once they are.
  static void PrepareSounds(std::function<void()> ready);

  // What the page set up for the game under `name` ("server": the address of the game server that
  // served it); empty when it set nothing.
  static std::string Answer(const std::string& name);
  // The size of the game's canvas on the page, in CSS pixels.
  static void CanvasSize(int* width, int* height);

  // Tells the page that the game drew its first frame, so that it takes the loading bar away.
  static void ShowGame();
  // Tells the player, on the page, that the game can't run here and why.
  static void Fail(const std::string& message);
  // Whether the page is hidden now (another tab, the phone locked).
  static bool Hidden();
  // Wires the page: the sound starts and the screen is kept awake after the first touch, the data folder is
  // saved when the page is hidden or closed, and frames go on slowly while it is hidden.
  static void Attach();
};

}  // namespace flickwell::inline platform
