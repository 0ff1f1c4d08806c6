/*
 * Puts seven popups on one canvas and hands back plain pointers to their roots, their buttons and
 * the one label whose words change at run time. Each block takes a root and a card from MakePopup,
 * fills the card in the order of the calls, then keeps the root in the result. No click handler is
 * attached here: the caller binds the buttons through the returned struct. Those pointers are good
 * only as long as the nodes they point to.
 */
#include "scenes/lobby_popups.h"

#include "scenes/lobby_frame.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"

namespace flickwell::scenes {

namespace {
constexpr int kPopupSortOrder = 20;  // above every lobby screen

// Takes an identifier, not wording: TextLine looks the words up through Texts, so a popup's
// language can change without touching this code.
void Title(Node& card, Texts& texts, const std::string& identifier) {
  TextLine(card, texts, identifier,
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
}

void Words(Node& card, Texts& texts, const std::string& identifier) {
  TextLine(card, texts, identifier, {.color = theme::kInkSoft, .align = HorizontalAlignment::Centre});
}
}  // namespace

LobbyPopups BuildLobbyPopups(Device& device, Texts& texts) {
  LobbyPopups popups;
  Node& canvas = LobbyCanvas(device, "LobbyPopups", kPopupSortOrder);
  popups.canvas = &canvas;

  Popup saved = MakePopup(canvas, "RegistrationDataFillPopup");
  Title(*saved.card, texts, "savedFormTitleTxt");
  Words(*saved.card, texts, "savedFormTxt");
  popups.savedFormYes = &PrimaryButton(*saved.card, texts, "savedFormYesTxt");
  popups.savedFormNo = &SecondaryButton(*saved.card, texts, "savedFormNoTxt");
  popups.savedForm = saved.root;

  Popup lost = MakePopup(canvas, "DisconnectedPopup");
  Title(*lost.card, texts, "disconnectedTitleTxt");
  Words(*lost.card, texts, "disconnectedTxt");
  popups.reconnect = &PrimaryButton(*lost.card, texts, "reconnectTxt");
  popups.disconnected = lost.root;

  Popup offline = MakePopup(canvas, "NoInternetPanel");
  Title(*offline.card, texts, "noInternetTitleTxt");
  Words(*offline.card, texts, "noInternetTxt");
  popups.noInternetOk = &PrimaryButton(*offline.card, texts, "okTxt");
  popups.noInternet = offline.root;

  Popup roomLost = MakePopup(canvas, "RoomConnectionLostPopup");
  // The same title identifier as the disconnected popup, so a new wording for it shows on both;
  // only the line below tells them apart.
  Title(*roomLost.card, texts, "disconnectedTitleTxt");
  Words(*roomLost.card, texts, "roomConnectionLostTxt");
  popups.roomConnectionLostOk = &PrimaryButton(*roomLost.card, texts, "okTxt");
  popups.roomConnectionLost = roomLost.root;

  Popup failure = MakePopup(canvas, "RoomFailurePopup");
  Title(*failure.card, texts, "roomFailureTitleTxt");
  // The service's own words or the room-full text: set by the lobby, shown as text.
  popups.roomFailureText =
      &PlainLabel(*failure.card, "RoomErrorMsg", {.color = theme::kInk, .align = HorizontalAlignment::Centre});
  popups.roomFailureOk = &PrimaryButton(*failure.card, texts, "okTxt");
  popups.roomFailure = failure.root;

  // Gets neither title nor button here, so the result offers no click that dismisses it: the code
  // that shows it also has to see to hiding it.
  Popup missing = MakePopup(canvas, "DataMissingAlert");
  Words(*missing.card, texts, "dataMissingTxt");
  popups.dataMissing = missing.root;

  Popup timeUp = MakePopup(canvas, "AskStartGame");
  Title(*timeUp.card, texts, "timeUpTitleTxt");
  Words(*timeUp.card, texts, "timeUpPromptTxt");
  popups.startNow = &PrimaryButton(*timeUp.card, texts, "startNowTxt");
  popups.waitLonger = &SecondaryButton(*timeUp.card, texts, "waitLongerTxt");
  popups.timeUp = timeUp.root;
  return popups;
}

}  // namespace flickwell::scenes
