#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/network.h"
#include "platform/scene.h"

namespace flickwell::content {

// Whether a link from the campaigns document may be fetched: only over http and https.
bool IsWebLink(std::string_view link);

// The largest reply of each kind that the game takes in, unpacked: far above what a campaign's author
// makes (the sample's document is 0.4 MB, its voice bundles under 0.5 MB), far below what would hurt a
// phone. A reply over its limit fails like any other failed request and replaces nothing.
constexpr std::size_t kMaxDocumentBytes = 32 * 1024 * 1024;
constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxVideoBytes = 128 * 1024 * 1024;
constexpr std::size_t kMaxVoiceBundleBytes = 64 * 1024 * 1024;
constexpr std::size_t kMaxLegalTextBytes = 1024 * 1024;

// A GET on the device's network, or null when the device has none. Routines wait for it a frame at a time,
// `while (!transfer->Response()) co_await NextFrame{};`: g++ 12 destroys a lambda that captures the transfer
// twice when the lambda is a temporary of the co_await expression.
std::shared_ptr<HttpTransfer> StartGet(Device& device, const std::string& url, std::size_t maxBodyBytes);
// Whether the device's network can be reached at all.
bool NetworkReachable(Device& device);

}  // namespace flickwell::content
