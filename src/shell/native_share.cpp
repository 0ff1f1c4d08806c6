/*
 * Shares a screenshot and a message through the system's share sheet, then reports the outcome on
 * a notice label. Begin settles the link and the default messages that Message and ShareRoutine
 * read later. The button only starts the coroutine, which does its work once the frame has ended.
 */
#include "shell/native_share.h"

#include "platform/endpoints.h"
#include "platform/log.h"
#include "platform/share.h"
#include "platform/ui/interface.h"
#include "shell/ui_text_holder.h"

namespace flickwell::shell {

namespace {
Text TableText(std::string_view identifier, const Text& fallback) {
  // The fallback covers both a missing text holder and an identifier that yields an empty text.
  Text text = UITextHolder::Instance ? UITextHolder::Instance->GetUITextByIndentifier(identifier) : Text();
  return text.empty() ? fallback : text;
}
}  // namespace

void NativeShare::Begin() {
  // The link comes first because the default message below includes it.
  if (storePageLink.empty()) storePageLink = Endpoints::Current().server;
  if (shareMessageAndroid.empty()) {
    shareMessageAndroid = u"My result in Flickwell";
    if (!storePageLink.empty()) shareMessageAndroid += u"\n" + ToText(storePageLink);
  }
  if (shareMessageIOS.empty()) shareMessageIOS = shareMessageAndroid;
}

Text NativeShare::Message() const {
  Text first = TableText("shareMessageTxt", Text());
  if (first.empty()) return shareMessageAndroid;
  // A table text gets the link added here; shareMessageAndroid is returned as it stands, since its
  // default already contains the link.
  return storePageLink.empty() ? first : first + u"\n" + ToText(storePageLink);
}

void NativeShare::ShareScreenShotBtn() { StartRoutine(ShareRoutine()); }

Routine NativeShare::ShareRoutine() {
  co_await EndOfFrame{};
  // An empty shareMessageAndroid cancels the share, even when the table has a text.
  const Text message = shareMessageAndroid.empty() ? Text() : Message();
  Log::Error("Sharing Screen : " + ToUtf8(message));
  if (message.empty()) co_return;
  ShareRequest request;
  // Without an interface or a picture the request still goes out, with the message alone.
  if (auto* interface = ui::Interface::Of(GetDevice()))
    if (auto picture = interface->Screenshot()) request.screenshot = std::move(*picture);
  request.fileName = screenshotName;
  request.message = ToUtf8(message);
  ShareOutcome outcome = ShareSheet::Current().Share(request);
  if (outcome.shared)
    Log::Info("The result was shared" + (outcome.savedPath.empty() ? std::string() : " as " + outcome.savedPath));
  else
    Log::Error("The result can't be shared: " + outcome.error);
  if (!shareNoticeText) co_return;
  if (outcome.shared && !outcome.savedPath.empty())
    shareNoticeText->SetText(TableText("shareSavedTxt", savedNotice));
  else if (!outcome.shared)
    shareNoticeText->SetText(TableText("shareFailedTxt", failedNotice));
  shareNoticeText->GetNode().Show();
}

}  // namespace flickwell::shell
