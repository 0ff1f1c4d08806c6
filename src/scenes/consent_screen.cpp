#include "scenes/consent_screen.h"

#include "platform/ui/layout.h"
#include "scenes/lobby_frame.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
constexpr int kConsentSortOrder = 15;  // over the form, under the popups
constexpr float kTextHeight = 560;
constexpr float kLeastTextHeight = 240;  // on a small phone, so that the other page's button stays in view

struct LegalPage {
  Node* root;
  ui::Label* text;
  ui::Button* back;
  ui::Button* other;
};

LegalPage MakeLegalPage(Node& canvas, Texts& texts, const std::string& name, const std::string& title,
                        const std::string& fallback, const std::string& other) {
  LobbyPage page = MakeLobbyPage(canvas, name, texts, title);
  Node& content = ScrollList(*page.column, "Text", kTextHeight, kLeastTextHeight);
  auto& stack = content.Add<ui::LinearLayout>();
  stack.fitContent = true;
  Node& card = Card(content);
  // The scene's words are the fallback for a language without its own file.
  // Not a slot: the consent controller puts the text of the chosen language here.
  auto& text = PlainLabel(card, fallback, {.size = theme::kCaptionSize + 1, .color = theme::kInk});
  text.SetText(texts.BuiltIn(fallback));
  auto& switcher = SecondaryButton(*page.column, texts, other);
  page.root->Hide();
  return {page.root, &text, page.back, &switcher};
}
}  // namespace

ConsentScreen BuildConsentScreen(Device& device, Texts& texts) {
  ConsentScreen screen;
  Node& canvas = LobbyCanvas(device, "GDPRCanvas", kConsentSortOrder);
  screen.canvas = &canvas;
  LegalPage terms =
      MakeLegalPage(canvas, texts, "TermsOfUseTextView", "termsTitleTxt", "termsDefaultTxt", "privacyTitleTxt");
  screen.terms = terms.root;
  screen.termsText = terms.text;
  screen.termsBack = terms.back;
  screen.toPrivacy = terms.other;
  LegalPage privacy =
      MakeLegalPage(canvas, texts, "PrivacyPolicyTextView", "privacyTitleTxt", "privacyDefaultTxt", "termsTitleTxt");
  screen.privacy = privacy.root;
  screen.privacyText = privacy.text;
  screen.privacyBack = privacy.back;
  screen.toTerms = privacy.other;
  canvas.Hide();
  return screen;
}

}  // namespace flickwell::scenes
