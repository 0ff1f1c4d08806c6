/*
 * Runs a voice chat session over one socket: logs in, joins a channel, sends the microphone's
 * speech and plays the other members. Poll drives it: it handles the messages that have come,
 * checks the time limits, then sends captured speech and a ping when one is due. Login makes the
 * connection and Drop frees it, whatever ended the session. UpdateCapture derives from login,
 * channel and mute whether the microphone is open; Poll repeats it before taking speech, so a
 * change that did not call it itself takes effect there.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <type_traits>

#include "platform/log.h"
#include "platform/voice.h"
#include "platform/voice/speaker_playback.h"
#include "platform/voice/speech_codec.h"
#include "protocol/limits.h"
#include "protocol/message_codec.h"

namespace flickwell::inline platform {
namespace {

// Speech that piled up while the game stalled is older than anyone wants to hear: only the newest
// frames of it go out. A slow page's frame (a phone's browser under load may draw 5 a second) is no stall.
constexpr std::size_t kMostPendingSamples = 15 * kSpeechFrameSamples;
constexpr double kFrameSeconds = double(kSpeechFrameSamples) / kSpeechRate;

// Seconds since the Unix epoch, to stamp chat lines. The time limits go by Poll's `now` instead,
// as the wall clock can be set forward or back.
double WallClockSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// What lasts for one login: each gets a fresh encoder and fresh timers. The sequence number and
// the speech clock are the client's own, and Drop does not reset them.
struct VoiceClient::Connection {
  VoiceClientSettings settings;
  std::unique_ptr<Socket> socket;
  std::string pass;
  double now = 0;
  // Negative until the first Poll, since Login is given no time; the connect limit counts from
  // that Poll.
  double started = -1;
  double lastHeard = 0;
  double lastPing = 0;
  std::uint32_t nextPing = 1;
  // What the server said about closing, held until the socket itself is seen closed.
  std::string closeCause;
  SpeechEncoder encoder;
};

struct VoiceClient::Speaker {
  std::string name;
  // Handed to the mixer as well, so dropping this pointer alone does not stop the sound.
  std::shared_ptr<SpeakerPlayback> playback;
  // 0 stands for no stream, and StopPulled is not called for it.
  Mixer::VoiceId stream = 0;
};

VoiceClient::VoiceClient(Network& network, Mixer* mixer, SoundCapture* capture)
    : network(network), mixer(mixer), capture(capture) {}

VoiceClient::~VoiceClient() {
  // The mixer and the microphone may have gone first, when a whole device ends: the streams end by
  // themselves at the mixer's next pull, and a logout has already closed the microphone.
  for (auto& [id, speaker] : speakers)
    if (speaker->playback) speaker->playback->End();
}

// True means only that the attempt has begun: the hello is sent at once, and the listener learns
// later whether the login went through. A login that is under way or done must be dropped before
// another can start.
bool VoiceClient::Login(const VoiceClientSettings& settings, const std::string& name, const std::string& roomPass) {
  if (loginState != VoiceLoginState::LoggedOut || name.empty()) return false;
  connection = std::make_unique<Connection>();
  connection->settings = settings;
  connection->pass = roomPass;
  connection->socket = network.OpenSocket(settings.serverUrl);
  displayName = name;
  loginState = VoiceLoginState::LoggingIn;
  connection->socket->Send(protocol::Encode(protocol::VoiceHello{.protocolVersion = protocol::kProtocolVersion,
                                                                 .appId = settings.appId,
                                                                 .gameVersion = settings.gameVersion,
                                                                 .displayName = name,
                                                                 .roomPass = roomPass}));
  return true;
}

void VoiceClient::Logout() {
  if (loginState == VoiceLoginState::LoggedOut) return;
  Drop("logged out");
}

// Frees the connection first, so `cause` must not refer to a string inside it; Poll passes a copy
// for that reason. The state changes before UpdateCapture, which then finds nothing to transmit
// and closes the microphone. The listener is called last, when all is reset and a new Login would
// be accepted.
void VoiceClient::Drop(const std::string& cause) {
  connection.reset();
  channels.clear();
  ClearSpeakers();
  captured.clear();
  loginState = VoiceLoginState::LoggedOut;
  UpdateCapture();
  if (listener) listener->OnLoggedOut(cause);
}

// Replaces the channel there was, so the list never holds more than one. Until the server's answer
// sets `joined`, speech is neither sent nor played.
bool VoiceClient::JoinChannel(const std::string& name, bool transmit) {
  if (loginState != VoiceLoginState::LoggedIn || !connection) return false;
  channels.clear();
  ClearSpeakers();
  channels.push_back({.name = name, .joined = false, .audio = true, .transmitting = transmit});
  connection->socket->Send(protocol::Encode(protocol::VoiceJoin{.channel = name}));
  return true;
}

bool VoiceClient::SetChannelAudio(const std::string& name, bool audio, bool transmit) {
  for (auto& channel : channels)
    if (channel.name == name) {
      channel.audio = audio;
      channel.transmitting = transmit;
      // Frames already waiting go too, or they would still sound after the channel was turned off.
      if (!audio) ClearSpeakers();
      UpdateCapture();
      return true;
    }
  return false;
}

void VoiceClient::DisconnectAllChannels() {
  if (channels.empty()) return;
  // The channel goes without waiting for the server's answer; speech still on its way is then
  // dropped on arrival, as there is no channel to hear it in.
  channels.clear();
  ClearSpeakers();
  UpdateCapture();
  if (connection) connection->socket->Send(protocol::Encode(protocol::VoiceLeave{}));
}

bool VoiceClient::SendText(const std::string& channel, const std::string& text) {
  if (loginState != VoiceLoginState::LoggedIn || !connection || text.size() > protocol::kMaxChatLineBytes) return false;
  connection->socket->Send(protocol::Encode(protocol::VoiceText{.channel = channel, .message = text}));
  return true;
}

void VoiceClient::SetInputMuted(bool muted) {
  inputMuted = muted;
  UpdateCapture();
}

void VoiceClient::SetOutputMuted(bool muted) {
  outputMuted = muted;
  // What was on its way to the speaker is not heard after the mute, nor replayed after it.
  if (muted) ClearSpeakers();
}

bool VoiceClient::Transmitting() const {
  if (loginState != VoiceLoginState::LoggedIn || inputMuted) return false;
  return std::any_of(channels.begin(), channels.end(), [](const auto& c) { return c.joined && c.transmitting; });
}

// Acts only on a difference between what is wanted and what is running, so it can be called at any
// time and as often as needed.
void VoiceClient::UpdateCapture() {
  if (!capture) return;
  const bool wanted = Transmitting() && capture->Available();
  if (wanted && !capture->Running()) {
    Log::Info("the microphone is open: speaking into the voice channel");
    capture->Start();
    resumed = true;  // the microphone was closed: the frame numbers catch up with the clock
  }
  if (!wanted && capture->Running()) {
    capture->Stop();
    // A piece shorter than a frame may be left over; kept, it would be joined to the first words
    // after the pause.
    captured.clear();
  }
}

// A number already known keeps its playback and only takes the name.
void VoiceClient::AddSpeaker(std::uint32_t speaker, const std::string& name) {
  auto& entry = speakers[speaker];
  if (!entry) entry = std::make_unique<Speaker>();
  entry->name = name;
}

void VoiceClient::RemoveSpeaker(std::uint32_t speaker) {
  const auto found = speakers.find(speaker);
  if (found == speakers.end()) return;
  if (mixer && found->second->stream) mixer->StopPulled(found->second->stream);
  speakers.erase(found);
}

// Stops the sound but keeps the entries, so a member who speaks again is still known and gets a
// new playback. Where the members themselves change, the caller empties the map afterwards.
void VoiceClient::ClearSpeakers() {
  for (auto& [id, speaker] : speakers) {
    if (mixer && speaker->stream) mixer->StopPulled(speaker->stream);
    speaker->stream = 0;
    speaker->playback.reset();
  }
}

// Cuts the captured samples into frames, numbers and encodes them, and sends each as its own
// message. Samples short of a whole frame stay in `captured` for the next call.
void VoiceClient::TakeSpeech() {
  if (!capture || !capture->Running() || !connection) return;
  capture->Read(captured);
  // The frames let go of keep their numbers, so that the far side plays what comes after them when it is
  // due: numbered on without them, every later frame would reach it late, and be dropped as late.
  std::int64_t skipped = 0;
  if (captured.size() > kMostPendingSamples) {
    const std::size_t dropped = captured.size() - kMostPendingSamples;
    captured.erase(captured.begin(), captured.begin() + static_cast<std::ptrdiff_t>(dropped));
    // Counted in samples, as a cut need not fall on a frame's edge. With 15000 samples held, 600
    // go: no number is skipped and 600 are carried over. If 600 more go next time, the 1200 skip
    // one number and leave 240.
    droppedSamples += dropped;
    skipped = static_cast<std::int64_t>(droppedSamples / kSpeechFrameSamples);
    droppedSamples %= kSpeechFrameSamples;
  }
  const auto frames = static_cast<std::int64_t>(captured.size() / kSpeechFrameSamples);
  // Frame numbers run on through a mute, so that the far side plays the next words when they are due
  // and not after its own time has run past them. While the microphone is open they only count frames.
  const double now = connection->now;
  if (frames > 0 && resumed && lastSpeechAt >= 0) {
    const auto elapsed = static_cast<std::int64_t>(std::lround((now - lastSpeechAt) / kFrameSeconds));
    // Takes the place of the dropped count instead of adding to it, since the clock already spans
    // those frames. With the last speech at 10 s and 3 frames read at 12 s, 100 frames have
    // passed: 97 numbers are skipped and the 3 frames take the last of the 100.
    if (elapsed > frames + skipped) skipped = elapsed - frames;
  }
  nextSequence += static_cast<std::uint32_t>(skipped);
  // With no whole frame yet, `resumed` stays set, so the catch-up waits for the first call that
  // has one to number.
  if (frames > 0) {
    lastSpeechAt = now;
    resumed = false;
  }
  std::size_t used = 0;
  for (; captured.size() - used >= static_cast<std::size_t>(kSpeechFrameSamples); used += kSpeechFrameSamples) {
    std::string packet = connection->encoder.Encode(captured.data() + used);
    if (packet.empty()) continue;
    const std::string message =
        protocol::Encode(protocol::VoiceAudio{.sequence = nextSequence++, .frame = std::move(packet)});
    connection->socket->Send(message);
    framesSent += 1;
    // Counts the whole message, with its other fields, not the Opus packet alone.
    speechBytesSent += message.size();
  }
  captured.erase(captured.begin(), captured.begin() + static_cast<std::ptrdiff_t>(used));
}

// Acts on one decoded message by its type; a type without a branch is passed over. Listener calls
// made from here may change the session, even end it.
void VoiceClient::Handle(protocol::Message message) {
  std::visit(
      [&](auto&& event) {
        using Event = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<Event, protocol::VoiceWelcome>) {
          loginState = VoiceLoginState::LoggedIn;
          if (listener) listener->OnLoggedIn();
        } else if constexpr (std::is_same_v<Event, protocol::VoiceJoined>) {
          // The streams are stopped before the entries are erased, because the entries hold the
          // ids needed to stop them.
          ClearSpeakers();
          speakers.clear();
          for (auto& channel : channels)
            if (channel.name == event.channel) channel.joined = true;
          for (const auto& other : event.participants) AddSpeaker(other.speaker, other.name);
          // The members and the microphone are settled before the listener is told, so whatever it
          // calls from there meets the joined state.
          UpdateCapture();
          if (listener) listener->OnChannelJoined(event.channel);
          for (const auto& other : event.participants)
            if (listener) listener->OnParticipantAdded(other.name, event.channel);
        } else if constexpr (std::is_same_v<Event, protocol::VoiceParticipantJoined>) {
          AddSpeaker(event.participant.speaker, event.participant.name);
          const std::string channel = channels.empty() ? std::string() : channels.front().name;
          if (listener) listener->OnParticipantAdded(event.participant.name, channel);
        } else if constexpr (std::is_same_v<Event, protocol::VoiceParticipantLeft>) {
          RemoveSpeaker(event.speaker);
        } else if constexpr (std::is_same_v<Event, protocol::VoiceLeft>) {
          channels.clear();
          ClearSpeakers();
          speakers.clear();
          UpdateCapture();
        } else if constexpr (std::is_same_v<Event, protocol::VoiceAudioFrom>) {
          const auto found = speakers.find(event.speaker);
          const bool hearing = !channels.empty() && channels.front().joined && channels.front().audio;
          // Speech that can't be heard now is dropped rather than queued: from a number not
          // announced, under the output mute, before the join is answered, or with the channel's
          // audio off.
          if (found == speakers.end() || outputMuted || !hearing || !mixer) return;
          Speaker& speaker = *found->second;
          // A stream starts with a member's first frame, not with their joining. It starts again
          // when the mixer no longer has it, or the frames would pile up in a playback that
          // nothing pulls.
          if (!speaker.playback || !mixer->HasPulled(speaker.stream)) {
            speaker.playback = std::make_shared<SpeakerPlayback>();
            speaker.stream = mixer->StartPulled(speaker.playback);
            Log::Info("hearing {} in the voice channel", speaker.name);
          }
          speaker.playback->Put(event.sequence, std::move(event.frame));
        } else if constexpr (std::is_same_v<Event, protocol::VoiceTextFrom>) {
          if (listener)
            listener->OnTextMessage({.channel = event.channel,
                                     .sender = event.sender,
                                     .text = event.message,
                                     .key = std::to_string(event.messageId),
                                     .receivedAt = WallClockSeconds()});
        } else if constexpr (std::is_same_v<Event, protocol::Error>) {
          // Kept for the moment the socket closes, when Poll reports it as the cause. Other errors
          // leave the session running.
          if (event.text.starts_with("closed: "))
            connection->closeCause = event.text;
          else if (listener)
            listener->OnRefused(event.code, event.text);
        }
      },
      std::move(message));
}

// `now` is in seconds and should come from a clock that doesn't jump, as each limit is a
// difference between two calls.
void VoiceClient::Poll(double now) {
  if (!connection) return;
  Connection& link = *connection;
  link.now = now;
  if (link.started < 0) {
    link.started = now;
    link.lastHeard = now;
  }
  // Both conditions are tested anew for each message, as a listener called from Handle may log out
  // and free the connection. `link` would dangle then, so it is not used from here on.
  while (connection && loginState != VoiceLoginState::LoggedOut) {
    auto bytes = connection->socket->Receive();
    if (!bytes) break;
    connection->lastHeard = now;
    auto decoded = protocol::Decode(*bytes);
    if (auto* error = std::get_if<protocol::DecodeError>(&decoded))
      return Drop("the server sent a broken message: " + error->reason);
    Handle(std::move(std::get<protocol::Message>(decoded)));
  }
  if (!connection) return;
  // Looked at after the waiting messages are read, so that a last one can still give the cause.
  if (connection->socket->GetState() == Socket::State::Closed) {
    const std::string cause =
        connection->closeCause.empty() ? connection->socket->CloseReason() : connection->closeCause;
    return Drop(cause.empty() ? "the connection was lost" : cause);
  }
  // Runs until the server's welcome, so a socket that opens but gets no answer times out too.
  if (loginState == VoiceLoginState::LoggingIn &&
      now - connection->started > connection->settings.connectTimeoutSeconds)
    return Drop("the voice server could not be reached");
  if (now - connection->lastHeard > connection->settings.silenceLimitSeconds)
    return Drop("the voice server went silent");
  // Must come before TakeSpeech: a microphone that should be closed is closed here and its samples
  // thrown away before they could be sent.
  UpdateCapture();
  TakeSpeech();
  if (loginState == VoiceLoginState::LoggedIn &&
      now - connection->lastPing >= connection->settings.pingIntervalSeconds) {
    connection->socket->Send(protocol::Encode(protocol::Ping{.token = connection->nextPing++}));
    connection->lastPing = now;
  }
}

}  // namespace flickwell::inline platform
