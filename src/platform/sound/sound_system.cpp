/*
 * Moves a device's sound on once per frame. AfterFrame first lets the tracked sources update their
 * voices, so that this frame's changes are in the sound mixed next, then either tops up the
 * output's queue or, without an output, skips the same stretch of time. The constructor enters the
 * system in a device-local slot, which is where Of looks.
 */
#include <algorithm>
#include <cmath>

#include "platform/sound_source.h"

namespace flickwell::inline platform {
namespace {

// The address names the device-local slot that holds each device's sound system.
const char kSystemSlot = 0;

SoundSystem*& SlotOf(Device& device) { return device.Locals().Get<SoundSystem*>(&kSystemSlot); }

}  // namespace

SoundSystem::SoundSystem(Device& device, SoundOutput* output) : device(device), output(output) {
  SlotOf(device) = this;
  device.AddSystem(this);
}

SoundSystem::~SoundSystem() {
  device.RemoveSystem(this);
  // A later system on the same device may have taken the slot; its entry must stay.
  if (SlotOf(device) == this) SlotOf(device) = nullptr;
}

SoundSystem* SoundSystem::Of(Device& device) { return SlotOf(device); }

void SoundSystem::Track(SoundSource& source) {
  Ref<SoundSource> handle = source.Self<SoundSource>();
  if (std::find(sources.begin(), sources.end(), handle) == sources.end()) sources.push_back(handle);
}

void SoundSystem::AfterFrame() {
  std::vector<Ref<SoundSource>> still;
  for (const Ref<SoundSource>& source : sources)
    if (SoundSource* live = source.Get(); live && live->Sync(mixer)) still.push_back(source);
  sources.swap(still);
  mixer.volume = std::clamp(listenerVolume, 0.f, 1.f);

  float realSeconds = std::max(0.f, device.RealDeltaTime());
  if (!output) {
    unplayedFrames += static_cast<double>(realSeconds) * SoundClip::kMixRate;
    auto frames = static_cast<int64_t>(std::floor(unplayedFrames));
    // The fraction carries over: at 800.4 frames each time it skips 800, 800, then 801.
    unplayedFrames -= static_cast<double>(frames);
    mixer.Skip(frames);
    return;
  }
  // Silence need not be queued: the output plays nothing when it runs dry.
  if (mixer.VoiceCount() == 0) return;
  // A 0.1 s frame asks for 0.15 s of lead; 0.01 s is raised to kLeadSeconds.
  float leadSeconds = std::clamp(realSeconds * 1.5f, kLeadSeconds, kMaxLeadSeconds);
  int wanted = static_cast<int>(leadSeconds * SoundClip::kMixRate) - output->QueuedFrames();
  if (wanted <= 0) return;
  // Mix appends, so old samples left here would be queued twice.
  buffer.clear();
  mixer.Mix(wanted, buffer);
  output->Queue(buffer);
}

}  // namespace flickwell::inline platform
