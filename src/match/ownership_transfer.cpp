/*
 * Lets this device claim a networked object and tell whether it holds it. Both methods first ask
 * one helper for a usable view, and its null result means that the object is simulated locally.
 */
#include "match/ownership_transfer.h"

#include "platform/net_view.h"
#include "platform/rooms.h"

namespace flickwell::match {

namespace {
const NetworkView* NetworkedView(const Node& node) {
  const auto* view = node.Get<NetworkView>();
  RoomLink* link = RoomLink::Of(node.GetDevice());
  if (!view || view->viewId == 0 || !link || !link->Client().InRoom()) return nullptr;
  return view;
}
}  // namespace

void OwnershipTransfer::TakeoverOwnership() {
  const NetworkView* view = NetworkedView(GetNode());
  if (!view || view->IsMine()) return;
  GetNode().Get<NetworkView>()->RequestOwnership();
}

bool OwnershipTransfer::IsMine() const {
  const NetworkView* view = NetworkedView(GetNode());
  return !view || view->IsMine();
}

}  // namespace flickwell::match
