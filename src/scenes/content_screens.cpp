/*
 * Builds the content-update screens on one canvas and wires them in two directions: references to
 * nodes, labels and images go into the fields of UpdateAPIManager and AutoUpdateFromApiCtrl, and
 * taps come back through the managers' static Instance. UpdateAPIManager is created before the
 * builders that fill its fields, and the order in which the builders run is also the stacking
 * order. The splash and the registration screen must exist beforehand, because the last steps
 * search them for images and put the tap corner on the registration screen. The click handlers
 * hold no logic of their own; they forward to a manager or a drop-down.
 */
#include "scenes/content_screens.h"

#include "content/api_menu_btn_handler.h"
#include "content/auto_update_from_api_ctrl.h"
#include "content/content_drop_down.h"
#include "content/update_api_manager.h"
#include "content/update_data_parser.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "scenes/lobby_frame.h"
#include "scenes/registration_screen.h"
#include "scenes/scene_list.h"
#include "scenes/texts.h"
#include "scenes/widgets.h"
#include "shell/sub_menu_button_mover.h"

namespace flickwell::scenes {

using content::AutoUpdateFromApiCtrl;
using content::ContentDropDown;
using content::UpdateAPIManager;
using content::UpdateDataParser;

namespace {

constexpr int kContentSortOrder = 30;  // above the splash, the lobby and its popups
constexpr float kSubMenuWidth = 240;
constexpr float kSubMenuTop = 72;
// Comes to -264: the button's own width of 240 and 24 more, so a hidden button's right edge rests
// 24 units outside the column.
constexpr float kSubMenuHiddenX = -kSubMenuWidth - 24;
constexpr float kProgressHeight = 12;
constexpr float kDropDownHeight = theme::kTouch;
constexpr float kMessageHeight = 40;

// Joins a button to a manager that is looked up at the moment of the click, not when the screen is
// built. So a button may be bound before its manager exists, and a click while there is none does
// nothing.
template <class Manager, class Call>
void Bind(ui::Button& button, const LiveInstance<Manager>& instance, Call call) {
  // The instance holder is captured by reference and must outlive the button, which the static
  // Instance members passed here do. The call is copied, so a temporary lambda is fine.
  button.onClick.Add([&instance, call] {
    if (Manager* manager = instance.Get()) call(*manager);
  });
}

// Takes the device from the parent, so a child ends up on the same device as the node it hangs
// under.
Node& Child(Node& parent, const std::string& name) { return parent.GetDevice().CreateNode(name, &parent); }

// Sliced drawing keeps the corners of the art in shape while the middle stretches, so one picture
// serves fields and bars of different sizes.
ui::Image& Sliced(Node& node, const std::string& art, Color color) {
  auto& image = node.Add<ui::Image>();
  image.sprite = BuiltInResources::SpriteOf(art, theme::kCornerTexels);
  image.kind = ui::Image::Kind::Sliced;
  image.color = color;
  return image;
}

void Title(Node& card, Texts& texts, const std::string& identifier) {
  TextLine(card, texts, identifier,
           {.size = theme::kHeadingSize, .style = FontStyle::Bold, .align = HorizontalAlignment::Centre});
}

// Returns the label so that a caller can hand it, or its node, to the manager; callers with fixed
// words ignore the result.
ui::Label& Words(Node& card, Texts& texts, const std::string& identifier) {
  return TextLine(card, texts, identifier, {.color = theme::kInkSoft, .align = HorizontalAlignment::Centre});
}

// A row of the option sheet: the option's own text, which is a campaign name or a language code.
ui::Button& OptionRow(Node& list, const std::string& text) {
  Node& row = Child(list, "Option");
  row.SetSize({0, theme::kTouch});
  Sliced(row, "art/ui/field", Color{1, 1, 1, 1});
  auto& button = row.Add<ui::Button>();
  auto& label = PlainLabel(row, "Text", {.size = theme::kBodySize, .color = theme::kInk, .style = FontStyle::Bold});
  label.GetNode().SetBox(Box::Inside(16, 0, 16, 0));
  // The words take no pointer, so a tap on them reaches the row's button instead of stopping at
  // the label.
  label.pointerTarget = false;
  label.SetText(text);
  return button;
}

// A drop-down: a field that shows the chosen option and opens a sheet of all options over the whole screen.
ContentDropDown& DropDown(Node& card, Node& sheets, Texts& texts, const std::string& caption) {
  Node& group = Child(card, caption);
  // This height is reckoned by hand, as the stack below isn't told to fit its content: the field,
  // one caption line and two caption gaps. A taller caption needs this sum changed too.
  group.SetSize({0, kDropDownHeight + theme::kCaptionSize + 2 * theme::kCaptionGap});
  auto& stack = group.Add<ui::LinearLayout>();
  stack.spacing = theme::kCaptionGap;
  TextLine(group, texts, caption,
           {.size = theme::kCaptionSize, .color = theme::kInkSoft, .style = FontStyle::Bold, .height = 18});

  Node& box = Child(group, "Box");
  box.SetSize({0, kDropDownHeight});
  Sliced(box, "art/ui/field", Color{1, 1, 1, 1});
  auto& open = box.Add<ui::Button>();
  // A scale of 1 keeps the field at its full size while it is pressed.
  open.pressedScale = 1;
  auto& shown = PlainLabel(box, "Caption", {.size = theme::kBodySize, .color = theme::kInk});
  // The right inset of 44 leaves room for the arrow, which takes 18 units and stands 16 from the
  // edge: 34 in all, so 10 stay free between text and arrow.
  shown.GetNode().SetBox(Box::Inside(16, 0, 44, 0));
  shown.pointerTarget = false;
  // A long campaign name stays on one line, since the field has the height of one.
  shown.wrap = false;
  Node& arrow = Child(box, "Arrow");
  arrow.SetBox(Box::At(Box::kRight, {18, 18}, {-16, 0}));
  auto& arrowImage = arrow.Add<ui::Image>();
  arrowImage.sprite = BuiltInResources::SpriteOf("art/ui/dropdown_arrow");
  arrowImage.color = theme::kInkSoft;
  arrowImage.preserveAspect = true;
  arrowImage.pointerTarget = false;

  // The sheet hangs under the shared sheets node and not under the card, so neither the card's
  // layout nor its bounds apply to it.
  Popup sheet = MakePopup(sheets, caption + "Options");
  Title(*sheet.card, texts, caption);
  Node& rows = Child(*sheet.card, "Rows");
  auto& rowStack = rows.Add<ui::LinearLayout>();
  rowStack.spacing = theme::kGap / 2;
  rowStack.fitContent = true;
  // A tap beside the options closes the sheet.
  auto& outside = sheet.root->Add<ui::Button>();
  // The button sits on the sheet's root, so a pressed scale other than 1 would shrink the whole
  // sheet under the finger.
  outside.pressedScale = 1;

  // The component sits on the group, so its node covers caption and field together; Menu relies on
  // that when it hides a drop-down through GetNode().
  auto& dropDown = group.Add<ContentDropDown>();
  dropDown.captionText = shown.Self<ui::Label>();
  dropDown.openButton = open.Self<ui::Button>();
  dropDown.list = sheet.root->Self();
  dropDown.rows = rows.Self();
  // The control gets the row builder as a function and so needs no knowledge of how a row looks; a
  // replacement must return the row's button, as OptionRow does.
  dropDown.buildRow = OptionRow;
  Ref<ContentDropDown> self = dropDown.Self<ContentDropDown>();
  // Captures a reference that is tested on the tap, so a sheet that outlasts its drop-down does
  // nothing.
  outside.onClick.Add([self] {
    if (self) self->Close();
  });
  return dropDown;
}

// The sub-menu: two buttons that slide in from the left edge of the phone's column, one after the other; in a
// wide window the column's edge hides them while they are away.
void SubMenu(Node& canvas, Texts& texts, UpdateAPIManager& manager) {
  // Pairs a text identifier with the manager's method for it. The order here sets both the order
  // from the top and the order in apiSettingSubMenuBtnsToMove.
  const std::pair<const char*, void (UpdateAPIManager::*)()> entries[] = {
      {"updateContentTxt", &UpdateAPIManager::ClickOpenUpdateMenu},
      {"changeContentTxt", &UpdateAPIManager::ClickOpenContentChangeMenu}};
  Node& column = Child(canvas, "SubMenuColumn");
  column.SetBox(Box::Column(theme::kColumnWidth));
  // Cuts off whatever leaves the column, which is what makes the hidden place at -264 invisible in
  // a window wider than the column.
  column.Add<ui::ClipRect>();
  float top = kSubMenuTop;
  for (const auto& [identifier, open] : entries) {
    Node& holder = Child(column, std::string("SubMenu_") + identifier);
    holder.SetBox(Box::At(Box::kTopLeft, {kSubMenuWidth, theme::kTouch + 4}, {kSubMenuHiddenX, top}));
    ui::Button& button = PrimaryButton(holder, texts, identifier);
    button.GetNode().SetBox(RectBox::Fill());
    auto& mover = holder.Add<shell::SubMenuButtonMover>();
    // The mover gets the same offset as the holder's box, but with y negated: the box counts down
    // from the top edge, the mover's position counts up. A change to one must be made to the
    // other, or the button jumps when it first moves.
    mover.SubMenuHideUIPos = {kSubMenuHiddenX, -top};
    mover.SubMenuViewUIPos = {theme::kMargin / 2, -top};
    manager.apiSettingSubMenuBtnsToMove.push_back(holder.Self());
    // Copies the method pointer into a plain local, as not every compiler lets a lambda capture a
    // structured binding.
    auto call = open;
    Bind(button, UpdateAPIManager::Instance, [call](UpdateAPIManager& m) { (m.*call)(); });
    // The first holder starts at 72 and the second a touch height and a gap lower. The holders are
    // 4 units taller than a touch height, so the space seen between them is the gap less 4.
    top += theme::kTouch + theme::kGap;
  }
}

// The progress bar: a track with a fill that grows from the left.
ui::Image& ProgressBar(Node& card) {
  Node& track = Child(card, "DownloadProgress");
  track.SetSize({0, kProgressHeight});
  auto& trackImage = Sliced(track, "art/ui/slider_track", theme::kInk.WithAlpha(0.12f));
  // Draws the sliced borders at a quarter of their size, because the track is only 12 units high.
  trackImage.borderScale = 0.25f;
  Node& fillNode = Child(track, "Fill");
  fillNode.SetBox(RectBox::Fill());
  auto& fill = fillNode.Add<ui::Image>();
  fill.sprite = BuiltInResources::SpriteOf("art/ui/slider_track");
  // Filled art is uncovered by fillAmount instead of being resized: 0 shows nothing, 0.5 the left
  // half, 1 the whole bar. Progress is therefore a single number to write.
  fill.kind = ui::Image::Kind::Filled;
  fill.fill = ui::Image::Fill::Horizontal;
  fill.fillAmount = 0;
  fill.color = theme::kAction;
  fill.pointerTarget = false;
  return fill;
}

// The menu: one card whose parts the two views show and hide.
void Menu(Node& canvas, Node& sheets, Texts& texts, UpdateAPIManager& manager) {
  // Parts go into the card in the order they are made, so moving a block here moves it on the
  // screen. The drop-downs put their fields into this card and their option sheets into the
  // separate sheets node.
  Popup menu = MakePopup(canvas, "ContentMenu");
  Node& card = *menu.card;
  manager.updateMenuGO = menu.root->Self();
  Title(card, texts, "contentMenuTitleTxt");
  manager.selectContentTextGO = Words(card, texts, "selectContentTxt").GetNode().Self();
  manager.campaignDropDown = DropDown(card, sheets, texts, "campaignTxt").Self<ContentDropDown>();
  manager.languageDropDown = DropDown(card, sheets, texts, "languageTxt").Self<ContentDropDown>();
  // The handler drops the index it is given, and the manager's method takes no argument. The
  // reference can be used at once because the line that sets it has just run.
  manager.campaignDropDown->onValueChanged.Add([](int) {
    if (UpdateAPIManager* m = UpdateAPIManager::Instance.Get()) m->CampaignSelectionChange();
  });
  manager.languageDropDown->onValueChanged.Add([](int) {
    if (UpdateAPIManager* m = UpdateAPIManager::Instance.Get()) m->LanguageSelectionChange();
  });
  // The drop-downs hide with the selection view, and their groups with them.
  manager.campaignDropDown->GetNode().Hide();
  manager.languageDropDown->GetNode().Hide();

  auto& loaded = PlainLabel(card, "CampaignLoadedMsg",
                            {.size = theme::kCaptionSize,
                             .color = theme::kAccent,
                             .style = FontStyle::Bold,
                             .align = HorizontalAlignment::Centre});
  // The label starts hidden and without text; the manager holds the reference to fill and show it.
  loaded.GetNode().Hide();
  manager.campaignSelectionMsgTxt = loaded.Self<ui::Label>();

  auto& status = PlainLabel(card, "DownloadStatus",
                            {.size = theme::kCaptionSize, .color = theme::kInk, .align = HorizontalAlignment::Centre});
  status.GetNode().Hide();
  manager.downloadStatusTxt = status.Self<ui::Label>();
  // The manager gets the fill and not the track, because the fill's amount is what shows the
  // progress.
  manager.downProgressImgObj = ProgressBar(card).Self<ui::Image>();

  Node& errorRow = Child(card, "CampaignError");
  // No size of its own: the row fits its content, which is a sign of 20, a space of 8 and a text
  // of 280, so 308 units across.
  errorRow.SetSize({0, 0});
  auto& errorStack = errorRow.Add<ui::LinearLayout>();
  errorStack.horizontal = true;
  errorStack.spacing = 8;
  errorStack.fitContent = true;
  Node& sign = Child(errorRow, "AlertSign");
  sign.SetSize({20, 20});
  auto& signImage = sign.Add<ui::Image>();
  signImage.sprite = BuiltInResources::SpriteOf("art/icons/info");
  signImage.color = theme::kWrong;
  signImage.preserveAspect = true;
  // Only the sign is hidden; the error label beside it stays active and has no text yet.
  sign.Hide();
  manager.apiAlertSignGO = sign.Self();
  auto& error = PlainLabel(errorRow, "ErrorText", {.size = theme::kCaptionSize, .color = theme::kWrong});
  error.GetNode().SetSize({280, 0});
  manager.campaignErrorMsgTxt = error.Self<ui::Label>();

  ui::Button& update = PrimaryButton(card, texts, "updateTxt");
  manager.APIUpdateBtn = update.Self<ui::Button>();
  // Opens the question instead of starting the update; the answer comes to the same parser from
  // the two buttons made in Confirmation.
  Bind(update, UpdateDataParser::Instance, [](UpdateDataParser& p) { p.ShowHideDownloadConfirmation(true); });
  ui::Button& reset = SecondaryButton(card, texts, "setDefaultContentTxt");
  Bind(reset, UpdateDataParser::Instance, [](UpdateDataParser& p) { p.SetToDefault(); });
  manager.setDefaultBtn = reset.Self<ui::Button>();
  ui::Button& close = SecondaryButton(card, texts, "closeTxt");
  manager.closeApiMenuBtn = close.Self<ui::Button>();
  Ref<Node> menuRef = menu.root->Self();
  // The menu's root is passed along so that CloseBtnClick knows which screen it was called for.
  Bind(close, UpdateAPIManager::Instance, [menuRef](UpdateAPIManager& m) { m.CloseBtnClick(menuRef); });
}

// Both answers go to one method, told apart by the flag. Neither button hides the popup here, so
// closing it is left to what that method does.
void Confirmation(Node& canvas, Texts& texts, UpdateAPIManager& manager) {
  Popup confirm = MakePopup(canvas, "DownloadConfirmation");
  Title(*confirm.card, texts, "downloadConfirmTitleTxt");
  Words(*confirm.card, texts, "downloadConfirmTxt");
  ui::Button& yes = PrimaryButton(*confirm.card, texts, "updateTxt");
  ui::Button& no = SecondaryButton(*confirm.card, texts, "cancelTxt");
  Bind(yes, UpdateDataParser::Instance, [](UpdateDataParser& p) { p.DownloadConfirmationInputResult(true); });
  Bind(no, UpdateDataParser::Instance, [](UpdateDataParser& p) { p.DownloadConfirmationInputResult(false); });
  manager.downloadConfirmationScreenGO = confirm.root->Self();
}

void ServerError(Node& canvas, Texts& texts, UpdateAPIManager& manager) {
  Popup popup = MakePopup(canvas, "ServerErrorPopup");
  Title(*popup.card, texts, "serverErrorTitleTxt");
  // A plain label and no slot of the text table, since the message is put in at run time through
  // serverErrorMsgTxt.
  auto& message =
      PlainLabel(*popup.card, "ServerErrorMsg", {.color = theme::kInkSoft, .align = HorizontalAlignment::Centre});
  manager.serverErrorMsgTxt = message.Self<ui::Label>();
  ui::Button& retry = PrimaryButton(*popup.card, texts, "retryTxt");
  ui::Button& restart = SecondaryButton(*popup.card, texts, "restartTxt");
  ui::Button& close = SecondaryButton(*popup.card, texts, "closeTxt");
  // The three buttons are kept as nodes, so the manager can show or hide them one by one to suit
  // the error.
  manager.retryFromServerErrorPopupBtn = retry.GetNode().Self();
  manager.restartFromServerErrorPopupBtn = restart.GetNode().Self();
  manager.closeServerErrorPopupBtn = close.GetNode().Self();
  manager.serverErrorMsgPopup = popup.root->Self();
  Bind(retry, AutoUpdateFromApiCtrl::Instance, [](AutoUpdateFromApiCtrl& c) { c.RecallAutoUpdate(); });
  // The same call with scene 0 serves the restart screen's button, so the two ways to restart
  // should change together.
  Bind(restart, UpdateAPIManager::Instance, [](UpdateAPIManager& m) { m.CallToLoadScene(0); });
  Bind(close, UpdateAPIManager::Instance, [](UpdateAPIManager& m) { m.HideServerErrorPopup(); });
}

void Restart(Node& canvas, Texts& texts, UpdateAPIManager& manager) {
  Popup restart = MakePopup(canvas, "RestartScreen");
  Title(*restart.card, texts, "restartTitleTxt");
  manager.downldCompleteRestartTxtGO = Words(*restart.card, texts, "downloadCompletePopupTxt").Self<ui::Label>();
  ui::Button& again = PrimaryButton(*restart.card, texts, "restartTxt");
  ui::Button& quit = SecondaryButton(*restart.card, texts, "quitTxt");
  Bind(again, UpdateAPIManager::Instance, [](UpdateAPIManager& m) { m.CallToLoadScene(0); });
  Bind(quit, UpdateAPIManager::Instance, [](UpdateAPIManager& m) { m.QuitApplication(); });
  // Where the game can't end itself (a browser's page) the restart is the one way on.
  quit.GetNode().SetActive(canvas.GetDevice().canQuit);
  manager.restartScreen = restart.root->Self();
}

void ExtraDownload(Node& canvas, Texts& texts, UpdateAPIManager& manager) {
  Popup extra = MakePopup(canvas, "ExtraDownloadScreen");
  Words(*extra.card, texts, "extraDownloadTxt");
  manager.extraDownloadScreenGO = extra.root->Self();
}

// The automatic check's screen: a connecting message while it asks, and a shade under the content menu while
// the download it started runs.
void AutoUpdate(Node& canvas, Texts& texts) {
  // The device is needed for the controller's node below, which is created apart from the canvas.
  Device& device = canvas.GetDevice();
  Node& screen = Child(canvas, "AutoUpdateCanvas");
  screen.SetBox(RectBox::Fill());
  // Hides both popups along with the shade; they can't appear until the controller shows this
  // screen.
  screen.Hide();
  Popup connecting = MakePopup(screen, "ConnectingToServer");
  Words(*connecting.card, texts, "connectingToServerTxt");
  Popup popup = MakePopup(screen, "AutoUpdatePopup");
  Words(*popup.card, texts, "newContentTxt");

  // The controller has a node of its own outside the screen it controls, so hiding that screen
  // doesn't hide the controller with it.
  auto& check = device.CreateNode("AutoUpdateFromApiCtrl").Add<AutoUpdateFromApiCtrl>();
  check.autoUpdateCanvasGO = screen.Self();
  check.connectingToServerMsgGO = connecting.root->Self();
  check.autoUpdatePopupGO = popup.root->Self();
}

// Five quick taps on the corner of the registration screen open the sub-menu.
void HiddenButton(const RegistrationScreen& registration) {
  Node& corner = Child(*registration.root, "APIMenuButton");
  corner.SetBox(Box::At(Box::kTopLeft, {72, 72}));
  auto& hit = corner.Add<ui::Image>();
  // White with an alpha of 0 draws nothing but still gives the 72 by 72 corner an image for taps
  // to land on.
  hit.color = {1, 1, 1, 0};
  auto& taps = corner.Add<content::APIMenuBtnHandler>();
  taps.onTapClick.Add([] {
    if (UpdateAPIManager* m = UpdateAPIManager::Instance.Get()) m->APISubMenuAnimateBtnClick();
  });
}

}  // namespace

// Builds and wires everything, then returns the canvas. It adds nodes and list entries on each
// call, so it is meant to run once for a device's start scene.
Node& BuildContentScreens(Device& device, Texts& texts, Node& splash, const RegistrationScreen& registration) {
  Node& canvas = LobbyCanvas(device, "ContentCanvas", kContentSortOrder);
  auto& manager = device.CreateNode("UpdateAPIManager").Add<UpdateAPIManager>();
  // Back to front: each popup covers what was made before it.
  AutoUpdate(canvas, texts);
  SubMenu(canvas, texts, manager);
  // Has to exist before Menu runs, because the drop-downs build their sheets into it; its place in
  // the stack is settled afterwards.
  Node& sheets = Child(canvas, "OptionSheets");
  sheets.SetBox(RectBox::Fill());
  Menu(canvas, sheets, texts, manager);
  Confirmation(canvas, texts, manager);
  ExtraDownload(canvas, texts, manager);
  ServerError(canvas, texts, manager);
  Restart(canvas, texts, manager);
  // The option sheets open over the menu that holds their drop-downs.
  sheets.SetAsLastSibling();
  HiddenButton(registration);

  // The campaign's artwork goes where the built-in art is.
  auto image = [](Node& screen, const char* path) {
    // A path that isn't there, or a node without an image, gives an empty reference instead of a
    // failure, so different screen layouts can be tried with the same code.
    Node* node = screen.FindChild(path);
    ui::Image* found = node ? node->Get<ui::Image>() : nullptr;
    return found ? found->Self<ui::Image>() : Ref<ui::Image>();
  };
  for (Node* screen : {&splash, registration.root}) {
    // The logo may sit directly in the column or in its header. Both places are tried on both
    // screens and a miss is skipped, so the list holds found logos and nothing else.
    for (const char* logo : {"Column/Logo", "Column/Header/Logo"})
      if (Ref<ui::Image> found = image(*screen, logo)) manager.APILogoImgList.push_back(found);
  }
  manager.APIBackgroundImgList.push_back(image(*registration.root, "Background"));
  // The splash background has a field of its own, apart from the list that takes the registration
  // screen's.
  manager.splashScreenBackground = image(splash, "Background");
  return canvas;
}

}  // namespace flickwell::scenes
