#pragma once

#include <memory>
#include <string>

#include "platform/scene.h"
#include "platform/voice.h"

namespace flickwell::lobby {

// The voice service's manager on this device: it owns the client, keeps it moving every frame and
// raises its news as events. The voice chat's screens work through it.
class VoiceServiceManager : public Component, public VoiceListener {
 public:
  static inline LiveInstance<VoiceServiceManager> Instance;

  static inline const Event<> onLoggedIn;
  static inline const Event<> onLoggedOut;
  static inline const Event<std::string, std::string> onParticipantAdded;  // name, channel
  static inline const Event<VoiceTextMessage> onTextMessage;
  static inline const Event<std::string> onArchiveMessage;

  // Logs in for the room this device is in; throws std::runtime_error when it can't start.
  void Login(const std::string& displayName);
  void Logout();
  VoiceLoginState LoginState() const;
  bool IsLoggedIn() const { return LoginState() == VoiceLoginState::LoggedIn; }
  // Null before the first login.
  VoiceClient* Client() const { return client.get(); }
  // The live manager's client; null without a manager or before its first login.
  static VoiceClient* CurrentClient() { return Instance ? Instance->Client() : nullptr; }
  void Shutdown();
  // Points the single instance at this object again before a failed start is retried.
  void ReassignVoiceInstance();

 protected:
  void Wake() override;
  void Frame() override;
  void Destroyed() override;

 private:
  void OnLoggedIn() override;
  void OnLoggedOut(const std::string& cause) override;
  void OnChannelJoined(const std::string& channel) override;
  void OnRefused(int code, const std::string& message) override;
  void OnParticipantAdded(const std::string& name, const std::string& channel) override {
    onParticipantAdded.Raise(name, channel);
  }
  void OnTextMessage(const VoiceTextMessage& message) override { onTextMessage.Raise(message); }

  std::unique_ptr<VoiceClient> client;
};

}  // namespace flickwell::lobby
