/*
 * Tests the voice-overs from the choice of a clip list, through the bundles that hold the clips,
 * to the controller that downloads, stores and loads them on a device. The first tests call the
 * picking and decoding code directly, on made-up clips and on the sample bundles. The device tests
 * share a fixture: network replies, stored files and preferences are set first, Start registers
 * the scene, and Run lets time pass. The outcome is then read from the stored files, the
 * preferences, the addresses asked for and the clips held. Files and preferences outlast a
 * Restart, which is how a next start is tested.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>

#include "content/content_drop_down.h"
#include "content/content_test_fixture.h"
#include "content/fake_network.h"
#include "content/open_bundle_test.h"
#include "content/voice_clips.h"
#include "content/voices_ctrl.h"
#include "content/voices_holder.h"
#include "platform/bundle.h"
#include "platform/endpoints.h"
#include "platform/net_view.h"
#include "platform/sound_source.h"
#include "quiz/player_answers_ongoing_statistics.h"

namespace flickwell::content {
namespace {

namespace fs = std::filesystem;
using quiz::AnswersStatOngoingStates;

constexpr const char* kApi = "http://api.test";
const char* const kLanguages[] = {"en", "ar", "bg", "ro", "ru"};

// The language goes in unescaped, so this fits plain codes only; the test with an odd code spells
// out its escaped address itself.
std::string Address(const std::string& language) {
  return std::string(kApi) + "/distancelearning/voicesbundlesstorage/" + language + "/voices";
}

// The bundles that the server publishes with the sample content.
std::string SampleBundlePath(const std::string& language) {
  // The link resolves to the running program, so the result doesn't depend on the working
  // directory. Taking the parent twice drops the file name and its folder: a program /out/bin/test
  // finds /out/campaigns.
  const fs::path sample = fs::canonical("/proc/self/exe").parent_path().parent_path() / "campaigns";
  return (sample / "distancelearning/voicesbundlesstorage" / language / "voices").string();
}
// A sample that can't be read comes back empty instead of failing here, so a test that cuts the
// bundle up checks first that it holds something.
Bytes SampleBundle(const std::string& language) { return ReadFile(SampleBundlePath(language)).value_or(""); }

// The clip is pure silence, which is enough where only the list it sits in matters.
std::shared_ptr<const SoundClip> Clip(float seconds) {
  auto clip = std::make_shared<SoundClip>();
  clip->samples.assign(static_cast<size_t>(seconds * SoundClip::kMixRate), 0.f);
  return clip;
}

TEST(VoiceChoice, PicksTheListOfEachStateAndFallsBackFromEmptyOnes) {
  VoiceClips full;
  ClipList* lists[] = {&full.correctAnswerVoices, &full.wrongAnswerVoices,  &full.scorredPerfectVoices,
                       &full.scorredOkayVoices,   &full.scorredBadlyVoices, &full.correctAnswerAfterSeveralWrongVoices,
                       &full.startGameVoices};
  for (ClipList* list : lists) list->push_back(Clip(0.5f));
  VoiceClips onlyRightAndWrong;
  onlyRightAndWrong.correctAnswerVoices.push_back(Clip(0.5f));
  onlyRightAndWrong.wrongAnswerVoices.push_back(Clip(0.5f));
  const VoiceClips none;

  using S = AnswersStatOngoingStates;
  // The rows point into the three clip sets above, which must outlive the table. Lists are
  // compared by address, so two lists with like contents are still told apart.
  const struct {
    const VoiceClips& clips;
    S state;
    // The run decides for a perfect score: with full lists, 2 gives no list at all and 3 gives the
    // perfect one. From a longer run a draw takes part, which the next test covers.
    int run;
    const ClipList* expected;
  } cases[] = {
      {full, S::CORRECT, 1, &full.correctAnswerVoices},
      {full, S::WRONG, 1, &full.wrongAnswerVoices},
      {full, S::SCORRED_OK, 2, &full.scorredOkayVoices},
      {full, S::SCORRED_PERFECT, 3, &full.scorredPerfectVoices},
      {full, S::SCORRED_PERFECT, 2, nullptr},
      {full, S::SCORRED_BADLY, 3, &full.scorredBadlyVoices},
      {full, S::CORRECT_AFTER_SEVERAL_WRONG, 1, &full.correctAnswerAfterSeveralWrongVoices},
      {onlyRightAndWrong, S::SCORRED_OK, 2, &onlyRightAndWrong.correctAnswerVoices},
      {onlyRightAndWrong, S::SCORRED_PERFECT, 3, &onlyRightAndWrong.correctAnswerVoices},
      {onlyRightAndWrong, S::SCORRED_BADLY, 3, &onlyRightAndWrong.wrongAnswerVoices},
      {onlyRightAndWrong, S::CORRECT_AFTER_SEVERAL_WRONG, 1, &onlyRightAndWrong.correctAnswerVoices},
      // A wrong answer has nothing to fall back on: an empty list stays silent.
      {none, S::WRONG, 1, &none.wrongAnswerVoices},
      {full, static_cast<S>(9), 1, nullptr},
  };
  Random random(1);
  for (const auto& c : cases) {
    const VoicePick pick = PickVoiceList(c.clips, c.state, c.run, random);
    EXPECT_EQ(pick.list, c.expected) << static_cast<int>(c.state) << " after " << c.run;
    // A log line comes with any list that is picked, even an empty one; only a null list goes
    // without.
    EXPECT_EQ(pick.logLine.empty(), c.expected == nullptr) << static_cast<int>(c.state);
  }
}

TEST(VoiceChoice, ALongPerfectRunSaysOkayForDrawsAbove49) {
  VoiceClips clips;
  clips.scorredPerfectVoices.push_back(Clip(0.5f));
  clips.scorredOkayVoices.push_back(Clip(0.5f));
  std::set<const ClipList*> seen;
  for (uint64_t seed = 1; seed <= 64; ++seed) {
    Random random(seed);
    // Both generators start from one seed, so the probe's first draw foretells the picker's. This
    // holds only while the picker's first use of its generator is the same Range(1, 101); another
    // draw before it would break the expectation.
    Random probe(seed);
    const int draw = probe.Range(1, 101);
    const VoicePick pick = PickVoiceList(clips, AnswersStatOngoingStates::SCORRED_PERFECT, 5, random);
    // The border lies between 49, which still takes the perfect list, and 50, which takes the okay
    // one.
    EXPECT_EQ(pick.list, draw > 49 ? &clips.scorredOkayVoices : &clips.scorredPerfectVoices) << "draw " << draw;
    seen.insert(pick.list);
  }
  // Without this check the loop could pass with all draws on one side of the border.
  EXPECT_EQ(seen.size(), 2u) << "both lists come up over 64 draws";
}

TEST(VoiceBundles, EverySampleLanguageHasSevenListsOfClipsThatPlay) {
  for (const char* language : kLanguages) {
    std::string error;
    std::unique_ptr<ContentBundle> bundle = ContentBundle::Open(SampleBundlePath(language), &error);
    ASSERT_TRUE(bundle) << error;
    // Several clips can share a folder, so a set counts the distinct ones; a sample language with
    // an empty list falls short of the full count.
    std::set<std::string_view> folders;
    for (const VoiceClipEntry& entry : VoiceClipEntries(bundle->EntryNames())) {
      folders.insert(entry.folder);
      const std::optional<Bytes> bytes = bundle->Read(entry.entry, &error);
      ASSERT_TRUE(bytes) << error;
      const std::optional<SoundClip> clip = DecodeSound(*bytes, entry.entry, &error);
      ASSERT_TRUE(clip) << language << " " << error;
      EXPECT_GT(clip->LengthSeconds(), 0.3f) << language << " " << entry.entry;
      EXPECT_LT(clip->LengthSeconds(), 6.f) << language << " " << entry.entry;
      // The peak is taken over absolute values, so -0.2 counts as 0.2. It catches a clip that
      // decodes to a fitting length but can't be heard.
      float loudest = 0;
      for (float sample : clip->samples) loudest = std::max(loudest, std::abs(sample));
      EXPECT_GT(loudest, 0.05f) << language << " " << entry.entry << " is silent";
    }
    EXPECT_EQ(folders.size(), kVoiceListFolders.size()) << language;
  }
}

TEST(VoiceBundles, BrokenFilesAndClipsAreRefusedWithAReason) {
  // The process id keeps test programs that run side by side out of each other's folder.
  const std::string folder = JoinPath(::testing::TempDir(), "voice_bundles_" + std::to_string(getpid()));
  ASSERT_TRUE(CreateFolders(folder));
  const Bytes bundle = SampleBundle("en");
  ASSERT_FALSE(bundle.empty());
  const struct {
    const char* name;
    Bytes bytes;
  } files[] = {
      {"empty", ""}, {"page", "<html><body>Not found</body></html>"}, {"cut", bundle.substr(0, bundle.size() / 2)}};
  for (const auto& file : files) {
    const std::string path = JoinPath(folder, file.name);
    ASSERT_TRUE(WriteFile(path, file.bytes));
    std::string error;
    EXPECT_EQ(ContentBundle::Open(path, &error), nullptr) << file.name;
    EXPECT_FALSE(error.empty()) << file.name;
    EXPECT_FALSE(VoicesCtrl::IsVoicesBundle(path, &error)) << file.name;
  }
  // Opened without a place for the reason, a missing file must still just give null.
  EXPECT_EQ(ContentBundle::Open(JoinPath(folder, "missing")), nullptr);
  DeleteFolder(folder);

  std::string error;
  std::unique_ptr<ContentBundle> good = ContentBundle::Open(SampleBundlePath("en"));
  ASSERT_TRUE(good);
  const Bytes clip = good->Read(VoiceClipEntries(good->EntryNames()).front().entry).value_or("");
  EXPECT_FALSE(good->Read("correctAnswerVoices/99.opus", &error)) << "an entry the bundle lacks";
  // The first 60 bytes stay and the rest is overwritten at the same length, so the clip begins as
  // it should and turns to garbage. The clip must be longer than 60 bytes, as the count is
  // unsigned.
  const Bytes damaged = clip.substr(0, 60) + Bytes(clip.size() - 60, '\x7f');
  // The first and last inputs carry the opening marks of an Ogg page and of a WAV file with no
  // sound behind them, so recognising the format isn't enough to accept them.
  for (const Bytes& bytes : {Bytes("OggS"), clip.substr(0, clip.size() / 2), damaged, Bytes("RIFF1234WAVE")}) {
    const std::optional<SoundClip> decoded = DecodeSound(bytes, "clip", &error);
    // A clip cut off at a page still plays what it has; anything else is refused, never a crash.
    if (decoded) {
      EXPECT_LE(decoded->LengthSeconds(), 6.f);
    }
  }
  // The loop accepts either outcome, so the bare mark is tried once more here, where it must be
  // refused.
  EXPECT_FALSE(DecodeSound("OggS", "clip", &error));
}

// A device with the voice-over controller beside its sound source, on a network that the test answers.
class Voices : public ContentTest {
 protected:
  void TearDown() override {
    link.reset();
    ContentTest::TearDown();
  }
  // The link belongs to the device, so it goes first.
  void Restart() {
    link.reset();
    ContentTest::Restart();
  }
  // With a document, the content menu's two lists stand beside it as the start scene has them.
  void Start(std::optional<CampaignsUpdateData> document = std::nullopt) {
    // Restart drops the link, so Start has to be called again after it, to link the device to the
    // network and register the scene anew.
    link = std::make_unique<RoomLink>(*device, network);
    // With both endpoints at kApi, the controller asks for the addresses that Address builds and
    // the tests give replies for.
    On([] { Endpoints::Current() = {kApi, kApi}; });
    // The document is captured by value because the registered function outlives this call and its
    // parameter.
    device->RegisterScene("Start", [this, document](Device& d) {
      if (document) {
        auto& manager = d.CreateNode("UpdateAPIManager").Add<UpdateAPIManager>();
        manager.campaignDropDown = d.CreateNode("Campaigns").Add<ContentDropDown>().Self<ContentDropDown>();
        manager.languageDropDown = d.CreateNode("Languages").Add<ContentDropDown>().Self<ContentDropDown>();
        // A pick in the list thus runs the manager's own handler, and a test can follow it from
        // there to the language and the voice-overs.
        manager.campaignDropDown->onValueChanged.Add(
            [](int) { UpdateAPIManager::Instance->CampaignSelectionChange(); });
        manager.languageDropDown->onValueChanged.Add(
            [](int) { UpdateAPIManager::Instance->LanguageSelectionChange(); });
        d.CreateNode("UpdateDataParser").Add<UpdateDataParser>().campaignsUpdateData = document;
      }
      Node& node = d.CreateNode("SFXManager");
      auto& source = d.CreateNode("Voices", &node).Add<SoundSource>();
      node.Add<VoicesCtrl>().audioSource = source.Self<SoundSource>();
      node.Add<quiz::PlayerAnswersOngoingStatistics>();
      // The subscription needs a component to belong to, and this empty one serves for that. Each
      // clip started adds its length, so the size of spoken counts the clips.
      struct Listener : Component {};
      auto& listener = d.CreateNode("Listener").Add<Listener>();
      VoicesCtrl::onPlayVoiceStarted.Subscribe(listener, [this](float length) { spoken.push_back(length); });
    });
  }
  std::string Stored(const std::string& language) {
    // The marker tells a missing file from one that is there but empty.
    return ReadFile(JoinPath(Data(), "VoicesStorage/" + language + "/voices")).value_or("<none>");
  }
  void Store(const std::string& language, const Bytes& bytes) {
    Put(JoinPath(Data(), "VoicesStorage/" + language + "/voices"), bytes);
  }
  // How many clips the live holder has in all, -1 without one.
  int HeldClips() {
    // The sample bundles that these tests load come to 14 clips each, so the count shows that a
    // bundle is loaded but not which; FirstClipSamples tells the languages apart.
    int count = -1;
    On([&] {
      if (VoicesHolder* holder = VoicesHolder::Instance.Get()) {
        count = 0;
        for (std::string_view folder : kVoiceListFolders)
          count += static_cast<int>(holder->ListByFolder(folder)->size());
      }
    });
    return count;
  }
  // Tells the languages' clips apart: the same line lasts differently in each.
  size_t FirstClipSamples() {
    // Zero means that there is no holder or that its first list is empty.
    size_t samples = 0;
    On([&] {
      if (VoicesHolder* holder = VoicesHolder::Instance.Get())
        samples = holder->correctAnswerVoices.empty() ? 0 : holder->correctAnswerVoices.front()->samples.size();
    });
    return samples;
  }
  void Demand(const std::string& language) {
    On([&] {
      Prefs::SetString("SelectedLanguagePrefs", language);
      Prefs::SetInt("NeedToDownloadVoices", 1);
      Prefs::Save();
    });
  }
  bool Demanded() {
    bool demanded = false;
    // The key being there is the demand, whatever its value; a download that succeeds removes it.
    On([&] { demanded = Prefs::HasKey("NeedToDownloadVoices"); });
    return demanded;
  }

  // The network belongs to the fixture, not the device, so its replies and the list of addresses
  // asked outlast a Restart. A test that has already downloaded clears the list before it looks at
  // the next start.
  FakeNetwork network;
  std::unique_ptr<RoomLink> link;
  std::vector<float> spoken;
};

TEST_F(Voices, ADemandDownloadsTheSelectedLanguageFiveSecondsAfterStartAndSpeaksAfterAnswers) {
  network.Reply(Address("ru"), SampleBundle("ru"));
  Demand("ru");
  Start();
  Run(4.5);
  EXPECT_TRUE(network.asked.empty()) << "nothing before five seconds";
  // This makes 6.5 seconds in all, past the five-second wait and with time left to download and
  // load.
  Run(2);
  EXPECT_EQ(network.asked, std::vector<std::string>{Address("ru")});
  EXPECT_EQ(Stored("ru"), SampleBundle("ru"));
  EXPECT_EQ(Pref("CurVoicesBundleLang"), "ru");
  EXPECT_FALSE(Demanded());
  EXPECT_EQ(HeldClips(), 14);

  // Both answers are given with no Run between them, and each must start a clip.
  On([] {
    quiz::PlayerAnswersOngoingStatistics::Instance->OnAddAnswerState(true);
    quiz::PlayerAnswersOngoingStatistics::Instance->OnAddAnswerState(false);
  });
  ASSERT_EQ(spoken.size(), 2u);
  EXPECT_GT(spoken[0], 0.3f);
  EXPECT_GT(spoken[1], 0.3f);
  bool sourceHasClip = false;
  On([&] { sourceHasClip = VoicesCtrl::Instance->audioSource->clip != nullptr; });
  EXPECT_TRUE(sourceHasClip);

  // The next start with nothing asked for downloads nothing and loads the stored bundle.
  Restart();
  network.asked.clear();
  Start();
  Run(7);
  EXPECT_TRUE(network.asked.empty());
  EXPECT_EQ(HeldClips(), 14);
}

TEST_F(Voices, ALanguageTheServerLacksFallsBackToEnglish) {
  network.Reply(Address("ro"), "missing", 404);
  network.Reply(Address("en"), SampleBundle("en"));
  Demand("ro");
  Start();
  Run(6.5);
  EXPECT_EQ(network.asked, (std::vector<std::string>{Address("ro"), Address("en")}));
  EXPECT_EQ(Stored("en"), SampleBundle("en"));
  EXPECT_EQ(Stored("ro"), "<none>");
  // The preference names the language of the bundle in use, not the one that was asked for.
  EXPECT_EQ(Pref("CurVoicesBundleLang"), "en");
  EXPECT_EQ(HeldClips(), 14);
}

TEST_F(Voices, AReplyThatIsNoBundleReplacesNoGoodOne) {
  const std::string page = "<html><body>Sorry, we are updating the site</body></html>";
  // Unlike the missing language above, these replies carry no error status, so only their content
  // shows that they are no bundle.
  network.Reply(Address("bg"), page);
  network.Reply(Address("en"), page);
  Store("bg", SampleBundle("bg"));
  SetPref("CurVoicesBundleLang", "bg");
  Demand("bg");
  Start();
  Run(7);
  EXPECT_EQ(Stored("bg"), SampleBundle("bg"));
  EXPECT_EQ(Stored("en"), "<none>") << "the English fallback was no bundle either";
  // The refused download must not be left lying beside the good bundle.
  EXPECT_FALSE(FileExists(JoinPath(Data(), "VoicesStorage/bg/voices.part")));
  EXPECT_TRUE(Demanded()) << "the next start tries again";
  EXPECT_EQ(HeldClips(), 14) << "the stored bundle still speaks";
}

TEST_F(Voices, ALanguageCodeThatIsNoFolderNameWritesNothingOutsideItsFolder) {
  network.Reply(Address("en"), SampleBundle("en"));
  // This is the address of the code "../../x" with its slashes escaped. A good bundle waits there,
  // so a controller that asked for it would have something to store in the wrong place.
  network.Reply(std::string(kApi) + "/distancelearning/voicesbundlesstorage/..%2F..%2Fx/voices", SampleBundle("en"));
  for (const std::string language : {"../../x", ""}) {
    Demand(language);
    Start();
    Run(7);
    EXPECT_EQ(network.Count(Address("en")), 1) << "only the English bundle is fetched for \"" << language << "\"";
    // From VoicesStorage the code climbs out of the data folder, so a folder further out is looked
    // at as well.
    EXPECT_FALSE(FileExists(JoinPath(Data(), "x/voices")));
    EXPECT_FALSE(FileExists(JoinPath(folder, "x/voices")));
    EXPECT_EQ(HeldClips(), 14);
    Restart();
    // Without this the English bundle of the first round would still be stored in the second.
    // Clearing the addresses too makes the count of 1 hold for each round by itself.
    DeleteFolder(JoinPath(Data(), "VoicesStorage"));
    network.asked.clear();
  }
}

TEST_F(Voices, AChangeOfLanguageLoadsAStoredBundleAtOnceAndAnUpdateAsksForANewOne) {
  // Both languages are stored beforehand, so the change below can be served without the network.
  Store("en", SampleBundle("en"));
  Store("ar", SampleBundle("ar"));
  SetPref("CurVoicesBundleLang", "en");
  Start();
  Run(7);
  ASSERT_EQ(HeldClips(), 14);
  const size_t english = FirstClipSamples();

  On([] { UpdateAPIManager::onLangChanged.Raise("en"); });
  Run(1);
  EXPECT_EQ(FirstClipSamples(), english) << "the language in use changes nothing";

  On([] { UpdateAPIManager::onLangChanged.Raise("ar"); });
  Run(1);
  EXPECT_NE(FirstClipSamples(), english) << "the Arabic clips speak";
  EXPECT_EQ(HeldClips(), 14);
  EXPECT_EQ(Pref("CurVoicesBundleLang"), "ar");
  EXPECT_TRUE(network.asked.empty());
  EXPECT_FALSE(Demanded());

  // A successful update drops the stored bundle of the language in use and leaves a demand for the
  // next start; the English one, not in use by now, stays.
  On([] { UpdateDataParser::onUpdateFinished.Raise(true, "{}"); });
  EXPECT_EQ(Stored("ar"), "<none>");
  EXPECT_EQ(Stored("en"), SampleBundle("en"));
  EXPECT_TRUE(Demanded());
  EXPECT_EQ(HeldClips(), 14) << "the loaded clips go on until the next start";
}

// The player picks another campaign in the content menu, which resets the language to that campaign's
// first: the voice-overs follow, at once and at the next start.
TEST_F(Voices, ACampaignChangeThatChangesTheLanguageChangesTheVoiceOvers) {
  Store("en", SampleBundle("en"));
  Store("ru", SampleBundle("ru"));
  CampaignData stars = SmallCampaign("Stars", 1, "ru");
  CampaignData plain = SmallCampaign("Plain", 2, "en");
  SetPref("SelectedCampaignPrefs", "Stars");
  SetPref("SelectedLanguagePrefs", "ru");
  SetPref("CurVoicesBundleLang", "ru");
  Start(CampaignsUpdateData{{stars, plain}});
  Run(7);
  ASSERT_EQ(HeldClips(), 14);
  const size_t russian = FirstClipSamples();
  // The lists must be filled before the pick. They follow the document's order, so 0 is Stars and
  // 1 is Plain, whose first language is English.
  On([] {
    UpdateAPIManager::Instance->FillDropDownValues();
    UpdateAPIManager::Instance->campaignDropDown->Pick(1);
  });
  ASSERT_EQ(Pref("SelectedLanguagePrefs"), "en");
  Run(1);
  EXPECT_EQ(Pref("CurVoicesBundleLang"), "en");
  const size_t english = FirstClipSamples();
  EXPECT_NE(english, russian) << "the Russian clips still speak in an English campaign";

  // A language that changed without a word to the voice-overs (as an older version left it) is put right
  // at the next start.
  SetPref("CurVoicesBundleLang", "ru");
  Restart();
  // No document is passed this time, so there is no content menu to announce a change; the stored
  // preferences alone lead to the English clips.
  Start();
  Run(7);
  EXPECT_EQ(Pref("CurVoicesBundleLang"), "en");
  EXPECT_EQ(FirstClipSamples(), english);
  EXPECT_TRUE(network.asked.empty());
}

// A content update that fails keeps the stored bundle: a next start that can't download either still speaks.
TEST_F(Voices, OnlyAContentUpdateThatSucceededReplacesTheStoredBundle) {
  Store("bg", SampleBundle("bg"));
  SetPref("SelectedLanguagePrefs", "bg");
  SetPref("CurVoicesBundleLang", "bg");
  // The fallback fails as well, so a bundle deleted by the failed update could not be replaced,
  // and the clip count at the next start would show the loss.
  network.Fail(Address("bg"), "Couldn't connect to server");
  network.Fail(Address("en"), "Couldn't connect to server");
  Start();
  Run(7);
  On([] { UpdateDataParser::onUpdateFinished.Raise(false, ""); });
  // Comparing inside EXPECT_TRUE keeps the bundle's bytes out of the failure message.
  EXPECT_TRUE(Stored("bg") == SampleBundle("bg")) << "the stored bundle is gone";
  EXPECT_FALSE(Demanded());
  Restart();
  Start();
  Run(7);
  EXPECT_EQ(HeldClips(), 14) << "the failed update took the voice-overs away";
  EXPECT_TRUE(network.asked.empty());
}

// Writes a zip of the given entries.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : entries) {
    // The entries go in one at a time: each is opened, written and closed before the next.
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(zip);
  }
  // Closing writes the directory by which a reader finds the entries, so the file is no complete
  // zip before this.
  zipClose(zip, nullptr);
}

TEST_F(Voices, TheDeveloperBundleCheckLoadsTheClipsOfTheBundleItIsGiven) {
  std::unique_ptr<ContentBundle> sample = ContentBundle::Open(SampleBundlePath("en"));
  ASSERT_TRUE(sample);
  const Bytes clip = sample->Read(VoiceClipEntries(sample->EntryNames()).front().entry).value_or("");
  const std::string path = JoinPath(folder, "developer.bundle");
  // Number 3 is no sound and number 4 is left out, so 1, 2, 5 and 6 make the four clips expected.
  // The gaps lie in the middle to show that loading goes on after them.
  WriteZip(path, {{"1.mp3", clip}, {"2.mp3", clip}, {"3.mp3", "not a sound"}, {"5.mp3", clip}, {"6.mp3", clip}});
  size_t loaded = 0;
  device->RegisterScene("Start", [&](Device& d) { d.CreateNode("Check").Add<OpenBundleTest>().bundlePath = path; });
  Run(0.1);
  On([&] { loaded = device->FindComponent<OpenBundleTest>(true)->audioClips.size(); });
  EXPECT_EQ(loaded, 4u) << "a missing and a broken clip are passed over";
}

}  // namespace
}  // namespace flickwell::content
