/*
 * Turns the campaigns file into the reply for one base address and keeps both the parsed file and
 * the finished replies. Each Publish first runs Refresh, which reloads the file if it has changed
 * and checks it; only then is a stored reply used or a new one made. Replies are built from a copy
 * of the parsed document, so that one stays free of any address. A newly loaded document empties
 * the stored replies, which were made from the one before.
 */
#include "server/campaigns_document.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

#include "server/campaigns_shape.h"
#include "server/content_digest.h"

namespace flickwell::server {
namespace fs = std::filesystem;
namespace {

// One document per address is kept; an address taken from a Host header that changes with every
// request must not make the cache grow without end.
constexpr std::size_t kMaxPublishedAddresses = 16;

// The members of the campaign records that hold media links.
const std::set<std::string, std::less<>> kLinkKeys = {"logo",
                                                      "backgroundImage",
                                                      "splashScreenImage",
                                                      "tutorBonusGameImage",
                                                      "backgroundVideo",
                                                      "serverTutorialVideo",
                                                      "clientTutorialVideo",
                                                      "image",
                                                      "video",
                                                      "voicesBundleLink"};

bool IsAbsolute(const std::string& link) {
  const auto startsWith = [&](std::string_view prefix) {
    if (link.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(link[i])) != prefix[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://") || startsWith("//");
}

void MakeLinksAbsolute(nlohmann::ordered_json& node, const std::string& baseUrl) {
  if (node.is_array()) {
    for (auto& item : node) MakeLinksAbsolute(item, baseUrl);
  } else if (node.is_object()) {
    for (auto& [key, value] : node.items()) {
      if (value.is_string() && kLinkKeys.count(key)) {
        const auto& link = value.get_ref<const std::string&>();
        // Exactly one slash joins the two: "img/a.png" and "/img/a.png" give the same link. An
        // empty link stays empty, as it means no media. `link` refers into `value`, so the new
        // text is complete before it is assigned.
        if (!link.empty() && !IsAbsolute(link)) value = baseUrl + (link.front() == '/' ? "" : "/") + link;
      } else {
        MakeLinksAbsolute(value, baseUrl);
      }
    }
  }
}

}  // namespace

struct CampaignsDocument::Source {
  fs::file_time_type modified;
  std::uintmax_t size = 0;
  std::string digest;
  nlohmann::ordered_json document;
};

CampaignsDocument::CampaignsDocument(fs::path file) : file(std::move(file)) {}
// Defined here because the unique_ptr needs the whole of Source to delete it, and the header only
// declares it.
CampaignsDocument::~CampaignsDocument() = default;

// Leaves `source` and `published` alone on failure, and fails again on the next call until the
// file is mended.
bool CampaignsDocument::Refresh(std::string& error) {
  std::error_code fault;
  // Taken before the file is read: if it is written in between, the stamp kept is the older one
  // and the next call reads again.
  const auto modified = fs::last_write_time(file, fault);
  const auto size = fault ? 0 : fs::file_size(file, fault);
  if (fault) {
    error = file.string() + ": no such file";
    return false;
  }
  if (source && source->modified == modified && source->size == size) return true;
  std::ifstream stream(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (!stream.good() && !stream.eof()) {
    error = file.string() + ": the file cannot be read";
    return false;
  }
  const std::string digest = Sha256Hex(text);
  if (source && source->digest == digest) {
    // Touched but not changed: the replies stay as they were.
    source->modified = modified;
    source->size = size;
    return true;
  }
  auto fresh = std::make_unique<Source>();
  try {
    fresh->document = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception& exception) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ...": the place is what a teacher needs.
    std::string what = exception.what();
    if (what.starts_with("[json.exception.")) what.erase(0, what.find(']') + 2);
    error = file.string() + " is no JSON: " + what;
    return false;
  }
  // The shape goes first, since the question check relies on the types it has confirmed.
  if (std::string fault = FindShapeFault(fresh->document); !fault.empty()) {
    error = file.string() + ": the game can't read " + fault;
    return false;
  }
  if (std::string fault = FindQuestionFault(fresh->document); !fault.empty()) {
    error = file.string() + ": the quiz can't ask " + fault;
    return false;
  }
  fresh->modified = modified;
  fresh->size = size;
  fresh->digest = digest;
  source = std::move(fresh);
  published.clear();
  return true;
}

CampaignsDocument::Result CampaignsDocument::Publish(const std::string& baseUrl) {
  std::string error;
  if (!Refresh(error)) return {false, error};
  if (const auto found = published.find(baseUrl); found != published.end()) return {true, found->second};
  nlohmann::ordered_json document = source->document;
  MakeLinksAbsolute(document, baseUrl);
  // The seventeenth address empties the store and starts it afresh. That costs only work, as the
  // same document and address give the same text again.
  if (published.size() >= kMaxPublishedAddresses) published.clear();
  // Bytes that are no UTF-8, which a base address could bring in, are replaced; the default
  // handler would throw.
  const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  published[baseUrl] = text;
  return {true, text};
}

}  // namespace flickwell::server
