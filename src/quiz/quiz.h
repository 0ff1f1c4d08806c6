#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/picture.h"
#include "platform/sound.h"

namespace flickwell::quiz {

// The question bank of one campaign and language: "Question.json", and the built-in bank in the same form.

struct Answer {
  Text answer;  // shown on the button, and compared with what was pressed
  bool isCorrect = false;
};
FLICKWELL_RECORD(Answer, answer, isCorrect);

struct Question {
  int id = 0;  // the question's id in the campaigns document
  Text question;
  int index = 0;
  int categoryID = 0;
  std::optional<Text> categoryName;
  int typeIndex = 0;       // code of the character that pictures the category; -1 when none does
  std::string catgryCode;  // typeIndex in decimal: the quiz picks a category's questions by it
  std::vector<Answer> answers;
  std::shared_ptr<const SoundClip> audio;
  std::string videoPath;   // full local path, or empty
  std::string spritePath;  // full local path of a PNG, or empty
  Sprite quest_sprite;     // stays empty: the quiz decodes the picture of spritePath when it asks the question
  int rightAnswer = 0;     // the last answer marked correct
  float bonus = 0;
  float time = 0;
};

// The file keeps a place for the clip and the picture, always null: neither is ever written into it.
template <class Record, class Visit>
void VisitQuestionFields(Record& record, Visit&& visit) {
  std::optional<Text> nothing;
  visit("id", record.id);
  visit("question", record.question);
  visit("index", record.index);
  visit("categoryID", record.categoryID);
  visit("categoryName", record.categoryName);
  visit("typeIndex", record.typeIndex);
  visit("catgryCode", record.catgryCode);
  visit("answers", record.answers);
  visit("audio", nothing);
  visit("videoPath", record.videoPath);
  visit("spritePath", record.spritePath);
  visit("quest_sprite", nothing);
  visit("rightAnswer", record.rightAnswer);
  visit("bonus", record.bonus);
  visit("time", record.time);
}
template <class Visit>
void VisitFields(Question& record, Visit&& visit) {
  VisitQuestionFields(record, visit);
}
template <class Visit>
void VisitFields(const Question& record, Visit&& visit) {
  VisitQuestionFields(record, visit);
}

// Questions stand in ascending order of their category code, and in document order within a code.
struct Quiz {
  std::vector<Question> questionList;
};
FLICKWELL_RECORD(Quiz, questionList);

}  // namespace flickwell::quiz
