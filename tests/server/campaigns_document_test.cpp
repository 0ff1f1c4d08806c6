#include "server/campaigns_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace flickwell::server {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A teacher who publishes a broken campaigns.json, or one with a question that the quiz can't ask, reads in
// the server's log which file is wrong and where.
TEST(CampaignsDocument, NamesTheFileAndThePlaceOfAFault) {
  const fs::path folder = fs::temp_directory_path() / ("flickwell-campaigns-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  const fs::path file = folder / "campaigns.json";
  const struct {
    const char* text;
    const char* place;  // null: published
  } cases[] = {
      {"{\"campaigns\": [\n  {\"id\": 1,\n   \"name\": \"a\",,\n", "line 3, column"},
      {R"({"campaigns": [{"id": 1, "questions": [{"id": 2}, {"id": 3, "answers": [{"isCorrect": "yes"}]}]}]})",
       "campaigns[0].questions[1].answers[0].isCorrect: expected true or false, found a text"},
      {R"({"campaigns": [{"id": "seven"}]})", "campaigns[0].id: expected a whole number, found a text"},
      {R"({"campaigns": [{"compatibleGames": ["Hourfall", 3]}]})", "campaigns[0].compatibleGames[1]: expected a text"},
      {R"({"campaigns": [{"questions": [{"category": []}]}]})",
       "campaigns[0].questions[0].category: expected a record"},
      {R"({"campaigns": {}})", "campaigns: expected a list of records, found a record"},
      {R"({"campaign": []})", "it has no list \"campaigns\""},
      {R"([1, 2])", "the top level: expected a record, found a list"},
      // Questions that the quiz can't ask as they stand: one answer too many, none right, two right.
      {R"({"campaigns": [{"questions": [{"answers": [{"isCorrect": true}]}, {"answers": [{"isCorrect": true},
           {"isCorrect": false}, {"isCorrect": false}, {"isCorrect": false}, {"isCorrect": false}]}]}]})",
       "the quiz can't ask campaigns[0].questions[1].answers: 5 answers; the quiz shows four at most"},
      {R"({"campaigns": [{"questions": []}, {"questions": [{"answers": [{"isCorrect": false}]}]}]})",
       "campaigns[1].questions[0].answers: no answer is marked right"},
      {R"({"campaigns": [{"questions": [{"id": 5}]}]})", "campaigns[0].questions[0].answers: no answer is marked"},
      {R"({"campaigns": [{"questions": [{"answers": [{"isCorrect": true}, {"isCorrect": true}]}]}]})",
       "campaigns[0].questions[0].answers: 2 answers are marked right; mark exactly one"},
      // What the game reads: null texts, lists and records, keys it doesn't know, 3.0 for a whole number.
      {R"({"campaigns": [{"id": 3.0, "name": null, "characters": null, "extra": {"x": true},
           "questions": [{"category": null, "answers": [null, {"isCorrect": true}]}]}]})",
       nullptr},
  };
  int written = 0;
  for (const auto& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    // A new time with every case, as an editor's save gives.
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::hours(++written));
    CampaignsDocument document(file);
    const CampaignsDocument::Result result = document.Publish("http://h");
    EXPECT_EQ(result.ok, c.place == nullptr) << c.text << "\n" << result.text;
    if (c.place) {
      EXPECT_THAT(result.text, HasSubstr(file.string())) << c.text;
      EXPECT_THAT(result.text, HasSubstr(c.place)) << c.text;
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace flickwell::server
