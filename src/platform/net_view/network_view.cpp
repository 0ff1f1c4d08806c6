/*
 * Carries the two directions of a remote call on one view: tagged arguments going out to the room,
 * and arriving arguments handed to the receiver kept under the method's name. Call converts its
 * arguments to room values and passes them to the device's RoomLink, and Receive is the way back
 * in once the link has found the view. Ownership is answered from the link's client, with low view
 * ids treated as part of the scene. Wake and Destroyed keep the link's table of views in step with
 * this view's life.
 */
#include "platform/net_view.h"
#include "platform/rooms.h"
#include "protocol/limits.h"

namespace flickwell::inline platform {

// The tag set here is what ReadArgument and Call go by; the value members of the other kinds are
// not written.
CallArgument CallArgument::Of(bool value) {
  CallArgument argument;
  argument.kind = Kind::Bool;
  argument.flag = value;
  return argument;
}

CallArgument CallArgument::Of(int value) {
  CallArgument argument;
  argument.kind = Kind::Int;
  argument.number = value;
  return argument;
}

CallArgument CallArgument::Of(float value) {
  CallArgument argument;
  argument.kind = Kind::Float;
  argument.real = value;
  return argument;
}

CallArgument CallArgument::Of(std::string value) {
  CallArgument argument;
  argument.kind = Kind::Text;
  argument.text = std::move(value);
  return argument;
}

// Writes value even when the kind does not match, so a caller must look at the result before using
// it. Kinds are not converted: an Int read as a float gives false.
bool ReadArgument(const CallArgument& argument, bool& value) {
  value = argument.flag;
  return argument.kind == CallArgument::Kind::Bool;
}

bool ReadArgument(const CallArgument& argument, int& value) {
  value = argument.number;
  return argument.kind == CallArgument::Kind::Int;
}

bool ReadArgument(const CallArgument& argument, float& value) {
  value = argument.real;
  return argument.kind == CallArgument::Kind::Float;
}

bool ReadArgument(const CallArgument& argument, std::string& value) {
  value = argument.text;
  return argument.kind == CallArgument::Kind::Text;
}

// Names the kinds, not the values: an Int followed by a Text gives "a whole number, a text", and
// an empty list gives an empty string.
std::string DescribeArguments(const CallArguments& arguments) {
  std::string described;
  for (const auto& argument : arguments) {
    if (!described.empty()) described += ", ";
    switch (argument.kind) {
      case CallArgument::Kind::None:
        described += "nothing";
        break;
      case CallArgument::Kind::Bool:
        described += "a flag";
        break;
      case CallArgument::Kind::Int:
        described += "a whole number";
        break;
      case CallArgument::Kind::Float:
        described += "a number";
        break;
      case CallArgument::Kind::Text:
        described += "a text";
        break;
    }
  }
  return described;
}

// One receiver per method name: answering a name again replaces both the receiver and who may send
// it.
void NetworkView::Answer(const std::string& method, Receiver receiver, CallSenders senders) {
  receivers[method] = Answering{std::move(receiver), senders};
}

void NetworkView::Call(const std::string& method, CallTargets targets, CallArguments arguments) {
  RoomLink* link = RoomLink::Of(GetDevice());
  if (!link || !link->Client().InRoom()) {
    GetDevice().Log(LogLevel::Warning, "the call " + method + " goes nowhere: this device is in no room");
    return;
  }
  std::vector<RoomValue> values;
  values.reserve(arguments.size());
  for (auto& argument : arguments) {
    switch (argument.kind) {
      case CallArgument::Kind::None:
        values.emplace_back(std::monostate{});
        // An empty argument still takes its place in the list, so the ones after it keep their
        // positions.
        break;
      case CallArgument::Kind::Bool:
        values.emplace_back(argument.flag);
        break;
      case CallArgument::Kind::Int:
        // ToArguments looks for exactly this integer type on the receiving side.
        values.emplace_back(static_cast<std::int32_t>(argument.number));
        break;
      case CallArgument::Kind::Float:
        values.emplace_back(argument.real);
        break;
      case CallArgument::Kind::Text:
        values.emplace_back(std::move(argument.text));
        break;
    }
  }
  // Indexed by the numeric value of CallTargets, so the entries must follow the order of its
  // enumerators, and a new enumerator needs an entry here.
  static const CallTarget kTargets[] = {CallTarget::All, CallTarget::Others, CallTarget::MasterClient};
  // States are handed over before the call, so that the call does not run ahead of the movements
  // that led to it.
  link->WriteStates();
  if (!link->Client().Call(viewId, method, kTargets[static_cast<int>(targets)], std::move(values)))
    GetDevice().Log(LogLevel::Warning, "the call " + method + " could not be sent");
}

bool NetworkView::IsMine() const {
  RoomLink* link = RoomLink::Of(GetDevice());
  if (!link) return false;
  const RoomClient& client = link->Client();
  // A view of the scene belongs to the room's master device, as the scene does.
  if (viewId < protocol::kViewIdsPerActor) return client.IsMasterClient();
  return client.IsMine(viewId);
}

// Gives 0 when there is no link, or for a scene view while there is no room.
int NetworkView::OwnerActor() const {
  RoomLink* link = RoomLink::Of(GetDevice());
  if (!link) return 0;
  const RoomClient& client = link->Client();
  if (viewId < protocol::kViewIdsPerActor) return client.Room() ? client.Room()->masterActor : 0;
  return client.OwnerOf(viewId);
}

// Only asks. A change of owner reaches this device later, through the link's OnOwnershipChanged.
void NetworkView::RequestOwnership() {
  RoomLink* link = RoomLink::Of(GetDevice());
  if (!link || !link->Client().RequestOwnership(viewId))
    GetDevice().Log(LogLevel::Warning, "ownership of view " + std::to_string(viewId) + " can't be asked for");
}

// True only when a receiver was found, its sender was accepted and it ran to its end.
bool NetworkView::Receive(const std::string& method, const CallArguments& arguments, const CallInfo& info) {
  auto found = receivers.find(method);
  std::string where = " on view " + std::to_string(viewId) + " (" + Name() + ")";
  if (found == receivers.end()) {
    GetDevice().Log(LogLevel::Warning, "dropped the call " + method + where + ": nothing here answers it");
    return false;
  }
  // The link fills in senderIsMaster as it delivers the call, so the sender is judged by who is
  // master then, not when the call was sent.
  if (found->second.senders == CallSenders::MasterOnly && !info.senderIsMaster) {
    GetDevice().Log(LogLevel::Warning, "dropped the call " + method + where +
                                           ": only the master device sends it, and " +
                                           std::to_string(info.senderActor) + " is not the master");
    return false;
  }
  // The receiver may be replaced while it runs (a handler that answers anew), so run a copy.
  Receiver receiver = found->second.receiver;
  // A std::exception from a receiver costs only this one call and does not reach the link. What
  // the receiver did before throwing stays done.
  try {
    receiver(arguments, info);
  } catch (const std::exception& error) {
    GetDevice().Log(LogLevel::Warning, "dropped the call " + method + where + ": " + error.what());
    return false;
  }
  return true;
}

void NetworkView::Wake() {
  // Views of the scene carry their id from the scene; made objects are registered once the room
  // link has given them theirs.
  // A copy that removes itself as it wakes (a manager's second copy) must not take the calls.
  if (viewId == 0 || GetNode().IsDestroying()) return;
  if (RoomLink* link = RoomLink::Of(GetDevice())) link->Register(*this);
}

// The link removes the entry only if it still names this view, so the late end of an old scene's
// view leaves its successor registered.
void NetworkView::Destroyed() {
  if (RoomLink* link = RoomLink::Of(GetDevice())) link->Unregister(*this);
}

}  // namespace flickwell::inline platform
