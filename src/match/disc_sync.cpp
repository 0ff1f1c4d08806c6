#include "match/disc_sync.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "match/game_manager.h"
#include "platform/log.h"

namespace flickwell::match {

namespace {
constexpr float kStillDistance = 1e-5f;  // units: below this the disc has not moved
constexpr float kStillAngle = 1e-3f;     // degrees
constexpr float kSnapDistance = 0.02f;   // units from the resting pose at which a follower lands on it
constexpr char kScaleMark = 's';         // the custom state: "s" and the size in thousandths
// No disc is ever further from the board's centre than its frame's outer edge (the field's half and the
// cushion), nor turned further than this; a state beyond either comes from a device that does not play
// by the rules, and following it would overflow the physics.
constexpr float kBoardReach = 8.5f;
constexpr float kMostRotation = 1e6f;  // degrees

bool UsableState(const BodyState& state) {
  const auto within = [](float value, float limit) { return std::isfinite(value) && std::fabs(value) <= limit; };
  return within(state.position.x, kBoardReach) && within(state.position.y, kBoardReach) &&
         within(state.rotation, kMostRotation);
}

// How many of this device's discs moved in the frame before, for sharing out the sends.
struct MovingTally {
  uint64_t frame = 0;
  int thisFrame = 0;
  int lastFrame = 0;
};
const int kTallyKey = 0;

MovingTally& Tally(Device& device) {
  MovingTally& tally = device.Locals().Get<MovingTally>(&kTallyKey);
  if (tally.frame != device.FrameCount()) {
    tally.lastFrame = tally.frame + 1 == device.FrameCount() ? tally.thisFrame : 0;
    tally.thisFrame = 0;
    tally.frame = device.FrameCount();
  }
  return tally;
}
}  // namespace

void DiscSync::Wake() {
  if (auto* own = GetNode().Get<Body>()) body = own->Self<Body>();
}

int DiscSync::ScalePermille() const { return static_cast<int>(std::lround(GetNode().localScale.x * 1000)); }

void DiscSync::ApplyScale(int permille) {
  const float scale = static_cast<float>(permille) / 1000;
  GetNode().localScale = {scale, scale};
}

bool DiscSync::MovedSinceSent(Vec2 position, float rotation, int scale) const {
  return Distance(position, lastPosition) > kStillDistance || std::fabs(rotation - lastRotation) > kStillAngle ||
         scale != lastScale;
}

bool DiscSync::WriteState(BodyState& state) {
  Body* own = GetBody();
  if (!own || !own->IsMade()) return false;
  Node& node = GetNode();
  const Vec2 position = node.WorldPosition();
  const float rotation = node.WorldRotation();
  const int scale = ScalePermille();
  const Vec2 velocity = own->Velocity();
  const bool atRest = velocity.x == 0 && velocity.y == 0;
  const bool moved = MovedSinceSent(position, rotation, scale);
  if (sentOnce && atRest && lastAtRest && !moved) return false;

  if (!atRest) {
    MovingTally& tally = Tally(GetDevice());
    // A call made during the frame asks for the states early; the disc still counts once a frame.
    if (talliedFrame != GetDevice().FrameCount()) {
      tally.thisFrame += 1;
      talliedFrame = GetDevice().FrameCount();
    }
    const int sharers = std::max(tally.lastFrame, tally.thisFrame);
    const uint64_t every = static_cast<uint64_t>((sharers + kMovingStatesPerFrame - 1) / kMovingStatesPerFrame);
    if (sentOnce && GetDevice().FrameCount() - lastSentFrame < every) return false;
  }
  state.position = position;
  state.rotation = rotation;
  state.velocity = velocity;
  state.angularVelocity = own->AngularVelocity() * 180 / 3.14159265f;
  state.atRest = atRest;
  if (scale != 1000) state.custom = kScaleMark + std::to_string(scale);
  lastPosition = position;
  lastRotation = rotation;
  lastScale = scale;
  lastAtRest = atRest;
  sentOnce = true;
  lastSentFrame = GetDevice().FrameCount();
  return true;
}

void DiscSync::ReadState(const BodyState& state, bool first) {
  Body* own = GetBody();
  if (!own) return;
  if (!UsableState(state)) {
    if (!refusedOnce)
      Log::Warning("refused a state of {} beyond the board, at ({}, {})", GetNode().name, state.position.x,
                   state.position.y);
    refusedOnce = true;
    return;
  }
  own->SetRemoteTarget(state.position, state.rotation);
  lastPosition = state.position;
  lastRotation = state.rotation;
  lastAtRest = state.atRest;
  int scale = 1000;
  // A disc only ever shrinks, into a pocket.
  if (state.custom.size() > 1 && state.custom[0] == kScaleMark)
    scale = static_cast<int>(std::clamp(std::strtol(state.custom.c_str() + 1, nullptr, 10), 0L, 1000L));
  if (scale != lastScale || first) ApplyScale(scale);
  lastScale = scale;
  if (first) own->SnapToRemoteTarget();
}

Vec2 DiscSync::LatestPosition() const { return owned ? GetNode().WorldPosition() : lastPosition; }

bool DiscSync::ShowsRestingPose() const {
  const Node& node = GetNode();
  return lastAtRest && node.WorldPosition() == lastPosition;
}

void DiscSync::Frame() {
  Settle();
  Body* own = GetBody();
  if (!own || !own->followRemote || !lastAtRest || owned) return;
  // The glide only nears the resting pose; once close it lands on it exactly, as the owner has it.
  const Vec2 at = GetNode().WorldPosition();
  if (at != lastPosition && Distance(at, lastPosition) < kSnapDistance) own->SnapToRemoteTarget();
}

void DiscSync::OwnerChanged(bool mine) {
  owned = mine;
  Settle();
}

void DiscSync::Settle() {
  Body* own = GetBody();
  if (!own) return;
  GameManager* game = GameManager::Get();
  const bool simulate = owned && game && game->IsShooter();
  if (simulate == !own->followRemote) return;
  if (simulate) {
    // The pose heard last is where the disc is: it is simulated from there.
    own->SnapToRemoteTarget();
    own->SetFollowRemote(false);
    // A disc taken over at rest has nothing new to tell; one taken over on its way tells where it stopped.
    sentOnce = lastAtRest;
  } else {
    // Held where it is, with no target of its own: it stays where this device puts it, until the owner
    // says otherwise.
    own->SetFollowRemote(true);
    lastAtRest = true;
  }
  lastPosition = GetNode().WorldPosition();
  lastRotation = GetNode().WorldRotation();
  lastScale = ScalePermille();
}

}  // namespace flickwell::match
