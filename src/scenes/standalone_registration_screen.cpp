/*
 * Builds three canvases, the form with its approval view, the picture viewer and the server wait,
 * and hands their nodes to one RegistrationMngr. The manager is created first, because each
 * builder writes its Refs into it. The submit and close buttons call back into it, while the
 * consent box writes straight to the lobby's singletons. All three canvases start hidden and share
 * one sort order.
 */
#include "scenes/standalone_registration_screen.h"

#include <memory>

#include "lobby/gdrp_screen_ctrl.h"
#include "lobby/lobby_manager2.h"
#include "lobby/registration_mngr.h"
#include "platform/resources.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
constexpr int kSortOrder = 25;  // over the lobby and its popups
// The viewer asks for art/characters/1 up to this number, so the count has to match the pictures
// that are there.
constexpr int kCharacterCount = 6;
constexpr Vec2 kPictureSize{240, 240};

Node& Column(Node& canvas) {
  Node& column = canvas.GetDevice().CreateNode("Column", &canvas);
  column.SetBox(Box::Column(390 - 2 * theme::kMargin, 60));
  return column;
}

void Title(Node& card, Texts& texts, const std::string& identifier) {
  TextLine(card, texts, identifier,
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
}

// The form and the view that waits for an approval, on one canvas.
void RegistrationCanvas(Device& device, Texts& texts, lobby::RegistrationMngr& screen) {
  Node& canvas = Screen(device, "StandaloneRegistrationCanvas", texts, kSortOrder);
  screen.registrationCanvas = canvas.Self();
  Node& column = Column(canvas);

  Node& form = Card(column);
  form.name = "RegistrationView";
  screen.registrationView = form.Self();
  Title(form, texts, "registrationTitleTxt");
  screen.nameInput =
      Field(form, texts,
            {.caption = "nameTxt", .placeholder = "namePlaceholderTxt", .content = ui::InputField::Content::Name})
          .Self<ui::InputField>();
  screen.emailInput = Field(form, texts,
                            {.caption = "emailTxt",
                             .placeholder = "emailPlaceholderTxt",
                             .content = ui::InputField::Content::Email,
                             .characterLimit = 80})
                          .Self<ui::InputField>();
  auto& invalid = TextLine(form, texts, "invalidEmailTxt",
                           {.size = theme::kCaptionSize, .color = theme::kWrong, .style = FontStyle::Bold});
  // The warning sits between the e-mail and age fields but starts hidden. The manager gets its
  // node, not the label, because it is the node that is shown and hidden.
  invalid.GetNode().Hide();
  screen.invalidTxt = invalid.GetNode().Self();
  screen.ageInput = Field(form, texts,
                          {.caption = "ageTxt",
                           .placeholder = "agePlaceholderTxt",
                           .content = ui::InputField::Content::WholeNumber,
                           .characterLimit = 3})
                        .Self<ui::InputField>();
  auto& consent = CheckBox(form, texts, "readPrivacyTxt");
  // One consent for both forms: the lobby's box shows what was given here.
  consent.onValueChanged.Add([](bool on) {
    // SelectGDRPCheckMark takes no value, so it is called only when the lobby's flag differs from
    // this box; a flag that already agrees is left alone. Either singleton may be absent, and is
    // then skipped by itself.
    if (lobby::GDRPScreenCtrl::Instance && lobby::GDRPScreenCtrl::Instance->isGDRPSelected != on)
      lobby::GDRPScreenCtrl::Instance->SelectGDRPCheckMark();
    if (lobby::LobbyManager2::Instance && lobby::LobbyManager2::Instance->consentToggle)
      lobby::LobbyManager2::Instance->consentToggle->SetIsOn(on, false);
  });
  auto& submit = PrimaryButton(form, texts, "continueTxt");
  screen.submitBtn = submit.Self<ui::Button>();
  Ref<lobby::RegistrationMngr> owner = screen.Self<lobby::RegistrationMngr>();
  submit.onClick.Add([owner] {
    if (owner) owner->SubmitRegisterBtnClick();
  });

  Node& waiting = Card(column);
  waiting.name = "WaitingApprovalView";
  Title(waiting, texts, "waitingApprovalTitleTxt");
  TextLine(waiting, texts, "waitingApprovalTxt", {.color = theme::kInkSoft, .align = HorizontalAlignment::Centre});
  // Hidden on its own as well as with the canvas, so that showing the canvas brings up the form
  // alone.
  waiting.Hide();
  screen.waitingApprovalView = waiting.Self();
  canvas.Hide();
}

// The image viewer: the campaign's characters one at a time, with a way through them and out.
void ImageViewer(Device& device, Texts& texts, lobby::RegistrationMngr& screen) {
  Node& canvas = Screen(device, "ThreatsViewCanvas", texts, kSortOrder);
  screen.threatsViewCanvas = canvas.Self();
  Node& column = Column(canvas);
  Node& card = Card(column);
  Title(card, texts, "imageViewerTitleTxt");
  auto& picture = Picture(card, "Picture", "art/characters/1", {0, kPictureSize.y});
  picture.preserveAspect = true;
  auto& counter =
      PlainLabel(card, "PictureNumber",
                 {.size = theme::kCaptionSize, .color = theme::kInkSoft, .align = HorizontalAlignment::Centre});
  Node& controls = device.CreateNode("ThreatsViewMngr", &canvas);
  controls.Hide();
  screen.threatsViewMngrRef = controls.Self();

  // Both step buttons hold their own copy of the show function, so the index lives behind a shared
  // pointer: the copies move one and the same counter, which lasts as long as a handler holds it.
  auto shown = std::make_shared<int>(0);
  Ref<ui::Image> image = picture.Self<ui::Image>();
  Ref<ui::Label> number = counter.Self<ui::Label>();
  // Steps by a signed amount and wraps both ways. C++ keeps the sign in %, hence the added count:
  // from index 0 a step of -1 gives (-1 % 6 + 6) % 6 = 5, shown as "6 / 6", and from 5 a step of 1
  // gives 0. The index counts from 0, the files and the label from 1.
  auto show = [shown, image, number](int step) {
    *shown = ((*shown + step) % kCharacterCount + kCharacterCount) % kCharacterCount;
    if (image) image->sprite = BuiltInResources::SpriteOf("art/characters/" + std::to_string(*shown + 1));
    if (number) number->SetText(ToText(std::to_string(*shown + 1) + " / " + std::to_string(kCharacterCount)));
  };
  // A step of 0 fills in the first picture and "1 / 6" without moving.
  show(0);
  SecondaryButton(card, texts, "previousTxt").onClick.Add([show] { show(-1); });
  PrimaryButton(card, texts, "nextTxt").onClick.Add([show] { show(1); });
  Ref<lobby::RegistrationMngr> owner = screen.Self<lobby::RegistrationMngr>();
  SecondaryButton(card, texts, "closeTxt").onClick.Add([owner] {
    if (owner) owner->HideImageViewer();
  });
  canvas.Hide();
}
}  // namespace

void BuildStandaloneRegistration(Device& device, Texts& texts) {
  Node& object = device.CreateNode("RegistrationMngr");
  auto& screen = object.Add<lobby::RegistrationMngr>();
  RegistrationCanvas(device, texts, screen);
  ImageViewer(device, texts, screen);

  Node& waiting = Screen(device, "ServerWaitingCanvas", texts, kSortOrder);
  Node& column = Column(waiting);
  Node& card = Card(column);
  TextLine(card, texts, "connectingToServerTxt", {.color = theme::kInkSoft, .align = HorizontalAlignment::Centre});
  waiting.Hide();
  screen.serverWaitingCanvas = waiting.Self();
}

}  // namespace flickwell::scenes
