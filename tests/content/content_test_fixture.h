#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

#include "content/campaigns_update_data.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "quiz/quiz_loader.h"
#include "quiz/quiz_mngr.h"

namespace flickwell::content {

// A device with its own data folder, settings and built-in resources, and the start scene's content
// managers. Each Restart is a new start of the game on the same folders.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = JoinPath(::testing::TempDir(), std::string("content_") + test->test_suite_name() + "_" + test->name() +
                                                "_" + std::to_string(getpid()));
    ASSERT_TRUE(DeleteFolder(folder));
    ASSERT_TRUE(CreateFolders(Data()));
    outerResources = BuiltInResources::Folder();
    BuiltInResources::SetFolder(JoinPath(folder, "resources"));
    Restart();
  }
  void TearDown() override {
    device.reset();
    BuiltInResources::SetFolder(outerResources);
    DeleteFolder(folder);
  }

  // A fresh device on the same data folder, as when the game starts again. Nothing runs until Run.
  void Restart() {
    device.reset();
    settings = std::make_unique<SettingsStore>(JoinPath(Data(), "settings.json"));
    device = std::make_unique<Device>();
    device->Run([&] { Prefs::Attach(settings.get(), Data()); });
  }

  // The content managers of the start scene, as the scene makes them.
  void BuildStartScene() {
    device->RegisterScene("Start", [](Device& d) {
      d.CreateNode("UpdateAPIManager").Add<UpdateAPIManager>();
      d.CreateNode("UpdateDataParser").Add<UpdateDataParser>();
      d.CreateNode("QuizLoader").Add<quiz::QuizLoader>();
      d.CreateNode("QuizMngr").Add<quiz::QuizMngr>();
    });
  }

  // Steps the device through `seconds` of frames.
  void Run(double seconds) {
    for (double at = 0; at < seconds; at += kFrameSeconds) device->Step(kFrameSeconds);
  }
  template <class F>
  void On(F&& work) {
    device->Run(std::forward<F>(work));
  }

  std::string Data() const { return JoinPath(folder, "data"); }
  std::string Root() const { return JoinPath(Data(), "FlickwellUpdateData"); }

  // Writes a file, with its folders, under a base folder (the content root unless named).
  static void Put(const std::string& path, std::string_view text) {
    ASSERT_TRUE(CreateFolders(path.substr(0, path.find_last_of('/'))));
    ASSERT_TRUE(WriteFile(path, text));
  }
  void PutContent(const std::string& relative, std::string_view text) const { Put(JoinPath(Root(), relative), text); }
  void PutResource(const std::string& relative, std::string_view text) const {
    Put(JoinPath(JoinPath(folder, "resources"), relative), text);
  }

  void SetPref(const std::string& key, const std::string& value) {
    On([&] {
      Prefs::SetString(key, value);
      Prefs::Save();
    });
  }
  std::string Pref(const std::string& key) {
    std::string value;
    On([&] { value = Prefs::GetString(key); });
    return value;
  }

  static constexpr double kFrameSeconds = 1.0 / 60;

  std::string folder;
  std::string outerResources;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<Device> device;
};

// A campaign with one language and one question in category "Animals", pictured by character code `code`.
inline CampaignData SmallCampaign(std::string name, int id, std::string language = "en") {
  CampaignData campaign;
  campaign.id = id;
  campaign.name = std::move(name);
  campaign.distributionModel = "B2C";
  campaign.compatibleGames = {"Hourfall"};
  CampaignTranslations translation;
  translation.language = language;
  translation.name = u"Small";
  campaign.translations.push_back(translation);
  QuestionsUpdateData question;
  question.id = 40;
  question.question = u"Which animal sleeps standing up?";
  question.translations.push_back({language, u"Which animal sleeps standing up?", "", ""});
  question.category = CategoryAPI{7, u"Animals", {{language, u"Animals"}}};
  question.answers.push_back({u"The horse", true, {}});
  campaign.questions.push_back(question);
  return campaign;
}

inline std::string DocumentText(std::vector<CampaignData> campaigns) {
  return WriteJson(CampaignsUpdateData{std::move(campaigns)}, JsonStyle::Indented);
}

}  // namespace flickwell::content
