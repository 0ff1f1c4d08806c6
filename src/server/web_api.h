#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
  // Report posts from one address: this many at once, then one every so many seconds.
  double reportBurst = 30;
  double reportSeconds = 10;
  std::uint64_t reportStoreBytes = 2ull * 1024 * 1024 * 1024;  // what the stored reports may take together
};

// The largest body a report can have. A room holds at most 45 players, and a report carries each one's
// record (some 2 KB with its category counts and a place in two short lists) and every question answered
// (some 230 bytes each, indented). Questions are asked one turn at a time, at most one every 20 s: an
// hour's match has 180 at most. The largest room's hour is thus about 130 KB; this holds some ten hours.
constexpr std::size_t kMaxReportBytes = 2 * 1024 * 1024;

// The web API without sockets: the campaigns document, the content and browser files, and the
// match reports, which go in and never come out.
class WebApi {
 public:
  // Throws std::runtime_error when the report database cannot be opened.
  explicit WebApi(WebApiSettings settings);

  // Everything on the calling thread, a report included.
  WebReply Handle(const WebRequest& request);
  ReportStore& Reports() { return reports; }

  // A report post from this address may go ahead; false when the address has sent too many lately.
  // Every post counts, whether it is stored or refused later.
  bool AdmitReport(const std::string& address);
  // Checks and stores a report that was admitted. It touches nothing else of the web API, so a host
  // may run it on a thread of its own while this one goes on serving files.
  WebReply StoreReport(const WebRequest& request);

 private:
  WebReply Campaigns(const WebRequest& request);
  WebReply StaticFile(const WebRequest& request, const std::string& path);
  void Log(const std::string& line) const;

  WebApiSettings settings;
  ServedFolder content;
  ServedFolder web;
  CampaignsDocument campaigns;
  ReportStore reports;
  struct ReportBudget {
    double tokens;
    std::int64_t at;
  };
  std::unordered_map<std::string, ReportBudget> reportBudgets;  // by address
};

// Whether an Accept-Encoding header takes this content coding ("br", "gzip").
bool AcceptsCoding(std::string_view acceptEncoding, std::string_view coding);

// The MIME type that a file's extension stands for.
std::string ContentTypeOf(const std::filesystem::path& file);

}  // namespace flickwell::server
