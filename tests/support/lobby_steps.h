#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "support/simulated_devices.h"

namespace flickwell::support {

// The lobby as a player goes through it, by taps and typing on the real screens, the same for both games;
// each is false when a screen did not come as expected.
// The form's fields are emptied first, as a player clears what was typed there before; `email` empty: the
// name's own address.
bool Register(SimulatedDevices& devices, int player, const std::string& name, const std::string& email = {});
// `onThePage` is done once the host page is up, before its fields are emptied and filled in.
bool Host(SimulatedDevices& devices, int player, const std::string& room, int maxPlayers,
          const std::function<void()>& onThePage = {});
// `onTheList` is done once the room list is up, before the player looks in it for its room.
bool Join(SimulatedDevices& devices, int player, const std::string& room, const std::function<void()>& onTheList = {});
// Presses the start button once it can be pressed; false when it never could.
bool StartMatch(SimulatedDevices& devices, int player);
// Five quick taps on the registration screen's corner, "Campaign and language", the language's row in its
// list, and the menu closed: the selected campaign's texts and questions in that language follow.
bool ChooseLanguage(SimulatedDevices& devices, int player, const std::string& code);
// The same menu's campaign list: the row at `row` (counted round the options); the campaign's first language
// follows. False when the menu or its row would not take the taps.
bool ChooseCampaign(SimulatedDevices& devices, int player, int row);

// The button is shown where a finger can press it.
bool Pressable(SimulatedDevices& devices, int player, Node* button);
// From the registration form, or from the host-or-join page itself, to the host-or-join page.
bool ToHostOrJoin(SimulatedDevices& devices, int player);
// The waiting room's leave button, and the device out of its room.
bool LeaveWaitingRoom(SimulatedDevices& devices, int player);
// Back at the registration form after a game, out of any room.
bool BackAtTheForm(SimulatedDevices& devices, int player);
// Takes the form as it was sent last time, which the lobby offers there.
bool TakeTheSavedForm(SimulatedDevices& devices, int player);
bool RoomChatConnected(SimulatedDevices& devices, int player);
// A line sent in one player's room chat shows in the other's within a few seconds.
bool ChatLineArrives(SimulatedDevices& devices, int from, int to, const std::string& line);
// The voice controls, once the device in its room is logged in to voice, the microphone's or the speaker's
// switch pressed (and the headset note
// that a first press brings closed), and the panel closed. False when a screen did not come as expected.
// `pressing` is told as the finger goes down on the microphone's switch.
bool SwitchVoice(SimulatedDevices& devices, int player, bool microphone, const std::function<void()>& pressing);
// The race menu from the registration screen, a race against the computer or of `colours` at this device,
// played by taps for about `seconds`, and back through the race menu to the registration screen. With
// `awaySeconds`, its page goes to the background that long at a moment of the race drawn from `seed`.
bool PlayRaceAtThisDevice(SimulatedDevices& devices, int player, bool computer, int colours, double seconds,
                          std::uint64_t seed, double awaySeconds = 0);

}  // namespace flickwell::support
