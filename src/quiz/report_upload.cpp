/*
 * Posts one report over the device's room link and hands its reply out once. Start keeps the
 * transfer, and TakeReply is polled until the reply is there, then drops the transfer so that
 * another report can follow.
 */
#include "quiz/report_upload.h"

#include "platform/endpoints.h"
#include "platform/net_view.h"

namespace flickwell::quiz {

namespace {

constexpr std::size_t kMaxReplyBytes = 64 * 1024;
constexpr const char* kSessionResultPath = "/api/v1/session_result";
}  // namespace

bool ReportUpload::Start(Device& device, const std::string& address, const std::string& json) {
  RoomLink* link = RoomLink::Of(device);
  if (!link) return false;
  HttpRequest request;
  request.method = "POST";
  request.url = address;
  request.headers = {{"Content-Type", "application/json"}};
  request.body = json;
  request.maxBodyBytes = kMaxReplyBytes;  // the web API answers "SUCCESS" or a line of "ERROR"
  // Storing the new transfer destroys one still held from an earlier Start.
  transfer = link->GetNetwork().StartHttp(std::move(request));
  return transfer != nullptr;
}

std::optional<HttpResponse> ReportUpload::TakeReply() {
  HttpResponse* reply = transfer ? transfer->Response() : nullptr;
  if (!reply) return std::nullopt;
  // The reply belongs to the transfer, so it is moved out before the reset destroys it.
  HttpResponse taken = std::move(*reply);
  transfer.reset();
  return taken;
}

std::string SessionResultAddress() {
  // Trailing slashes are cut so that the path, which begins with one, joins with a single slash.
  std::string base = Endpoints::Current().api;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + kSessionResultPath;
}

}  // namespace flickwell::quiz
