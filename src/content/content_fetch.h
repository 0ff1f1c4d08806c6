#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/network.h"
#include "platform/scene.h"

namespace flickwell::content {

// Whether a link from the campaigns document may be fetched: only over http and https.
bool IsWebLink(std::string_view link);

// A GET on the device's network, or null when the device has none. Routines wait for it a frame at a time,
// `while (!transfer->Response()) co_await NextFrame{};`: g++ 12 destroys a lambda that captures the transfer
// twice when the lambda is a temporary of the co_await expression.
std::shared_ptr<HttpTransfer> StartGet(Device& device, const std::string& url);
// Whether the device's network can be reached at all.
bool NetworkReachable(Device& device);

}  // namespace flickwell::content
