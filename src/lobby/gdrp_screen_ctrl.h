#pragma once

#include <string>

#include "platform/scene.h"
#include "platform/ui/label.h"

namespace flickwell::lobby {

// The consent: the flag that the registration form asks for, and the terms and the privacy policy
// in the selected language, which the content download brings for five languages.
class GDRPScreenCtrl : public Component {
 public:
  static inline LiveInstance<GDRPScreenCtrl> Instance;

  Ref<Node> GDPRCanvas;
  Ref<Node> termsOfUseTextViewGO;
  Ref<Node> privacyPolicyTextViewGO;
  Text defaultTermsAndConditions;
  Text defaultPrivacyPolicy;
  Ref<ui::Label> termsAndConditionsText;
  Ref<ui::Label> privacyPolicyText;
  bool isGDRPSelected = false;  // not stored: every start begins without consent

  static constexpr const char* kLanguages[] = {"ar", "bg", "en", "ro", "ru"};

  const std::string& TermsAndConditionsLocalFolder() const { return termsAndConditionsLocalFolder; }
  const std::string& PrivacyPolicyLocalFolder() const { return privacyPolicyLocalFolder; }
  std::string DownloadTermsAndConditionsLink() const;
  std::string DownloadPrivacyPolicyLink() const;

  void init();
  Routine DownloadGdrpDataFromServer();
  Routine DownloadTextFile(std::string link, std::string localPath);
  void ChangeGDPRLang(const std::string& language);
  void ChangeTermsAndConditionsLang(const std::string& language);
  void ChangePrivacyPolicyLang(const std::string& language);
  Text ReadTextFromFile(const std::string& path);
  void SelectGDRPCheckMark() { isGDRPSelected = !isGDRPSelected; }
  void OpenTermsOfUseScreen();
  void CloseTermsOfUseScreen();
  void OpenPrivacyPolicyScreen();
  void ClosePrivacyPolicyScreen();

 protected:
  void Wake() override;
  // The content store calls init whenever it sets its paths; a device without one reads the texts once.
  void Begin() override {
    if (!initialised) init();
  }

 private:
  void ShowLegalText(const Ref<ui::Label>& label, const std::string& folder, const Text& fallback,
                     const std::string& language);
  std::string termsAndConditionsLocalFolder;
  std::string privacyPolicyLocalFolder;
  bool initialised = false;
};

}  // namespace flickwell::lobby
