#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace flickwell::server {

// Where a campaigns document has a member of a kind the game can't read, the first such place in the
// document's order, as "campaigns[0].questions[3].answers[1].isCorrect: expected true or false, found a text";
// empty when the game reads it all. The game refuses a whole document for one such member, so the server
// names it for the teacher rather than publishing it. The kinds are those of the game's reader: a text, a
// list or a record may also be null; keys the game doesn't know are left alone.
std::string FindShapeFault(const nlohmann::ordered_json& document);

// The first question, in the document's order, that the quiz can't ask as written: one with more than four
// answers (the quiz shows four, so the right one may be left out) or without exactly one answer marked
// right, as "campaigns[0].questions[3].answers: 5 answers; the quiz shows four at most"; empty when there is
// none. For a document that FindShapeFault passes.
std::string FindQuestionFault(const nlohmann::ordered_json& document);

}  // namespace flickwell::server
