/*
 * Joins a device's scene to its room: objects, states and calls from the room act on local nodes,
 * and the states of made objects owned here go back out. The link is found through the device's
 * locals, and its State listens to the room client and keeps the views by id. BeforeFrame polls
 * the network and the client, while AtEndOfFrame sends states. During a scene load delivery is
 * paused, and BeforeFrame releases it once the load is over. Nodes turn in degrees and room states
 * in radians, so poses are converted on the way through.
 */
#include <cmath>
#include <numbers>

#include "platform/net_view.h"
#include "platform/rooms.h"
#include "protocol/limits.h"

namespace flickwell::inline platform {

namespace {
// Multiplied by this, a quarter turn of pi / 2 radians becomes 90 degrees.
constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
// A made object's view id is its creator's actor times this plus a serial; scene views stay below it.
constexpr int kFirstMadeViewId = protocol::kViewIdsPerActor;
// Below this a node has not moved (world units, degrees).
constexpr float kStillDistance = 1e-4f;
constexpr float kStillAngle = 1e-3f;

const int kLinkKey = 0;  // its address names the room link in a device's locals

// Both the angle and the angular velocity go from radians to degrees; ToObjectState must stay its
// exact inverse, or an object would turn differently on the other devices.
BodyState ToBodyState(const NetObjectState& state) {
  BodyState body;
  body.position = {state.pose.x, state.pose.y};
  body.rotation = state.pose.rotation * kDegreesPerRadian;
  body.velocity = {state.velocityX, state.velocityY};
  body.angularVelocity = state.angularVelocity * kDegreesPerRadian;
  body.atRest = state.atRest;
  body.custom = state.custom;
  return body;
}

NetObjectState ToObjectState(int viewId, const BodyState& body) {
  NetObjectState state;
  state.viewId = viewId;
  state.pose = {body.position.x, body.position.y, body.rotation / kDegreesPerRadian};
  state.velocityX = body.velocity.x;
  state.velocityY = body.velocity.y;
  state.angularVelocity = body.angularVelocity / kDegreesPerRadian;
  state.atRest = body.atRest;
  state.custom = body.custom;
  return state;
}

// A value of an unknown kind is left out and clears readable, while the rest are still converted.
// The list is then short and its positions have shifted, so the caller must drop it whole.
CallArguments ToArguments(const std::vector<RoomValue>& values, bool& readable) {
  CallArguments arguments;
  readable = true;
  for (const auto& value : values) {
    if (std::holds_alternative<std::monostate>(value))
      arguments.push_back({});
    else if (auto* flag = std::get_if<bool>(&value))
      arguments.push_back(CallArgument::Of(*flag));
    else if (auto* number = std::get_if<std::int32_t>(&value))
      arguments.push_back(CallArgument::Of(static_cast<int>(*number)));
    else if (auto* real = std::get_if<float>(&value))
      arguments.push_back(CallArgument::Of(*real));
    else if (auto* text = std::get_if<std::string>(&value))
      arguments.push_back(CallArgument::Of(*text));
    else
      readable = false;  // raw bytes: no call of this game takes them
  }
  return arguments;
}
}  // namespace

// Owns the client it listens to. The destructor body runs before the members are destroyed, so the
// listener is removed while the client still exists.
struct RoomLink::State : RoomListener {
  Device& device;
  Network& network;
  RoomClient client;
  // Keyed by view id. An entry can be there without a live view behind it, so Get() is checked for
  // null before use.
  std::map<int, Ref<NetworkView>> views;
  // What was last sent of each owned object that has no body of its own.
  struct Sent {
    Vec2 position;
    float rotation = 0;
    bool atRest = false;
  };
  // Used only for nodes without a NetworkedBody; a body decides for itself in WriteState whether
  // there is something to send.
  std::map<int, Sent> sent;
  // Starts as true so that the first BeforeFrame without a load under way raises onSceneStarted
  // for the scene that is already active.
  bool wasLoading = true;

  State(Device& device, Network& network) : device(device), network(network), client(network) {
    client.AddListener(this);
  }
  ~State() override { client.RemoveListener(this); }

  void Log(LogLevel level, const std::string& line) const { device.Log(level, line); }

  // Null both for an unknown id and for an entry whose view is gone.
  NetworkView* Find(int viewId) const {
    auto found = views.find(viewId);
    return found == views.end() ? nullptr : found->second.Get();
  }

  void OnLoadScene(const std::string& scene) override {
    Log(LogLevel::Info, "the room loads the scene " + scene);
    // Room traffic after the load belongs to the new scene: it waits until that scene stands.
    if (device.LoadScene(scene)) client.PauseDelivery(true);
  }

  void OnRemoteCall(const RoomCall& call) override {
    NetworkView* view = Find(call.viewId);
    if (!view) {
      Log(LogLevel::Warning,
          "dropped the call " + call.method + ": no view " + std::to_string(call.viewId) + " on this device");
      return;
    }
    bool readable = false;
    CallArguments arguments = ToArguments(call.args, readable);
    if (!readable) {
      Log(LogLevel::Warning, "dropped the call " + call.method + ": it carries bytes that no call takes");
      return;
    }
    const CurrentRoom* room = client.Room();
    // With no current room the sender counts as not the master, so MasterOnly receivers refuse the
    // call.
    CallInfo info{call.sender, room && room->masterActor == call.sender};
    view->Receive(call.method, arguments, info);
  }

  void OnObjectCreated(const NetObject& object) override {
    // An id that already has a live view is left alone, so a repeated notice makes no second node.
    if (Find(object.viewId)) return;
    if (!device.HasTemplate(object.templateName)) {
      Log(LogLevel::Warning, "dropped the object " + std::to_string(object.viewId) + ": there is no template " +
                                 object.templateName + " on this device");
      return;
    }
    Node* made = device.Instantiate(object.templateName);
    if (!made) return;
    BodyState state = ToBodyState(object.state);
    made->SetWorldPosition(state.position);
    made->localRotation = state.rotation;
    NetworkView& view = Adopt(*made, object.viewId, object.templateName);
    // The body learns whether it is owned here before it reads its first state. The true marks
    // that starting state; later ones come through OnObjectState with false.
    if (auto* body = made->Get<NetworkedBody>()) {
      body->OwnerChanged(client.IsMine(object.viewId));
      body->ReadState(state, true);
    }
    (void)view;
  }

  // Takes the view the template brings, or adds one. The table is written here because Wake does
  // not register a view whose id is still 0.
  NetworkView& Adopt(Node& node, int viewId, const std::string& templateName) {
    NetworkView* view = node.Get<NetworkView>();
    if (!view) view = &node.Add<NetworkView>();
    view->viewId = viewId;
    view->templateName = templateName;
    views[viewId] = view->Self<NetworkView>();
    return *view;
  }

  void OnObjectDestroyed(std::int32_t viewId) override {
    if (NetworkView* view = Find(viewId)) device.Destroy(&view->GetNode());
    // The entries go even when the view was already gone, so no stale pose is kept for the id.
    views.erase(viewId);
    sent.erase(viewId);
  }

  void OnOwnershipChanged(std::int32_t viewId, std::int32_t owner) override {
    NetworkView* view = Find(viewId);
    if (!view) return;
    // Forgets the last pose sent, so if the object becomes owned here again its next state goes
    // out in full instead of being compared with an old one.
    sent.erase(viewId);
    if (auto* body = view->GetNode().Get<NetworkedBody>()) body->OwnerChanged(owner == client.LocalActor());
  }

  // A NetworkedBody decides what to do with the state; a plain node is put straight at the given
  // pose, and the velocities are not used.
  void OnObjectState(const NetObjectState& objectState) override {
    NetworkView* view = Find(objectState.viewId);
    if (!view) return;
    BodyState state = ToBodyState(objectState);
    if (auto* body = view->GetNode().Get<NetworkedBody>()) {
      body->ReadState(state, false);
      return;
    }
    view->GetNode().SetWorldPosition(state.position);
    view->GetNode().localRotation = state.rotation;
  }

  // The views stay. With no poses remembered, each owned node without a body counts as moved on
  // the next send.
  void OnLeftRoom() override { sent.clear(); }

  void SendStates() {
    if (!client.InRoom()) return;
    for (auto& entry : views) {
      NetworkView* view = entry.second.Get();
      // Scene views send no states from here, whoever is master.
      if (!view || entry.first < kFirstMadeViewId || !client.IsMine(entry.first)) continue;
      Node& node = view->GetNode();
      BodyState state;
      if (auto* body = node.Get<NetworkedBody>()) {
        // A false from WriteState means nothing is to be sent; the warning is for a state that was
        // written but refused.
        if (body->WriteState(state) && !client.SendState(ToObjectState(entry.first, state)))
          Log(LogLevel::Warning, "a state of " + std::to_string(entry.first) + " that the room can't take is not sent");
        continue;
      }
      state.position = node.WorldPosition();
      state.rotation = node.WorldRotation();
      auto known = sent.find(entry.first);
      // The test for a missing entry must come first: it guards the reads of known, and a false
      // result then guarantees an entry for the test below. The comparison is with the last pose
      // sent, so slow drift adds up: from rest, steps of 0.00004 units are skipped twice and sent
      // at the third, when the distance is 0.00012.
      bool moved = known == sent.end() || Distance(known->second.position, state.position) > kStillDistance ||
                   std::fabs(known->second.rotation - state.rotation) > kStillAngle;
      // A node that moves is sent every frame; once it stops, it says so once and then nothing.
      if (!moved && known->second.atRest) continue;
      // A node moves in one frame and is sent with atRest false. In the next it stands still, but
      // its entry says false, so it is sent once more with true. After that it is skipped until it
      // moves.
      state.atRest = !moved;
      client.SendState(ToObjectState(entry.first, state));
      sent[entry.first] = {state.position, state.rotation, state.atRest};
    }
  }

  static float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

RoomLink::RoomLink(Device& device, Network& network) : state(std::make_unique<State>(device, network)) {
  device.Locals().Get<RoomLink*>(&kLinkKey) = this;
  device.AddSystem(this);
}

RoomLink::~RoomLink() {
  state->device.RemoveSystem(this);
  // Clears the slot only if it still names this link, so a newer link of the same device stays
  // reachable.
  RoomLink*& slot = state->device.Locals().Get<RoomLink*>(&kLinkKey);
  if (slot == this) slot = nullptr;
}

RoomLink* RoomLink::Of(Device& device) { return device.Locals().Get<RoomLink*>(&kLinkKey); }

// Goes by the current device, not by a link the caller holds, and throws when that device has
// none, where ClientOf gives null.
RoomClient& RoomLink::Client() {
  RoomLink* link = Of(Device::Current());
  if (!link) throw std::logic_error("this device has no link to the room service");
  return link->state->client;
}

RoomClient* RoomLink::ClientOf(Device& device) {
  RoomLink* link = Of(device);
  return link ? &link->state->client : nullptr;
}

Network& RoomLink::GetNetwork() const { return state->network; }

void RoomLink::BeforeFrame() {
  Device& device = state->device;
  bool loading = device.IsLoadingScene();
  state->client.PauseDelivery(loading);
  // Raised once, on the first frame after a load, and before the client is polled, so handlers can
  // set the scene up ahead of the traffic that was held back.
  if (state->wasLoading && !loading) onSceneStarted.Raise(device.ActiveSceneName());
  state->wasLoading = loading;
  // The keep-alive counts real time: a paused game still answers the server.
  state->network.Poll();
  // Sockets move only inside the network's Poll, so polling it first lets the client see this
  // frame's messages now and not a frame later.
  state->client.Poll(device.RealTime());
}

void RoomLink::AtEndOfFrame() { state->SendStates(); }

void RoomLink::WriteStates() { state->SendStates(); }

// The template is checked before the room is asked, so that the others are not told of an object
// this device can't make. The room gives the id first, and the local node is then adopted under
// it.
Node* RoomLink::Instantiate(const std::string& templateName, Vec2 position, float rotation) {
  Device& device = state->device;
  if (!device.HasTemplate(templateName)) {
    device.Log(LogLevel::Error, "there is no template " + templateName + " to make a networked object from");
    return nullptr;
  }
  int viewId = state->client.Instantiate(templateName, NetPose{position.x, position.y, rotation / kDegreesPerRadian});
  if (viewId == 0) {
    device.Log(LogLevel::Error, "the networked object " + templateName + " can't be made outside a room");
    return nullptr;
  }
  Node* made = device.Instantiate(templateName);
  if (!made) return nullptr;
  made->SetWorldPosition(position);
  made->localRotation = rotation;
  NetworkView& view = state->Adopt(*made, viewId, templateName);
  // The device that makes an object is its first owner.
  if (auto* body = made->Get<NetworkedBody>()) body->OwnerChanged(true);
  (void)view;
  return made;
}

// Tells the room only about made objects; a scene view is removed on this device alone. If the
// room refuses, the local node still goes.
void RoomLink::Destroy(NetworkView& view) {
  int viewId = view.viewId;
  if (viewId >= kFirstMadeViewId && !state->client.Destroy(viewId))
    state->device.Log(LogLevel::Warning, "the networked object " + std::to_string(viewId) + " is gone only here");
  // Dropped from the tables before the node is destroyed, so that Find no longer gives out a view
  // on its way out.
  state->views.erase(viewId);
  state->sent.erase(viewId);
  state->device.Destroy(&view.GetNode());
}

NetworkView* RoomLink::FindView(int viewId) const { return state->Find(viewId); }

void RoomLink::Register(NetworkView& view) {
  // The newest view of an id takes the calls: a scene loaded again brings its views anew.
  state->views[view.viewId] = view.Self<NetworkView>();
}

void RoomLink::Unregister(NetworkView& view) {
  auto found = state->views.find(view.viewId);
  if (found != state->views.end() && found->second == &view) state->views.erase(found);
}

}  // namespace flickwell::inline platform
