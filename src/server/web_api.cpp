/*
 * Turns one HTTP request into one reply: the campaigns document, the outcome of a match report, or
 * a file from the content or web folder. Handle cuts the query off the target and routes by path,
 * then by method. A report has to take a token from its address's budget before it is checked and
 * handed to the report store. A file request looks for a packed copy the client accepts, derives
 * validators from the file and may end in a 304. The budgets are remembered between requests.
 */
#include "server/web_api.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>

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

// Checks the characters, not the shape: the host goes into the links of the campaigns document, so
// a slash, a space or a quote must not get through. Colon and brackets are let in for ports and
// IPv6 addresses: "[::1]:8080" passes, "a/b" does not.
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
  // The order within a test matters: the integer check comes before the conversion, so a string in
  // numOfUsers gives false instead of a thrown type error. A count written as 3.0 is a float to
  // the parser and is refused too.
  return has("campaign", [](const auto& v) { return v.is_string(); }) &&
         has("campaignID", [](const auto& v) { return v.is_number_integer(); }) &&
         has("numOfUsers", [](const auto& v) { return v.is_number_integer() && v.template get<long long>() >= 0; }) &&
         has("users", [](const auto& v) { return v.is_array(); }) &&
         has("leaderboard", [](const auto& v) { return v.is_array(); }) &&
         has("topKnowlegeablePlayers", [](const auto& v) { return v.is_array(); });
}

// A moment in UTC, written in a strftime form.
std::string UtcTime(std::int64_t unixSeconds, const char* form) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[40];
  std::strftime(text, sizeof text, form, &parts);
  return text;
}

std::string IsoTime(std::int64_t unixSeconds) { return UtcTime(unixSeconds, "%Y-%m-%dT%H:%M:%SZ"); }

// An HTTP date, as Last-Modified carries it.
std::string HttpDate(std::int64_t unixSeconds) { return UtcTime(unixSeconds, "%a, %d %b %Y %H:%M:%S GMT"); }

// Whether an If-None-Match list names this entity tag (weakly, as a GET compares them) or is "*".
bool NamesTag(std::string_view list, std::string_view tag) {
  // Drops the weak mark, so W/"1f-2" and "1f-2" count as the same tag.
  const auto opaque = [](std::string_view t) { return t.substr(0, 2) == "W/" ? t.substr(2) : t; };
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (item == "*" || (!item.empty() && opaque(item) == opaque(tag))) return true;
  }
  return false;
}

}  // namespace

// Walks the list and lets the first item with the coding's name decide; a coding that is not
// named, or an empty header, gives false. With "gzip;q=0, br", gzip is refused and br accepted.
bool AcceptsCoding(std::string_view acceptEncoding, std::string_view coding) {
  // A list of codings, each perhaps with a weight: "gzip, deflate, br;q=0.9"; a weight of 0 refuses one.
  while (!acceptEncoding.empty()) {
    const std::size_t comma = acceptEncoding.find(',');
    std::string_view item = acceptEncoding.substr(0, comma);
    acceptEncoding = comma == std::string_view::npos ? std::string_view{} : acceptEncoding.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    std::string_view name = item.substr(0, semicolon);
    std::string_view parameters = semicolon == std::string_view::npos ? std::string_view{} : item.substr(semicolon + 1);
    const auto trim = [](std::string_view& text) {
      while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    };
    trim(name);
    trim(parameters);
    // The sizes are compared first because std::equal reads as many characters of `coding` as
    // `name` has. The casts keep tolower from getting a negative char, which is undefined.
    if (name.size() != coding.size() || !std::equal(name.begin(), name.end(), coding.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      continue;
    if (parameters.size() >= 2 && (parameters[0] == 'q' || parameters[0] == 'Q') && parameters[1] == '=') {
      std::string_view weight = parameters.substr(2);
      trim(weight);
      // "0", "0.", "0.0", "0.000": refused.
      return !(weight.find_first_not_of("0.") == std::string_view::npos && !weight.empty() && weight[0] == '0');
    }
    return true;
  }
  return false;
}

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

// `settings` is declared before the other members and so is filled first; they must read it and
// not `settingsIn`, which has been moved from by then.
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
    // The budget is charged before the body is looked at, so a run of malformed reports uses up
    // tokens as well.
    if (!AdmitReport(request.address)) return Refused(429, "too many reports from this address");
    return StoreReport(request);
  }
  // Tested before the method, so a POST to an unknown endpoint hears 404 and not 405, and nothing
  // under /api/ is looked up among the files.
  if (path.rfind("/api/", 0) == 0) return Refused(404, "no such endpoint");
  if (!reading) return NotAllowed("GET, HEAD");
  return StaticFile(request, path);
}

WebReply WebApi::Campaigns(const WebRequest& request) {
  std::string base = settings.publicUrl;
  if (base.empty()) {
    // The client's own Host becomes part of the links, so it is checked before use; with publicUrl
    // set it is not looked at.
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

// A token bucket per address: tokens grow with elapsed time up to reportBurst, and an admitted
// post takes one. With the defaults, an address at 0 tokens has 2.5 after 25 seconds; one post
// leaves 1.5, a second 0.5, and a third is refused until the budget is back at 1.
bool WebApi::AdmitReport(const std::string& address) {
  const std::int64_t now = settings.unixTime ? settings.unixTime() : static_cast<std::int64_t>(std::time(nullptr));
  const auto refill = [&](ReportBudget& budget) {
    budget.tokens =
        std::min(settings.reportBurst, budget.tokens + static_cast<double>(now - budget.at) / settings.reportSeconds);
    budget.at = now;
  };
  // A full budget is the same as that of an unknown address, so dropping it changes no decision.
  // Entries below full are kept, because forgetting them would hand their addresses a fresh burst.
  if (reportBudgets.size() >= kMostBudgetsKept) {
    for (auto entry = reportBudgets.begin(); entry != reportBudgets.end();) {
      refill(entry->second);
      entry = entry->second.tokens >= settings.reportBurst ? reportBudgets.erase(entry) : std::next(entry);
    }
  }
  // A new address starts with a full budget; for a known one try_emplace leaves the entry as it
  // is.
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
  // With exceptions off, malformed JSON comes back as a discarded value, which the next line turns
  // into a 400.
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
  // The packings a browser build may ship beside a file, the smallest first.
  struct Packing {
    const char* coding;
    const char* suffix;
  };
  static constexpr Packing kPackings[] = {{"br", ".br"}, {"gzip", ".gz"}};
  bool anyAccepted = false;
  // The content folder is asked first, so a name present in both folders is answered from there.
  for (const ServedFolder* folder : {&content, &web}) {
    const auto file = folder->Find(named);
    std::optional<std::filesystem::path> packed;
    const Packing* packing = nullptr;
    for (const Packing& candidate : kPackings) {
      if (!AcceptsCoding(request.acceptEncoding, candidate.coding)) continue;
      anyAccepted = true;
      // The first packing that is both accepted and present wins: a client taking br and gzip gets
      // the .br file if there is one, else the .gz file.
      if ((packed = folder->Find(named + candidate.suffix))) {
        packing = &candidate;
        break;
      }
    }
    // A browser build may ship its large files packed only.
    if (!file && !packed) continue;
    WebReply reply;
    // Taken from the plain name, because the packed file's own extension would give the fallback
    // type. A packed script is still a script, and Content-Encoding tells how it is packed.
    reply.contentType = ContentTypeOf(named);
    reply.file = packed ? *packed : *file;
    if (packing) reply.headers.emplace_back("Content-Encoding", packing->coding);
    if (anyAccepted) reply.headers.emplace_back("Vary", "Accept-Encoding");
    // Validators, so that a reload asks whether its copy is still good and hears 304 when it is. The
    // file's size and time of change stand for its bytes; the packed file is another copy with its own tag.
    std::error_code error;
    const auto size = std::filesystem::file_size(reply.file, error);
    const auto changed = std::filesystem::last_write_time(reply.file, error);
    if (error) return reply;
    const auto since = std::chrono::file_clock::to_sys(changed).time_since_epoch();
    char tag[64];
    // Size and nanoseconds in hex, then the packing: 4096 bytes changed 255 ns after the epoch and
    // packed with br give "1000-ff-br", quotes included. The nanoseconds tell apart two changes
    // within one second, which Last-Modified cannot.
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%s\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()),
                  packing ? (std::string("-") + packing->coding).c_str() : "");
    const std::string lastModified = HttpDate(std::chrono::duration_cast<std::chrono::seconds>(since).count());
    reply.headers.emplace_back("ETag", tag);
    reply.headers.emplace_back("Last-Modified", lastModified);
    // Kept, but asked about before each use: the names of the files stay the same from build to build.
    reply.headers.emplace_back("Cache-Control", "no-cache");
    // A tag list takes precedence over the date. The date is compared as text, so it has to be
    // exactly the one sent here before; a missing header is empty and matches nothing.
    const bool unchanged =
        !request.ifNoneMatch.empty() ? NamesTag(request.ifNoneMatch, tag) : request.ifModifiedSince == lastModified;
    if (unchanged) {
      // A 304 has no body, so the file is dropped, while the tag and the other headers stay for
      // the client to refresh its copy.
      reply.status = 304;
      reply.file.clear();
    }
    return reply;
  }
  return Refused(404, "not found");
}

}  // namespace flickwell::server
