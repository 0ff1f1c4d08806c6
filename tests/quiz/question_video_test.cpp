#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/native/ffmpeg_video.h"
#include "platform/video.h"
#include "quiz/quiz_fixture.h"

namespace flickwell::quiz {
namespace {

using testing::MakeQuestion;
using testing::QuizDevice;

std::string Fixture() { return std::string(FLICKWELL_TESTS_FOLDER) + "/platform/video/ten_pictures_and_a_tone.mp4"; }

// A question of each kind: a video (Space), a video whose file has gone (Sea), and a picture alone (History).
class QuestionVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    Quiz bank;
    bank.questionList = {
        MakeQuestion(11, "1", u"Space", u"Which way does the ball fall?", {{u"Down", true}, {u"Up", false}}),
        MakeQuestion(21, "2", u"Sea", u"Which fish is this?", {{u"Cod", true}, {u"Eel", false}}),
        MakeQuestion(31, "3", u"History", u"Who built the pyramids?", {{u"Egyptians", true}, {u"Romans", false}}),
    };
    bank.questionList[0].videoPath = Fixture();
    bank.questionList[1].videoPath = Fixture() + ".gone";
    phone.LoadBank(bank, {{u"Space", "1"}, {u"Sea", "2"}, {u"History", "3"}});
  }
  void Ask(int position) {
    phone.device.Run([&] { phone.quiz->ShowQuestion({0, position, position + 1}); });
    phone.Frame();
  }
  bool ViewerShown() { return phone.quiz->quizVideoViewer->ActiveSelf(); }
  VideoPlayer& Player() { return *phone.quiz->_quizMediaPlayer->Get<VideoPlayer>(); }
  const Texture* Picture() { return phone.quiz->questionImage->sprite.texture.get(); }

  QuizDevice phone{"phone"};
  FfmpegVideo decoders;
  VideoSystem video{phone.device, &decoders};
};

TEST_F(QuestionVideo, AQuestionWithAVideoPlaysItOverThePictureTheLastQuestionLeft) {
  Ask(2);
  EXPECT_FALSE(ViewerShown());
  const Texture* picture = Picture();

  Ask(0);
  ASSERT_TRUE(ViewerShown());
  EXPECT_EQ(Player().Path(), Fixture());
  // The decoder works on its own thread, in real time: a busy machine gets a while.
  for (int frame = 0; frame < 500 && !Player().IsFrameReady(); ++frame) {
    phone.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(Player().IsFrameReady());
  EXPECT_TRUE(Player().IsPlaying());
  EXPECT_EQ(Picture(), picture);

  // A video file that has gone shows the picture instead.
  phone.Run(3);
  Ask(1);
  EXPECT_FALSE(ViewerShown());
}

}  // namespace
}  // namespace flickwell::quiz
