/*
 * Turns a phrase into sound through a shell command and scores how alike two recordings are.
 * `CompareSpeech` works in two passes: it slides one loudness curve along the other to find the
 * delay, then correlates the log spectra of both recordings from that delay on. Both passes share
 * the same correlation, which ignores overall level, so a quieter copy can still score high. Times
 * are counted in samples at 48 kHz.
 */
#include "support/speech_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/sound.h"

namespace flickwell::support {
namespace {

constexpr int kRate = 48000;
constexpr int kFrame = 960;  // 20 ms
constexpr int kBins = 40;    // up to 4 kHz, where speech is told apart
constexpr double kTopHertz = 4000;

// The log energy of `kBins` bands of each 20 ms frame.
std::vector<std::vector<double>> Spectrogram(const std::vector<float>& samples, std::size_t offset) {
  // Samples left over after the last whole frame are dropped, and an offset past the end gives no
  // frames.
  std::vector<std::vector<double>> frames;
  std::vector<double> window(kFrame);
  // A Hann window fades the frame's edges to zero, so that cutting the sound there does not smear
  // energy over the bins.
  for (int i = 0; i < kFrame; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kFrame - 1));
  for (std::size_t start = offset; start + kFrame <= samples.size(); start += kFrame) {
    std::vector<double> bands(kBins);
    for (int bin = 0; bin < kBins; ++bin) {
      // Bins stand 100 Hz apart, from 100 to 4000 Hz; at 100 Hz a 960-sample frame holds two whole
      // cycles.
      const double hertz = (bin + 1) * kTopHertz / kBins;
      const double step = 2 * std::numbers::pi * hertz / kRate;
      double re = 0, im = 0;
      for (int i = 0; i < kFrame; ++i) {
        const double value = samples[start + i] * window[i];
        re += value * std::cos(step * i);
        im -= value * std::sin(step * i);
      }
      // The small constant keeps the logarithm finite for digital silence.
      bands[bin] = std::log(1e-9 + re * re + im * im);
    }
    frames.push_back(std::move(bands));
  }
  return frames;
}

std::vector<double> Envelope(const std::vector<float>& samples, int step) {
  std::vector<double> out;
  for (std::size_t start = 0; start + step <= samples.size(); start += step) out.push_back(Rms(samples, start, step));
  return out;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  // The longer series is cut to the length of the shorter one.
  const std::size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  double meanA = 0, meanB = 0;
  for (std::size_t i = 0; i < n; ++i) meanA += a[i], meanB += b[i];
  meanA /= n, meanB /= n;
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += (a[i] - meanA) * (b[i] - meanB);
    aa += (a[i] - meanA) * (a[i] - meanA);
    bb += (b[i] - meanB) * (b[i] - meanB);
  }
  // A series that does not vary has no correlation, so it gives 0 instead of a division by zero.
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

}  // namespace

double Rms(const std::vector<float>& samples, std::size_t from, std::size_t count) {
  // SIZE_MAX is handled apart because adding it would wrap: from 240 the end would come out as
  // 239.
  const std::size_t end = std::min(samples.size(), count == SIZE_MAX ? samples.size() : from + count);
  if (from >= end) return 0;
  double sum = 0;
  for (std::size_t i = from; i < end; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(end - from));
}

std::vector<float> SynthesiseSpeech(const std::string& words) {
  const std::string command = "espeak-ng --stdout \"" + words + "\" 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string wav;
  char chunk[4096];
  for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) wav.append(chunk, got);
  pclose(pipe);
  auto clip = DecodeWav(wav, "speech");
  if (!clip) return {};
  std::vector<float> mono;
  // Samples are interleaved, so stepping by the channel count keeps the first channel only.
  for (std::size_t i = 0; i < clip->samples.size(); i += clip->channels) mono.push_back(clip->samples[i]);
  return mono;
}

Likeness CompareSpeech(const std::vector<float>& said, const std::vector<float>& heard, double maxLagSeconds) {
  // The lag first, from the loudness over time at a fine step; then the spectra, frame by frame.
  constexpr int kStep = 240;  // 5 ms
  const std::vector<double> a = Envelope(said, kStep);
  const std::vector<double> b = Envelope(heard, kStep);
  int bestLag = 0;
  // Below the lowest possible correlation, so lag 0 is taken first; equal scores later keep the
  // smaller lag.
  double best = -2;
  for (int lag = 0; lag <= static_cast<int>(maxLagSeconds * kRate / kStep) && lag < static_cast<int>(b.size()); ++lag) {
    const std::vector<double> shifted(b.begin() + lag, b.end());
    const double c = Correlation(a, shifted);
    if (c > best) best = c, bestLag = lag;
  }
  const auto s = Spectrogram(said, 0);
  const auto h = Spectrogram(heard, static_cast<std::size_t>(bestLag) * kStep);
  std::vector<double> flatS, flatH;
  for (std::size_t frame = 0; frame < std::min(s.size(), h.size()); ++frame) {
    flatS.insert(flatS.end(), s[frame].begin(), s[frame].end());
    flatH.insert(flatH.end(), h[frame].begin(), h[frame].end());
  }
  // A best lag of 12 steps is 2880 samples, or 0.06 s.
  return {.spectral = Correlation(flatS, flatH), .lagSeconds = double(bestLag) * kStep / kRate};
}

}  // namespace flickwell::support
