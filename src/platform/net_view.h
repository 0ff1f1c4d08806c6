#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene.h"

// The room service seen from the scenes: the device's one room client, remote calls by name on
// networked objects, objects made on every member from a template name, and the owner's bodies
// kept in step. The lobby and the match reach the room service only through this header and the
// room client it hands out.
namespace flickwell::inline platform {

class RoomClient;
class Network;

// An argument of a remote call: whole numbers, floats, flags and texts (records travel as JSON text).
struct CallArgument {
  enum class Kind { None, Bool, Int, Float, Text } kind = Kind::None;
  bool flag = false;
  int number = 0;
  float real = 0;
  std::string text;  // UTF-8

  static CallArgument Of(bool value);
  static CallArgument Of(int value);
  static CallArgument Of(float value);
  static CallArgument Of(std::string value);
};
using CallArguments = std::vector<CallArgument>;
enum class CallTargets { All, Others, MasterClient };

// What a receiver learns of a call besides its arguments.
struct CallInfo {
  int senderActor = 0;  // the true sender, as the server stamped it
  bool senderIsMaster = false;
};

// Who may make a call that a view answers. Calls that only the master device sends are refused
// from anyone else, so a player can't start another's countdown or hand out room names.
enum class CallSenders { Anyone, MasterOnly };

// The kinds of the arguments, and a value of each as a plain C++ type.
bool ReadArgument(const CallArgument& argument, bool& value);
bool ReadArgument(const CallArgument& argument, int& value);
bool ReadArgument(const CallArgument& argument, float& value);
bool ReadArgument(const CallArgument& argument, std::string& value);
std::string DescribeArguments(const CallArguments& arguments);

// The state of a networked body as the owner sends it and the others show it, in world units,
// degrees and units per second.
struct BodyState {
  Vec2 position;
  float rotation = 0;
  Vec2 velocity;
  float angularVelocity = 0;  // degrees per second
  bool atRest = false;
  std::string custom;  // what the object's own serialization wrote
};

// The physics side of a networked object: a component on the same node that implements this is
// asked for the owner's state and given the others' states. Without one, the node's world position
// and rotation are sent while they change, and set as they come.
class NetworkedBody {
 public:
  virtual ~NetworkedBody() = default;
  // On the owner, once a frame: false when there is nothing new to send (a body at rest that said so).
  virtual bool WriteState(BodyState& state) = 0;
  // On the others. `first` is the state the object was made with, or the first after a jump.
  virtual void ReadState(const BodyState& state, bool first) = 0;
  // The object's owner changed; `mine` tells whether this device now simulates it.
  virtual void OwnerChanged(bool /*mine*/) {}
};

// A networked object: its view id ties the copies on every member together. Components register
// the calls they answer; a call with an unknown name or the wrong arguments is dropped and logged.
class NetworkView : public Component {
 public:
  int viewId = 0;  // scene objects get fixed ids from the scene; made objects get theirs from the room link
  std::string templateName;

  using Receiver = std::function<void(const CallArguments&, const CallInfo&)>;
  void Answer(const std::string& method, Receiver receiver, CallSenders senders = CallSenders::Anyone);
  // Answers a call whose arguments are exactly of these types (bool, int, float, std::string);
  // one with other arguments is dropped and logged before the handler sees it.
  template <class... Args, class Handler>
  void AnswerWith(const std::string& method, Handler handler, CallSenders senders = CallSenders::Anyone);
  // Sends a call to the members in `targets`; when they include this device it runs here at once.
  // The owned bodies' states as they are now go out before it, so a call made in the frame a body
  // stops reaches the others after the body's resting state.
  void Call(const std::string& method, CallTargets targets, CallArguments arguments = {});

  bool IsMine() const;
  int OwnerActor() const;
  void RequestOwnership();

  // Runs a call that arrived; false (and a log line) for one it can't take.
  bool Receive(const std::string& method, const CallArguments& arguments, const CallInfo& info);

 protected:
  void Wake() override;
  // A view made by code may get its id just after it woke: it joins then.
  void Begin() override { Wake(); }
  void Destroyed() override;

 private:
  struct Answering {
    Receiver receiver;
    CallSenders senders = CallSenders::Anyone;
  };
  std::map<std::string, Answering> receivers;
};

template <class... Args, class Handler>
void NetworkView::AnswerWith(const std::string& method, Handler handler, CallSenders senders) {
  Answer(
      method,
      [method, handler](const CallArguments& arguments, const CallInfo&) {
        if (arguments.size() != sizeof...(Args))
          throw std::invalid_argument(method + " takes " + std::to_string(sizeof...(Args)) + " arguments, got (" +
                                      DescribeArguments(arguments) + ")");
        std::tuple<std::decay_t<Args>...> values;
        bool read = std::apply(
            [&](auto&... value) {
              size_t index = 0;
              return (ReadArgument(arguments[index++], value) && ...);
            },
            values);
        if (!read) throw std::invalid_argument(method + " can't take (" + DescribeArguments(arguments) + ")");
        std::apply(handler, std::move(values));
      },
      senders);
}

// The device's link to the room service: it polls the client every frame, holds room traffic back
// while a scene loads, routes calls to views, makes and destroys other members' objects, loads the
// scenes that the master loads for all, and keeps networked bodies in step.
class RoomLink : public DeviceSystem {
 public:
  RoomLink(Device& device, Network& network);
  ~RoomLink() override;
  static RoomLink* Of(Device& device);
  static RoomClient& Client();                  // of the current device; throws when it has none
  static RoomClient* ClientOf(Device& device);  // null when the device has no link
  Network& GetNetwork() const;

  void BeforeFrame() override;
  void AtEndOfFrame() override;

  // Makes a networked object owned by this device: the template is built here and on every member.
  Node* Instantiate(const std::string& templateName, Vec2 position, float rotation);
  void Destroy(NetworkView& view);

  // Hands the room client the owned objects' states as they stand now, as the end of the frame does.
  void WriteStates();

  NetworkView* FindView(int viewId) const;
  void Register(NetworkView& view);
  void Unregister(NetworkView& view);

  // Raised on the frame after a scene has started, with its name: by then every component of it has
  // begun, and the room traffic held back while it loaded is about to flow again.
  static inline const Event<std::string> onSceneStarted;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace flickwell::inline platform
