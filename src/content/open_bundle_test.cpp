#include "content/open_bundle_test.h"

#include "platform/bundle.h"
#include "platform/log.h"

namespace flickwell::content {

namespace {
constexpr int kClipCount = 6;
}  // namespace

void OpenBundleTest::Begin() {
  std::string error;
  std::unique_ptr<ContentBundle> bundle = ContentBundle::Open(bundlePath, &error);
  if (!bundle) {
    Log::Warning("OpenBundleTest: " + error);
    return;
  }
  Log::Info("OpenBundleTest: opened " + bundlePath);
  for (int number = 1; number <= kClipCount; ++number) {
    const std::string name = std::to_string(number) + ".mp3";
    std::optional<Bytes> bytes = bundle->Read(name, &error);
    // Clips are told by their content: a WAV or Ogg Opus clip under this name loads all the same.
    std::optional<SoundClip> clip = bytes ? DecodeSound(*bytes, name, &error) : std::nullopt;
    if (clip)
      audioClips.push_back(std::make_shared<const SoundClip>(std::move(*clip)));
    else
      Log::Warning("OpenBundleTest: " + error);
  }
}

}  // namespace flickwell::content
