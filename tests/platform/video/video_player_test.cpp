#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/files.h"
#include "platform/native/ffmpeg_video.h"
#include "platform/sound_source.h"
#include "platform/video.h"

namespace flickwell {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kFramesPerStep = SoundClip::kMixRate / 60;

// Ten pictures of 66 x 50 (rows that no block size divides) at 10 a second, over one second of a 440 Hz tone.
std::string Fixture() { return std::string(FLICKWELL_TESTS_FOLDER) + "/platform/video/ten_pictures_and_a_tone.mp4"; }

// Waits in real time for the decoder's thread, never for ever.
template <class Done>
bool WaitFor(Done&& done, double seconds = 10) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The cycles per second of the left channel, from its rising zero crossings, leaving out a tenth of a second
// at each end where the coder's padding hisses.
double Pitch(const std::vector<float>& stereo) {
  const size_t margin = SoundClip::kMixRate / 10 * 2;
  if (stereo.size() < 3 * margin) return 0;
  int rising = 0;
  for (size_t at = margin + 2; at < stereo.size() - margin; at += 2) rising += stereo[at - 2] < 0 && stereo[at] >= 0;
  return rising / (static_cast<double>(stereo.size() - 2 * margin) / 2 / SoundClip::kMixRate);
}

TEST(FfmpegVideo, DecodesEveryPictureAtItsTimeAndTheSoundAtTheMixRate) {
  FfmpegVideo decoders;
  std::unique_ptr<VideoStream> stream = decoders.Open(Fixture());
  ASSERT_TRUE(WaitFor([&] { return stream->GetState() != VideoStream::State::Opening; }));
  ASSERT_EQ(stream->GetState(), VideoStream::State::Ready) << stream->Error();
  const VideoInfo info = stream->Info();
  EXPECT_EQ(info.width, 66);
  EXPECT_EQ(info.height, 50);
  EXPECT_TRUE(info.hasSound);
  EXPECT_NEAR(info.duration, 1, 0.05);

  std::vector<double> times;
  std::vector<float> sound;
  ASSERT_TRUE(WaitFor([&] {
    while (std::optional<double> next = stream->NextFrameTime()) {
      std::optional<VideoFrame> frame = stream->TakeFrame(*next);
      EXPECT_EQ(frame->picture.width, 66);
      EXPECT_EQ(frame->picture.pixels.size(), 66u * 50 * 4);
      times.push_back(frame->time);
    }
    stream->TakeSound(4800, sound);
    return stream->PicturesEnded() && stream->SoundEnded();
  }));
  ASSERT_EQ(times.size(), 10u);
  for (size_t at = 0; at < times.size(); ++at) EXPECT_NEAR(times[at], at * 0.1, 0.002) << at;
  // The coder pads the sound by a few milliseconds at each end.
  EXPECT_NEAR(sound.size() / 2.0 / SoundClip::kMixRate, 1.0, 0.05);
  EXPECT_NEAR(Pitch(sound), 440, 5);

  // Only what is due is handed over, and the latest of it; rewinding starts again at the first picture.
  stream->Rewind();
  ASSERT_TRUE(WaitFor([&] { return stream->NextFrameTime().has_value(); }));
  EXPECT_EQ(*stream->NextFrameTime(), 0);
  EXPECT_FALSE(stream->TakeFrame(-1));
  ASSERT_TRUE(WaitFor([&] { return stream->NextFrameTime() && stream->PicturesEnded() == false; }));
  std::optional<VideoFrame> due;
  ASSERT_TRUE(WaitFor([&] {
    if (auto frame = stream->TakeFrame(0.25)) due = frame;
    return due && due->time > 0.15;
  }));
  EXPECT_NEAR(due->time, 0.2, 0.002);
}

// A device that shows the video, with an output that plays the mixed sound as time goes by.
struct Rig : SoundOutput {
  Rig() : sound(device, this), video(device, &decoders) {
    device.Run([&] {
      Node& node = device.CreateNode("screen");
      image = &node.Add<ui::Image>();
      player = &node.Add<VideoPlayer>();
      player->target = image->Self<ui::Image>();
    });
  }
  int QueuedFrames() const override { return queued; }
  void Queue(const std::vector<float>& stereoFrames) override {
    heard.insert(heard.end(), stereoFrames.begin(), stereoFrames.end());
    queued += static_cast<int>(stereoFrames.size() / 2);
  }
  // Steps the device until `done`, in frames of 1/60 s that the output plays through.
  template <class Done>
  bool Play(Done&& done, double seconds = 10) {
    return WaitFor(
        [&] {
          device.Step(kFrameSeconds);
          if (!outputStalls) queued = std::max(0, queued - kFramesPerStep);
          shownTimes.push_back(player->FrameTime());
          return done();
        },
        seconds);
  }

  Device device;
  FfmpegVideo decoders;
  SoundSystem sound;
  VideoSystem video;
  ui::Image* image = nullptr;
  VideoPlayer* player = nullptr;
  int queued = 0;
  bool outputStalls = false;  // the loudspeaker plays nothing, as when the sound device hangs
  std::vector<float> heard;
  std::vector<double> shownTimes;
};

TEST(VideoPlayer, ShowsTheFirstPictureBeforePlayingAndPlaysToTheEndOnTheSoundsClock) {
  Rig rig;
  rig.device.Run([&] { ASSERT_TRUE(rig.player->Open(Fixture(), false)); });
  ASSERT_TRUE(rig.Play([&] { return rig.player->IsFrameReady(); }));
  EXPECT_FALSE(rig.player->IsPlaying());
  EXPECT_EQ(rig.player->Time(), 0);
  ASSERT_TRUE(rig.image->sprite.texture);
  EXPECT_EQ(rig.image->sprite.texture->Width(), 66);
  EXPECT_EQ(rig.image->sprite.texture->Height(), 50);
  EXPECT_TRUE(rig.heard.empty());

  rig.device.Run([&] { rig.player->Play(); });
  // While nothing is heard the pictures wait for the sound, however much time goes by.
  rig.outputStalls = true;
  int steps = 0;
  rig.Play([&] { return ++steps == 60; });
  EXPECT_LT(rig.player->Time(), 0.1);
  EXPECT_LT(rig.player->FrameTime(), 0.15);
  rig.outputStalls = false;
  const double started = rig.device.RealTime();
  rig.shownTimes.clear();
  ASSERT_TRUE(rig.Play([&] { return rig.player->IsFinished(); }));
  EXPECT_FALSE(rig.player->Failed());
  // The pictures follow the sound that has been heard: never ahead of it, and all of them in turn.
  EXPECT_NEAR(rig.player->FrameTime(), 0.9, 0.002);
  EXPECT_GE(rig.device.RealTime() - started, 0.95);
  for (size_t at = 1; at < rig.shownTimes.size(); ++at) EXPECT_GE(rig.shownTimes[at], rig.shownTimes[at - 1]);
  EXPECT_NEAR(rig.heard.size() / 2.0 / SoundClip::kMixRate, 1.0, 0.1);
  EXPECT_NEAR(Pitch(rig.heard), 440, 10);

  // Played again, muted: silent, and it still ends.
  rig.heard.clear();
  rig.device.Run([&] {
    rig.player->SetMute(true);
    rig.player->Play();
  });
  EXPECT_FALSE(rig.player->IsFinished());
  ASSERT_TRUE(rig.Play([&] { return rig.player->IsFinished(); }));
  float loudest = 0;
  for (float sample : rig.heard) loudest = std::max(loudest, std::fabs(sample));
  EXPECT_EQ(loudest, 0);
}

TEST(VideoPlayer, ABrokenOrCutFileEndsWithoutHangingOrCrashing) {
  const Bytes whole = ReadFile(Fixture()).value();
  const std::string folder = (std::filesystem::temp_directory_path() / "flickwell-video-test").string();
  CreateFolders(folder);
  // Whichever way a file breaks, it ends; what can't be opened at all says why.
  const struct {
    const char* name;
    Bytes bytes;
    bool picture;
    bool reported;
  } cases[] = {
      {"empty", {}, false, true},
      {"not a video", Bytes(4000, 0x5A), false, true},
      {"cut before its first picture", Bytes(whole.begin(), whole.begin() + 1200), false, false},
      {"cut halfway", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = JoinPath(folder, std::string(c.name) + ".mp4");
    ASSERT_TRUE(WriteFile(path, c.bytes));
    Rig rig;
    rig.device.Run([&] { ASSERT_TRUE(rig.player->Open(path, true)); });
    ASSERT_TRUE(rig.Play([&] { return rig.player->IsFinished(); }));
    EXPECT_EQ(rig.player->IsFrameReady(), c.picture);
    if (c.reported) {
      EXPECT_TRUE(rig.player->Failed());
      EXPECT_FALSE(rig.player->Error().empty());
    }
  }
  Rig rig;
  rig.device.Run([&] { EXPECT_FALSE(rig.player->Open(JoinPath(folder, "missing.mp4"), true)); });
  EXPECT_TRUE(rig.player->IsFinished());
  std::filesystem::remove_all(folder);
}

// A back end that plays its videos itself, as the browser's player does: it keeps its own time, shows a
// picture whenever the test says one is on show, and records what the player asked of it.
struct SelfPlayingVideos : VideoDecoders {
  struct Stream : VideoStream {
    explicit Stream(SelfPlayingVideos& owner) : owner(owner) {}
    State GetState() const override { return State::Ready; }
    std::string Error() const override { return {}; }
    VideoInfo Info() const override { return {4, 2, 2, false}; }
    std::optional<double> NextFrameTime() const override {
      return owner.fresh ? std::optional<double>(owner.time) : std::nullopt;
    }
    std::optional<VideoFrame> TakeFrame(double) override {
      if (!owner.fresh) return std::nullopt;
      owner.fresh = false;
      return VideoFrame{owner.time, Picture{4, 2, std::vector<uint8_t>(32, 200)}};
    }
    int TakeSound(int, std::vector<float>&) override { return 0; }
    bool PicturesEnded() const override { return owner.ended && !owner.fresh; }
    bool SoundEnded() const override { return true; }
    void Rewind() override {
      owner.time = 0;
      owner.ended = false;
      owner.fresh = true;
    }
    std::optional<double> OwnClock() const override { return owner.time; }
    void Follow(const VideoPlayback& playback) override { owner.asked = playback; }
    SelfPlayingVideos& owner;
  };
  std::unique_ptr<VideoStream> Open(const std::string&) override { return std::make_unique<Stream>(*this); }

  double time = 0;
  bool fresh = true;
  bool ended = false;
  VideoPlayback asked;
};

TEST(VideoPlayer, AVideoThatPlaysItselfFollowsThePlayerAndLeadsItsClock) {
  Device device;
  SelfPlayingVideos videos;
  SoundSystem sound(device, nullptr);
  VideoSystem system(device, &videos);
  ui::Image* image = nullptr;
  VideoPlayer* player = nullptr;
  device.Run([&] {
    Node& node = device.CreateNode("screen");
    image = &node.Add<ui::Image>();
    player = &node.Add<VideoPlayer>();
    player->target = image->Self<ui::Image>();
    player->volume = 0.8f;
  });
  sound.listenerVolume = 0.5f;
  const std::string file = (std::filesystem::temp_directory_path() / "flickwell-self-playing.mp4").string();
  ASSERT_TRUE(WriteFile(file, Bytes(16, 1)));
  device.Run([&] { ASSERT_TRUE(player->Open(file, true)); });
  device.Step(kFrameSeconds);
  EXPECT_TRUE(player->IsFrameReady());
  EXPECT_EQ(image->sprite.texture->Width(), 4);
  EXPECT_TRUE(videos.asked.playing);
  EXPECT_FLOAT_EQ(videos.asked.volume, 0.4f);
  EXPECT_FALSE(videos.asked.mute);

  // Its time is the player's, however the device's time runs; each picture on show is taken once.
  videos.time = 1.25;
  videos.fresh = true;
  device.Step(0.001);
  EXPECT_DOUBLE_EQ(player->Time(), 1.25);
  EXPECT_DOUBLE_EQ(player->FrameTime(), 1.25);

  device.Run([&] { player->SetMute(true); });
  EXPECT_TRUE(videos.asked.mute);
  device.Run([&] { player->GetNode().Hide(); });
  EXPECT_FALSE(videos.asked.playing);
  device.Run([&] { player->GetNode().Show(); });
  device.Step(kFrameSeconds);
  EXPECT_TRUE(videos.asked.playing);
  device.Run([&] { player->Pause(); });
  EXPECT_FALSE(videos.asked.playing);

  // Its end is the player's end; playing again starts it over.
  device.Run([&] { player->Play(); });
  videos.ended = true;
  device.Step(kFrameSeconds);
  device.Step(kFrameSeconds);
  EXPECT_TRUE(player->IsFinished());
  EXPECT_FALSE(videos.asked.playing);
  device.Run([&] { player->Play(); });
  device.Step(kFrameSeconds);
  EXPECT_FALSE(player->IsFinished());
  EXPECT_TRUE(videos.asked.playing);
  EXPECT_DOUBLE_EQ(player->Time(), 0);
  std::filesystem::remove(file);
}

TEST(Mixer, AStreamPlaysWhatHasArrivedAndWaitsWhenItRunsDry) {
  Mixer mixer;
  auto stream = std::make_shared<SoundStream>();
  const float two[] = {0.5f, -0.5f, 0.25f, -0.25f};
  stream->Add(two, 2);
  Mixer::VoiceId voice = mixer.StartStream(stream, {});
  std::vector<float> out;
  mixer.Mix(3, out);
  EXPECT_EQ(out, (std::vector<float>{0.5f, -0.5f, 0.25f, -0.25f, 0, 0}));
  EXPECT_EQ(mixer.Position(voice), 2);  // the clock stands still while nothing comes
  stream->Add(two, 2);
  stream->Finish();
  mixer.Skip(10);
  EXPECT_FALSE(mixer.Has(voice));
}

}  // namespace
}  // namespace flickwell
