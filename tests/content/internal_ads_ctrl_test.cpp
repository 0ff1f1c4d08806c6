#include <chrono>
#include <thread>

#include "content/ads_list.h"
#include "content/content_paths.h"
#include "content/content_test_fixture.h"
#include "content/fake_network.h"
#include "content/internal_ads_ctrl.h"
#include "match/match_partners.h"
#include "platform/background.h"
#include "platform/native/ffmpeg_video.h"
#include "platform/native/thread_workers.h"
#include "platform/net_view.h"
#include "platform/picture.h"
#include "platform/ui/label.h"
#include "shell/ui_text_holder.h"
#include "support/carrom_table.h"

namespace flickwell::content {
namespace {

constexpr const char* kVideoLink = "http://media.test/tip.mp4";
constexpr const char* kPictureLink = "http://media.test/tip.png";
constexpr const char* kBrokenVideoLink = "http://media.test/broken.mp4";

// "lumen" has adverts on, in English and Romanian; "quiet" has them off.
std::string AdvertDocument(const std::string& videoLink = kVideoLink) {
  CampaignData lumen = SmallCampaign("lumen", 1);
  lumen.adsActive = true;
  lumen.translations.push_back({});
  lumen.translations.back().language = "ro";
  lumen.textTips = {{u"", {{"en", u"Drink water before you play."}, {"ro", u"Bea apă înainte de joc."}}},
                    {u"", {{"en", u""}}}};
  lumen.videoTips = {{u"", {{"en", ""}}}, {u"", {{"en", videoLink}}}};
  lumen.imageTips = {{u"", {{"en", kPictureLink}}}, {u"", {{"en", ""}}}};
  CampaignData quiet = SmallCampaign("quiet", 2);
  quiet.textTips = {{u"", {{"en", u"Quiet tip"}}}};
  return DocumentText({lumen, quiet});
}

InternalAdsCtrl& Ads() { return *InternalAdsCtrl::Instance.Get(); }

TEST(AdsList, EveryTranslationOfATipIsOneAdvertInDocumentOrder) {
  const std::optional<CampaignsUpdateData> document = ParseCampaignsDocument(AdvertDocument());
  ASSERT_TRUE(document);
  AdsDataContainer container = BuildAdsList(*document);
  // No text ad for the empty text, no video ad for the empty link, but an image ad for the empty link.
  const struct {
    const char* id;
    const char* campaign;
    const char* language;
    AdType type;
  } expected[] = {{"000", "lumen", "en", AdType::TEXT_AD},  {"001", "lumen", "ro", AdType::TEXT_AD},
                  {"010", "lumen", "en", AdType::VIDEO_AD}, {"000", "lumen", "en", AdType::IMAGE_AD},
                  {"010", "lumen", "en", AdType::IMAGE_AD}, {"100", "quiet", "en", AdType::TEXT_AD}};
  ASSERT_EQ(container.adsList.size(), std::size(expected));
  for (size_t at = 0; at < std::size(expected); ++at) {
    const AdsData& ad = container.adsList[at];
    EXPECT_EQ(ad.id, expected[at].id) << at;
    EXPECT_EQ(ad.campaignName, expected[at].campaign) << at;
    EXPECT_EQ(ad.language, expected[at].language) << at;
    EXPECT_EQ(ad.type, expected[at].type) << at;
  }
  EXPECT_EQ(container.adsList[2].videoAdLink, kVideoLink);

  // The first of the least shown: counts 1, 0, 0, 0 choose the second; once it is shown, the third.
  container.adsList[0].impressionsNum = 1;
  EXPECT_EQ(ChooseAd(container, "lumen", "en"), 2u);
  container.adsList[2].impressionsNum = 1;
  EXPECT_EQ(ChooseAd(container, "lumen", "en"), 3u);
  EXPECT_EQ(ChooseAd(container, "lumen", "bg"), std::nullopt);

  EXPECT_EQ(AdCacheFolder("/d/Ads/", "lumen", "en"), "/d/Ads/lumen/en/");
  for (const char* name : {"..", "../x", "a/b", ""}) {
    EXPECT_EQ(AdCacheFolder("/d/Ads/", name, "en"), std::nullopt) << name;
    EXPECT_EQ(AdCacheFolder("/d/Ads/", "lumen", name), std::nullopt) << name;
  }
}

// The start scene's content managers with the advert controller and its panel, on a device that shows videos.
class Adverts : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    PutResource("DefaultData/DefaultQuestions.json", R"({"questionList":[]})");
    PutResource("Quiz/UIText.json", R"({"textContent":["Waiting for the server…"]})");
    Picture red{2, 2, std::vector<uint8_t>(16, 0xC0)};
    network.Reply(kPictureLink, EncodePng(red));
    network.Reply(
        kVideoLink,
        ReadFile(std::string(FLICKWELL_TESTS_FOLDER) + "/platform/video/ten_pictures_and_a_tone.mp4").value());
    network.Reply(kBrokenVideoLink, std::string(3000, 'x'));
  }
  void TearDown() override {
    video.reset();
    link.reset();
    ContentTest::TearDown();
  }

  void Start(const std::string& document) {
    PutContent("api_json", document);
    SetPref(content::kSelectedCampaignPref, "lumen");
    SetPref("SelectedLanguagePrefs", "en");
    link = std::make_unique<RoomLink>(*device, network);
    video = std::make_unique<VideoSystem>(*device, decodersInUse ? decodersInUse : &decoders);
    device->RegisterScene("Start", [](Device& d) {
      d.CreateNode("UITextHolder").Add<shell::UITextHolder>().Slot("waitingForServerResponse");
      d.CreateNode("UpdateAPIManager").Add<UpdateAPIManager>();
      d.CreateNode("UpdateDataParser").Add<UpdateDataParser>();
      d.CreateNode("QuizLoader").Add<quiz::QuizLoader>();
      d.CreateNode("QuizMngr").Add<quiz::QuizMngr>();
      Node& root = d.CreateNode("InternalAdsCtrl");
      auto& ads = root.Add<InternalAdsCtrl>();
      Node& panel = d.CreateNode("AdPanel", &root);
      ads.adCanvasGO = panel.Self();
      ads.adImg = d.CreateNode("AdImage", &panel).Add<ui::Image>().Self<ui::Image>();
      ads.adText = d.CreateNode("AdText", &panel).Add<ui::Label>().Self<ui::Label>();
      Node& view = d.CreateNode("AdVideo", &panel);
      auto& player = panel.Add<VideoPlayer>();
      player.target = view.Add<ui::Image>().Self<ui::Image>();
      ads.videoAdTextureGO = view.Self();
      ads.adMediaPlayer = player.Self<VideoPlayer>();
    });
  }

  // Frames of 1/60 s, each given a moment of real time so that the video's decoder keeps up.
  void Play(double seconds) {
    for (double at = 0; at < seconds; at += kFrameSeconds) {
      device->Step(kFrameSeconds);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }

  template <class Read>
  auto Ask(Read read) {
    decltype(read()) value{};
    On([&] { value = read(); });
    return value;
  }
  // Which of the panel's elements shows, or "none" when the panel is hidden.
  std::string Showing() {
    return Ask([]() -> std::string {
      InternalAdsCtrl& ads = Ads();
      if (!ads.IsAdActive()) return "none";
      std::string shown;
      if (ads.adText->GetNode().ActiveSelf()) shown += "text ";
      if (ads.adImg->GetNode().ActiveSelf()) shown += "image ";
      if (ads.videoAdTextureGO->ActiveSelf()) shown += "video ";
      return shown;
    });
  }
  Text AdText() {
    return Ask([] { return Ads().adText->GetText(); });
  }
  void ShowAd() {
    On([] { Ads().ShowAd(); });
  }

  FakeNetwork network;
  FfmpegVideo decoders;
  VideoDecoders* decodersInUse = nullptr;  // another back end's, when set
  std::unique_ptr<RoomLink> link;
  std::unique_ptr<VideoSystem> video;
};

TEST_F(Adverts, EachAdvertOfTheSelectionShowsInTurnForFifteenSecondsWithItsMedia) {
  Start(AdvertDocument());
  Play(10.5);
  EXPECT_FALSE(Ask([] { return Ads().IsAdsReady(); }));  // the list is built 11 s after the start
  Play(1);
  ASSERT_TRUE(Ask([] { return Ads().IsAdsReady(); }));

  ShowAd();
  Play(0.1);
  EXPECT_EQ(Showing(), "text ");
  EXPECT_EQ(AdText(), u"Drink water before you play.");
  ShowAd();  // one at a time: this changes nothing
  Play(14.8);
  EXPECT_EQ(Showing(), "text ");
  Play(0.3);
  EXPECT_EQ(Showing(), "none");

  // The video, fetched into the cache, shows from its first picture on.
  Play(0.5);
  ShowAd();
  // The first picture comes from the decoder's own thread, in real time: give a busy machine a while.
  int waited = 0;
  for (; waited < 180 && Showing() != "video "; ++waited) {
    device->Step(kFrameSeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Showing(), "video ");
  EXPECT_TRUE(Ask([] { return Ads().AdMediaPlayer()->IsPlaying() || Ads().AdMediaPlayer()->IsFinished(); }));
  EXPECT_TRUE(FileExists(JoinPath(Data(), "Ads/lumen/en/advideo010.mp4")));
  Play(16 - waited * kFrameSeconds);

  // The picture, stored as PNG, then the image advert without a link, which keeps the picture before it.
  ShowAd();
  Play(0.5);
  EXPECT_EQ(Showing(), "image ");
  EXPECT_TRUE(FileExists(JoinPath(Data(), "Ads/lumen/en/adimg000.png")));
  const Texture* shown = Ask([] { return Ads().adImg->sprite.texture.get(); });
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Width(), 2);
  Play(15);
  ShowAd();
  Play(0.5);
  EXPECT_EQ(Showing(), "image ");
  EXPECT_EQ(Ask([] { return Ads().adImg->sprite.texture.get(); }), shown);
  Play(15);

  // A change of language is seen by the next selection poll; a campaign without adverts shows none.
  SetPref("SelectedLanguagePrefs", "ro");
  Play(10.5);
  ShowAd();
  Play(0.1);
  EXPECT_EQ(AdText(), u"Bea apă înainte de joc.");
  Play(15.5);
  SetPref(content::kSelectedCampaignPref, "quiet");
  SetPref("SelectedLanguagePrefs", "en");
  Play(10.5);
  ShowAd();
  Play(0.1);
  EXPECT_EQ(Showing(), "none");
}

TEST_F(Adverts, AVideoThatGivesNoPictureEndsInTheWaitingText) {
  std::string document = AdvertDocument(kBrokenVideoLink);
  Start(document);
  Play(11.5);
  ShowAd();  // the text advert comes first
  Play(15.5);
  ShowAd();
  // The decoder's thread finds the file broken in real time; well before the 5 s that a silent one gets.
  int waited = 0;
  for (; waited < 180 && Showing() != "text "; ++waited) {
    device->Step(kFrameSeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Showing(), "text ");
  EXPECT_EQ(AdText(), u"Waiting for the server…");
  Play(16 - waited * kFrameSeconds);
  EXPECT_EQ(Showing(), "none");
  // Only the campaign's own cache folder was written to.
  EXPECT_TRUE(FileExists(JoinPath(Data(), "Ads/lumen/en/advideo010.mp4")));
}

// A back end whose videos never get past opening, as a stalled decoder's.
struct StalledVideos : VideoDecoders {
  struct Stream : VideoStream {
    State GetState() const override { return State::Opening; }
    std::string Error() const override { return {}; }
    VideoInfo Info() const override { return {}; }
    std::optional<double> NextFrameTime() const override { return std::nullopt; }
    std::optional<VideoFrame> TakeFrame(double) override { return std::nullopt; }
    int TakeSound(int, std::vector<float>&) override { return 0; }
    bool PicturesEnded() const override { return false; }
    bool SoundEnded() const override { return false; }
    void Rewind() override {}
  };
  std::unique_ptr<VideoStream> Open(const std::string&) override { return std::make_unique<Stream>(); }
};

// While a video advert waits for its first picture the selection poll prepares another advert: the show
// counts its own showing, not one on the advert prepared under it.
TEST_F(Adverts, AnAdvertPreparedWhileAVideoWaitsForItsPictureKeepsItsOwnCount) {
  StalledVideos stalled;
  decodersInUse = &stalled;
  Start(AdvertDocument());
  Play(11.5);
  ShowAd();  // the text advert comes first
  Play(16.5);
  ShowAd();  // the video, at 28 s; the next selection poll comes at 32 s, inside its wait for a picture
  Play(0.5);
  SetPref("SelectedLanguagePrefs", "ro");
  Play(6);
  EXPECT_EQ(AdText(), u"Waiting for the server…");
  On([] {
    ASSERT_TRUE(Ads().adToShow);
    EXPECT_EQ(Ads().adToShow->language, "ro");
    EXPECT_EQ(Ads().adToShow->impressionsNum, 0) << "the video's showing was counted on the Romanian advert";
  });
  Play(14.5);  // the video's 15 s count from the end of its wait
  ShowAd();
  Play(0.1);
  EXPECT_EQ(AdText(), u"Bea apă înainte de joc.");
}

// Workers that run their tasks only when the test says.
struct HeldWorkers : BackgroundWorkers {
  std::shared_ptr<BackgroundTask> Start(std::function<void()> work) override {
    held.push_back({std::move(work), std::make_shared<BackgroundTask>()});
    return held.back().second;
  }
  void RunAll() {
    for (auto& [work, task] : held) {
      work();
      task->Finish();
    }
    held.clear();
  }
  std::vector<std::pair<std::function<void()>, std::shared_ptr<BackgroundTask>>> held;
};

// The picture is decoded, encoded and written by the device's workers; frames go on while they work.
TEST_F(Adverts, APictureIsMadeAndStoredOffTheFrame) {
  HeldWorkers workers;
  SetBackgroundWorkers(*device, &workers);
  CampaignData lumen = SmallCampaign("lumen", 1);
  lumen.adsActive = true;
  lumen.imageTips = {{u"", {{"en", kPictureLink}}}};
  Start(DocumentText({lumen}));
  Play(11.5);
  const std::string stored = JoinPath(Data(), "Ads/lumen/en/adimg000.png");
  for (int round = 0; round < 2; ++round) {  // the picture, then its file
    ASSERT_EQ(workers.held.size(), 1u) << round;
    Play(1);
    EXPECT_FALSE(FileExists(stored));
    EXPECT_FALSE(Ask([] { return Ads().IsAdsReady(); }));
    workers.RunAll();
    Play(0.1);
  }
  EXPECT_TRUE(FileExists(stored));
  EXPECT_TRUE(Ask([] { return Ads().IsAdsReady(); }));
  SetBackgroundWorkers(*device, nullptr);
}

TEST(ThreadWorkers, RunTasksInTurnOnAThreadOfTheirOwn) {
  std::vector<int> order;
  std::thread::id ran;
  std::shared_ptr<BackgroundTask> last;
  {
    ThreadWorkers workers;
    for (int at = 0; at < 3; ++at)
      last = workers.Start([&, at] {
        order.push_back(at);
        ran = std::this_thread::get_id();
      });
    while (!last->Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_NE(ran, std::this_thread::get_id());
}

// In a room's match the advert controller, kept from the start scene, is what the match calls on its sixth
// hand-over: the match's own wiring keeps it.
TEST(AdvertsInAMatch, TheMatchShowsTheSampleCampaignsAdvert) {
  support::CarromTable table({.players = 2, .seed = 4});
  ASSERT_TRUE(table.Meet());
  support::SimulatedDevices& devices = table.Devices();
  ASSERT_TRUE(devices.PlayUntil([&] { return devices.On(0, [] { return Ads().IsAdsReady(); }); }, 30));
  devices.On(0, [] { match::MatchPartners::Current().showAdvert(); });
  devices.Play(1);
  EXPECT_TRUE(devices.On(0, [] { return Ads().IsAdActive(); }));
}

}  // namespace
}  // namespace flickwell::content
