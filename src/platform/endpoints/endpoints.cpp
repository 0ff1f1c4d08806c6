/*
 * Keeps one Endpoints per device, handed out by reference for callers to change.
 */
#include "platform/endpoints.h"

#include "platform/scene.h"

namespace flickwell::inline platform {

namespace {
DeviceLocal<Endpoints> endpoints;
}

Endpoints& Endpoints::Current() { return *endpoints; }

}  // namespace flickwell::inline platform
