#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/network.h"
#include "platform/scene.h"

namespace flickwell::quiz {

// One POST of a report through the device's network (its room link's): the JSON as UTF-8, with
// "Content-Type" set to "application/json" and no other header.
class ReportUpload {
 public:
  // False when the device has no network, and nothing was sent.
  bool Start(Device& device, const std::string& address, const std::string& json);
  bool Running() const { return transfer != nullptr; }
  float Progress() const { return transfer ? transfer->UploadProgress() : 0; }
  // The reply, once, when it has come.
  std::optional<HttpResponse> TakeReply();

 private:
  std::unique_ptr<HttpTransfer> transfer;
};

// Where match reports go: the web API's address followed by "/api/v1/session_result".
std::string SessionResultAddress();

}  // namespace flickwell::quiz
