#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "server/campaigns_document.h"
#include "server/report_store.h"
#include "server/served_folder.h"
#include "server/web_exchange.h"

namespace flickwell::server {

struct WebApiSettings {
  std::filesystem::path contentFolder;  // campaigns.json, media, legal texts, voice bundles
  std::filesystem::path webFolder;      // the browser build; may be empty
  std::filesystem::path dataFolder;     // reports.sqlite; never served
  // The address that links are made absolute against. Empty: the request's own scheme and Host.
  std::string publicUrl;
  std::function<std::int64_t()> unixTime;  // seconds; the system clock when empty
  std::function<void(const std::string&)> log;
};

// The web API without sockets: the campaigns document, the content and browser files, and the
// match reports, which go in and never come out.
class WebApi {
 public:
  // Throws std::runtime_error when the report database cannot be opened.
  explicit WebApi(WebApiSettings settings);

  WebReply Handle(const WebRequest& request);
  ReportStore& Reports() { return reports; }

 private:
  WebReply Campaigns(const WebRequest& request);
  WebReply StoreReport(const WebRequest& request);
  WebReply StaticFile(const WebRequest& request, const std::string& path);
  void Log(const std::string& line) const;

  WebApiSettings settings;
  ServedFolder content;
  ServedFolder web;
  CampaignsDocument campaigns;
  ReportStore reports;
};

// Whether an Accept-Encoding header takes this content coding ("br", "gzip").
bool AcceptsCoding(std::string_view acceptEncoding, std::string_view coding);

// The MIME type that a file's extension stands for.
std::string ContentTypeOf(const std::filesystem::path& file);

}  // namespace flickwell::server
