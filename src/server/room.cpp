/*
 * Holds the state of one room and turns each member's request into checks, a change of that state
 * and a message to the others. The methods that may refuse make all their checks first, so a
 * refusal leaves the room as it was and tells the others nothing. Who sent something is taken from
 * the `actor` argument and written over whatever the message says. Members who enter later get the
 * outcome of all this from Snapshot, so a change that is only relayed and not stored would be
 * unknown to them.
 */
#include "server/room.h"

#include <algorithm>
#include <cmath>

#include "protocol/limits.h"
#include "protocol/message_codec.h"
#include "protocol/wire_reader.h"
#include "protocol/wire_writer.h"

namespace flickwell::server {
namespace {

using protocol::CallTarget;
using protocol::ErrorCode;
using protocol::kViewIdsPerActor;

// A relayed call or state update begins with its sender, which the server stamps. The copy that
// goes out is the bytes as sent with that one field written anew: the rest was checked when it was
// decoded, and is neither encoded again nor copied more than once.
SharedMessage Restamped(std::string_view asSent, std::int32_t sender) {
  // The bytes must be a whole message that has already been decoded, since no read is checked
  // here. The first number is carried over, the old sender is read and dropped, and the rest
  // starts where the reader stopped.
  protocol::WireReader reader(asSent);
  protocol::WireWriter head;
  head.Unsigned(reader.Unsigned());
  reader.Signed();
  const std::string_view rest = asSent.substr(asSent.size() - reader.Remaining());
  std::string message;
  // The head does not hold the sender yet at this point; the 5 bytes are set aside for it.
  message.reserve(head.Bytes().size() + 5 + rest.size());
  head.Signed(sender);
  message.append(head.Bytes()).append(rest);
  return std::make_shared<const std::string>(std::move(message));
}

// The comparison is negated to catch NaN, for which every `<=` is false: `value > max` would let
// it through. Infinity fails as well.
bool WithinReach(const protocol::ObjectState& state) {
  for (const float value :
       {state.pose.x, state.pose.y, state.pose.rotation, state.velocityX, state.velocityY, state.angularVelocity})
    if (!(std::fabs(value) <= protocol::kMaxObjectStateValue)) return false;
  return true;
}

}  // namespace

// Weighs the properties as they would stand after a change, so callers pass the merged set and not
// the change alone. A listed property counts towards both sums, but only once towards the second
// even if its key is listed twice, just as Listing shows it once. A weight equal to a limit
// passes.
std::optional<Refusal> WeighProperties(const protocol::Properties& properties,
                                       const std::vector<std::string>& lobbyKeys) {
  std::size_t all = 0;
  std::size_t listed = 0;
  for (const auto& property : properties) {
    const std::size_t weight = protocol::WeightOf(property);
    all += weight;
    if (std::find(lobbyKeys.begin(), lobbyKeys.end(), property.key) != lobbyKeys.end()) listed += weight;
  }
  if (all > protocol::kMaxPropertyBytesPerRoom)
    return Refusal{ErrorCode::InvalidRequest, "the room's properties are too large"};
  if (listed > protocol::kMaxListedBytesPerRoom)
    return Refusal{ErrorCode::InvalidRequest, "the properties listed in the lobby are too large"};
  return std::nullopt;
}

namespace {

Refusal NotMaster(const char* what) { return {ErrorCode::NotMaster, std::string("only the master may ") + what}; }

}  // namespace

// Takes the request as it is, so its limits are to be checked before. The room starts without
// members or master; the first Add supplies both.
Room::Room(const protocol::CreateRoom& request, ServiceOutput& output)
    : output(output),
      name(request.name),
      maxPlayers(request.maxPlayers),
      open(request.open),
      visible(request.visible),
      lobbyKeys(request.lobbyKeys) {
  for (const auto& property : request.properties) protocol::SetProperty(properties, property.key, property.value);
}

// The room holds no link to its Lobby: after a change that shows here, the caller has to pass the
// room to Lobby::ListingChanged for watchers to hear of it.
protocol::RoomInfo Room::Listing() const {
  protocol::RoomInfo info{.name = name,
                          .open = open,
                          .visible = visible,
                          .removed = !IsListed(),
                          .playerCount = static_cast<std::uint32_t>(members.size()),
                          .maxPlayers = maxPlayers};
  // A key listed twice is shown once.
  for (const auto& key : lobbyKeys)
    if (const auto* value = protocol::FindProperty(properties, key);
        value && !protocol::FindProperty(info.properties, key))
      info.properties.push_back({key, *value});
  return info;
}

// The pointer leads into the `members` vector and holds only until the next Add or Remove.
Room::Member* Room::Find(std::int32_t actor) {
  const auto found =
      std::find_if(members.begin(), members.end(), [&](const Member& member) { return member.info.actor == actor; });
  return found == members.end() ? nullptr : &*found;
}

void Room::SendTo(const Member& member, const SharedMessage& message) { output.Send(member.connection, message); }

// Lets callers skip encoding a message that nobody would get. Actor numbers start at 1, so an
// `except` of 0 matches no one: a room with only actor 3 in it has others for 0, but none for 3.
bool Room::HasOthers(std::int32_t except) const {
  return members.size() > 1 || (members.size() == 1 && members.front().info.actor != except);
}

void Room::SendToAll(const protocol::Message& message, std::int32_t except) {
  // Encoded once; all receivers share the same bytes.
  if (HasOthers(except)) SendToAll(Share(message), except);
}

void Room::SendToAll(const SharedMessage& message, std::int32_t except) {
  for (const auto& member : members)
    if (member.info.actor != except) SendTo(member, message);
}

protocol::RoomJoined Room::Snapshot(std::int32_t forActor, bool created) const {
  protocol::RoomJoined joined{.created = created,
                              .name = name,
                              .maxPlayers = maxPlayers,
                              .open = open,
                              .visible = visible,
                              .properties = properties,
                              .lobbyKeys = lobbyKeys,
                              .localActor = forActor,
                              .masterActor = master,
                              .scene = scene};
  for (const auto& member : members) joined.players.push_back(member.info);
  std::vector<const NetObject*> inOrder;
  for (const auto& entry : objects) inOrder.push_back(&entry.second);
  // The map runs by view id, which begins with the actor number, so actor 1's objects would come
  // before older ones of actor 2. Sorting by `order` gives the newcomer the objects in the order
  // in which they were made.
  std::sort(inOrder.begin(), inOrder.end(), [](const NetObject* a, const NetObject* b) { return a->order < b->order; });
  for (const auto* object : inOrder) joined.objects.push_back(object->info);
  return joined;
}

// The order of steps matters. The others are told before the newcomer is in `members`, so it does
// not hear of its own entry. The snapshot comes after it is added and a master is set, so it finds
// itself among the players, and the first to enter sees itself as master. Numbers only go up, so
// none is given twice in a room, which also keeps `members` sorted.
std::int32_t Room::Add(ConnectionId connection, const std::string& nickname, const std::string& userId, bool created) {
  const std::int32_t actor = nextActor++;
  const protocol::PlayerInfo info{.actor = actor, .nickname = nickname, .userId = userId};
  SendToAll(protocol::PlayerJoined{.player = info});
  members.push_back(Member{connection, info});
  if (master == 0) master = actor;
  output.Send(connection, Share(Snapshot(actor, created)));
  return actor;
}

void Room::Remove(std::int32_t actor) {
  const auto found =
      std::find_if(members.begin(), members.end(), [&](const Member& member) { return member.info.actor == actor; });
  if (found == members.end()) return;
  members.erase(found);
  if (members.empty()) {
    master = 0;
    return;
  }
  // The new master is chosen before the objects are handed over, since they go to whoever is
  // master by then. With actors 1, 2 and 4 and master 1, the leaving of 1 makes 2 master and owner
  // of 1's objects; the leaving of 4 only moves 4's objects to 1. An object's creator stays as it
  // was.
  SendToAll(protocol::PlayerLeft{.actor = actor});
  if (master == actor) {
    master = members.front().info.actor;  // members stay sorted by actor: the lowest is first
    SendToAll(protocol::MasterChanged{.actor = master});
  }
  for (auto& [viewId, object] : objects) {
    if (object.info.owner != actor) continue;
    object.info.owner = master;
    SendToAll(protocol::OwnershipChanged{.viewId = viewId, .owner = master});
  }
}

void Room::Rename(std::int32_t actor, const std::string& nickname) {
  Member* member = Find(actor);
  if (!member) return;
  member->info.nickname = nickname;
  SendToAll(protocol::PlayerChanged{.player = member->info}, actor);
}

std::optional<Refusal> Room::SetProperties(std::int32_t actor, protocol::SetRoomProperties request) {
  if (actor != master) return NotMaster("change the room");
  // The change is tried on a copy, because the limits apply to the merged result and a refusal may
  // come after some keys have been set.
  protocol::Properties changed = properties;
  for (const auto& property : request.properties) {
    if (property.key.empty() || property.key.size() > protocol::kMaxNameBytes)
      return Refusal{ErrorCode::InvalidRequest, "a property key is empty or too long"};
    protocol::SetProperty(changed, property.key, property.value);
  }
  if (changed.size() > protocol::kMaxPropertyCount) return Refusal{ErrorCode::InvalidRequest, "too many properties"};
  if (request.lobbyKeys && request.lobbyKeys->size() > protocol::kMaxPropertyCount)
    return Refusal{ErrorCode::InvalidRequest, "too many listed properties"};
  // Weighed against the keys that will hold afterwards. A request that changes only the listed
  // keys can thus be refused too, when it lists properties that are too heavy together.
  if (auto refusal = WeighProperties(changed, request.lobbyKeys ? *request.lobbyKeys : lobbyKeys)) return refusal;
  properties = std::move(changed);
  if (request.open) open = *request.open;
  if (request.visible) visible = *request.visible;
  if (request.lobbyKeys) lobbyKeys = *request.lobbyKeys;
  request.sender = actor;
  SendToAll(std::move(request), actor);
  return std::nullopt;
}

std::optional<Refusal> Room::LoadScene(std::int32_t actor, protocol::LoadScene request) {
  if (actor != master) return NotMaster("load a scene");
  if (request.scene.empty() || request.scene.size() > protocol::kMaxMethodBytes)
    return Refusal{ErrorCode::InvalidRequest, "the scene name is empty or too long"};
  scene = request.scene;
  // Networked objects belong to the scene that made them; every device drops them when it loads the next.
  objects.clear();
  // From here on, requests about the old scene's objects are refused as unknown, and late states
  // for them are dropped.
  request.sender = actor;
  SendToAll(std::move(request), actor);
  return std::nullopt;
}

std::optional<Refusal> Room::Call(std::int32_t actor, protocol::RemoteCall call, std::string_view asSent) {
  if (call.method.empty() || call.method.size() > protocol::kMaxMethodBytes)
    return Refusal{ErrorCode::InvalidRequest, "the method name is empty or too long"};
  // Set for the case without original bytes, where `call` itself is encoded; Restamped gets the
  // actor directly. The lambda puts off either work until a receiver is certain.
  call.sender = actor;
  const auto relayed = [&] { return asSent.empty() ? Share(call) : Restamped(asSent, actor); };
  // A sender whose target includes it ran the call at once; the server hands a call back only to a
  // sender that did not, which happens when it became master while its call was on the way.
  const bool backToSender = !call.ranBySender;
  switch (call.target) {
    case CallTarget::All:
    case CallTarget::Others: {
      // For example, actor 3 calls All: if it ran the call itself, `except` is 3, otherwise 0 and
      // the call returns to it as well. With Others it is left out in both cases.
      const std::int32_t except = call.target == CallTarget::All && backToSender ? 0 : actor;
      if (HasOthers(except)) SendToAll(relayed(), except);
      break;
    }
    case CallTarget::MasterClient:
      // A master that ran its own call gets nothing back. Find cannot return null as long as the
      // sender is a member, because a room with members always has one of them as master.
      if (master != actor || backToSender) output.Send(Find(master)->connection, relayed());
      break;
  }
  return std::nullopt;
}

std::optional<Refusal> Room::CreateObject(std::int32_t actor, protocol::CreateObject request) {
  auto& object = request.object;
  const std::int32_t viewId = object.viewId;
  // Each actor has its own block of ids, so devices can number objects without asking and never
  // clash. If kViewIdsPerActor were 1000, actor 2 could use 2001 to 2999; 2000 divides evenly and
  // is ruled out.
  if (viewId <= 0 || viewId / kViewIdsPerActor != actor || viewId % kViewIdsPerActor == 0)
    return Refusal{ErrorCode::InvalidRequest, "view id " + std::to_string(viewId) + " is not in the sender's range"};
  if (objects.count(viewId))
    return Refusal{ErrorCode::InvalidRequest, "view id " + std::to_string(viewId) + " is taken"};
  if (objects.size() >= protocol::kMaxObjectsPerRoom) return Refusal{ErrorCode::InvalidRequest, "too many objects"};
  if (object.templateName.empty() || object.templateName.size() > protocol::kMaxMethodBytes)
    return Refusal{ErrorCode::InvalidRequest, "the template name is empty or too long"};
  if (object.state.custom.size() > protocol::kMaxObjectStateBytes)
    return Refusal{ErrorCode::InvalidRequest, "the object's state is too large"};
  if (!WithinReach(object.state)) return Refusal{ErrorCode::InvalidRequest, "the object's state is out of reach"};
  // Whatever the sender wrote into these fields is replaced, so an object cannot be made in
  // another's name, and its state carries the same id as the object.
  object.creator = actor;
  object.owner = actor;
  object.state.viewId = viewId;
  // `object` refers into `request`, so it has to be copied into the map before the request is
  // moved away below.
  objects[viewId] = NetObject{object, nextObjectOrder++};
  SendToAll(std::move(request), actor);
  return std::nullopt;
}

std::optional<Refusal> Room::DestroyObject(std::int32_t actor, protocol::DestroyObject request) {
  const auto found = objects.find(request.viewId);
  if (found == objects.end()) return Refusal{ErrorCode::UnknownObject, "no object " + std::to_string(request.viewId)};
  const auto& info = found->second.info;
  // The creator keeps this right after another member has taken the object over.
  if (actor != info.owner && actor != info.creator && actor != master)
    return Refusal{ErrorCode::NotOwner, "only the owner, the creator or the master may destroy an object"};
  // Ends the life of `info`, which refers into the erased entry.
  objects.erase(found);
  request.sender = actor;
  SendToAll(std::move(request), actor);
  return std::nullopt;
}

std::optional<Refusal> Room::RequestOwnership(std::int32_t actor, const protocol::RequestOwnership& request) {
  const auto found = objects.find(request.viewId);
  if (found == objects.end()) return Refusal{ErrorCode::UnknownObject, "no object " + std::to_string(request.viewId)};
  // Taking over is granted at once: the shooter takes every body at the start of its turn.
  found->second.info.owner = actor;
  // Goes to the requester too, unlike most messages here. If two members ask for one object, the
  // later request wins, and everyone sees both grants in the same order.
  SendToAll(protocol::OwnershipChanged{.viewId = request.viewId, .owner = actor});
  return std::nullopt;
}

void Room::UpdateStates(std::int32_t actor, protocol::ObjectStates update, std::string_view asSent) {
  // Moves the accepted states to the front in place. Of states A, B and C with B not owned by the
  // actor, A stays, C moves to B's place, and `kept` ends up behind C.
  auto kept = update.states.begin();
  for (auto& state : update.states) {
    const auto found = objects.find(state.viewId);
    if (found == objects.end() || found->second.info.owner != actor) continue;
    if (state.custom.size() > protocol::kMaxObjectStateBytes || !WithinReach(state)) continue;
    // Stored before the move below, which may empty `state`. The address check there avoids moving
    // a state onto itself.
    found->second.info.state = state;
    if (&*kept != &state) *kept = std::move(state);
    ++kept;
  }
  if (kept == update.states.begin()) return;
  // Has to be read before the erase, after which `kept` is no longer valid.
  const bool whole = kept == update.states.end();
  update.states.erase(kept, update.states.end());
  update.sender = actor;
  // Even a lone member's states have been stored by now, so a later entrant finds the objects
  // where they are.
  if (!HasOthers(actor)) return;
  // The original bytes serve only if no state was dropped; otherwise they would still carry the
  // rejected ones, and the shortened update is encoded instead.
  SendToAll(whole && !asSent.empty() ? Restamped(asSent, actor) : Share(update), actor);
}

}  // namespace flickwell::server
