/*
 * Admits web links by their scheme and starts size-limited GET requests on the network that the
 * device's RoomLink gives.
 */
#include "content/content_fetch.h"

#include <cctype>

#include "platform/net_view.h"

namespace flickwell::content {

bool IsWebLink(std::string_view link) {
  auto startsWith = [&](std::string_view scheme) {
    if (link.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(link[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

std::shared_ptr<HttpTransfer> StartGet(Device& device, const std::string& url, std::size_t maxBodyBytes) {
  RoomLink* link = RoomLink::Of(device);
  if (!link) return nullptr;
  HttpRequest request;
  request.url = url;
  request.maxBodyBytes = maxBodyBytes;
  return std::shared_ptr<HttpTransfer>(link->GetNetwork().StartHttp(std::move(request)));
}

bool NetworkReachable(Device& device) {
  RoomLink* link = RoomLink::Of(device);
  return link && link->GetNetwork().IsReachable();
}

}  // namespace flickwell::content
