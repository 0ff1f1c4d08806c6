#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace flickwell::server {

// The campaigns document as the web API publishes it: the content folder's campaigns.json with every
// relative media link made absolute against the server's public address. The game digests the whole
// reply to tell new content, so the bytes stay the same for as long as the file and the address do.
class CampaignsDocument {
 public:
  explicit CampaignsDocument(std::filesystem::path file);
  ~CampaignsDocument();

  struct Result {
    bool ok = false;
    std::string text;  // the document, or why there is none
  };
  // `baseUrl` like "https://example.org:8443", without a trailing slash.
  Result Publish(const std::string& baseUrl);

 private:
  struct Source;
  bool Refresh(std::string& error);

  std::filesystem::path file;
  std::unique_ptr<Source> source;
  std::map<std::string, std::string> published;  // by base address
};

}  // namespace flickwell::server
