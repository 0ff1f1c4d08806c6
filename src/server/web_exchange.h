#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace flickwell::server {

// One HTTP request as the web API sees it, whatever carried it.
struct WebRequest {
  std::string method = "GET";
  std::string target;   // path and query, as sent
  std::string host;     // the Host header
  bool secure = false;  // came over TLS
  std::string acceptEncoding;
  std::string ifNoneMatch;  // the validators of a copy the client holds, as sent
  std::string ifModifiedSince;
  std::string body;
  std::string address;  // where it came from: the limits on reports count per address
};

struct WebReply {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // none in a 304
  // When set, the reply's body is this file (already checked to lie inside a served folder).
  std::filesystem::path file;
};

}  // namespace flickwell::server
