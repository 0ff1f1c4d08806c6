#include <gtest/gtest.h>

#include "lobby/gdrp_screen_ctrl.h"
#include "platform/files.h"
#include "support/simulated_devices.h"

namespace flickwell::lobby {
namespace {

TEST(LegalTexts, ShowTheFileOfTheLanguageOrTheSceneWords) {
  support::SimulatedDevices devices(1);
  devices.Play(1);
  devices.On(0, [] {
    GDRPScreenCtrl& consent = *GDRPScreenCtrl::Instance;
    consent.init();
    ASSERT_TRUE(CreateFolders(consent.TermsAndConditionsLocalFolder()));
    ASSERT_TRUE(WriteTextFile(consent.TermsAndConditionsLocalFolder() + "bg.txt", u"Общи условия"));
    const Text defaultTerms = consent.defaultTermsAndConditions;
    const Text defaultPrivacy = consent.defaultPrivacyPolicy;
    ASSERT_FALSE(defaultTerms.empty());
    const struct {
      const char* language;
      Text terms, privacy;
    } cases[] = {
        {"bg", u"Общи условия", defaultPrivacy},  // the privacy file is missing
        {"de", defaultTerms, defaultPrivacy},     // a language without legal texts
        {"en", defaultTerms, defaultPrivacy},
    };
    for (const auto& c : cases) {
      consent.ChangeGDPRLang(c.language);
      EXPECT_EQ(consent.termsAndConditionsText->GetText(), c.terms) << c.language;
      EXPECT_EQ(consent.privacyPolicyText->GetText(), c.privacy) << c.language;
    }
    // A second init keeps the scene's words as the fallback, not the file shown last.
    consent.ChangeGDPRLang("bg");
    consent.init();
    EXPECT_EQ(consent.defaultTermsAndConditions, defaultTerms);
  });
}

}  // namespace
}  // namespace flickwell::lobby
