/*
 * Keeps one app-wide event behind MessageBus: Publish raises it, and Subscribe ties each handler
 * to its owner.
 */
#include "shell/rx_msg.h"

namespace flickwell::shell {

namespace {
const Event<const RXMsg&> bus;
}

void MessageBus::Publish(const RXMsg& message) { bus.Raise(message); }

void MessageBus::Subscribe(const Component& owner, std::function<void(const RXMsg&)> handler) {
  bus.Subscribe(owner, std::move(handler));
}

}  // namespace flickwell::shell
