#include "content/voice_clips.h"

namespace flickwell::content {

namespace {
constexpr int kPerfectRun = 3;
constexpr int kOkayAbove = 49;  // of a draw from 1 to 100
}  // namespace

using quiz::AnswersStatOngoingStates;

ClipList* VoiceClips::ListByFolder(std::string_view folder) {
  ClipList* lists[] = {&correctAnswerVoices, &wrongAnswerVoices,  &scorredPerfectVoices,
                       &scorredOkayVoices,   &scorredBadlyVoices, &correctAnswerAfterSeveralWrongVoices,
                       &startGameVoices};
  for (size_t i = 0; i < kVoiceListFolders.size(); ++i)
    if (kVoiceListFolders[i] == folder) return lists[i];
  return nullptr;
}

VoicePick PickVoiceList(const VoiceClips& clips, AnswersStatOngoingStates state, int numAnswersInRow, Random& random) {
  auto orRight = [&](const ClipList& list) { return list.empty() ? &clips.correctAnswerVoices : &list; };
  const VoicePick okay{orRight(clips.scorredOkayVoices), "VOICE. Playvoice(): SCORRED_OK"};
  const VoicePick perfect{orRight(clips.scorredPerfectVoices), "VOICE. Playvoice(): SCORRED_PERFECT ===== PERFECT"};
  switch (state) {
    case AnswersStatOngoingStates::CORRECT:
      return {&clips.correctAnswerVoices, "VOICE. Playvoice(): CORRECT"};
    case AnswersStatOngoingStates::WRONG:
      return {&clips.wrongAnswerVoices, "VOICE. Playvoice(): WRONG"};
    case AnswersStatOngoingStates::SCORRED_OK:
      return okay;
    case AnswersStatOngoingStates::SCORRED_PERFECT:
      if (numAnswersInRow < kPerfectRun) return {};
      if (numAnswersInRow == kPerfectRun) return perfect;
      if (random.Range(1, 101) > kOkayAbove) return {okay.list, "VOICE. Playvoice(): SCORRED_PERFECT ===== SCORRED_OK"};
      return perfect;
    case AnswersStatOngoingStates::SCORRED_BADLY:
      return {clips.scorredBadlyVoices.empty() ? &clips.wrongAnswerVoices : &clips.scorredBadlyVoices,
              "VOICE. Playvoice(): SCORRED_BADLY"};
    case AnswersStatOngoingStates::CORRECT_AFTER_SEVERAL_WRONG:
      return {orRight(clips.correctAnswerAfterSeveralWrongVoices), "VOICE. Playvoice(): CORRECT_AFTER_SEVERAL_WRONG"};
  }
  return {};
}

std::vector<VoiceClipEntry> VoiceClipEntries(const std::vector<std::string>& bundleEntries) {
  std::vector<VoiceClipEntry> clips;
  for (const std::string& entry : bundleEntries) {
    const size_t slash = entry.find('/');
    // Only a clip directly inside one of the seven folders counts; anything else in the zip is passed over.
    if (slash == std::string::npos || slash + 1 == entry.size() || entry.find('/', slash + 1) != std::string::npos)
      continue;
    for (std::string_view folder : kVoiceListFolders)
      if (folder == std::string_view(entry).substr(0, slash)) clips.push_back({folder, entry});
  }
  return clips;
}

}  // namespace flickwell::content
