#pragma once

#include <string>
#include <vector>

// Measures of how much one sound is another: a spoken phrase against what came out of a far mixer.
namespace flickwell::support {

// Speech made by the system's speech synthesiser, as mono floats at 48 kHz; empty when it can't run.
std::vector<float> SynthesiseSpeech(const std::string& words);

struct Likeness {
  double spectral = 0;  // correlation of the two log spectrograms, -1 to 1
  double lagSeconds = 0;
};
// Aligns `heard` on `said` (heard may lag by up to `maxLagSeconds`) and compares their spectra.
Likeness CompareSpeech(const std::vector<float>& said, const std::vector<float>& heard, double maxLagSeconds);

double Rms(const std::vector<float>& samples, std::size_t from = 0, std::size_t count = SIZE_MAX);

}  // namespace flickwell::support
