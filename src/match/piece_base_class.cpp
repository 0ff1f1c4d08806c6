#include "match/piece_base_class.h"

#include "match/game_manager.h"
#include "match/turn_manager.h"
#include "platform/physics.h"

namespace flickwell::match {

namespace {
constexpr float kSlideSeconds = 0.2f;       // smoothing time of the slide into a pocket
constexpr float kSlideDoneDistance = 0.1f;  // units from the holding point
constexpr float kNoSpeedLimit = 1e6f;
constexpr float kSlideSpin = 540;  // degrees/s as the disc drops in
const Color kPottedTint = Color::Hex(0x969696);
}  // namespace

void PieceBaseClass::Wake() {
  if (auto* body = GetNode().Get<Body>()) rb = body->Self<Body>();
  if (auto* sprite = GetNode().Get<SpriteView>()) spriteRen = sprite->Self<SpriteView>();
}

float PieceBaseClass::Speed() const {
  Body* body = rb.Get();
  return body && body->IsMade() ? body->Velocity().Length() : 0;
}

// A piece is set going by what hits it; the striker only by a shot. A striker put down against a piece
// would otherwise count as moving until its next shot, which it then could never take.
void PieceBaseClass::OnCollisionEnter(Body&, const CollisionEvent&) {
  if (!IsStriker()) AmMoving = true;
}

void PieceBaseClass::AdjustInSlot(Vec2 position) {
  GameManager* game = GameManager::Get();
  if (IsStriker() && !(game && game->IsShooter())) return;
  if (Body* body = rb.Get()) {
    body->SetVelocity({});
    body->SetAngularVelocity(0);
    body->SetColliderEnabled(false);
  }
  // A striker in a pocket stays spent too: its turn's next shot comes after a reset, not from the pocket.
  if (!IsStriker()) AmMoving = false;
  isPot = true;
  moveTo = position;
  vPos = vSca = {};
  drag = 0;
  slideSpin = kSlideSpin;
}

void PieceBaseClass::ResetStrikerColor() {
  if (SpriteView* sprite = spriteRen.Get()) sprite->color = Color{};
}

void PieceBaseClass::ControlInThePot() {
  if (!isPot) return;
  Node& node = GetNode();
  const float dt = GetDevice().DeltaTime();
  node.localScale = SmoothDamp(node.localScale, {shrinkVal, shrinkVal}, vSca, kSlideSeconds, kNoSpeedLimit, dt);
  node.SetWorldPosition(SmoothDamp(node.WorldPosition(), moveTo, vPos, kSlideSeconds, kNoSpeedLimit, dt));
  // The disc spins down as it drops, as a real one rattles in the pocket.
  slideSpin = SmoothDamp(slideSpin, 0, drag, kSlideSeconds, kNoSpeedLimit, dt);
  node.localRotation += slideSpin * dt;
  if (Distance(node.WorldPosition(), moveTo) >= kSlideDoneDistance) return;
  if (SpriteView* sprite = spriteRen.Get()) sprite->color = kPottedTint;
  isPot = false;
  if (!IsStriker())
    if (GameManager* game = GameManager::Get()) game->DestroyPiece(node);
}

void PieceBaseClass::UpdateGameAboutMyMovement() {
  GameManager* game = GameManager::Get();
  if (!game) return;
  const float speed = Speed();
  if (speed != 0 && !hasReportedGameOfMyMovement) {
    hasReportedGameOfMyMovement = true;
    game->UpdateNumberOfMovingPieces(GetNode(), true);
  } else if (speed == 0 && hasReportedGameOfMyMovement) {
    hasReportedGameOfMyMovement = false;
    // The striker stays spent until the next turn resets it: come to rest, it is not pressed again within
    // its shot's turn, also when the judgement leaves the turn to its clock.
    if (!IsStriker()) AmMoving = false;
    game->UpdateNumberOfMovingPieces(GetNode(), false);
  }
}

void Piece::Begin() {
  shrinkVal = 0.35f;
  // A piece that the master puts back during a turn belongs to that turn's shooter, but not to one whose
  // turn is already ending: the next shooter takes it over, and a late request would take it back.
  if (GameManager* game = GameManager::Get(); game && game->TurnGoesOn()) game->TakeOwnership(GetNode());
}

void Piece::Frame() {
  ControlInThePot();
  UpdateGameAboutMyMovement();
}

}  // namespace flickwell::match
