/*
 * Runs the sound manager with a settings store and sound system to check two rules: the player's
 * music switch lasts across restarts, and voice chat quiets the other sound while it is open.
 * Start builds everything anew on the same folder, so calling it twice stands for two runs of the
 * game. A test must call it before it touches the manager or the sources.
 */
#include "shell/sfx_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/settings.h"

namespace flickwell::shell {
namespace {

std::shared_ptr<const SoundClip> Tone(const char* name) {
  return std::make_shared<const SoundClip>(
      SoundClip{name, 1, std::vector<float>(static_cast<size_t>(SoundClip::kMixRate), 0.25f)});
}

// A device with the sound service, its music source and one other source at half volume, on a data
// folder of its own that lasts across Restart, as the stored music switches do.
class SoundService : public ::testing::Test {
 protected:
  // The folder name varies only with the process id, so the tests of one process share it;
  // emptying it here makes the next Start a first run.
  void SetUp() override {
    folder = JoinPath(::testing::TempDir(), "sfx_" + std::to_string(getpid()));
    ASSERT_TRUE(DeleteFolder(folder));
    ASSERT_TRUE(CreateFolders(folder));
  }
  void TearDown() override {
    Stop();
    DeleteFolder(folder);
  }
  // Takes things down in the reverse of the order Start builds them, so nothing outlives what it
  // was built on. The raw pointers are valid only until here.
  void Stop() {
    sound.reset();
    device.reset();
    settings.reset();
  }
  void Start() {
    Stop();
    settings = std::make_unique<SettingsStore>(JoinPath(folder, "settings.json"));
    device = std::make_unique<Device>();
    sound = std::make_unique<SoundSystem>(*device, nullptr);
    device->Run([&] {
      Prefs::Attach(settings.get(), folder);
      Node& node = device->CreateNode("SFXManager");
      music = &device->CreateNode("Music", &node).Add<SoundSource>();
      voices = &device->CreateNode("Voices", &node).Add<SoundSource>();
      other = &device->CreateNode("Other").Add<SoundSource>();
      other->volume = 0.5f;
      manager = &node.Add<SFXManager>();
      manager->bgAudioSource = music->Self<SoundSource>();
      manager->voicesAudioSource = voices->Self<SoundSource>();
      manager->quizbgSFX = Tone("quiz");
    });
    // The manager's fields are filled in after Add, so the first frame runs only once they are
    // set.
    device->Step(1.0 / 60);
  }
  // -1 stands for a key that has no stored value, apart from the switches' 0 and 1.
  int Stored(const char* key) {
    int value = -1;
    device->Run([&] { value = Prefs::GetInt(key, -1); });
    return value;
  }
  void VoiceChat(bool open) {
    device->Run([&] { manager->ChangeBackgroundMusicOnOff(!open); });
  }

  std::string folder;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<Device> device;
  std::unique_ptr<SoundSystem> sound;
  SFXManager* manager = nullptr;
  SoundSource *music = nullptr, *voices = nullptr, *other = nullptr;
};

TEST_F(SoundService, FirstRunSwitchesTheMusicOnAndALaterRunKeepsThePlayersChoice) {
  Start();
  EXPECT_EQ(Stored("PlayedFirstTime"), 1);
  EXPECT_EQ(Stored("CanPlayBG"), 1);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FALSE(music->mute);

  device->Run([&] { manager->ChangeBGPlayStatus(); });
  EXPECT_EQ(Stored("CanPlayBG"), 0);
  EXPECT_TRUE(music->mute);
  Start();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(music->mute) << "music switched off stays off at the next start";
}

TEST_F(SoundService, VoiceChatLowersTheOtherSourcesAndLeavesMusicSwitchedOffMuted) {
  // The order matters: the off pass stores the switch as off in the shared folder, and a pass that
  // needs the music on would fail after it.
  for (bool musicOn : {true, false}) {
    Start();
    if (!musicOn) device->Run([&] { manager->ChangeBGPlayStatus(); });
    VoiceChat(true);
    EXPECT_TRUE(music->mute) << musicOn;
    EXPECT_TRUE(voices->mute) << musicOn;
    EXPECT_FLOAT_EQ(other->volume, 0.1f) << musicOn;
    EXPECT_FLOAT_EQ(music->volume, 1.0f) << "the music is muted, never lowered";
    VoiceChat(false);
    EXPECT_EQ(music->mute, !musicOn) << musicOn;
    EXPECT_FALSE(voices->mute) << musicOn;
    EXPECT_FLOAT_EQ(other->volume, 0.5f) << musicOn;
  }
}

}  // namespace
}  // namespace flickwell::shell
