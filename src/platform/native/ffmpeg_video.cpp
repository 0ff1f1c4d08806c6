#include "platform/native/ffmpeg_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace flickwell::inline platform {
namespace {

std::string Describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The size of the pictures handed on: the file's, made smaller to fit kMaxSide, and even.
std::pair<int, int> FittedSize(int width, int height) {
  double shrink = std::min(1.0, static_cast<double>(FfmpegVideo::kMaxSide) / std::max(width, height));
  auto fit = [&](int side) { return std::max(2, static_cast<int>(side * shrink) & ~1); };
  return {fit(width), fit(height)};
}

// One file's demuxer and decoders. Used by the worker thread alone.
class Decoder {
 public:
  ~Decoder() {
    avcodec_free_context(&pictureCodec);
    avcodec_free_context(&soundCodec);
    avformat_close_input(&format);
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  bool Open(const std::string& path, std::string& error) {
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (int failure = avformat_open_input(&format, path.c_str(), nullptr, nullptr); failure < 0) {
      error = Describe(failure);
      return false;
    }
    if (int failure = avformat_find_stream_info(format, nullptr); failure < 0) {
      error = Describe(failure);
      return false;
    }
    pictureIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (pictureIndex < 0 || !OpenCodec(pictureIndex, pictureCodec)) {
      error = "the file holds no pictures that can be decoded";
      return false;
    }
    if (pictureCodec->width <= 0 || pictureCodec->height <= 0) {
      error = "the pictures have no size";
      return false;
    }
    soundIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, pictureIndex, nullptr, 0);
    // Pictures without their sound are still worth showing.
    if (soundIndex >= 0 && (!OpenCodec(soundIndex, soundCodec) || !OpenResampler())) {
      avcodec_free_context(&soundCodec);
      soundIndex = -1;
    }
    const AVStream* pictures = format->streams[pictureIndex];
    timeBase = av_q2d(pictures->time_base);
    startPts = pictures->start_time != AV_NOPTS_VALUE ? pictures->start_time : 0;
    std::tie(width, height) = FittedSize(pictureCodec->width, pictureCodec->height);
    return true;
  }

  VideoInfo Info() const {
    VideoInfo info;
    info.width = width;
    info.height = height;
    info.hasSound = soundIndex >= 0;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
      info.duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    return info;
  }

  bool AtEnd() const { return atEnd; }

  // Reads one packet and decodes what it holds; at the end of the file, drains the decoders.
  template <class Picture, class Sound>
  void Step(Picture&& onPicture, Sound&& onSound) {
    if (atEnd) return;
    if (av_read_frame(format, packet) < 0) {
      // The end of the file, or a part that can't be read: either way nothing more comes after it.
      Decode(pictureCodec, nullptr, onPicture, onSound);
      if (soundCodec) Decode(soundCodec, nullptr, onPicture, onSound);
      atEnd = true;
      return;
    }
    if (packet->stream_index == pictureIndex)
      Decode(pictureCodec, packet, onPicture, onSound);
    else if (packet->stream_index == soundIndex)
      Decode(soundCodec, packet, onPicture, onSound);
    av_packet_unref(packet);
  }

  void Rewind() {
    av_seek_frame(format, pictureIndex, startPts, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(pictureCodec);
    if (soundCodec) {
      avcodec_flush_buffers(soundCodec);
      swr_free(&resampler);
      OpenResampler();
    }
    atEnd = false;
  }

 private:
  bool OpenCodec(int index, AVCodecContext*& context) {
    const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    if (!codec) return false;
    context = avcodec_alloc_context3(codec);
    if (!context || avcodec_parameters_to_context(context, format->streams[index]->codecpar) < 0) return false;
    // One thread per video: the machine's other cores belong to the game and to its neighbours.
    context->thread_count = 1;
    return avcodec_open2(context, codec, nullptr) >= 0;
  }

  bool OpenResampler() {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout from{};
    if (soundCodec->ch_layout.nb_channels > 0)
      av_channel_layout_copy(&from, &soundCodec->ch_layout);
    else
      av_channel_layout_default(&from, 1);
    int made = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, SoundClip::kMixRate, &from,
                                   soundCodec->sample_fmt, soundCodec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&from);
    return made >= 0 && soundCodec->sample_rate > 0 && swr_init(resampler) >= 0;
  }

  template <class Picture, class Sound>
  void Decode(AVCodecContext* codec, const AVPacket* with, Picture& onPicture, Sound& onSound) {
    // A packet that can't be decoded is passed over: the next key frame brings the picture back.
    if (avcodec_send_packet(codec, with) < 0) return;
    while (avcodec_receive_frame(codec, frame) >= 0) {
      if (codec == pictureCodec)
        Convert(onPicture);
      else
        Resample(onSound);
      av_frame_unref(frame);
    }
  }

  template <class Picture>
  void Convert(Picture& onPicture) {
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
                                  height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return;
    // The converter writes whole blocks of pixels, past the end of a row that isn't a multiple of them, so it
    // writes into rows of padded length and the picture is copied out of them.
    const int stride = (width * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    scratch.resize(static_cast<size_t>(stride) * height + kRowAlignment);
    uint8_t* planes[4] = {scratch.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0) return;
    VideoFrame out;
    int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : startPts;
    out.time = std::max(0.0, static_cast<double>(pts - startPts) * timeBase);
    out.picture.width = width;
    out.picture.height = height;
    out.picture.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row)
      std::copy_n(scratch.data() + static_cast<size_t>(row) * stride, static_cast<size_t>(width) * 4,
                  out.picture.pixels.data() + static_cast<size_t>(row) * width * 4);
    onPicture(std::move(out));
  }

  template <class Sound>
  void Resample(Sound& onSound) {
    int room = swr_get_out_samples(resampler, frame->nb_samples);
    if (room <= 0) return;
    std::vector<float> samples(static_cast<size_t>(room) * 2);
    auto* into = reinterpret_cast<uint8_t*>(samples.data());
    int made =
        swr_convert(resampler, &into, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (made <= 0) return;
    samples.resize(static_cast<size_t>(made) * 2);
    onSound(std::move(samples));
  }

  static constexpr int kRowAlignment = 64;  // bytes
  std::vector<uint8_t> scratch;
  AVFormatContext* format = nullptr;
  AVCodecContext* pictureCodec = nullptr;
  AVCodecContext* soundCodec = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int pictureIndex = -1;
  int soundIndex = -1;
  int width = 0, height = 0;
  double timeBase = 0;
  int64_t startPts = 0;
  bool atEnd = false;
};

class FfmpegStream : public VideoStream {
 public:
  FfmpegStream(std::string path, bool lockstep) : path(std::move(path)), lockstep(lockstep) {
    worker = std::thread([this] { Work(); });
  }

  ~FfmpegStream() override {
    {
      std::lock_guard hold(lock);
      stop = true;
    }
    wake.notify_all();
    worker.join();
  }

  State GetState() const override {
    std::unique_lock hold(lock);
    Settle(hold);
    return state;
  }
  std::string Error() const override {
    std::unique_lock hold(lock);
    Settle(hold);
    return error;
  }
  VideoInfo Info() const override {
    std::unique_lock hold(lock);
    Settle(hold);
    return info;
  }

  std::optional<double> NextFrameTime() const override {
    std::unique_lock hold(lock);
    Settle(hold);
    if (pictures.empty()) return std::nullopt;
    return pictures.front().time;
  }

  std::optional<VideoFrame> TakeFrame(double upTo) override {
    std::optional<VideoFrame> due;
    {
      std::unique_lock hold(lock);
      Settle(hold);
      while (!pictures.empty() && pictures.front().time <= upTo) {
        due = std::move(pictures.front());
        pictures.pop_front();
      }
      Demand();
    }
    if (due) wake.notify_all();
    return due;
  }

  int TakeSound(int maxFrames, std::vector<float>& out) override {
    int taken = 0;
    {
      std::unique_lock hold(lock);
      Settle(hold);
      taken = std::min(maxFrames, static_cast<int>(sound.size() / 2));
      out.insert(out.end(), sound.begin(), sound.begin() + taken * 2);
      sound.erase(sound.begin(), sound.begin() + taken * 2);
      Demand();
    }
    if (taken > 0) wake.notify_all();
    return taken;
  }

  bool PicturesEnded() const override {
    std::unique_lock hold(lock);
    Settle(hold);
    return ended && pictures.empty();
  }
  bool SoundEnded() const override {
    std::unique_lock hold(lock);
    Settle(hold);
    return (ended || !info.hasSound) && sound.empty();
  }

  void Rewind() override {
    {
      std::lock_guard hold(lock);
      generation += 1;
      rewind = true;
      ended = false;
      pictures.clear();
      sound.clear();
      idle = false;
    }
    wake.notify_all();
  }

 private:
  // In lockstep, every look waits until the worker has nothing left to do: its queues are full, or the file
  // has ended or failed. What a look sees then depends on the file alone, never on the threads' timing.
  void Settle(std::unique_lock<std::mutex>& hold) const {
    if (lockstep) settled.wait(hold, [&] { return idle; });
  }
  // Taking from the queues may give the worker work again; until it has done it, a look waits.
  void Demand() {
    if (WantsMore()) idle = false;
  }

  bool WantsMore() const {
    if (ended) return false;
    const size_t soundWanted =
        info.hasSound ? static_cast<size_t>(FfmpegVideo::kQueuedSoundSeconds * SoundClip::kMixRate * 2) : 0;
    return pictures.size() < FfmpegVideo::kQueuedPictures ||
           (sound.size() < soundWanted && pictures.size() < FfmpegVideo::kMostQueuedPictures);
  }

  void Work() {
    Decoder decoder;
    std::string failure;
    if (!decoder.Open(path, failure)) {
      std::lock_guard hold(lock);
      state = State::Failed;
      error = failure;
      idle = true;
      settled.notify_all();
      return;
    }
    {
      std::lock_guard hold(lock);
      info = decoder.Info();
      state = State::Ready;
    }
    for (;;) {
      uint64_t at = 0;
      {
        std::unique_lock hold(lock);
        if (!stop && !rewind && !WantsMore()) {
          idle = true;
          settled.notify_all();
          wake.wait(hold, [&] { return stop || rewind || WantsMore(); });
        }
        if (stop) return;
        if (rewind) {
          rewind = false;
          hold.unlock();
          decoder.Rewind();
          continue;
        }
        at = generation;
      }
      // What was decoded for a video that has since been rewound is dropped.
      decoder.Step(
          [&](VideoFrame picture) {
            std::lock_guard hold(lock);
            if (generation == at) pictures.push_back(std::move(picture));
          },
          [&](std::vector<float> samples) {
            std::lock_guard hold(lock);
            if (generation == at) sound.insert(sound.end(), samples.begin(), samples.end());
          });
      if (decoder.AtEnd()) {
        std::lock_guard hold(lock);
        if (generation == at) ended = true;
      }
    }
  }

  const std::string path;
  const bool lockstep;
  mutable std::mutex lock;
  std::condition_variable wake;
  mutable std::condition_variable settled;
  bool idle = false;  // the worker waits for the queues to be taken from
  State state = State::Opening;
  std::string error;
  VideoInfo info;
  std::deque<VideoFrame> pictures;
  std::deque<float> sound;
  uint64_t generation = 0;
  bool ended = false;
  bool rewind = false;
  bool stop = false;
  std::thread worker;  // last: it starts once everything above is made
};

}  // namespace

std::unique_ptr<VideoStream> FfmpegVideo::Open(const std::string& path) {
  static std::once_flag quiet;
  // A broken file is reported through the stream's error, not printed by the library.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  return std::make_unique<FfmpegStream>(path, lockstep);
}

}  // namespace flickwell::inline platform
