#include "server/web_api.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace flickwell::server {
namespace {

constexpr const char* kCampaignsPath = "/api/v1/campaigns";
constexpr const char* kReportPath = "/api/v1/session_result";
// Addresses whose budget has filled up again are forgotten once this many are known.
constexpr std::size_t kMostBudgetsKept = 4096;

WebReply Text(int status, std::string body) {
  WebReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

// The game looks for "ERROR" in the reply of a refused report.
WebReply Refused(int status, const std::string& why) { return Text(status, "ERROR: " + why); }

WebReply NotAllowed(const char* allowed) {
  WebReply reply = Refused(405, "method not allowed");
  reply.headers.emplace_back("Allow", allowed);
  return reply;
}

bool IsValidHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (const char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']')
      return false;
  return true;
}

// The keys that every match report carries, with the kind of value each has.
bool LooksLikeReport(const nlohmann::json& body) {
  if (!body.is_object()) return false;
  const auto has = [&](const char* key, auto test) {
    const auto found = body.find(key);
    return found != body.end() && test(*found);
  };
  return has("campaign", [](const auto& v) { return v.is_string(); }) &&
         has("campaignID", [](const auto& v) { return v.is_number_integer(); }) &&
         has("numOfUsers", [](const auto& v) { return v.is_number_integer() && v.template get<long long>() >= 0; }) &&
         has("users", [](const auto& v) { return v.is_array(); }) &&
         has("leaderboard", [](const auto& v) { return v.is_array(); }) &&
         has("topKnowlegeablePlayers", [](const auto& v) { return v.is_array(); });
}

std::string IsoTime(std::int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

std::string ContentTypeOf(const std::filesystem::path& file) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".mp4", "video/mp4"},
      {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},
  };
  const std::string extension = file.extension().string();
  for (const auto& [known, type] : kTypes)
    if (extension == known) return type;
  return "application/octet-stream";
}

WebApi::WebApi(WebApiSettings settingsIn)
    : settings(std::move(settingsIn)),
      content(settings.contentFolder, {settings.dataFolder}),
      web(settings.webFolder, {settings.dataFolder}),
      campaigns(settings.contentFolder / "campaigns.json"),
      reports(settings.dataFolder, settings.reportStoreBytes) {}

void WebApi::Log(const std::string& line) const {
  if (settings.log) settings.log(line);
}

WebReply WebApi::Handle(const WebRequest& request) {
  const std::string path = request.target.substr(0, request.target.find('?'));
  const bool reading = request.method == "GET" || request.method == "HEAD";
  if (path == kCampaignsPath) return reading ? Campaigns(request) : NotAllowed("GET, HEAD");
  // Reports go in only: there is no way to read one back.
  if (path == kReportPath) {
    if (request.method != "POST") return NotAllowed("POST");
    if (!AdmitReport(request.address)) return Refused(429, "too many reports from this address");
    return StoreReport(request);
  }
  if (path.rfind("/api/", 0) == 0) return Refused(404, "no such endpoint");
  if (!reading) return NotAllowed("GET, HEAD");
  return StaticFile(request, path);
}

WebReply WebApi::Campaigns(const WebRequest& request) {
  std::string base = settings.publicUrl;
  if (base.empty()) {
    if (!IsValidHost(request.host)) return Refused(400, "the request names no valid host");
    base = (request.secure ? "https://" : "http://") + request.host;
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  auto published = campaigns.Publish(base);
  if (!published.ok) {
    Log("campaigns: " + published.text);
    return Refused(503, "no campaigns to publish");
  }
  WebReply reply = Text(200, std::move(published.text));
  reply.contentType = "application/json";
  reply.headers.emplace_back("Cache-Control", "no-cache");
  return reply;
}

bool WebApi::AdmitReport(const std::string& address) {
  const std::int64_t now = settings.unixTime ? settings.unixTime() : static_cast<std::int64_t>(std::time(nullptr));
  const auto refill = [&](ReportBudget& budget) {
    budget.tokens =
        std::min(settings.reportBurst, budget.tokens + static_cast<double>(now - budget.at) / settings.reportSeconds);
    budget.at = now;
  };
  if (reportBudgets.size() >= kMostBudgetsKept) {
    for (auto entry = reportBudgets.begin(); entry != reportBudgets.end();) {
      refill(entry->second);
      entry = entry->second.tokens >= settings.reportBurst ? reportBudgets.erase(entry) : std::next(entry);
    }
  }
  auto [found, made] = reportBudgets.try_emplace(address, ReportBudget{settings.reportBurst, now});
  refill(found->second);
  if (found->second.tokens < 1) {
    Log("report refused: too many from " + (address.empty() ? std::string("an unknown address") : address));
    return false;
  }
  found->second.tokens -= 1;
  return true;
}

WebReply WebApi::StoreReport(const WebRequest& request) {
  if (request.body.size() > kMaxReportBytes) return Refused(413, "the report is too large");
  const auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !LooksLikeReport(body)) return Refused(400, "the body is no match report");
  const std::int64_t now = settings.unixTime ? settings.unixTime() : static_cast<std::int64_t>(std::time(nullptr));
  switch (reports.Store(request.body, IsoTime(now))) {
    case ReportStore::Outcome::Stored:
      Log("report stored (" + std::to_string(request.body.size()) + " bytes)");
      return Text(200, "SUCCESS");
    case ReportStore::Outcome::AlreadyStored:
      // The same report sent again (a retry after a lost reply) is no fault.
      return Text(200, "SUCCESS");
    case ReportStore::Outcome::Full:
      Log("report not stored: the stored reports have reached their limit");
      return Refused(507, "the server can store no more reports");
    case ReportStore::Outcome::Failed:
      break;
  }
  Log("report not stored: " + reports.LastError());
  return Refused(500, "the report could not be stored");
}

WebReply WebApi::StaticFile(const WebRequest& request, const std::string& path) {
  const std::string named = path == "/" ? "/index.html" : path;
  const bool gzipAccepted = request.acceptEncoding.find("gzip") != std::string::npos;
  for (const ServedFolder* folder : {&content, &web}) {
    const auto file = folder->Find(named);
    // A browser build may ship its large files packed only.
    const auto packed = gzipAccepted ? folder->Find(named + ".gz") : std::nullopt;
    if (!file && !packed) continue;
    WebReply reply;
    reply.contentType = ContentTypeOf(named);
    reply.file = packed ? *packed : *file;
    if (packed) reply.headers.emplace_back("Content-Encoding", "gzip");
    if (gzipAccepted) reply.headers.emplace_back("Vary", "Accept-Encoding");
    return reply;
  }
  return Refused(404, "not found");
}

}  // namespace flickwell::server
