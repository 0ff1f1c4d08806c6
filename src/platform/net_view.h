#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene.h"

// The room service seen from the scenes: the device's one room client, remote calls by name on
// networked objects, objects made on every member from a template name, and the owner's bodies
// kept in step. The lobby and the match reach the room service only through this header and the
// room client it hands out.
namespace flickwell::inline platform {

class RoomClient;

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
};

// A networked object: its view id ties the copies on every member together. Components register
// the calls they answer; a call with an unknown name or the wrong arguments is dropped and logged.
class NetworkView : public Component {
 public:
  int viewId = 0;  // scene objects get fixed ids from the scene; made objects get theirs from the server
  std::string templateName;

  using Receiver = std::function<void(const CallArguments&, const CallInfo&)>;
  void Answer(const std::string& method, Receiver receiver);
  // Sends a call to the members in `targets`; when they include this device it runs here at once.
  void Call(const std::string& method, CallTargets targets, CallArguments arguments = {});

  bool IsMine() const;
  int OwnerActor() const;
  void RequestOwnership();

  // Runs a call that arrived; false (and a log line) for one it can't take.
  bool Receive(const std::string& method, const CallArguments& arguments, const CallInfo& info);

 protected:
  void Wake() override;
  void Destroyed() override;

 private:
  std::map<std::string, Receiver> receivers;
};

// The device's link to the room service: it polls the client every frame, holds room traffic back
// while a scene loads, routes calls to views, makes and destroys other members' objects, loads the
// scenes that the master loads for all, and keeps networked bodies in step.
class RoomLink : public DeviceSystem {
 public:
  RoomLink(Device& device, Network& network);
  ~RoomLink() override;
  static RoomLink* Of(Device& device);
  static RoomClient& Client();  // of the current device; throws when it has none

  void BeforeFrame() override;
  void AtEndOfFrame() override;

  // Makes a networked object owned by this device: the template is built here and on every member.
  Node* Instantiate(const std::string& templateName, Vec2 position, float rotation);
  void Destroy(NetworkView& view);

  NetworkView* FindView(int viewId) const;
  void Register(NetworkView& view);
  void Unregister(NetworkView& view);

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace flickwell::inline platform
