#pragma once

#include <memory>
#include <string>

#include "platform/network.h"

namespace flickwell::inline platform {

// HTTP transfers over libcurl's multi interface. Each one ends by itself: no connection within the
// connect time-out, or no end within the transfer time-out, fails it.
class CurlHttp {
 public:
  CurlHttp(const std::string& trustedAuthorityFile, double connectTimeoutSeconds, double transferTimeoutSeconds);
  ~CurlHttp();
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  std::unique_ptr<HttpTransfer> Start(HttpRequest request);
  // Moves every transfer on; never waits.
  void Poll();

  struct Multi;  // shared with the transfers, which may outlive this

 private:
  std::shared_ptr<Multi> multi;
};

}  // namespace flickwell::inline platform
