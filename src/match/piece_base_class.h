#pragma once

#include "platform/body.h"
#include "platform/scene.h"
#include "platform/world.h"

namespace flickwell::match {

// What the striker and the pieces share: their movement reports to the controller and the slide
// into a pocket. The speed limits themselves are the body's: sliding friction, a cap of 100 units/s
// and a stop below 0.8, applied in every physics step.
class PieceBaseClass : public Component, public BodyListener {
 public:
  static constexpr float MAXFORCE = 100;        // units/s
  static constexpr float kStopSpeed = 0.8f;     // units/s
  static constexpr float kSlidingFriction = 2;  // units/s²

  bool AmMoving = false;
  Vec2 startPos;
  Ref<Body> rb;
  bool isPot = false;
  Ref<SpriteView> spriteRen;
  Vec2 moveTo;
  Vec2 vPos, vSca;
  float drag = 0;
  float shrinkVal = 0.5f;
  bool hasReportedGameOfMyMovement = false;

  // Slides the body into the pocket whose holding point is `position`.
  void AdjustInSlot(Vec2 position);
  void ResetStrikerColor();
  float Speed() const;

  void OnCollisionEnter(Body& other, const CollisionEvent& event) override;

 protected:
  void Wake() override;
  void ControlInThePot();
  void UpdateGameAboutMyMovement();
  virtual bool IsStriker() const { return false; }
  float slideSpin = 0;  // degrees/s of the turn while sliding
};

// A carrom man or the queen.
class Piece : public PieceBaseClass {
 public:
  bool IsAlive = true;
  std::string pieceName;

 protected:
  void Begin() override;
  void Frame() override;
};

}  // namespace flickwell::match
