/*
 * Checks a parsed campaigns document and describes the first fault found, or returns an empty
 * string. The shape check walks the document alongside a table of records, where each member has a
 * name and a kind, and records point to the records inside them. CheckRecord and CheckMember call
 * each other down that tree, adding to the place named in the message as they go. The question
 * check counts answers and right answers, and must run after the shape check has passed.
 */
#include "server/campaigns_shape.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace flickwell::server {
namespace {

// Texts and Records are lists, Text and Record single values. A new kind needs a case in both
// Expected and CheckMember.
enum class Kind { Text, Whole, Truth, Texts, Record, Records };

struct Record;
struct Member {
  std::string_view name;
  Kind kind;
  // CheckMember follows this without a test, so a Record or Records entry in the tables below must
  // set it.
  const Record* record = nullptr;  // of a Record or the elements of Records
};
struct Record {
  std::initializer_list<Member> members;
};

// The record tree of the campaigns document, as the game reads it.
const Record kNameTranslation{{{"language", Kind::Text}, {"name", Kind::Text}}};
const Record kTextTranslation{{{"language", Kind::Text}, {"text", Kind::Text}}};
const Record kAnswerTranslation{{{"language", Kind::Text}, {"answer", Kind::Text}}};
const Record kVideoTranslation{{{"language", Kind::Text}, {"video", Kind::Text}}};
const Record kImageTranslation{{{"language", Kind::Text}, {"image", Kind::Text}}};
const Record kCharacterTranslation{{{"language", Kind::Text}, {"name", Kind::Text}, {"description", Kind::Text}}};
const Record kQuestionTranslation{
    {{"language", Kind::Text}, {"text", Kind::Text}, {"image", Kind::Text}, {"video", Kind::Text}}};
const Record kCampaignTranslation{{{"language", Kind::Text},
                                   {"name", Kind::Text},
                                   {"description", Kind::Text},
                                   {"logo", Kind::Text},
                                   {"backgroundImage", Kind::Text},
                                   {"splashScreenImage", Kind::Text},
                                   {"tutorBonusGameImage", Kind::Text},
                                   {"backgroundVideo", Kind::Text},
                                   {"serverTutorialVideo", Kind::Text},
                                   {"clientTutorialVideo", Kind::Text}}};
const Record kCharacter{{{"name", Kind::Text},
                         {"code", Kind::Text},
                         {"image", Kind::Text},
                         {"translations", Kind::Records, &kCharacterTranslation}}};
const Record kCategory{{{"id", Kind::Whole}, {"name", Kind::Text}, {"translations", Kind::Records, &kNameTranslation}}};
const Record kAnswer{
    {{"answer", Kind::Text}, {"isCorrect", Kind::Truth}, {"translations", Kind::Records, &kAnswerTranslation}}};
const Record kQuestion{{{"id", Kind::Whole},
                        {"question", Kind::Text},
                        {"translations", Kind::Records, &kQuestionTranslation},
                        {"category", Kind::Record, &kCategory},
                        {"answers", Kind::Records, &kAnswer}}};
const Record kInterfaceText{{{"identifier", Kind::Text}, {"translations", Kind::Records, &kTextTranslation}}};
const Record kTextTip{{{"text", Kind::Text}, {"translations", Kind::Records, &kTextTranslation}}};
const Record kVideoTip{{{"name", Kind::Text}, {"translations", Kind::Records, &kVideoTranslation}}};
const Record kImageTip{{{"name", Kind::Text}, {"translations", Kind::Records, &kImageTranslation}}};
const Record kCampaign{{{"id", Kind::Whole},
                        {"name", Kind::Text},
                        {"adsActive", Kind::Truth},
                        {"voicesBundleLink", Kind::Text},
                        {"isVoiceChatAvailable", Kind::Truth},
                        {"distributionModel", Kind::Text},
                        {"compatibleGames", Kind::Texts},
                        {"translations", Kind::Records, &kCampaignTranslation},
                        {"characters", Kind::Records, &kCharacter},
                        {"textTips", Kind::Records, &kTextTip},
                        {"videoTips", Kind::Records, &kVideoTip},
                        {"imageTips", Kind::Records, &kImageTip},
                        {"userInterfaceTexts", Kind::Records, &kInterfaceText},
                        {"questions", Kind::Records, &kQuestion}}};
// The tables run from the innermost record out to this one, as each must be declared before
// another can point to it. None leads back to itself, so the depth of the check is bounded by the
// tables, not by the document.
const Record kRoot{{{"campaigns", Kind::Records, &kCampaign}}};

std::string KindName(const nlohmann::ordered_json& node) {
  switch (node.type()) {
    case nlohmann::ordered_json::value_t::null:
      return "null";
    case nlohmann::ordered_json::value_t::boolean:
      return "true or false";
    case nlohmann::ordered_json::value_t::string:
      return "a text";
    case nlohmann::ordered_json::value_t::array:
      return "a list";
    case nlohmann::ordered_json::value_t::object:
      return "a record";
    // The library has separate types for signed, unsigned and floating numbers; here they share
    // one name.
    default:
      return "a number";
  }
}

// Goes by value, not by how the number is written: 3.0 passes, 3.5 does not, and 2147483648 is one
// too high for 32 bits. A double holds every 32-bit integer exactly, so the comparison loses
// nothing.
bool IsWhole(const nlohmann::ordered_json& node) {
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  if (!node.is_number()) return false;
  const double value = node.get<double>();
  return std::floor(value) == value && value >= kLowest && value <= kHighest;
}

std::string Expected(Kind kind) {
  switch (kind) {
    case Kind::Text:
      return "a text";
    case Kind::Whole:
      return "a whole number";
    case Kind::Truth:
      return "true or false";
    case Kind::Texts:
      return "a list of texts";
    case Kind::Record:
      return "a record";
    case Kind::Records:
      return "a list of records";
  }
  return "";
}

// Gives, for example, "campaigns[0].id: expected a whole number, found a text".
std::string Fault(const std::string& place, Kind kind, const nlohmann::ordered_json& node) {
  return place + ": expected " + Expected(kind) + ", found " + KindName(node);
}

// Declared ahead because the two checks call each other.
std::string CheckRecord(const nlohmann::ordered_json& node, const Record& record, const std::string& place);

// Null passes for texts, records and lists, but not for a whole number or a truth value. Lists are
// checked element by element, stopping at the first fault, and a null element passes as well.
std::string CheckMember(const nlohmann::ordered_json& node, const Member& member, const std::string& place) {
  const bool null = node.is_null();
  switch (member.kind) {
    case Kind::Text:
      return null || node.is_string() ? "" : Fault(place, member.kind, node);
    case Kind::Whole:
      return IsWhole(node) ? "" : Fault(place, member.kind, node);
    case Kind::Truth:
      return node.is_boolean() ? "" : Fault(place, member.kind, node);
    case Kind::Record:
      if (null) return "";
      return node.is_object() ? CheckRecord(node, *member.record, place) : Fault(place, member.kind, node);
    case Kind::Texts:
    case Kind::Records:
      if (null) return "";
      if (!node.is_array()) return Fault(place, member.kind, node);
      for (std::size_t i = 0; i < node.size(); ++i) {
        // Counted from zero, so the second question of the first campaign is
        // "campaigns[0].questions[1]".
        const std::string at = place + "[" + std::to_string(i) + "]";
        const nlohmann::ordered_json& element = node[i];
        std::string fault;
        if (member.kind == Kind::Texts)
          fault = element.is_null() || element.is_string() ? "" : Fault(at, Kind::Text, element);
        else if (element.is_object())
          fault = CheckRecord(element, *member.record, at);
        else if (!element.is_null())
          fault = Fault(at, Kind::Record, element);
        if (!fault.empty()) return fault;
      }
      return "";
  }
  return "";
}

// A key that no table names is passed over with all that it holds, so extra members do no harm. A
// member that is absent is no fault either, as only the keys present are looked at.
std::string CheckRecord(const nlohmann::ordered_json& node, const Record& record, const std::string& place) {
  // In the document's order, so the fault named is the first one a reader meets.
  for (const auto& [key, value] : node.items()) {
    for (const Member& member : record.members) {
      if (member.name != key) continue;
      // The place is empty at the top level, which keeps a leading dot out of the path.
      std::string fault = CheckMember(value, member, place.empty() ? key : place + "." + key);
      if (!fault.empty()) return fault;
    }
  }
  return "";
}

}  // namespace

std::string FindShapeFault(const nlohmann::ordered_json& document) {
  if (!document.is_object()) return "the top level: expected a record, found " + KindName(document);
  if (!document.contains("campaigns")) return "the top level: it has no list \"campaigns\"";
  // Tested here because CheckMember would let a null list pass, while the question check needs a
  // real one.
  if (!document["campaigns"].is_array()) return Fault("campaigns", Kind::Records, document["campaigns"]);
  return CheckRecord(document, kRoot, "");
}

// Needs a document that FindShapeFault has passed: it looks up "campaigns" without a test, and
// reading "isCorrect" as a truth value throws if it holds another type. Campaigns without a list
// of questions and null questions are skipped.
std::string FindQuestionFault(const nlohmann::ordered_json& document) {
  constexpr std::size_t kMostAnswers = 4;  // the quiz's answer buttons
  const auto& campaigns = document["campaigns"];
  for (std::size_t c = 0; c < campaigns.size(); ++c) {
    if (!campaigns[c].is_object() || !campaigns[c].contains("questions") || !campaigns[c]["questions"].is_array())
      continue;
    const auto& questions = campaigns[c]["questions"];
    for (std::size_t q = 0; q < questions.size(); ++q) {
      if (!questions[q].is_object()) continue;
      const std::string place = "campaigns[" + std::to_string(c) + "].questions[" + std::to_string(q) + "].answers";
      const auto found = questions[q].find("answers");
      // The end is tested first, as a question without "answers" gives nothing to look into.
      const bool listed = found != questions[q].end() && found->is_array();
      // A null answer is read as an empty one, which the quiz shows too.
      const std::size_t answers = listed ? found->size() : 0;
      std::size_t right = 0;
      if (listed)
        for (const auto& answer : *found) right += answer.is_object() && answer.value("isCorrect", false) ? 1 : 0;
      // Tested before the marks, so five answers are reported as too many even when exactly one is
      // right.
      if (answers > kMostAnswers)
        return place + ": " + std::to_string(answers) + " answers; the quiz shows four at most, so the right one " +
               "may be left out";
      // Questions with an empty, null or missing list of answers end here too, with a count of
      // zero.
      if (right == 0) return place + ": no answer is marked right (\"isCorrect\": true); mark exactly one";
      if (right > 1) return place + ": " + std::to_string(right) + " answers are marked right; mark exactly one";
    }
  }
  return "";
}

}  // namespace flickwell::server
