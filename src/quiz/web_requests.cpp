/*
 * Posts reports through an HTTP client attached to each device. Attach has to come before Start,
 * which otherwise returns false; TakeReply is then polled for the reply.
 */
#include "quiz/web_requests.h"

#include "platform/endpoints.h"
#include "platform/scene.h"

namespace flickwell::quiz {

namespace {
constexpr const char* kSessionResultPath = "/api/v1/session_result";
DeviceLocal<Network*> networkOfDevice;
}  // namespace

// The pointer is borrowed, so the network must live as long as it stays attached. Attaching null
// makes later Starts return false.
void WebRequests::Attach(Network* network) { *networkOfDevice = network; }

Network* WebRequests::Current() { return Device::CurrentOrNull() ? *networkOfDevice : nullptr; }

bool ReportUpload::Start(const std::string& address, const std::string& json) {
  Network* network = WebRequests::Current();
  if (!network) return false;
  HttpRequest request;
  request.method = "POST";
  request.url = address;
  request.headers = {{"Content-Type", "application/json"}};
  request.body = json;
  transfer = network->StartHttp(std::move(request));
  return transfer != nullptr;
}

std::optional<HttpResponse> ReportUpload::TakeReply() {
  HttpResponse* reply = transfer ? transfer->Response() : nullptr;
  if (!reply) return std::nullopt;
  // Moved out before the reset, which destroys the transfer that owns the reply; a further call
  // then gives nothing.
  HttpResponse taken = std::move(*reply);
  transfer.reset();
  return taken;
}

std::string SessionResultAddress() {
  // Slashes at the end are cut, so the joined address has one before the path.
  std::string base = Endpoints::Current().api;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + kSessionResultPath;
}

}  // namespace flickwell::quiz
