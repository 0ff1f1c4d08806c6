/*
 * Turns a source's fields and calls into voices on its device's mixer, holding only their ids
 * here. Starting a sound puts the source on the sound system's list, and the system's AfterFrame
 * then calls Sync to pass changed fields on and forget voices that have ended. A new volume or
 * clip therefore takes effect at the next Sync, not when it is assigned. Hiding or destroying the
 * source silences it at once.
 */
#include <algorithm>

#include "platform/sound_source.h"

namespace flickwell::inline platform {

Mixer* SoundSource::FindMixer() const {
  SoundSystem* system = SoundSystem::Of(GetDevice());
  return system ? &system->GetMixer() : nullptr;
}

void SoundSource::Play() {
  Mixer* mixer = FindMixer();
  if (!mixer || !IsActive()) return;
  mixer->Stop(voice);
  playing = clip;
  voice = mixer->Start(clip, {volume, mute, loop});
  // A clip without samples gives id 0, which leaves nothing to track.
  if (voice) SoundSystem::Of(GetDevice())->Track(*this);
}

void SoundSource::Pause() {
  if (Mixer* mixer = FindMixer()) mixer->SetPaused(voice, true);
}

void SoundSource::UnPause() {
  if (Mixer* mixer = FindMixer()) mixer->SetPaused(voice, false);
}

void SoundSource::Stop() {
  if (Mixer* mixer = FindMixer()) mixer->Stop(voice);
  voice = 0;
  playing = nullptr;
}

void SoundSource::PlayOneShot(std::shared_ptr<const SoundClip> oneShot, float volumeScale) {
  Mixer* mixer = FindMixer();
  if (!mixer || !IsActive()) return;
  Mixer::VoiceId started = mixer->Start(std::move(oneShot), {volume * volumeScale, mute, false});
  if (!started) return;
  oneShots.push_back({started, volumeScale});
  SoundSystem::Of(GetDevice())->Track(*this);
}

bool SoundSource::IsPlaying() const {
  Mixer* mixer = FindMixer();
  // Another clip in the field makes this false at once, though the old voice lasts until Sync
  // stops it.
  return mixer && voice && playing == clip && mixer->Has(voice) && !mixer->Paused(voice);
}

float SoundSource::Time() const {
  Mixer* mixer = FindMixer();
  if (!mixer || !voice || playing != clip) return 0;
  return static_cast<float>(mixer->Position(voice)) / SoundClip::kMixRate;
}

bool SoundSource::Sync(Mixer& mixer) {
  if (voice && (playing != clip || !mixer.Has(voice))) {
    mixer.Stop(voice);
    voice = 0;
    playing = nullptr;
  }
  mixer.Change(voice, {volume, mute, loop});
  std::erase_if(oneShots, [&](const OneShot& shot) { return !mixer.Has(shot.voice); });
  // The scale is kept apart from the volume so that later volume changes still apply: 0.5 scaled
  // by 0.5 plays at 0.25.
  for (const OneShot& shot : oneShots) mixer.Change(shot.voice, {volume * shot.volumeScale, mute, false});
  // False takes the source off the system's list until a new sound tracks it again.
  return voice || !oneShots.empty();
}

void SoundSource::Silence() {
  if (Mixer* mixer = FindMixer()) {
    mixer->Stop(voice);
    for (const OneShot& shot : oneShots) mixer->Stop(shot.voice);
  }
  voice = 0;
  playing = nullptr;
  oneShots.clear();
}

void SoundSource::Shown() {
  if (playWhenShown && clip) Play();
}

void SoundSource::Hidden() { Silence(); }

void SoundSource::Destroyed() { Silence(); }

}  // namespace flickwell::inline platform
