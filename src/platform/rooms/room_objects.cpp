/*
 * Keeps the room's objects in a map by view id and applies both local calls and server messages to
 * it. Creating, destroying and moving change the map first and then send, without waiting for a
 * reply; a request for ownership only sends, and the owner changes when OwnershipChanged arrives.
 * States set here wait in outgoingStates, one per object, until FlushStates packs them into
 * messages. Incoming messages change the map before the listeners are told, so a listener that
 * looks an object up finds the new state of things.
 */
#include <cmath>

#include "platform/rooms.h"
#include "protocol/limits.h"

// The networked objects of the room: made, destroyed, handed over and moved.
namespace flickwell::inline platform {
namespace {

// Far below the server's message limit even with every state's custom bytes at their largest.
constexpr std::size_t kStatesPerMessage = 48;

// The wire takes no NaN or infinity: the server closes a connection that sends one, so none leaves.
bool Finite(const NetPose& pose) {
  return std::isfinite(pose.x) && std::isfinite(pose.y) && std::isfinite(pose.rotation);
}
bool Finite(const NetObjectState& state) {
  return Finite(state.pose) && std::isfinite(state.velocityX) && std::isfinite(state.velocityY) &&
         std::isfinite(state.angularVelocity);
}

}  // namespace

const NetObject* RoomClient::FindObject(std::int32_t viewId) const {
  const auto found = objects.find(viewId);
  // The pointer leads into the map, so it must not be used after that object is erased.
  return found == objects.end() ? nullptr : &found->second;
}

std::int32_t RoomClient::OwnerOf(std::int32_t viewId) const {
  const NetObject* object = FindObject(viewId);
  return object ? object->owner : 0;
}

std::int32_t RoomClient::Instantiate(const std::string& templateName, const NetPose& pose,
                                     const std::string& initialState) {
  // Every check comes before nextViewSerial moves, so a refused call uses up no id and returns 0.
  // The serial must stay below kViewIdsPerActor or the id would fall into the next actor's range:
  // with a range of 1000, actor 3 and serial 7 would give 3007.
  if (!InRoom() || templateName.empty() || templateName.size() > protocol::kMaxMethodBytes ||
      initialState.size() > protocol::kMaxObjectStateBytes || nextViewSerial >= protocol::kViewIdsPerActor ||
      !Finite(pose))
    return 0;
  // Ids from the device's own range need no answer from the server, so the object stands at once.
  const std::int32_t viewId = room->localActor * protocol::kViewIdsPerActor + nextViewSerial++;
  const NetObject object{
      .viewId = viewId,
      .templateName = templateName,
      .creator = room->localActor,
      .owner = room->localActor,
      .state = NetObjectState{.viewId = viewId, .pose = pose, .atRest = true, .custom = initialState}};
  objects[viewId] = object;
  Send(protocol::CreateObject{.object = protocol::ObjectInfo{.viewId = viewId,
                                                             .templateName = templateName,
                                                             .creator = object.creator,
                                                             .owner = object.owner,
                                                             .state = object.state}});
  return viewId;
}

bool RoomClient::Destroy(std::int32_t viewId) {
  const NetObject* object = FindObject(viewId);
  if (!InRoom() || !object) return false;
  if (object->owner != room->localActor && object->creator != room->localActor && !IsMasterClient()) return false;
  // The erase ends the life of what object points to, which is why the rights are checked before
  // it.
  objects.erase(viewId);
  // A state still waiting would otherwise go out after the message that destroys its object.
  outgoingStates.erase(viewId);
  Send(protocol::DestroyObject{.viewId = viewId});
  return true;
}

// True means the request was sent, not that it was granted.
bool RoomClient::RequestOwnership(std::int32_t viewId) {
  if (!InRoom() || !FindObject(viewId)) return false;
  Send(protocol::RequestOwnership{.viewId = viewId});
  return true;
}

bool RoomClient::SendState(const NetObjectState& objectState) {
  if (!InRoom() || !IsMine(objectState.viewId) || objectState.custom.size() > protocol::kMaxObjectStateBytes ||
      !Finite(objectState))
    return false;
  objects[objectState.viewId].state = objectState;
  // A newer state replaces the one waiting, so three calls between two flushes send one state.
  outgoingStates[objectState.viewId] = objectState;
  return true;
}

void RoomClient::FlushStates() {
  // Outside a room the waiting states stay queued rather than being cleared.
  if (outgoingStates.empty() || !InRoom()) return;
  protocol::ObjectStates message;
  for (auto& [viewId, objectState] : outgoingStates) {
    message.states.push_back(std::move(objectState));
    // 100 waiting states leave as messages of 48, 48 and 4; 96 leave as two, with no empty third.
    if (message.states.size() == kStatesPerMessage) {
      Send(message);
      message.states.clear();
    }
  }
  if (!message.states.empty()) Send(message);
  outgoingStates.clear();
}

void RoomClient::HandleObjectTraffic(protocol::CreateObject event) {
  const auto& info = event.object;
  const NetObject object{.viewId = info.viewId,
                         .templateName = info.templateName,
                         .creator = info.creator,
                         .owner = info.owner,
                         .state = info.state};
  objects[object.viewId] = object;
  Tell([&](RoomListener& listener) { listener.OnObjectCreated(object); });
}

void RoomClient::HandleObjectTraffic(protocol::DestroyObject event) {
  // A repeated message, or one for an object Destroy has already erased, stops here and reaches no
  // listener.
  if (!objects.erase(event.viewId)) return;
  outgoingStates.erase(event.viewId);
  Tell([&](RoomListener& listener) { listener.OnObjectDestroyed(event.viewId); });
}

void RoomClient::HandleObjectTraffic(protocol::OwnershipChanged event) {
  const auto found = objects.find(event.viewId);
  if (found == objects.end()) return;
  found->second.owner = event.owner;
  // What was queued while this device owned the object must not move it under its new owner.
  if (event.owner != room->localActor) outgoingStates.erase(event.viewId);
  Tell([&](RoomListener& listener) { listener.OnOwnershipChanged(event.viewId, event.owner); });
}

void RoomClient::HandleObjectTraffic(protocol::ObjectStates event) {
  for (const auto& objectState : event.states) {
    const auto found = objects.find(objectState.viewId);
    // A body this device has taken over moves by its own physics now.
    if (found == objects.end() || found->second.owner == room->localActor) continue;
    found->second.state = objectState;
    Tell([&](RoomListener& listener) { listener.OnObjectState(objectState); });
    // A listener may leave the room during the call, and the next round would read localActor
    // through an empty room.
    if (!room) return;
  }
}

}  // namespace flickwell::inline platform
