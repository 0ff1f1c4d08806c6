/*
 * Plays a video in a page element and hands its pictures to the game as pixels. The JavaScript
 * functions keep one record per open video, found by number, and BrowserVideoStream holds that
 * number and forwards its calls to them. Browser events move a record from opening to ready or
 * failed and mark new pictures as fresh. TakeFrame draws the fresh picture into a canvas and
 * copies it out, while Follow passes play, pause, volume and mute to the element. A number is good
 * from VideoOpen until VideoClose, which removes the record.
 */
#include "platform/browser/browser_video.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace flickwell::inline platform {

namespace {

// clang-format off
// The page's videos live in Module.flickwellVideos, by the number that opening one gave.
EM_JS(int, VideoOpen, (const char* file, int largest), {
  const videos = Module.flickwellVideos || (Module.flickwellVideos = {next : 1, open : {}});
  const id = videos.next++;
  const video = {state : 0, error : "", width : 0, height : 0, duration : 0, fresh : false, ended : false,
                 drawn : -1, element : null, url : "", canvas : null, context : null, forcedMute : false};
  videos.open[id] = video;
  const fail = function(why) {
    // State 0 is opening, 1 ready and 2 failed; GetState maps these numbers.
    video.state = 2;
    video.error = why;
    video.ended = true;
  };
  const path = UTF8ToString(file);
  let bytes;
  try {
    // The file is read from Emscripten's file system, which the video element can't reach by path,
    // so its bytes go into a Blob with a URL of its own.
    bytes = FS.readFile(path);
  } catch (failure) {
    fail("the file can't be read");
    // The number is returned on failure too, so that the caller can still ask for the state and
    // the error.
    return id;
  }
  const name = path.toLowerCase();
  const type = name.endsWith(".webm") ? "video/webm" : name.endsWith(".ogv") ? "video/ogg" : "video/mp4";
  const element = document.createElement("video");
  video.element = element;
  video.url = URL.createObjectURL(new Blob([bytes], {type : type}));
  element.muted = true;
  element.playsInline = true;
  element.setAttribute("playsinline", "");
  element.preload = "auto";
  const fresh = function() { video.fresh = true; };
  element.addEventListener("loadeddata", function() {
    if (!(element.videoWidth > 0 && element.videoHeight > 0)) {
      fail("the file holds no pictures");
      return;
    }
    // The longer side is brought down to `largest` and never scaled up, then both sides are
    // rounded down to even numbers of at least 2. With a limit of 640, a 1280 by 718 video is
    // halved to 640 by 359 and ends as 640 by 358.
    const shrink = Math.min(1, largest / Math.max(element.videoWidth, element.videoHeight));
    video.width = Math.max(2, Math.floor(element.videoWidth * shrink) & ~1);
    video.height = Math.max(2, Math.floor(element.videoHeight * shrink) & ~1);
    // A length that the browser doesn't know comes as NaN or Infinity and is told as 0.
    video.duration = isFinite(element.duration) ? element.duration : 0;
    video.canvas = document.createElement("canvas");
    video.canvas.width = video.width;
    video.canvas.height = video.height;
    video.context = video.canvas.getContext("2d", {willReadFrequently : true});
    if (!video.context) {
      fail("the browser can't draw its pictures");
      return;
    }
    // Ready is set only once the size and the canvas exist, since drawing relies on both.
    video.state = 1;
    fresh();
  });
  element.addEventListener("seeked", fresh);
  element.addEventListener("ended", function() { video.ended = true; });
  element.addEventListener("error", function() {
    // The keys are the codes of the browser's MediaError.
    const why = {1 : "the browser stopped reading it", 2 : "the browser lost the file", 3 : "the browser can't decode it",
                 4 : "the browser can't play this kind of video"};
    fail((element.error && why[element.error.code]) || "the browser can't play it");
  });
  // Each picture that the element shows is taken once; without the browser's word on new pictures, a
  // picture is new when the time has moved.
  if (element.requestVideoFrameCallback) {
    // The browser calls back once per request, so the callback asks again, until closing the video
    // removes its record.
    const next = function() {
      fresh();
      if (videos.open[id]) element.requestVideoFrameCallback(next);
    };
    element.requestVideoFrameCallback(next);
    video.framesTold = true;
  }
  element.src = video.url;
  return id;
});

EM_JS(int, VideoState, (int id), { return Module.flickwellVideos.open[id].state; });

// The text is copied into memory from _malloc with room for the closing zero; the caller owns it
// and must free it.
EM_JS(char*, VideoError, (int id), {
  const text = Module.flickwellVideos.open[id].error;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});

EM_JS(int, VideoWidth, (int id), { return Module.flickwellVideos.open[id].width; });
EM_JS(int, VideoHeight, (int id), { return Module.flickwellVideos.open[id].height; });
EM_JS(double, VideoDuration, (int id), { return Module.flickwellVideos.open[id].duration; });

// Gives 0 where the file couldn't be read, as no element was made then.
EM_JS(double, VideoClock, (int id), {
  const video = Module.flickwellVideos.open[id];
  return video.element ? video.element.currentTime : 0;
});

// The time of a new picture on show, or -1.
EM_JS(double, VideoFreshPicture, (int id), {
  const video = Module.flickwellVideos.open[id];
  if (video.state != 1) return -1;
  const element = video.element;
  if (!video.framesTold && !element.paused && element.currentTime != video.drawn) video.fresh = true;
  return video.fresh && element.readyState >= 2 ? element.currentTime : -1;
});

// Writes width * height * 4 bytes of RGBA at `pixels`, so the caller must have made that much
// room. The fresh mark is cleared and the time noted first, so the same picture isn't offered
// twice.
EM_JS(int, VideoDraw, (int id, unsigned char* pixels), {
  const video = Module.flickwellVideos.open[id];
  if (video.state != 1) return 0;
  video.fresh = false;
  video.drawn = video.element.currentTime;
  try {
    video.context.drawImage(video.element, 0, 0, video.width, video.height);
    HEAPU8.set(video.context.getImageData(0, 0, video.width, video.height).data, pixels);
  } catch (failure) {
    return 0;
  }
  return 1;
});

// The element can end before its last picture was taken, so the end is held back while a fresh one
// waits.
EM_JS(int, VideoEnded, (int id), {
  const video = Module.flickwellVideos.open[id];
  return video.ended && !video.fresh ? 1 : 0;
});

// Brings the element in line with what the player wants, touching only what differs, so it can be
// called repeatedly. Before the video is ready it does nothing.
EM_JS(void, VideoFollow, (int id, int playing, double volume, int mute), {
  const video = Module.flickwellVideos.open[id];
  const element = video.element;
  if (video.state != 1) return;
  // A browser that refuses sound before the player has touched the page still shows the pictures, silent
  // until the first touch.
  const touched = !navigator.userActivation || navigator.userActivation.hasBeenActive;
  if (video.forcedMute && touched) video.forcedMute = false;
  const muted = !!mute || video.forcedMute;
  if (element.muted != muted) element.muted = muted;
  if (Math.abs(element.volume - volume) > 0.001) element.volume = volume;
  if (playing && element.paused && !element.ended) {
    // play() reports a refusal later, through its promise. If the browser refused because of the
    // sound, the video is muted and started again; forcedMute keeps later calls from unmuting it
    // before the first touch.
    element.play().catch(function(failure) {
      if (failure.name != "NotAllowedError" || element.muted) return;
      video.forcedMute = true;
      element.muted = true;
      element.play().catch(function() {});
    });
  } else if (!playing && !element.paused) {
    element.pause();
  }
});

// Clears the end mark and seeks to the start. The "seeked" event then marks the picture there as
// fresh, even while the video is paused.
EM_JS(void, VideoRewind, (int id), {
  const video = Module.flickwellVideos.open[id];
  if (!video.element || video.state == 2) return;
  video.ended = false;
  video.element.currentTime = 0;
});

// Dropping the source and loading again makes the element let go of the media; revoking the URL
// then frees the Blob behind it.
EM_JS(void, VideoClose, (int id), {
  const video = Module.flickwellVideos.open[id];
  delete Module.flickwellVideos.open[id];
  if (!video.element) return;
  video.element.pause();
  video.element.removeAttribute("src");
  video.element.load();
  URL.revokeObjectURL(video.url);
});
// clang-format on

class BrowserVideoStream : public VideoStream {
 public:
  // Returns at once, with loading still under way: GetState tells when the stream is ready or has
  // failed.
  explicit BrowserVideoStream(const std::string& path) : id(VideoOpen(path.c_str(), BrowserVideo::kMaxSide)) {}
  ~BrowserVideoStream() override { VideoClose(id); }

  State GetState() const override {
    switch (VideoState(id)) {
      case 0:
        return State::Opening;
      case 1:
        return State::Ready;
      default:
        return State::Failed;
    }
  }
  std::string Error() const override {
    // The copy made by VideoError is freed here, once the string holds the text.
    char* text = VideoError(id);
    std::string error = text;
    free(text);
    return error;
  }
  VideoInfo Info() const override { return {VideoWidth(id), VideoHeight(id), VideoDuration(id), false}; }

  std::optional<double> NextFrameTime() const override {
    const double time = VideoFreshPicture(id);
    return time >= 0 ? std::optional<double>(time) : std::nullopt;
  }
  // The picture on show is due whatever the time asked: the element's clock is the player's.
  std::optional<VideoFrame> TakeFrame(double /*upTo*/) override {
    const double time = VideoFreshPicture(id);
    if (time < 0) return std::nullopt;
    VideoFrame frame;
    frame.time = time;
    frame.picture.width = VideoWidth(id);
    frame.picture.height = VideoHeight(id);
    // Four bytes a pixel: 640 by 358 takes 916480 bytes. The cast comes first so that the product
    // is worked out in size_t.
    frame.picture.pixels.resize(static_cast<size_t>(frame.picture.width) * frame.picture.height * 4);
    if (!VideoDraw(id, frame.picture.pixels.data())) return std::nullopt;
    return frame;
  }
  // The sound goes through the browser.
  int TakeSound(int, std::vector<float>&) override { return 0; }
  bool PicturesEnded() const override { return VideoEnded(id) != 0; }
  // No sound passes through TakeSound, so there is none to wait for.
  bool SoundEnded() const override { return true; }
  void Rewind() override { VideoRewind(id); }

  std::optional<double> OwnClock() const override { return VideoClock(id); }
  void Follow(const VideoPlayback& playback) override {
    VideoFollow(id, playback.playing ? 1 : 0, playback.volume, playback.mute ? 1 : 0);
  }

 private:
  int id;
};

}  // namespace

std::unique_ptr<VideoStream> BrowserVideo::Open(const std::string& path) {
  return std::make_unique<BrowserVideoStream>(path);
}

}  // namespace flickwell::inline platform
