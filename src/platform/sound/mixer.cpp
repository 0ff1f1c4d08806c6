/*
 * Adds clips, streams and pulled sounds into interleaved stereo. Mix appends a block to `out`,
 * while Skip lets time pass unheard; both carry the voices and the pulled sounds forward. Sounds
 * that end are noted by id and removed after the loop, since erasing one inside it would break the
 * iteration. SoundStream's queue is here too: Add appends to it, and Take and Drop move its read
 * mark.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace flickwell::inline platform {
namespace {

int64_t FramesOf(const SoundClip& clip) {
  return clip.channels > 0 ? static_cast<int64_t>(clip.samples.size()) / clip.channels : 0;
}

}  // namespace

Mixer::VoiceId Mixer::Start(std::shared_ptr<const SoundClip> clip, VoiceSettings settings) {
  // An empty clip is refused because looping it would keep Advance running forever and make Skip
  // divide by zero. The id 0 tells the caller that nothing was started.
  if (!clip || FramesOf(*clip) == 0) return 0;
  voices.push_back(Voice{++lastId, std::move(clip), settings});
  return lastId;
}

Mixer::VoiceId Mixer::StartStream(std::shared_ptr<SoundStream> stream, VoiceSettings settings) {
  if (!stream) return 0;
  // A voice with a stream has a null `clip`, so `stream` has to be tested before the clip is
  // touched.
  Voice voice{++lastId, nullptr, settings};
  voice.stream = std::move(stream);
  voices.push_back(std::move(voice));
  return lastId;
}

// A voice that has ended is no longer in the list, so for its id Change and SetPaused do nothing
// and Position gives 0. The pointer holds until a voice is added or removed.
Mixer::Voice* Mixer::Find(VoiceId voice) {
  for (Voice& each : voices)
    if (each.id == voice) return &each;
  return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId voice) const { return const_cast<Mixer*>(this)->Find(voice); }

void Mixer::Change(VoiceId voice, VoiceSettings settings) {
  if (Voice* found = Find(voice)) found->settings = settings;
}

void Mixer::SetPaused(VoiceId voice, bool paused) {
  if (Voice* found = Find(voice)) found->paused = paused;
}

bool Mixer::Paused(VoiceId voice) const {
  const Voice* found = Find(voice);
  return found && found->paused;
}

int64_t Mixer::Position(VoiceId voice) const {
  const Voice* found = Find(voice);
  return found ? found->position : 0;
}

void Mixer::Stop(VoiceId voice) {
  std::erase_if(voices, [voice](const Voice& each) { return each.id == voice; });
}

// Covers `frames` in runs that stop at the clip's end, and gives false once the voice is over.
// With a clip of 100 frames, position 90 and 30 frames to fill, a looping voice plays 10 from 90,
// then 20 from 0, and stands at 20; one that doesn't loop plays the 10 and ends.
template <class Play>
bool Mixer::Advance(Voice& voice, int64_t frames, Play&& play) {
  if (voice.paused) return true;
  int64_t length = FramesOf(*voice.clip);
  int64_t done = 0;
  while (done < frames) {
    int64_t run = std::min(frames - done, length - voice.position);
    play(done, voice.position, run);
    done += run;
    voice.position += run;
    if (voice.position < length) continue;
    if (!voice.settings.loop) return false;
    voice.position = 0;
  }
  return true;
}

void Mixer::Mix(int frames, std::vector<float>& out) {
  if (frames <= 0) return;
  size_t start = out.size();
  out.resize(start + static_cast<size_t>(frames) * 2, 0.f);
  float* mix = out.data() + start;
  float master = std::clamp(volume, 0.f, 1.f);
  std::vector<VoiceId> ended;
  for (Voice& voice : voices) {
    // A muted voice has no gain but still moves on, so it is at the right place when it is heard
    // again.
    float gain = voice.settings.mute ? 0.f : std::clamp(voice.settings.volume, 0.f, 1.f) * master;
    if (voice.stream) {
      if (!AdvanceStream(voice, frames, gain, mix)) ended.push_back(voice.id);
      continue;
    }
    const SoundClip& clip = *voice.clip;
    int channels = clip.channels;
    auto play = [&](int64_t to, int64_t from, int64_t count) {
      if (gain == 0) return;
      const float* samples = clip.samples.data() + from * channels;
      float* target = mix + to * 2;
      // A mono clip gives its one sample to both sides.
      int right = channels > 1 ? 1 : 0;
      for (int64_t frame = 0; frame < count; ++frame, samples += channels, target += 2) {
        target[0] += samples[0] * gain;
        target[1] += samples[right] * gain;
      }
    };
    if (!Advance(voice, frames, play)) ended.push_back(voice.id);
  }
  for (VoiceId voice : ended) Stop(voice);
  PullAll(frames, mix);
  // Bent once, after everything is added up: sounds bent one by one could still add up to more
  // than 1.
  for (size_t at = 0; at < static_cast<size_t>(frames) * 2; ++at) mix[at] = SoftClip(mix[at]);
}

void Mixer::Skip(int64_t frames) {
  if (frames <= 0) return;
  std::vector<VoiceId> ended;
  for (Voice& voice : voices) {
    if (voice.stream) {
      if (!AdvanceStream(voice, frames, 0, nullptr)) ended.push_back(voice.id);
      continue;
    }
    // A looping voice needs no walk round its loop, only where it ends up.
    if (voice.settings.loop && !voice.paused)
      voice.position = (voice.position + frames) % FramesOf(*voice.clip);
    else if (!Advance(voice, frames, [](int64_t, int64_t, int64_t) {}))
      ended.push_back(voice.id);
  }
  for (VoiceId voice : ended) Stop(voice);
  // Pulled sound is told time as it passes, heard or not, so that it keeps its own pace.
  constexpr int64_t kChunk = 4800;
  // The chunks keep PullAll's scratch buffer small however long the skip: 10000 frames are pulled
  // as 4800, 4800 and 400.
  for (int64_t done = 0; done < frames && !pulled.empty(); done += kChunk)
    PullAll(std::min(kChunk, frames - done), nullptr);
}

// Takes no more than what is queued, and moves the position by that count alone. A stream that has
// run dry stays alive until it is also finished. An unheard one is dropped from at the same pace,
// so its queue doesn't pile up.
bool Mixer::AdvanceStream(Voice& voice, int64_t frames, float gain, float* mix) {
  SoundStream& stream = *voice.stream;
  if (voice.paused) return true;
  int wanted = static_cast<int>(std::min<int64_t>(frames, stream.QueuedFrames()));
  int taken = 0;
  if (mix && gain > 0) {
    std::vector<float> scratch(static_cast<size_t>(wanted) * 2);
    taken = stream.Take(wanted, scratch.data());
    for (int at = 0; at < taken * 2; ++at) mix[at] += scratch[static_cast<size_t>(at)] * gain;
  } else {
    taken = stream.Drop(wanted);
  }
  voice.position += taken;
  return !(stream.Finished() && stream.QueuedFrames() == 0);
}

void SoundStream::Add(const float* stereoFrames, int frames) {
  if (frames <= 0) return;
  // What has been played is let go of once it is most of the buffer, so the buffer stays about as long as
  // what waits in it.
  if (read > 0 && read * 2 >= samples.size()) {
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(read));
    read = 0;
  }
  samples.insert(samples.end(), stereoFrames, stereoFrames + static_cast<size_t>(frames) * 2);
}

// `out` needs room for two floats per frame taken, which may be fewer than were asked for.
int SoundStream::Take(int frames, float* out) {
  int taken = std::clamp(frames, 0, QueuedFrames());
  std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(read), static_cast<size_t>(taken) * 2, out);
  read += static_cast<size_t>(taken) * 2;
  return taken;
}

int SoundStream::Drop(int frames) {
  int taken = std::clamp(frames, 0, QueuedFrames());
  read += static_cast<size_t>(taken) * 2;
  return taken;
}

Mixer::VoiceId Mixer::StartPulled(std::shared_ptr<PulledSound> sound, float volume) {
  if (!sound) return 0;
  // Pulled sounds take their ids from the same counter as voices, so an id belongs to one list or
  // the other.
  pulled.push_back(Pulled{++lastId, std::move(sound), volume});
  return lastId;
}

void Mixer::StopPulled(VoiceId sound) {
  std::erase_if(pulled, [sound](const Pulled& each) { return each.id == sound; });
}

bool Mixer::HasPulled(VoiceId sound) const {
  return std::any_of(pulled.begin(), pulled.end(), [sound](const Pulled& each) { return each.id == sound; });
}

// Sources write one mono block each, which goes to both sides. The scratch is zeroed before each
// source, so whatever one leaves unwritten is silence and not the sound before it.
void Mixer::PullAll(int64_t frames, float* mix) {
  if (pulled.empty() || frames <= 0) return;
  pullScratch.assign(static_cast<size_t>(frames), 0.f);
  const float master = std::clamp(volume, 0.f, 1.f);
  std::vector<VoiceId> ended;
  for (Pulled& sound : pulled) {
    std::fill(pullScratch.begin(), pullScratch.end(), 0.f);
    // A source that answers false still has this block mixed, and is removed after the loop. It is
    // pulled even when `mix` is null, so that its time passes.
    if (!sound.source->Pull(pullScratch.data(), static_cast<int>(frames))) ended.push_back(sound.id);
    if (!mix) continue;
    const float gain = std::clamp(sound.volume, 0.f, 1.f) * master;
    for (int64_t frame = 0; frame < frames; ++frame) {
      mix[frame * 2] += pullScratch[static_cast<size_t>(frame)] * gain;
      mix[frame * 2 + 1] += pullScratch[static_cast<size_t>(frame)] * gain;
    }
  }
  for (VoiceId sound : ended) StopPulled(sound);
}

// Samples up to the knee pass unchanged; above it, tanh squeezes the rest into the room left below
// 1. With a knee of 0.8, for instance, 1.0 would become 0.8 + 0.2 * tanh(1), about 0.952. An
// infinite sample ends at 1 with its sign kept.
float Mixer::SoftClip(float sample) {
  float size = std::fabs(sample);
  // Written as a negated comparison so that NaN, which compares false, also comes in here and
  // turns into silence.
  if (!(size > kSoftClipKnee)) return std::isnan(sample) ? 0.f : sample;
  float room = 1 - kSoftClipKnee;
  float bent = kSoftClipKnee + room * std::tanh((size - kSoftClipKnee) / room);
  return std::copysign(bent, sample);
}

}  // namespace flickwell::inline platform
