/*
 * Carries a turn's shot from placing the striker to letting it go. A reset puts the disc on the
 * base line as a trigger, slides it off any disc it overlaps and then makes it solid; letting go
 * of the slider runs the same check. The pointer methods record where the drag began and where it
 * is now, Frame redraws the aim from those two points, and the release turns them into an impulse.
 * canDrag gates the slider and the pointer alike, so a watching device moves nothing through them.
 */
#include "match/striker.h"

#include "match/board_layers.h"
#include "match/game_manager.h"
#include "match/turn_manager.h"
#include "match/turn_rules.h"
#include "platform/log.h"
#include "platform/ui/tween.h"

namespace flickwell::match {

namespace {
constexpr float kAimStartWidth = 0.01f;  // units
constexpr float kAimEndWidth = 0.2f;
constexpr float kFreeSpotSeconds = 0.5f;
constexpr float kColliderCheckDelay = 2;  // seconds after a turn is armed
constexpr float kResetAngularDrag = 2;
constexpr float kWaitingAlpha = 0.45f;  // the striker while the turn waits for its answer
}  // namespace

// The first striker to wake takes Instance, and a later one destroys its own node. originalScale
// is read from x alone and ResetStriker sets both axes to it, so the disc has to be scaled evenly.
void Striker::Wake() {
  PieceBaseClass::Wake();
  if (Instance && Instance.Get() != this) {
    GetDevice().Destroy(&GetNode());
    return;
  }
  Instance = this;
  originalScale = GetNode().localScale.x;
}

void Striker::Begin() {
  PlacementSlider::DraggingAtHome.Subscribe(*this, [this](SliderState state) { Slider_DraggingAtHome(state); });
}

void Striker::CheckIfCanDrag() {
  GameManager* game = GameManager::Get();
  if (!game) return;
  auto& sliders = game->playInformation.sliders;
  const bool shooter = game->IsShooter();
  canDrag = shooter;
  // A finger still on the striker when the turn has gone elsewhere aims no more: letting go sends nothing.
  if (!shooter && isDragging) {
    isDragging = noPower = false;
    ClearAimLine();
  }
  if (shooter) Invoke([this] { CheckForColliderEnable(); }, kColliderCheckDelay);
  for (size_t i = 0; i < sliders.size(); ++i) {
    if (!sliders[i]) continue;
    // Index 0 belongs to turn id 1 and index 1 to turn id 2; on a watching device every slider is
    // switched off.
    const bool own = shooter && static_cast<int>(i) == (game->TurnId() == 2 ? 1 : 0);
    sliders[i]->GetNode().SetActive(own);
  }
}

void Striker::CheckForColliderEnable() {
  if (Body* body = rb.Get()) body->SetColliderEnabled(true);
  ShowWhetherAimable();
}

void Striker::ShowWhetherAimable() {
  // The colour is restored first, so a fade from an earlier call ends once the question is no
  // longer due.
  ResetStrikerColor();
  GameManager* game = GameManager::Get();
  if (!game || !game->IsShooter() || !game->QuestionDue()) return;
  if (SpriteView* sprite = spriteRen.Get()) sprite->color.a = kWaitingAlpha;
}

Routine Striker::DoResetStriker() {
  co_await NextFrame{};
  StartRoutine(ResetStriker());
}

// Works in two halves: the first stops the aim and restores the disc at once, the second waits for
// ownership and then places it. A call that finds resetOnce false changes nothing.
Routine Striker::ResetStriker() {
  if (!resetOnce) co_return;
  resetOnce = false;
  Body* body = rb.Get();
  if (body) body->SetAngularDamping(kResetAngularDrag);
  isDragging = noPower = false;
  ClearAimLine();
  SetTrail(false);
  AmMoving = false;
  isPot = false;
  if (body) body->SetKinematic(false);
  ShowWhetherAimable();
  GetNode().localScale = {originalScale, originalScale};
  if (body) body->SetColliderEnabled(true);

  // The wait has no time limit: a device that never owns the striker stays here and does not move
  // it.
  co_await Until{[] {
    GameManager* game = GameManager::Get();
    return game && game->OwnsStrikerNow();
  }};
  // No null check is needed, because the wait ends only when a manager exists. The body is fetched
  // again below, since frames may have passed.
  GameManager* game = GameManager::Get();
  const auto& info = game->playInformation;
  const float y = game->TurnId() == 1 ? info.house_horiz_one.y : info.house_horiz_two.y;
  if (body = rb.Get(); body) {
    body->SetVelocity({});
    body->SetAngularVelocity(0);
  }
  GetNode().SetWorldPosition({0, y});
  GetNode().localRotation = 0;
  // As a trigger the striker can lie over a man without pushing it, until the check below has
  // found a free spot.
  if (body) body->SetTrigger(true);
  CheckForOverLayInHouse();
  ReportWorldOfState(StrikerState::STOPPED, 0);
  SetTrail(true);
}

void Striker::Slider_DraggingAtHome(SliderState state) {
  if (!canDrag) return;
  if (state == SliderState::DRAGGING) {
    // While this is set, the overlap check returns at once and PressAt refuses the striker.
    isGettingPositioned = true;
    if (Body* body = rb.Get()) body->SetTrigger(true);
  } else {
    isGettingPositioned = false;
    CheckForOverLayInHouse();
  }
}

// Every man counts, also one whose collider is off while a fresh turn begins: the reset runs then.
bool Striker::Overlaps(Vec2 at) const {
  // The striker's own body lies inside the circle too, so it has to be skipped; the first other
  // body settles the answer.
  for (Body* other :
       Bodies::OverlapCircle(at, kOverlapRadius, {.layers = ~layerToIgnore, .includeDisabledColliders = true}))
    if (other != rb.Get()) return true;
  return false;
}

// Both ways out end in AdjustingComplete, at once on a free spot or after the slide, and that is
// what makes the striker solid again.
void Striker::CheckForOverLayInHouse() {
  if (isGettingPositioned) return;
  if (!Overlaps(GetNode().WorldPosition())) {
    AdjustingComplete();
    return;
  }
  const Vec2 target = GetTheFreeSpace();
  const Vec2 from = GetNode().WorldPosition();
  Ref<Striker> self = Self<Striker>();
  ui::Animate(GetNode(), kFreeSpotSeconds, [self, from, target](float t) {
    if (!self) return;
    self->GetNode().SetWorldPosition(Lerp(from, target, t));
    self->SynchStrikerWithUI();
  }).OnComplete([self] {
    if (self) self->AdjustingComplete();
  });
}

Vec2 Striker::GetTheFreeSpace() {
  GameManager* game = GameManager::Get();
  // The left end is read from house_horiz_one whichever player shoots, and FreeSpotX mirrors it:
  // -3.55 means a line up to 3.55.
  const float leftEnd = game ? game->playInformation.house_horiz_one.x : -3.55f;
  const Vec2 at = GetNode().WorldPosition();
  const float x = FreeSpotX(at.x, leftEnd, [&](float candidate) { return !Overlaps({candidate, at.y}); });
  return {x, at.y};
}

void Striker::AdjustingComplete() {
  if (Body* body = rb.Get()) body->SetTrigger(false);
}

void Striker::SynchStrikerWithUI() {
  GameManager* game = GameManager::Get();
  if (!game) return;
  for (auto& slider : game->playInformation.sliders) {
    auto* placement = dynamic_cast<PlacementSlider*>(slider.Get());
    if (placement && placement->IsActive()) {
      placement->SetSlider(GetNode().WorldPosition().x);
      return;
    }
  }
}

void Striker::ReportWorldOfState(StrikerState state, float value) {
  if (strikerState.SubscriberCount() > 0) strikerState.Raise(state, value);
}

bool Striker::IsUnder(Vec2 world) const { return Distance(world, GetNode().WorldPosition()) <= kTouchRadius; }

bool Striker::PressAt(Vec2 world) {
  GameManager* game = GameManager::Get();
  // A shot is one shot: the striker at rest or in a pocket while its shot is still being judged stays put.
  if (!canDrag || AmMoving || isGettingPositioned || !IsUnder(world) || !game || !game->ShotAllowed() ||
      game->ShotInFlight())
    return false;
  isDragging = noPower = true;
  // The drag is measured from the point pressed, not from the disc's centre, so an off-centre
  // press adds no power.
  dirInitialPosition = pointerWorld = world;
  return true;
}

void Striker::DragTo(Vec2 world) {
  if (!isDragging || !canDrag) return;
  pointerWorld = world;
  noPower = IsUnder(world);
}

void Striker::ReleaseAt(Vec2 world) {
  // The pointer handling is the shooter's alone.
  if (!isDragging || !canDrag) {
    isDragging = noPower = false;
    return;
  }
  pointerWorld = world;
  noPower = IsUnder(world);
  // Letting go within kTouchRadius of the striker's centre calls the shot off.
  if (noPower) {
    ReportWorldOfState(StrikerState::Dragging, 0);
  } else {
    const Aim aim = AimOf(dirInitialPosition, world);
    // Must be set before Shoot, which multiplies by power a second time. A drag of 2 units passes
    // 2 x 7 = 14 and ends as an impulse of 28.
    power = aim.power;
    Shoot(Normalized(aim.dir) * (power * static_cast<float>(force)));
    AmMoving = true;
    ReportWorldOfState(StrikerState::SHOT, 0);
  }
  noPower = false;
  isDragging = false;
  ClearAimLine();
}

void Striker::Frame() {
  if (!canDrag) return;
  ControlInThePot();
  UpdateGameAboutMyMovement();
  ControlShooting();
}

void Striker::ControlShooting() {
  if (!isDragging) return;
  const Aim aim = AimOf(dirInitialPosition, pointerWorld);
  dir = aim.dir;
  RayHit hit;
  const Vec2 from = GetNode().WorldPosition();
  // The ray is needed only for the line; ReleaseAt works out the power afresh, so a shot does not
  // depend on a hit here.
  if (!noPower && Bodies::RayCast(from, dir, kUnlimited, {.layers = ~layerToIgnore}, &hit)) {
    power = aim.power;
    DrawAimLine(hit.point);
  } else if (noPower) {
    ClearAimLine();
  }
  ReportWorldOfState(StrikerState::Dragging, noPower ? 0 : aim.percent);
}

void Striker::Shoot(Vec2 direction) {
  if (Body* body = rb.Get()) {
    body->SetTrigger(false);
    body->ApplyImpulse(direction * power);
  }
  startPos = GetNode().WorldPosition();
  Log::Info("the striker is shot from ({:.3f}, {:.3f}) with power {:.2f}", startPos.x, startPos.y, power);
  if (GameManager* game = GameManager::Get()) {
    game->ResetTimer();
    game->ShotTaken();
  }
}

void Striker::DrawAimLine(Vec2 hitPoint) {
  LineView* aim = line.Get();
  if (!aim) return;
  const Vec2 from = GetNode().WorldPosition();
  aim->SetEnabled(true);
  aim->startWidth = kAimStartWidth;
  aim->endWidth = kAimEndWidth;
  // The hit point gives only the direction: the line is as long as the power, so 1.5 of power
  // draws 1.5 units.
  aim->SetPoints(from + Normalized(hitPoint - from) * power, from);
}

void Striker::ClearAimLine() {
  if (LineView* aim = line.Get()) aim->SetEnabled(false);
}

void Striker::SetTrail(bool on) {
  if (Node* trail = GetNode().FindChild("Trail")) trail->SetActive(on);
}

}  // namespace flickwell::match
