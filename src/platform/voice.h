#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture.h"
#include "platform/network.h"
#include "platform/sound/mixer.h"
#include "protocol/messages.h"

// The client of the voice service: log in for a room, join its channel, speak and hear, and write
// lines into the channel. It rides a Socket of its own beside the room connection. Nothing blocks;
// Poll moves everything and calls the listener back from inside it.
namespace flickwell::inline platform {

struct VoiceClientSettings {
  std::string serverUrl;  // ws://host:port/ws/voice or wss://…
  std::string appId = "flickwell";
  std::string gameVersion = "1";
  double pingIntervalSeconds = 4;
  double silenceLimitSeconds = 15;
  double connectTimeoutSeconds = 10;
};

enum class VoiceLoginState { LoggedOut, LoggingIn, LoggedIn, LoggingOut };

struct VoiceTextMessage {
  std::string channel;
  std::string sender;  // the display name the server vouches for
  std::string text;
  std::string key;    // the service's id of the line
  double receivedAt;  // seconds since 1970, by this device's clock
};

// A channel this device is in, or on its way into.
struct VoiceChannelConnection {
  std::string name;
  bool joined = false;        // the server has let it in
  bool audio = true;          // hears the channel's speech
  bool transmitting = false;  // sends its own
};

class VoiceListener {
 public:
  virtual ~VoiceListener() = default;
  virtual void OnLoggedIn() {}
  virtual void OnLoggedOut(const std::string& /*cause*/) {}
  virtual void OnChannelJoined(const std::string& /*channel*/) {}
  virtual void OnParticipantAdded(const std::string& /*name*/, const std::string& /*channel*/) {}
  virtual void OnTextMessage(const VoiceTextMessage& /*message*/) {}
  virtual void OnRefused(int /*code*/, const std::string& /*message*/) {}
};

// Destroy it outside its own callbacks.
class VoiceClient {
 public:
  // The mixer plays the far speakers; the capture is the microphone (either may be null).
  VoiceClient(Network& network, Mixer* mixer, SoundCapture* capture);
  ~VoiceClient();
  VoiceClient(const VoiceClient&) = delete;
  VoiceClient& operator=(const VoiceClient&) = delete;

  void SetListener(VoiceListener* listener) { this->listener = listener; }

  // The display name is the typed player name; the pass is the room connection's.
  bool Login(const VoiceClientSettings& settings, const std::string& displayName, const std::string& roomPass);
  void Logout();
  VoiceLoginState LoginState() const { return loginState; }
  const std::string& DisplayName() const { return displayName; }

  // Joins the room's channel, hearing and, when `transmit`, speaking into it.
  bool JoinChannel(const std::string& name, bool transmit);
  // Turns hearing and speaking of a channel on or off; false for a channel it is not in.
  bool SetChannelAudio(const std::string& name, bool audio, bool transmit);
  void DisconnectAllChannels();
  const std::vector<VoiceChannelConnection>& ActiveChannels() const { return channels; }
  bool SendText(const std::string& channel, const std::string& text);

  // Muted input: the microphone is closed and nothing is sent. Muted output: nothing is heard.
  bool InputMuted() const { return inputMuted; }
  bool OutputMuted() const { return outputMuted; }
  void SetInputMuted(bool muted);
  void SetOutputMuted(bool muted);
  // Whether this device can speak at all: without a microphone it still hears and writes.
  bool CanCapture() const { return capture && capture->Available(); }

  // `now` in seconds on any clock that only goes forward.
  void Poll(double now);

  // What went out: speech frames and their bytes on the wire.
  std::uint64_t FramesSent() const { return framesSent; }
  std::uint64_t SpeechBytesSent() const { return speechBytesSent; }
  std::size_t SpeakerCount() const { return speakers.size(); }

 private:
  struct Connection;
  struct Speaker;

  void Handle(protocol::Message message);
  void TakeSpeech();
  void UpdateCapture();
  void AddSpeaker(std::uint32_t speaker, const std::string& name);
  void RemoveSpeaker(std::uint32_t speaker);
  void ClearSpeakers();
  void Drop(const std::string& cause);
  bool Transmitting() const;

  Network& network;
  Mixer* mixer;
  SoundCapture* capture;
  VoiceListener* listener = nullptr;
  std::unique_ptr<Connection> connection;
  VoiceLoginState loginState = VoiceLoginState::LoggedOut;
  std::string displayName;
  std::vector<VoiceChannelConnection> channels;
  std::map<std::uint32_t, std::unique_ptr<Speaker>> speakers;
  bool inputMuted = false;
  bool outputMuted = false;
  std::vector<float> captured;  // not yet a whole frame
  std::uint32_t nextSequence = 0;
  std::size_t droppedSamples = 0;  // let go of since the last whole frame's worth was counted
  double lastSpeechAt = -1;        // when the last frames went out
  bool resumed = false;            // the microphone opened again since
  std::uint64_t framesSent = 0;
  std::uint64_t speechBytesSent = 0;
};

}  // namespace flickwell::inline platform
