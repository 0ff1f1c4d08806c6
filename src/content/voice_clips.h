#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/random.h"
#include "platform/sound.h"
#include "quiz/answer_streaks.h"

namespace flickwell::content {

using ClipList = std::vector<std::shared_ptr<const SoundClip>>;

// The seven lists of a voice-over bundle. In the bundle, a zip, each is a folder of the same name holding
// its clips, WAV or Ogg Opus, in any number.
struct VoiceClips {
  ClipList correctAnswerVoices;
  ClipList wrongAnswerVoices;
  ClipList scorredPerfectVoices;
  ClipList scorredOkayVoices;
  ClipList scorredBadlyVoices;
  ClipList correctAnswerAfterSeveralWrongVoices;
  ClipList startGameVoices;

  // The list whose folder has this name, or null.
  ClipList* ListByFolder(std::string_view folder);
};

inline constexpr std::array<std::string_view, 7> kVoiceListFolders = {
    "correctAnswerVoices", "wrongAnswerVoices",  "scorredPerfectVoices",
    "scorredOkayVoices",   "scorredBadlyVoices", "correctAnswerAfterSeveralWrongVoices",
    "startGameVoices"};

// The list to play after an answer and the line that says so in the log; no list (and no line) when nothing
// is said, as after a run of two. An empty list falls back to a plain right or wrong clip where it has one.
struct VoicePick {
  const ClipList* list = nullptr;
  std::string_view logLine;
};
// `random` is drawn, from 1 to 100, only for a perfect run of four or more.
VoicePick PickVoiceList(const VoiceClips& clips, quiz::AnswersStatOngoingStates state, int numAnswersInRow,
                        Random& random);

// The entries of a bundle that are clips, as (folder, entry name) in the bundle's order.
struct VoiceClipEntry {
  std::string_view folder;
  std::string entry;
};
std::vector<VoiceClipEntry> VoiceClipEntries(const std::vector<std::string>& bundleEntries);

}  // namespace flickwell::content
