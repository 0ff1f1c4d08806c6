#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/network.h"

namespace flickwell::quiz {

// The HTTP client through which the quiz sends its reports: the device's network, given by the app (or a
// test) to each device before it runs. A device without one stores every report as unsent.
class WebRequests {
 public:
  static void Attach(Network* network);
  static Network* Current();
};

// One POST of a report: its JSON as UTF-8, with "Content-Type" set to "application/json" and no other
// header.
class ReportUpload {
 public:
  // False when the device has no network, and nothing was sent.
  bool Start(const std::string& address, const std::string& json);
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
