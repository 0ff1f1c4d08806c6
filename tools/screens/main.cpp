// flickwell-screens: plays through the game without a window and saves a picture of every screen
// and popup, for looking at each language and screen size in one go.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/game_host.h"
#include "app/options.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/native/file_log.h"
#include "platform/native/null_text_input.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_surface_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "screen_tour.h"
#include "support/sample_content.h"

using namespace flickwell;

namespace {
constexpr double kFrameSeconds = 1.0 / 60;
constexpr float kSmallestLegiblePixels = 12;

std::string PathOf(const Node& node) {
  std::string path = node.name;
  for (const Node* at = node.Parent(); at; at = at->Parent()) path = at->name + "/" + path;
  return path;
}

// The labels of the picture just taken that a player could not read whole: words too long for their label,
// which best fit shrank below a legible size or which run past the label's box.
std::vector<std::string> Unreadable(Device& device) {
  std::vector<std::string> notes;
  for (Node* root : device.Roots()) {
    auto* canvas = root->Get<ui::Canvas>();
    if (!canvas || !root->ActiveInHierarchy()) continue;
    for (ui::Label* label : root->GetAllInChildren<ui::Label>()) {
      if (!label->Enabled() || label->color.a < 0.01f || label->GetText().empty()) continue;
      const Rect box = label->GetNode().LaidOutRect();
      const TextLayout& layout = label->Layout();
      const float pixels = static_cast<float>(layout.fontSizeUsed) * canvas->Scale();
      std::string why;
      // Text that is small at every length is the screen size's business; this is about the words.
      if (layout.fontSizeUsed < label->fontSize && pixels < kSmallestLegiblePixels)
        why = "shrinks to " + std::to_string(static_cast<int>(pixels)) + " px to fit";
      if (layout.width > box.width + 1) why += (why.empty() ? "" : ", ") + std::string("runs past its box");
      if (box.height > 0 && layout.height > box.height + 1 && label->overflow == VerticalOverflow::Truncate)
        why += (why.empty() ? "" : ", ") + std::string("is cut at the foot of its box");
      if (!why.empty()) notes.push_back(PathOf(label->GetNode()) + " \"" + ToUtf8(label->GetText()) + "\" " + why);
    }
  }
  return notes;
}
}  // namespace

int main(int argc, char** argv) {
  std::string language = "en", size = "390x844", out = "screens";
  CLI::App cli{"Saves a PNG of every screen and popup of the game."};
  cli.add_option("--lang", language, "the language of the sample campaign to show: ar, bg, en, ro or ru")
      ->capture_default_str();
  cli.add_option("--size", size, "the screen in pixels, WIDTHxHEIGHT")->capture_default_str();
  cli.add_option("--out", out, "the folder for the pictures")->capture_default_str();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    if (failure.get_exit_code() == 0) return cli.exit(failure);
    std::fprintf(stderr, "flickwell-screens: %s (see --help)\n", failure.what());
    return 2;
  }
  app::Options options;
  options.size = size;
  if (!app::FinishOptions(options, argv[0])) return 2;
  if (std::find(std::begin(support::kSampleLanguages), std::end(support::kSampleLanguages), language) ==
      std::end(support::kSampleLanguages)) {
    std::fprintf(stderr,
                 "flickwell-screens: --lang takes one of the sample campaign's languages: ar, bg, en, ro, ru\n");
    return 2;
  }
  std::string error;
  if (!CreateFolders(out, &error)) {
    std::fprintf(stderr, "flickwell-screens: the folder %s can't be made: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  BuiltInResources::SetFolder(options.resourcesFolder);
  auto renderer = SdlSurfaceRenderer::Create(options.width, options.height, &error);
  if (!renderer) {
    std::fprintf(stderr, "flickwell-screens: no renderer: %s\n", error.c_str());
    return 1;
  }
  std::string dataFolder =
      (std::filesystem::temp_directory_path() / ("flickwell-screens-" + std::to_string(getpid()))).string();
  DeleteFolder(dataFolder);
  CreateFolders(dataFolder);
  // The game's own log would drown the list of pictures; it goes beside the screenshots instead.
  if (!InstallFileLog(JoinPath(out, "flickwell-screens.log"), &error))
    std::fprintf(stderr, "flickwell-screens: no log: %s\n", error.c_str());

  NullTextInput keyboard;
  InputQueue input;
  app::GameHostSetup setup;
  setup.name = "screens";
  setup.dataFolder = dataFolder;
  setup.renderer = renderer.get();
  setup.input = &input;
  setup.textInput = &keyboard;
  int saved = 0;
  {
    app::GameHost game(setup);
    // The pictures show what a player of the language sees: the sample campaign's texts in it, as stored by
    // a download before this start.
    bool stored = false;
    game.GetDevice().Run([&] { stored = support::StoreSampleContent(language, &error); });
    if (!stored) {
      std::fprintf(stderr, "flickwell-screens: the sample content can't be stored: %s\n", error.c_str());
      return 1;
    }
    double clock = 0;
    for (const tools::TourStop& stop : tools::ScreenTour()) {
      while (clock < stop.atSeconds) {
        game.Frame(kFrameSeconds);
        clock += kFrameSeconds;
      }
      if (stop.prepare) stop.prepare(game);
      game.Frame(kFrameSeconds);
      clock += kFrameSeconds;
      if (stop.name.empty()) continue;
      auto picture = renderer->ReadPixels();
      std::string path = JoinPath(out, language + "-" + size + "-" + (saved < 9 ? "0" : "") +
                                           std::to_string(saved + 1) + "-" + stop.name + ".png");
      if (!picture || !WriteFile(path, EncodePng(*picture), &error)) {
        std::fprintf(stderr, "flickwell-screens: %s can't be saved: %s\n", path.c_str(), error.c_str());
        return 1;
      }
      std::printf("%s\n", path.c_str());
      std::vector<std::string> notes;
      game.GetDevice().Run([&] { notes = Unreadable(game.GetDevice()); });
      for (const std::string& note : notes) std::printf("  %s\n", note.c_str());
      saved += 1;
    }
  }
  DeleteFolder(dataFolder);
  return 0;
}
