#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/native/null_text_input.h"
#include "platform/net_view.h"
#include "platform/network.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/ui/interface.h"
#include "quiz/player_answers_ongoing_statistics.h"
#include "quiz/quiz_loader.h"
#include "quiz/quiz_mngr.h"
#include "quiz/report_upload.h"
#include "scenes/quiz_panel.h"
#include "scenes/texts.h"
#include "shell/rx_msg.h"

// A phone-sized headless device with the real quiz panel, a small question bank, a web API that answers
// as the test says, and a record of what goes over the app bus.
namespace flickwell::quiz::testing {

// The web API as the test plays it: every request is kept, and answered when the test says so.
class ScriptedWebApi : public Network {
 public:
  struct Exchange {
    HttpRequest request;
    std::optional<HttpResponse> reply;
  };

  void Poll() override {}
  bool IsReachable() const override { return true; }
  std::unique_ptr<Socket> OpenSocket(const std::string&) override { return nullptr; }
  std::unique_ptr<HttpTransfer> StartHttp(HttpRequest request) override {
    exchanges.push_back(std::make_shared<Exchange>(Exchange{std::move(request), std::nullopt}));
    return std::make_unique<Transfer>(exchanges.back());
  }
  // Answers the oldest request still open.
  void Answer(int status, std::string body, std::string error = {}) {
    for (auto& exchange : exchanges)
      if (!exchange->reply) {
        exchange->reply = HttpResponse{status, std::move(error), std::move(body)};
        return;
      }
    ADD_FAILURE() << "no request is waiting for an answer";
  }

  std::vector<std::shared_ptr<Exchange>> exchanges;

 private:
  struct Transfer : HttpTransfer {
    explicit Transfer(std::shared_ptr<Exchange> exchange) : exchange(std::move(exchange)) {}
    float UploadProgress() const override { return exchange->reply ? 1.0f : 0.5f; }
    HttpResponse* Response() override { return exchange->reply ? &*exchange->reply : nullptr; }
    std::shared_ptr<Exchange> exchange;
  };
};

// Keeps every message of the app bus.
class BusRecorder : public Component {
 public:
  std::vector<shell::RXMsg> messages;
  int Count(shell::MSG_ID id) const {
    int count = 0;
    for (const shell::RXMsg& message : messages) count += message.msgID == id ? 1 : 0;
    return count;
  }

 protected:
  void Begin() override {
    shell::MessageBus::Subscribe(*this, [this](const shell::RXMsg& message) { messages.push_back(message); });
  }
};

inline Question MakeQuestion(int id, const std::string& code, const char16_t* category, const char16_t* text,
                             std::vector<Answer> answers) {
  Question question;
  question.id = id;
  question.categoryID = 100 + std::stoi(code);
  question.typeIndex = std::stoi(code);
  question.catgryCode = code;
  question.categoryName = Text(category);
  question.question = text;
  question.answers = std::move(answers);
  return question;
}

// Two categories whose codes leave a gap, as a campaign may: Space (1) and History (3).
inline Quiz SmallBank() {
  Quiz bank;
  bank.questionList = {
      MakeQuestion(11, "1", u"Space", u"Which planet has the brightest rings?", {{u"Saturn", true}, {u"Mars", false}}),
      MakeQuestion(31, "3", u"History", u"Who built the pyramids of Giza?",
                   {{u"Egyptians", true}, {u"Romans", false}, {u"Vikings", false}, {u"Aztecs", false}}),
  };
  return bank;
}

// A data folder for the length of a test; it outlives the device, which may still write into it as it goes.
struct TestFolder {
  std::string path;
  ~TestFolder() { DeleteFolder(path); }
};

class QuizDevice {
 public:
  // A device keeps its data folder's contents from one QuizDevice to the next when given the same `data`.
  // Its network is the scripted web API unless it is given another.
  explicit QuizDevice(const std::string& name, TestFolder* data = nullptr, Network* network = nullptr)
      : device(DeviceSetup{name}) {
    BuiltInResources::SetFolder(
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources").string());
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (data) {
      folder = data->path;
    } else {
      folder = JoinPath(::testing::TempDir(),
                        std::string("quiz_") + test->name() + "_" + name + "_" + std::to_string(getpid()));
      DeleteFolder(folder);
      own.path = folder;
    }
    CreateFolders(folder);
    settings = std::make_unique<SettingsStore>(JoinPath(folder, "settings.json"));
    link = std::make_unique<RoomLink>(device, network ? *network : api);
    ui.SetOutputSize(390, 844);
    device.Run([&] {
      Prefs::Attach(settings.get(), folder);
      recorder = &device.CreateNode("Recorder").Add<BusRecorder>();
      texts = scenes::Texts::ForTable(slots);
      scenes::BuildQuizPanel(device, texts);
      loader = &device.CreateNode("QuizLoader").Add<QuizLoader>();
    });
    Frame();
    device.Run([&] {
      quiz = QuizMngr::Instance.Get();
      quiz->random = Random(std::hash<std::string>{}(name));
      if (auto* streaks = device.FindComponent<PlayerAnswersOngoingStatistics>()) streaks->random = Random(7);
    });
  }

  // What the question bank loader leaves after reading a bank: its categories, in order, and the record's.
  void LoadBank(const Quiz& bank, const std::vector<std::pair<Text, std::string>>& categories) {
    device.Run([&] {
      loader->quiz = bank;
      loader->categoryTexturesList.clear();
      quiz->categoryList.clear();
      quiz->shuffledID.clear();
      for (const auto& category : categories) {
        CategoryTextureDetail picture{category.first, category.second, {}};
        loader->categoryTexturesList.push_back(picture);
        Category made;
        made.categoryName = category.first;
        made.textureDetails = picture;
        quiz->categoryList.push_back(made);
        quiz->shuffledID.push_back(static_cast<int>(quiz->shuffledID.size()));
      }
      quiz->SetCatgrySavingDataList();
    });
  }
  void LoadSmallBank() { LoadBank(SmallBank(), {{u"Space", "1"}, {u"History", "3"}}); }

  void Frame() { device.Step(1.0 / 60); }
  void Run(double seconds) {
    for (double at = 0; at < seconds; at += 1.0 / 60) Frame();
  }

  Node& Row(int place) { return quiz->answerBtnList[place]->GetNode(); }
  Node* Part(Node& node, std::string_view name) {
    for (Node* child : node.Children()) {
      if (child->name == name) return child;
      if (Node* deeper = Part(*child, name)) return deeper;
    }
    return nullptr;
  }
  Text AnswerOf(int place) { return Part(Row(place), "AnswerText")->Get<ui::Label>()->GetText(); }
  bool Marked(int place, std::string_view mark) { return Part(Row(place), mark)->ActiveSelf(); }
  // The visible row that shows this answer, or -1.
  int RowShowing(const Text& answer) {
    for (int place = 0; place < 4; ++place)
      if (Row(place).ActiveSelf() && AnswerOf(place) == answer) return place;
    return -1;
  }
  void Tap(Node& node) {
    const Vec2 at = ui.PixelCentre(node);
    input.Push({InputEvent::Kind::PointerDown, 1, at});
    input.Push({InputEvent::Kind::PointerUp, 1, at});
    Frame();
  }
  void TapAnswer(const Text& answer) {
    const int place = RowShowing(answer);
    ASSERT_GE(place, 0) << "no row shows " << ToUtf8(answer);
    Tap(Row(place));
  }
  bool PanelShown() { return quiz->quizCanvas->ActiveSelf(); }

  TestFolder own;  // first, so that it goes last
  Device device;
  InputQueue input;
  NullTextInput keyboard;
  ui::Interface ui{device, nullptr, &input, &keyboard};
  ScriptedWebApi api;
  std::string folder;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<RoomLink> link;  // reset: the device has no network
  std::vector<shell::UITextField> slots;
  scenes::Texts texts;
  BusRecorder* recorder = nullptr;
  QuizLoader* loader = nullptr;
  QuizMngr* quiz = nullptr;
};

}  // namespace flickwell::quiz::testing
