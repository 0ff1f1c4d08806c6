/*
 * Plays a video by moving decoded sound and pictures from a stream to the mixer and an image. Open
 * resets the state and starts the stream; Frame then waits until it is ready, feeds the sound,
 * advances the clock and shows the picture due by that clock. The clock comes from the stream,
 * from the sound heard so far or from real time, in that order. A voice of 0 means that no sound
 * is playing in the mixer.
 */
#include <algorithm>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/sound_source.h"
#include "platform/video.h"

namespace flickwell::inline platform {
namespace {

// The address names the device-local slot that holds each device's video system.
const char kSystemSlot = 0;
VideoSystem*& SlotOf(Device& device) { return device.Locals().Get<VideoSystem*>(&kSystemSlot); }

// Sound is taken from the decoder this far ahead of the mixer, so a slow frame never leaves it dry.
constexpr int kSoundAheadFrames = SoundClip::kMixRate / 3;

}  // namespace

VideoSystem::VideoSystem(Device& device, VideoDecoders* decoders) : device(device), decoders(decoders) {
  SlotOf(device) = this;
}

// Clears the slot only if it still holds this system, so one registered later stays in place.
VideoSystem::~VideoSystem() {
  if (SlotOf(device) == this) SlotOf(device) = nullptr;
}

VideoSystem* VideoSystem::Of(Device& device) { return SlotOf(device); }

Mixer* VideoPlayer::FindMixer() const {
  SoundSystem* system = SoundSystem::Of(GetDevice());
  return system ? &system->GetMixer() : nullptr;
}

// True means only that a stream exists: a file that can't be decoded shows up later, in Frame. A
// failure here sets finished too, so IsPlaying is false even with autoplay.
bool VideoPlayer::Open(const std::string& file, bool autoplay) {
  Close();
  path = file;
  error.clear();
  clock = frameTime = 0;
  ready = frameShown = finished = failed = soundDone = false;
  wantsPicture = true;
  playing = autoplay;
  // The last video's picture would otherwise stand in for this one's until it comes.
  if (ui::Image* image = target.Get()) {
    image->SetSprite({});
    image->color.a = 0;
  }
  texture.reset();
  VideoSystem* system = VideoSystem::Of(GetDevice());
  if (!system || !system->Decoders()) {
    error = "this device shows no videos";
  } else if (!FileExists(file)) {
    error = "no such file";
  } else {
    stream = system->Decoders()->Open(file);
    return true;
  }
  failed = finished = true;
  return false;
}

void VideoPlayer::Close() {
  if (Mixer* mixer = FindMixer()) mixer->Stop(voice);
  voice = 0;
  sound.reset();
  stream.reset();
}

// Before the stream is ready this only records the wish, and Frame starts the sound later. After
// an Open that left no stream, it tries the url again.
void VideoPlayer::Play() {
  if (!stream) {
    if (!url.empty()) Open(url, true);
    return;
  }
  if (finished && !failed) Rewind();
  playing = true;
  SetVoicePaused(false);
  FollowPlayer(true);
}

void VideoPlayer::Pause() {
  playing = false;
  SetVoicePaused(true);
  FollowPlayer(true);
}

void VideoPlayer::Rewind() {
  if (!stream || failed) return;
  stream->Rewind();
  if (Mixer* mixer = FindMixer()) mixer->Stop(voice);
  voice = 0;
  // FeedSound adds nothing to a queue that was finished, so the sound needs a new one.
  if (sound) sound = std::make_shared<SoundStream>();
  clock = 0;
  finished = soundDone = false;
  wantsPicture = true;
}

void VideoPlayer::SetMute(bool value) {
  mute = value;
  if (Mixer* mixer = FindMixer()) mixer->Change(voice, {volume, mute, false});
  FollowPlayer(true);
}

void VideoPlayer::FollowPlayer(bool shown) {
  if (!stream || !ready || failed) return;
  const SoundSystem* system = SoundSystem::Of(GetDevice());
  VideoPlayback playback;
  // The shown flag lets Hidden force a pause, while IsActive keeps calls such as SetMute from
  // starting a hidden video.
  playback.playing = shown && playing && !finished && IsActive();
  // The stream plays outside the mixer, so the device's volume is multiplied in here: 0.8 under a
  // listener volume of 0.5 gives 0.4.
  playback.volume = std::clamp(volume * (system ? system->listenerVolume : 1.f), 0.f, 1.f);
  playback.mute = mute;
  stream->Follow(playback);
}

// The voice is made on the first unpause, not when the sound is; later calls only pause or resume
// it. Once soundDone is set, no new one starts.
void VideoPlayer::SetVoicePaused(bool paused) {
  Mixer* mixer = FindMixer();
  if (!mixer || !sound) return;
  if (!paused && !voice && !soundDone && IsActive()) {
    voice = mixer->StartStream(sound, {volume, mute, false});
    // The mixer counts a voice's position from its own start, so AdvanceClock needs this offset.
    soundStartsAt = clock;
  }
  mixer->SetPaused(voice, paused);
}

void VideoPlayer::Frame() {
  if (!stream || failed) return;
  if (!ready) {
    if (stream->GetState() == VideoStream::State::Opening) return;
    if (stream->GetState() == VideoStream::State::Failed) {
      error = stream->Error();
      failed = finished = true;
      playing = false;
      Log::Warning("The video " + path + " can't be played: " + error);
      return;
    }
    ready = true;
    // Without a mixer no queue is made, and the clock can run on real time instead of waiting for
    // sound.
    if (stream->Info().hasSound && FindMixer()) sound = std::make_shared<SoundStream>();
    if (playing) SetVoicePaused(false);
  }
  FeedSound();
  FollowPlayer(true);
  if (playing && !finished) AdvanceClock();

  std::optional<VideoFrame> picture;
  if (wantsPicture) {
    // Asking with the picture's own time makes it due whatever the clock says, so a paused video
    // gets its first picture too.
    if (std::optional<double> first = stream->NextFrameTime()) picture = stream->TakeFrame(*first);
  } else if (playing) {
    // A slow frame skips pictures: with 0.90, 0.94 and 0.98 waiting and the clock at 1.0, only
    // 0.98 is shown.
    picture = stream->TakeFrame(clock);
  }
  if (picture) ShowFrame(std::move(*picture));

  // Tested after the last picture was taken and shown. Sound that outlasts the pictures keeps the
  // video playing.
  if (playing && !finished && stream->PicturesEnded() && (!sound || soundDone)) {
    finished = true;
    if (frameShown) clock = std::max(clock, frameTime);
  }
}

// Runs while paused as well, so sound is already queued when playing goes on.
void VideoPlayer::FeedSound() {
  if (!sound || sound->Finished()) return;
  std::vector<float> scratch;
  while (sound->QueuedFrames() < kSoundAheadFrames) {
    scratch.clear();
    int taken = stream->TakeSound(kSoundAheadFrames - sound->QueuedFrames(), scratch);
    // Nothing is decoded yet; the next frame tries again.
    if (taken <= 0) break;
    sound->Add(scratch.data(), taken);
  }
  if (stream->SoundEnded()) sound->Finish();
}

void VideoPlayer::AdvanceClock() {
  if (std::optional<double> own = stream->OwnClock()) {
    clock = *own;
    return;
  }
  Mixer* mixer = FindMixer();
  if (voice && mixer && mixer->Has(voice)) {
    // What has been heard, not what has been mixed ahead of the loudspeaker.
    const SoundSystem* system = SoundSystem::Of(GetDevice());
    const int64_t heard = std::max<int64_t>(0, mixer->Position(voice) - system->QueuedOutputFrames());
    // With soundStartsAt at 2 and half of kMixRate heard, the clock reads 2.5. The max keeps it
    // from running back while the output queue still holds more than was mixed.
    clock = std::max(clock, soundStartsAt + static_cast<double>(heard) / SoundClip::kMixRate);
    return;
  }
  if (voice) {
    // The sound has played out; pictures that go on past it follow the device's time.
    voice = 0;
    soundDone = true;
  } else if (sound && !soundDone && sound->Finished() && sound->QueuedFrames() == 0) {
    // The track ended with nothing queued and no voice, so real time takes over.
    soundDone = true;
  }
  if (!sound || soundDone) clock += std::max(0.f, GetDevice().RealDeltaTime());
}

void VideoPlayer::ShowFrame(VideoFrame frame) {
  wantsPicture = false;
  frameShown = true;
  frameTime = frame.time;
  if (!texture)
    texture = std::make_shared<Texture>(std::move(frame.picture), "video " + path);
  else
    texture->Replace(std::move(frame.picture));
  // Later pictures replace the texture's content in place, so the sprite and alpha are set only
  // when the image does not show this texture yet. An alpha changed afterwards is left alone.
  if (ui::Image* image = target.Get(); image && image->sprite.texture != texture) {
    Sprite sprite;
    sprite.texture = texture;
    sprite.texelsPerUnit = 1;
    image->SetSprite(sprite);
    image->color.a = 1;
  }
}

// Leaves playing as it was, which is how Shown knows whether to resume.
void VideoPlayer::Hidden() {
  if (Mixer* mixer = FindMixer()) mixer->SetPaused(voice, true);
  FollowPlayer(false);
}

// With playWhenShown and a url, each showing opens the video afresh from its start; otherwise only
// one that was playing goes on.
void VideoPlayer::Shown() {
  if (playWhenShown && !url.empty())
    Open(url, true);
  else if (playing)
    SetVoicePaused(false);
}

void VideoPlayer::Destroyed() { Close(); }

}  // namespace flickwell::inline platform
