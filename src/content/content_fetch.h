#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/network.h"
#include "platform/scene.h"

namespace flickwell::content {

// Whether a link from the campaigns document may be fetched: only over http and https.
bool IsWebLink(std::string_view link);

// A GET on the device's network, or null when the device has none. Await it with `Until{Arrived(transfer)}`.
std::shared_ptr<HttpTransfer> StartGet(Device& device, const std::string& url);
inline auto Arrived(const std::shared_ptr<HttpTransfer>& transfer) {
  return [transfer] { return transfer->Response() != nullptr; };
}
// Whether the device's network can be reached at all.
bool NetworkReachable(Device& device);

}  // namespace flickwell::content
