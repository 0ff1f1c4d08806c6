/*
 * Drives the registration screen inside one running game and checks which view a stored mode
 * opens, when the submit button unlocks, what a submit publishes and whether the consent row fits
 * its text. Tests touch the screen inside Run and let time pass with Play, because the form needs
 * a moment to react before its button is read. The message bus is the output watched by the submit
 * test and the input of the waiting-view test. The language tests store sample content before they
 * play.
 */
#include <gtest/gtest.h>

#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/registration_mngr.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "scenes/one_game.h"
#include "shell/rx_msg.h"
#include "support/sample_content.h"

namespace flickwell::scenes {
namespace {

using lobby::RegistrationMngr;
using shell::MSG_ID;

class StandaloneRegistrationBase : public OneGame {
 protected:
  // Dereferences the instance unchecked, so the screen must already exist; the tests here play six
  // seconds before their first use.
  RegistrationMngr& Screen() { return *RegistrationMngr::Instance.Get(); }
  void Fill(const Text& name, const Text& email, const Text& age) {
    Run([&] {
      Screen().nameInput->SetText(name);
      Screen().emailInput->SetText(email);
      Screen().ageInput->SetText(age);
    });
    Play(0.05);
  }
  // Plays no time itself, so a caller that has just changed the form must play on first, as Fill
  // and Consent do.
  bool SubmitUsable() {
    bool usable = false;
    Run([&] { usable = Screen().submitBtn->Interactable(); });
    return usable;
  }
  void Consent(bool given) {
    Run([&] { lobby::GDRPScreenCtrl::Instance->isGDRPSelected = given; });
    Play(0.05);
  }
};
using StandaloneRegistration = StandaloneRegistrationBase;

TEST_F(StandaloneRegistration, TheModeChoosesTheFormOrTheViewerAndNoLobbyFlowOpensIt) {
  Play(6);
  // The null case must stay first: it stands for a preference never written, and the later cases
  // leave SelectedMode stored.
  const struct {
    const char* mode;
    bool form, viewer;
  } cases[] = {
      {nullptr, true, false}, {"GameMode", true, false}, {"ShowThreats", false, true}, {"Other", false, false}};
  for (const auto& c : cases) {
    Run([&] {
      EXPECT_FALSE(Screen().registrationCanvas->ActiveSelf());  // hidden until the choice
      if (c.mode) Prefs::SetString("SelectedMode", c.mode);
      // Shown on purpose, so that the last check proves SetupGameMode hides it in each mode, even
      // when neither view opens.
      Screen().serverWaitingCanvas->Show();
      Screen().SetupGameMode();
      EXPECT_EQ(Screen().registrationCanvas->ActiveSelf(), c.form) << (c.mode ? c.mode : "absent");
      EXPECT_EQ(Screen().threatsViewCanvas->ActiveSelf(), c.viewer) << (c.mode ? c.mode : "absent");
      EXPECT_FALSE(Screen().serverWaitingCanvas->ActiveSelf());
      // Closing both views, whichever was opened, lets the next round's first check find the form
      // hidden again.
      Screen().HideRegistrationView();
      Screen().HideImageViewer();
    });
  }
}

TEST_F(StandaloneRegistration, SubmitNeedsEveryFieldAndConsentThenHandsOneRecordToTheQuiz) {
  Play(6);
  std::vector<quiz::User> published;
  Run([&] {
    // A listener of the screen's own object hears what the quiz hears.
    shell::MessageBus::Subscribe(Screen(), [&](const shell::RXMsg& message) {
      if (message.msgID == MSG_ID::SET_USER_STATS_ATSTART)
        if (const auto* user = message.Data<quiz::User>()) published.push_back(*user);
    });
    Screen().SetupGameMode();
  });
  Fill(u"Layla", u"layla@example.org", u"12");
  EXPECT_FALSE(SubmitUsable());  // no consent yet
  Consent(true);
  EXPECT_TRUE(SubmitUsable());
  // Consent is still given and the other fields are unchanged, so only the address with nothing
  // after its @ can block the button.
  Fill(u"Layla", u"layla@", u"12");
  EXPECT_FALSE(SubmitUsable());
  Run([&] { EXPECT_TRUE(Screen().invalidTxt->ActiveSelf()); });

  // An age that is no whole number makes no record, and the form stays usable.
  Fill(u"Layla", u"layla@example.org", u"twelve");
  // Calls the handler directly, so the age "twelve" reaches it whatever state the button is in.
  Run([&] { Screen().SubmitRegisterBtnClick(); });
  EXPECT_TRUE(published.empty());
  Fill(u"Layla", u"layla@example.org", u"12");
  EXPECT_TRUE(SubmitUsable());

  Run([&] { Screen().SubmitRegisterBtnClick(); });
  // Fatal, because the next lines read published[0]; a count of exactly one also shows that the
  // failed try added nothing.
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].username, u"Layla");
  EXPECT_EQ(published[0].userAge, 12);
  EXPECT_EQ(published[0].totalRounds, 1);
  Run([&] { EXPECT_FALSE(Screen().registrationCanvas->ActiveSelf()); });
  // Once submitted, the form stays blocked, also when it is shown again.
  Run([&] { Screen().ShowRegistrationView(); });
  Play(0.05);
  EXPECT_FALSE(SubmitUsable());
}

TEST_F(StandaloneRegistration, OnlyAFlagOfSuccessShowsTheWaitingView) {
  Play(6);
  Run([&] {
    Screen().SetupGameMode();
    // The payload is the text "true", not a bool, and must not count as success.
    shell::MessageBus::Publish(shell::RXMsg::Create(MSG_ID::REGSTRATN_SUCCESS, std::any(std::string("true"))));
    EXPECT_FALSE(Screen().waitingApprovalView->ActiveSelf());
    shell::MessageBus::Publish(shell::RXMsg::Create(MSG_ID::REGSTRATN_SUCCESS, std::any(false)));
    EXPECT_FALSE(Screen().waitingApprovalView->ActiveSelf());
    shell::MessageBus::Publish(shell::RXMsg::Create(MSG_ID::REGSTRATN_SUCCESS, std::any(true)));
    EXPECT_TRUE(Screen().waitingApprovalView->ActiveSelf());
    EXPECT_FALSE(Screen().registrationView->ActiveSelf());
  });
}

}  // namespace
}  // namespace flickwell::scenes

namespace flickwell::scenes {
namespace {

// The sample campaign stored in each of its languages, as a class's download leaves it.
class StandaloneRegistrationIn : public StandaloneRegistrationBase, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    OneGame::SetUp();
    std::string error;
    bool stored = false;
    Run([&] { stored = support::StoreSampleContent(GetParam(), &error); });
    // Asserted outside the lambda: a fatal failure returns only from the function it stands in,
    // and here it must end SetUp so that the test body is skipped.
    ASSERT_TRUE(stored) << error;
  }
};

// The consent's words wrap to three lines in the longer languages: the row grows to hold them, so they
// neither run into "Continue" nor out of the box's reach.
TEST_P(StandaloneRegistrationIn, TheConsentRowHoldsEveryLineOfItsWords) {
  Play(6);
  Run([&] {
    Screen().serverWaitingCanvas->Show();
    Screen().SetupGameMode();
    game->Interface().Layout();
    Node* row = nullptr;
    for (ui::Toggle* toggle : game->GetDevice().FindComponents<ui::Toggle>())
      if (toggle->GetNode().name == "readPrivacyTxt" && toggle->GetNode().ActiveInHierarchy()) row = &toggle->GetNode();
    ASSERT_TRUE(row);
    auto* words = row->FindChild("Label")->Get<ui::RichLabel>();
    ASSERT_TRUE(words);
    const Rect box = words->GetNode().LaidOutRect();
    // Compares the height the words need when wrapped at the box's real width with the height they
    // got; half a unit is allowed for rounding, so a box 60 high passes words of up to 60.5.
    EXPECT_LE(words->PreferredHeight(box.width), box.height + 0.5f) << GetParam();
  });
}

INSTANTIATE_TEST_SUITE_P(Languages, StandaloneRegistrationIn, ::testing::ValuesIn(support::kSampleLanguages));

}  // namespace
}  // namespace flickwell::scenes
