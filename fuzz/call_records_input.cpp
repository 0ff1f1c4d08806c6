/*
 * Uses the first input byte to choose one of twelve record types and treats the remaining bytes as
 * that type's JSON text. RoundTrip reads the text, writes the record, reads it again and compares
 * the two written forms. Text that is refused with a reason is a normal outcome, while a silent
 * refusal or a changed record aborts the program.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_inputs.h"
#include "legacy/race_records.h"
#include "match/match_records.h"
#include "platform/json.h"
#include "quiz/learning_records.h"
#include "quiz/question_recv_format.h"

namespace flickwell::fuzz {
namespace {

// Decodes the text as one kind of record. What decodes is written again, and the written form must
// decode to a record that is written the same way: nothing is lost or changed on the second trip.
template <class Record>
void RoundTrip(const char* kind, std::string_view text) {
  Record record;
  std::string error;
  // A refusal ends the check here, so the comparison below only sees records that were accepted.
  if (!ReadJson(text, record, &error)) {
    if (error.empty()) {
      std::fprintf(stderr, "a %s was refused without a reason\n", kind);
      std::abort();
    }
    return;
  }
  const std::string written = WriteJson(record);
  Record again;
  // The second read comes first in the chain, so `again` is written only once it has been filled.
  // Records are compared by their text, in both the compact and the indented style.
  if (!ReadJson(written, again, &error) || WriteJson(again) != written ||
      WriteJson(again, JsonStyle::Indented) != WriteJson(record, JsonStyle::Indented)) {
    std::fprintf(stderr, "a %s does not survive writing: %s (%s)\n", kind, written.c_str(), error.c_str());
    std::abort();
  }
}

}  // namespace

void CallRecordsInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  // The selector byte is left out of the text; an input of one byte therefore tests the empty
  // text.
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 12) {
    case 0:
      return RoundTrip<match::WinPlayerData>("WinPlayerData", text);
    case 1:
      return RoundTrip<match::FinishPlayerData>("FinishPlayerData", text);
    case 2:
      return RoundTrip<match::ActivePlayerData>("ActivePlayerData", text);
    case 3:
      return RoundTrip<match::CarromPieceScoreData>("CarromPieceScoreData", text);
    case 4:
      return RoundTrip<quiz::QuestionRecvFormat>("QuestionRecvFormat", text);
    case 5:
      return RoundTrip<quiz::User>("User", text);
    case 6:
      return RoundTrip<quiz::StatisticsAnswer>("StatisticsAnswer", text);
    case 7:
      return RoundTrip<quiz::GeneralStatReport>("GeneralStatReport", text);
    case 8:
      return RoundTrip<legacy::PlayerPinsData>("PlayerPinsData", text);
    case 9:
      return RoundTrip<legacy::PlayerMove>("PlayerMove", text);
    case 10:
      return RoundTrip<legacy::KillPinData>("KillPinData", text);
    // Takes the one remainder left over, 11: a first byte of 23 lands here, since 23 % 12 is 11.
    default:
      return RoundTrip<quiz::UserScoreData>("UserScoreData", text);
  }
}

}  // namespace flickwell::fuzz
