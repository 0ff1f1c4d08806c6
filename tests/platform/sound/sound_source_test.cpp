/*
 * Plays SoundSource components on a real Device with a SoundSystem, stepped by hand at 60 frames a
 * second. Without an output the clips advance with the device's time; with the held output they
 * advance as frames are queued, and the queue shrinks only when a test erases from it. Changes are
 * made inside Device::Run, and steps then let the sound system mix. The results are read from the
 * queue, the source's time and the mixer's voice count.
 */
#include <gtest/gtest.h>

#include "platform/sound_source.h"

namespace flickwell {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;

// An output whose queue drains only when the test says so.
class HeldOutput : public SoundOutput {
 public:
  // The queue holds two floats to a frame.
  int QueuedFrames() const override { return static_cast<int>(queued.size() / 2); }
  void Queue(const std::vector<float>& stereoFrames) override {
    queued.insert(queued.end(), stereoFrames.begin(), stereoFrames.end());
  }
  std::vector<float> queued;
};

std::shared_ptr<const SoundClip> Steady(float level, float seconds) {
  return std::make_shared<const SoundClip>(
      SoundClip{"steady", 1, std::vector<float>(static_cast<size_t>(seconds * SoundClip::kMixRate), level)});
}

struct Rig {
  explicit Rig(SoundOutput* output = nullptr) : sound(device, output) {
    device.Run([&] { source = &device.CreateNode("speaker").Add<SoundSource>(); });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) device.Step(kFrameSeconds);
  }
  template <class F>
  void Do(F&& work) {
    device.Run(work);
  }
  // The order of these members matters: the sound system is built on the device, so the device
  // must be made first and destroyed last.
  Device device;
  SoundSystem sound;
  // Points at a component of a node on the device and is good only as long as that node lives.
  SoundSource* source = nullptr;
};

TEST(SoundSource, WithoutAnOutputPlaysThroughInRealTime) {
  Rig rig;
  EXPECT_EQ(SoundSystem::Of(rig.device), &rig.sound);
  rig.Do([&] {
    // 0.1 seconds is six steps of 1/60, so three steps bring it half way.
    rig.source->clip = Steady(0.5f, 0.1f);
    // A muted source must keep its time running like an audible one.
    rig.source->mute = true;
    rig.source->Play();
  });
  EXPECT_TRUE(rig.source->IsPlaying());
  rig.Frames(3);
  EXPECT_NEAR(rig.source->Time(), 0.05f, 0.001f);
  rig.Do([&] { rig.source->Pause(); });
  // Half a second, far longer than the clip: a pause that let time run on would have ended it.
  rig.Frames(30);
  EXPECT_FALSE(rig.source->IsPlaying());
  EXPECT_NEAR(rig.source->Time(), 0.05f, 0.001f);
  rig.Do([&] { rig.source->UnPause(); });
  // This makes five steps of playing out of six, so it still plays; the two after it pass the end,
  // and the time goes back to 0.
  rig.Frames(2);
  EXPECT_TRUE(rig.source->IsPlaying());
  rig.Frames(2);
  EXPECT_FALSE(rig.source->IsPlaying());
  EXPECT_EQ(rig.source->Time(), 0);
}

TEST(SoundSource, KeepsTheOutputFedAheadAndNoFurther) {
  HeldOutput output;
  Rig rig(&output);
  rig.Frames(1);
  EXPECT_TRUE(output.queued.empty());  // nothing playing: nothing queued
  rig.Do([&] {
    rig.source->clip = Steady(0.5f, 1);
    rig.source->volume = 0.5f;
    rig.source->Play();
  });
  rig.Frames(1);
  // The number of frames that the sound system keeps queued ahead of what is heard.
  int lead = static_cast<int>(SoundSystem::kLeadSeconds * SoundClip::kMixRate);
  ASSERT_EQ(output.QueuedFrames(), lead);
  // The clip's level of 0.5 times the source's volume of 0.5.
  EXPECT_EQ(output.queued[0], 0.25f);
  // Nothing was taken from the queue, so this step must add nothing.
  rig.Frames(1);
  EXPECT_EQ(output.QueuedFrames(), lead);
  output.queued.erase(output.queued.begin(), output.queued.begin() + 200);  // 100 frames heard
  rig.Do([&] { rig.sound.listenerVolume = 0; });
  rig.Frames(1);
  EXPECT_EQ(output.QueuedFrames(), lead);
  // Only the 100 new frames are mixed at the new volume; frames already queued keep theirs, so the
  // silence is at the back.
  EXPECT_EQ(output.queued.back(), 0.f);
  // The source's time counts the frames mixed so far, also those still waiting in the queue.
  EXPECT_NEAR(rig.source->Time(), (lead + 100) / float(SoundClip::kMixRate), 1e-5);
}

TEST(SoundSource, OneShotsOverlapAndOutliveStop) {
  HeldOutput output;
  Rig rig(&output);
  auto chime = Steady(0.25f, 0.5f);
  rig.Do([&] {
    rig.source->clip = Steady(0.25f, 1);
    rig.source->Play();
    rig.source->PlayOneShot(chime);
    rig.source->PlayOneShot(chime, 0.5f);
  });
  rig.Frames(1);
  // The clip, the one-shot at half volume and the one at full volume: 0.625 in all.
  EXPECT_EQ(output.queued[0], 0.25f + 0.125f + 0.25f);
  // Emptying the queue makes the next step mix a full lead again, so its first sample shows the
  // state after the change.
  output.queued.clear();
  rig.Do([&] { rig.source->Stop(); });
  EXPECT_FALSE(rig.source->IsPlaying());
  rig.Frames(1);
  // Stop ends the source's clip but not its one-shots.
  EXPECT_EQ(output.queued[0], 0.125f + 0.25f);
  output.queued.clear();
  rig.Do([&] { rig.source->volume = 0.5f; });  // one-shots follow the source's volume
  rig.Frames(1);
  EXPECT_EQ(output.queued[0], (0.125f + 0.25f) / 2);
}

TEST(SoundSource, SilencedWhenDisabledHiddenOrGivenAnotherClip) {
  Rig rig;
  auto tune = Steady(0.5f, 5);
  // Starts two voices, the clip and a one-shot, so a count of 0 below means that both are gone.
  auto play = [&] {
    rig.Do([&] {
      rig.source->clip = tune;
      rig.source->Play();
      rig.source->PlayOneShot(tune);
    });
  };
  play();
  rig.Do([&] { rig.source->SetEnabled(false); });
  EXPECT_FALSE(rig.source->IsPlaying());
  // Checked without a step in between: disabling must remove the voices at once, and so must
  // hiding the node below.
  EXPECT_EQ(rig.sound.GetMixer().VoiceCount(), 0u);
  play();  // an inactive source does not start
  EXPECT_EQ(rig.sound.GetMixer().VoiceCount(), 0u);

  rig.Do([&] { rig.source->SetEnabled(true); });
  play();
  rig.Do([&] { rig.source->GetNode().Hide(); });
  EXPECT_EQ(rig.sound.GetMixer().VoiceCount(), 0u);

  rig.Do([&] {
    rig.source->GetNode().Show();
    rig.source->clip = tune;
    rig.source->Play();
    // Giving the source another clip ends the playing of the old one. IsPlaying says so straight
    // away, while the voice count is looked at only after a step.
    rig.source->clip = Steady(0.5f, 5);
  });
  EXPECT_FALSE(rig.source->IsPlaying());
  rig.Frames(1);
  EXPECT_EQ(rig.sound.GetMixer().VoiceCount(), 0u);

  rig.Do([&] {
    rig.source->Play();
    // The source goes with its node, so from here on only the mixer may be asked.
    rig.device.Destroy(&rig.source->GetNode());
  });
  rig.Frames(1);
  EXPECT_EQ(rig.sound.GetMixer().VoiceCount(), 0u);
}

TEST(SoundSource, ASourceOnADeviceWithoutSoundStaysQuiet) {
  Device device;
  EXPECT_EQ(SoundSystem::Of(device), nullptr);
  device.Run([&] {
    auto& source = device.CreateNode("speaker").Add<SoundSource>();
    source.clip = Steady(1, 1);
    source.Play();
    // With no sound system on the device, Play does nothing.
    EXPECT_FALSE(source.IsPlaying());
  });
  { SoundSystem gone(device, nullptr); }
  // The system in the block above has ended, and it must take itself off the device or Of would
  // return a dangling pointer.
  EXPECT_EQ(SoundSystem::Of(device), nullptr);
}

}  // namespace
}  // namespace flickwell
