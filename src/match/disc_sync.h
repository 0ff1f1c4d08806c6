#pragma once

#include "platform/body.h"
#include "platform/net_view.h"
#include "platform/scene.h"

namespace flickwell::match {

// Keeps a disc the same on every device of the room. Its owner simulates it and sends its pose while
// it moves, then the exact pose once when it stops, and nothing while it rests. The others show it
// gliding after those poses as a body that follows the network: it has no speed of its own there,
// yet it still counts in their triggers and queries. A disc shrinking into a pocket sends its size.
//
// Only the shooter's device moves discs, so an owner that is not the shooter (the master with a piece
// it has just put back, a shooter whose turn has passed) holds its discs still where they are: the
// shooter's discs passing by on its screen must not push them.
class DiscSync : public Component, public NetworkedBody {
 public:
  // The owner's discs share this many moving states a frame: alone a disc goes out every frame, in a
  // break each one every few frames. A stop always goes out at once.
  static constexpr int kMovingStatesPerFrame = 3;

  bool WriteState(BodyState& state) override;
  void ReadState(const BodyState& state, bool first) override;
  void OwnerChanged(bool mine) override;

  // On the others: the owner's last word was that the disc rests, and it now rests exactly there.
  bool ShowsRestingPose() const;
  // Where the disc is: here, or on the others where its owner said it is, which the one shown glides after.
  Vec2 LatestPosition() const;

 protected:
  void Wake() override;
  void Frame() override;

 private:
  Body* GetBody() const { return body.Get(); }
  bool MovedSinceSent(Vec2 position, float rotation, int scale) const;
  int ScalePermille() const;
  void ApplyScale(int permille);

  // Simulated here: owned by this device, and this device shoots. Anything else follows the network.
  void Settle();

  Ref<Body> body;
  bool owned = true;  // a disc in no room is this device's own
  // What this device last sent as the owner, or last heard as a follower.
  Vec2 lastPosition;
  float lastRotation = 0;
  int lastScale = 1000;
  bool lastAtRest = true;
  bool sentOnce = false;
  bool refusedOnce = false;  // a state beyond the board has been refused and logged
  uint64_t lastSentFrame = 0;
  uint64_t talliedFrame = ~uint64_t{0};
};

}  // namespace flickwell::match
