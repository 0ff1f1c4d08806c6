#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_inputs.h"
#include "platform/bundle.h"
#include "platform/sound.h"

namespace flickwell::fuzz {
namespace {

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// A clip decodes or is refused with a reason.
void Decode(BytesView bytes, const std::string& name) {
  std::string error;
  if (!DecodeSound(bytes, name, &error) && error.empty()) Fault("the clip " + name + " was refused without a reason");
  error.clear();
  if (!DecodeOggOpus(bytes, name, &error) && error.empty()) Fault("an Ogg Opus clip was refused without a reason");
}

}  // namespace

void VoiceBundleInput(const std::uint8_t* data, std::size_t size) {
  const BytesView bytes(reinterpret_cast<const char*>(data), size);
  // The bytes as a clip of their own, so the decoder is tried without a zip around it.
  Decode(bytes, "clip.opus");

  // The bundle is opened from a file, as a downloaded one is.
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("fuzz-voice-bundle-" + std::to_string(getpid()) + ".zip")).string();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) Fault("can't write " + path);
  }
  std::string error;
  const std::unique_ptr<ContentBundle> bundle = ContentBundle::Open(path, &error);
  if (!bundle) {
    if (error.empty()) Fault("the bundle was refused without a reason");
  } else {
    for (const std::string& entry : bundle->EntryNames()) {
      error.clear();
      const std::optional<Bytes> clip = bundle->Read(entry, &error);
      if (!clip) {
        if (error.empty()) Fault("the entry " + entry + " was refused without a reason");
        continue;
      }
      if (clip->size() > ContentBundle::kMaxEntryBytes) Fault("the entry " + entry + " unpacked past the limit");
      Decode(*clip, entry);
    }
    if (bundle->Read("no such entry", &error)) Fault("an entry that the bundle lacks was read");
  }
  std::filesystem::remove(path);
}

}  // namespace flickwell::fuzz
