#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/sound.h"
#include "platform/ui/graphic.h"

// Videos from local files: a back end decodes them wherever it likes (a worker thread on the desktop, the
// browser's own decoder there), and a VideoPlayer on an object shows the pictures in an image and plays the
// sound through the device's mixer. Nothing here blocks the frame.
namespace flickwell::inline platform {

class Mixer;

struct VideoFrame {
  double time = 0;  // seconds from the start of the video
  Picture picture;
};

// How the player wants its video played, for a back end that plays it itself.
struct VideoPlayback {
  bool playing = false;
  float volume = 1;  // the player's, under the device's
  bool mute = false;
  bool operator==(const VideoPlayback&) const = default;
};

struct VideoInfo {
  int width = 0;  // of the pictures it gives, which may be smaller than the file's
  int height = 0;
  double duration = 0;  // seconds; 0 when the file does not say
  bool hasSound = false;
};

// One open video on the back end's side. Every call comes from the main thread and answers at once.
class VideoStream {
 public:
  enum class State { Opening, Ready, Failed };
  virtual ~VideoStream() = default;

  virtual State GetState() const = 0;
  virtual std::string Error() const = 0;  // why it failed
  virtual VideoInfo Info() const = 0;     // once Ready

  // The time of the earliest decoded picture that waits, if one does.
  virtual std::optional<double> NextFrameTime() const = 0;
  // The latest decoded picture due at `upTo` seconds, passing over the earlier ones; nothing when none is due.
  virtual std::optional<VideoFrame> TakeFrame(double upTo) = 0;
  // Appends up to `maxFrames` frames of decoded sound (interleaved stereo at SoundClip::kMixRate) to `out`.
  virtual int TakeSound(int maxFrames, std::vector<float>& out) = 0;
  // The whole file has been decoded and taken: no picture or sound will come any more.
  virtual bool PicturesEnded() const = 0;
  virtual bool SoundEnded() const = 0;
  // Back to the first picture; what waited is dropped.
  virtual void Rewind() = 0;

  // A back end that plays the video itself, its sound through its own output (the browser's player), has
  // a clock of its own: it gives the time there, which then leads the pictures, and follows the player's
  // wishes. The others give nothing and decode ahead of a clock that the player keeps.
  virtual std::optional<double> OwnClock() const { return std::nullopt; }
  virtual void Follow(const VideoPlayback& /*playback*/) {}
};

// What a back end offers: it opens videos. A device without one shows none.
class VideoDecoders {
 public:
  virtual ~VideoDecoders() = default;
  // Never null: a file that can't be read gives a stream that fails.
  virtual std::unique_ptr<VideoStream> Open(const std::string& path) = 0;
};

// The device's way to its back end's decoders. The app makes one per device, as it does the sound system.
class VideoSystem {
 public:
  VideoSystem(Device& device, VideoDecoders* decoders);
  ~VideoSystem();
  VideoSystem(const VideoSystem&) = delete;
  VideoSystem& operator=(const VideoSystem&) = delete;

  static VideoSystem* Of(Device& device);
  VideoDecoders* Decoders() const { return decoders; }

 private:
  Device& device;
  VideoDecoders* decoders;
};

// Plays one video at a time into `target`, an image whose sprite it replaces with each new picture, and
// which it leaves see-through until the video's first picture has come. A stream with a clock of its own leads
// the pictures by it; otherwise, with sound, the sound's clock does, and without, the device's real time.
// Hiding its object pauses it, and showing it again goes on where it stood.
class VideoPlayer : public Component {
 public:
  Ref<ui::Image> target;
  float volume = 1;
  // The video that Play opens when none is open, and whether showing the object plays it.
  std::string url;
  bool playWhenShown = false;

  // Starts opening a local file; false when there is no such file or no decoder. Decoding starts at once, so
  // the first picture shows even before Play; with autoplay it also plays as soon as it can.
  bool Open(const std::string& path, bool autoplay);
  // Plays `url` from its start when no video is open; plays an ended video again.
  void Play();
  void Pause();
  // Back to the start; a playing video plays on from there.
  void Rewind();
  void SetMute(bool value);
  bool Mute() const { return mute; }

  const std::string& Path() const { return path; }
  bool IsPlaying() const { return playing && !finished; }
  // A picture of the current video has been shown.
  bool IsFrameReady() const { return frameShown; }
  // Played to its end (a video that failed counts as finished).
  bool IsFinished() const { return finished; }
  bool Failed() const { return failed; }
  std::string Error() const { return error; }
  // Seconds into the video, and the time of the picture on show.
  double Time() const { return clock; }
  double FrameTime() const { return frameTime; }
  const std::shared_ptr<Texture>& Pictures() const { return texture; }

 protected:
  void Frame() override;
  void Hidden() override;
  void Shown() override;
  void Destroyed() override;

 private:
  void Close();
  void FeedSound();
  void AdvanceClock();
  void ShowFrame(VideoFrame frame);
  void SetVoicePaused(bool paused);
  // Tells a stream that plays itself how to play: as the player does, or paused while it is hidden.
  void FollowPlayer(bool shown);
  Mixer* FindMixer() const;

  std::unique_ptr<VideoStream> stream;
  std::shared_ptr<Texture> texture;
  std::shared_ptr<SoundStream> sound;
  uint64_t voice = 0;
  std::string path;
  std::string error;
  double clock = 0;
  double frameTime = 0;
  double soundStartsAt = 0;  // the clock when the sound voice began
  bool ready = false;
  bool playing = false;
  bool mute = false;
  bool frameShown = false;
  bool wantsPicture = false;  // the next picture shows whatever its time: after opening and rewinding
  bool finished = false;
  bool failed = false;
  bool soundDone = false;
};

}  // namespace flickwell::inline platform
