#include "scenes/registration_screen.h"

#include <algorithm>

#include "platform/net_view.h"
#include "platform/resources.h"
#include "platform/rooms.h"
#include "platform/ui/canvas.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"
#include "shell/sfx_manager.h"
#include "shell/ui_text_holder.h"

namespace flickwell::scenes {

namespace {
// The footer: a light in the colour of a right answer while the room service is there and of a
// wrong one once it is lost, and words that say the same in the current language.
class ConnectionLight : public Component {
 public:
  Ref<ui::Label> words;

 protected:
  void Frame() override {
    auto* light = GetNode().Get<ui::Image>();
    RoomLink* link = RoomLink::Of(GetDevice());
    if (!light || !link) return;
    RoomClient& client = link->Client();
    bool lost = client.GetState() == RoomClient::State::Disconnected;
    light->color = client.IsConnected() ? theme::kRight : lost ? theme::kWrong : theme::kOnNightSoft;
    const char* slot = client.IsConnected() ? "connectedTxt" : lost ? "offlineTxt" : "connectingTxt";
    if (words && shell::UITextHolder::Instance)
      words->SetText(shell::UITextHolder::Instance->GetUITextByIndentifier(slot));
  }
};

// The check box's row: its text on one line at the top and the link to the legal texts under it, as many
// lines as the link takes in the language (in some it wraps), on a band never less than a finger's height.
constexpr float kConsentLine = 22;
constexpr float kConsentIndent = 40;
class ConsentRowHeight : public Component, public ui::SizeSource {
 public:
  Ref<ui::Label> link;
  float PreferredHeight(float width) override {
    const float linkHeight = link ? link->PreferredHeight(width - kConsentIndent) : 0;
    // The link's band is as tall as any other target, whatever its words take.
    return kConsentLine + std::max(theme::kTouch, linkHeight);
  }
};
}  // namespace

RegistrationScreen BuildRegistrationScreen(Device& device, Texts& texts) {
  RegistrationScreen screen;
  Node& root = Screen(device, "RegistrationCanvas", texts);
  screen.root = &root;

  Node& column = device.CreateNode("Column", &root);
  column.SetBox(Box::Column(390));

  Node& header = device.CreateNode("Header", &column);
  header.SetBox(Box::TopBand(40, 210));
  Picture(header, "Logo", "art/logo", {300, 165}).GetNode().SetBox(Box::At(Box::kTop, {300, 165}));
  auto& tagline =
      TextLine(header, texts, "taglineTxt",
               {.size = theme::kBodySize, .color = theme::kOnNightSoft, .align = HorizontalAlignment::Centre});
  tagline.GetNode().SetBox(Box::TopBand(168, 28));

  Node& cardHolder = device.CreateNode("Form", &column);
  cardHolder.SetBox(Box::TopBand(262, 0, theme::kMargin));
  Node& card = Card(cardHolder);
  screen.form = &cardHolder;
  screen.nameField =
      &Field(card, texts,
             {.caption = "nameTxt", .placeholder = "namePlaceholderTxt", .content = ui::InputField::Content::Name});
  screen.emailField = &Field(card, texts,
                             {.caption = "emailTxt",
                              .placeholder = "emailPlaceholderTxt",
                              .content = ui::InputField::Content::Email,
                              .characterLimit = 80});
  auto& invalid = TextLine(card, texts, "invalidEmailTxt",
                           {.size = theme::kCaptionSize, .color = theme::kWrong, .style = FontStyle::Bold});
  invalid.GetNode().Hide();
  screen.invalidEmail = &invalid.GetNode();
  screen.divisionField =
      &Field(card, texts, {.caption = "divisionTxt", .placeholder = "divisionPlaceholderTxt", .characterLimit = 20});
  screen.consent = &CheckBox(card, texts, "consentTxt", &screen.consentText);
  // The check box's text sits on the upper line; the link to the legal texts goes below it.
  screen.consentText->GetNode().SetBox({.anchorMin = Box::kTopLeft,
                                        .anchorMax = Box::kTopRight,
                                        .pivot = Box::kTopLeft,
                                        .position = {kConsentIndent, 0},
                                        .size = {-kConsentIndent, kConsentLine}});
  screen.consentText->vertical = VerticalAlignment::Bottom;
  Node& linkNode = screen.consent->GetNode().GetDevice().CreateNode("consentLinkTxt", &screen.consent->GetNode());
  linkNode.SetBox(Box::Inside(kConsentIndent, kConsentLine, 0, 0));
  auto& link = linkNode.Add<ui::Label>();
  link.fontSize = theme::kCaptionSize;
  link.style = FontStyle::Bold;
  link.color = theme::kAccent;
  link.vertical = VerticalAlignment::Top;
  link.pointerTarget = true;
  texts.Register("consentLinkTxt", link);
  screen.consentLink = &link;
  screen.consent->GetNode().Add<ConsentRowHeight>().link = link.Self<ui::Label>();
  // The link takes its own taps, so reading the terms does not tick the box.
  screen.consentLinkButton = &linkNode.Add<ui::Button>();
  screen.consentLinkButton->pressedScale = 1;
  screen.continueButton = &PrimaryButton(card, texts, "continueTxt");

  Node& footer = device.CreateNode("Footer", &column);
  footer.SetBox(Box::BottomBand(28, 24, theme::kMargin));
  Node& dot = device.CreateNode("Dot", &footer);
  dot.SetBox(Box::At(Box::kLeft, {9, 9}, {4, 0}));
  auto& light = dot.Add<ui::Image>();
  light.sprite = BuiltInResources::SpriteOf("art/ui/disc");
  light.color = theme::kOnNightSoft;
  light.pointerTarget = false;
  auto& connection = dot.Add<ConnectionLight>();
  // Not a slot: the light picks the words for the state of the connection.
  screen.status = &PlainLabel(footer, "connectingTxt", {.size = theme::kCaptionSize, .color = theme::kOnNightSoft});
  screen.status->SetText(texts.BuiltIn("connectingTxt"));
  connection.words = screen.status->Self<ui::Label>();
  screen.status->GetNode().SetBox(Box::Inside(22, 0, 0, 0));
  // The word stays beside its light in Arabic too.
  screen.status->GetNode().tag.clear();

  auto& music = IconButton(column, "MusicButton", "art/icons/music_on");
  music.GetNode().SetBox(Box::At(Box::kTopRight, {theme::kTouch, theme::kTouch}, {-16, 16}));
  screen.musicButton = &music;
  screen.musicButtonImage = music.GetNode().FindChild("Icon")->Get<ui::Image>()->Self<ui::Image>();
  music.onClick.Add([] {
    if (shell::SFXManager::Instance) shell::SFXManager::Instance->BgMusicAudioSourceActivationBtn();
  });
  return screen;
}

}  // namespace flickwell::scenes
