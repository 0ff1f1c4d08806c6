// The content download on a whole game, through its screens, while the server's media answer 503.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/prefs.h"
#include "server/web_api.h"
#include "support/first_start.h"
#include "support/simulated_devices.h"

namespace flickwell::content {
namespace {
namespace fs = std::filesystem;

// The pictures and videos that the device holds in its content folders.
int StoredMedia(support::SimulatedDevices& devices) {
  const std::string root = devices.On(0, [] { return Prefs::DataFolder(); });
  int count = 0;
  std::error_code ignored;
  for (const char* folder : {"CharactersImgs", "CampaignsCommonMedia", "QuestionsImgs", "QuestionsVideos"})
    for (fs::recursive_directory_iterator entry(fs::path(root) / "FlickwellUpdateData" / folder, ignored), end;
         entry != end; entry.increment(ignored))
      if (entry->is_regular_file()) ++count;
  return count;
}

std::string Seen(support::SimulatedDevices& devices) {
  std::string seen;
  for (const LogLine& line : devices.Lines()) seen += line.message.substr(0, 200) + "\n";
  return seen;
}

// The download once ended "Successful" with the media missing, so the next start found nothing to download
// and they stayed missing for good.
TEST(MediaOutage, ADownloadWhoseMediaFailIsDoneAgainAtTheNextStart) {
  const fs::path root = fs::temp_directory_path() / ("flickwell-media-outage-" + std::to_string(getpid()));
  fs::create_directories(root / "data");
  const fs::path sample = fs::canonical("/proc/self/exe").parent_path().parent_path() / "campaigns";
  server::WebApi web(server::WebApiSettings{.contentFolder = sample, .dataFolder = root / "data"});
  // What a first start stores when every medium comes.
  int whole = 0;
  {
    support::SimulatedDevices devices(1, 7);
    devices.Server().AttachWebApi(&web);
    devices.Play(support::kSplashSeconds);
    ASSERT_TRUE(support::TakeTheContent(devices, 0));
    whole = StoredMedia(devices);
    ASSERT_GT(whole, 40);
  }
  {
    support::SimulatedDevices devices(1, 7);
    devices.Server().AttachWebApi(&web);
    bool mediaDown = true;
    devices.Server().webFault = [&mediaDown](const server::WebRequest& request) {
      return mediaDown && request.target.rfind("/media/", 0) == 0 ? support::WebFault::Refuse : support::WebFault::None;
    };
    devices.Play(support::kSplashSeconds);
    ASSERT_TRUE(support::TakeTheContent(devices, 0)) << Seen(devices);
    EXPECT_EQ(StoredMedia(devices), 0);
    EXPECT_NE(devices.On(0, [] { return Prefs::GetString("DownloadStatus"); }), "Successful");

    // The server serves its media again; the same document, and the next start fetches them.
    mediaDown = false;
    devices.RestartGame(0);
    devices.Play(support::kSplashSeconds);
    ASSERT_TRUE(support::TakeTheContent(devices, 0));
    EXPECT_EQ(StoredMedia(devices), whole);
    EXPECT_EQ(devices.On(0, [] { return Prefs::GetString("DownloadStatus"); }), "Successful");

    // And a start after that finds nothing left to do.
    const int stored = StoredMedia(devices);
    devices.RestartGame(0);
    devices.Play(support::kSplashSeconds);
    ASSERT_TRUE(support::TakeTheContent(devices, 0));
    EXPECT_EQ(StoredMedia(devices), stored);
    EXPECT_TRUE(devices.Logged(0, "Last Download was successful"));
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace flickwell::content
