#pragma once

#include "match/piece_base_class.h"
#include "match/placement_slider.h"
#include "platform/world.h"

namespace flickwell::match {

enum class StrikerState { SHOT = 0, STOPPED = 1, Dragging = 2, RESET = 3 };

// The disc a player shoots: placed with the slider on the own base line, then pressed, dragged
// back and let go. It flies away from the drag with an impulse of 7 x power².
class Striker : public PieceBaseClass {
 public:
  static inline LiveInstance<Striker> Instance;
  static constexpr float MAX_POWER = 2.5f;
  static constexpr float kTouchRadius = 0.7f;  // units: what a finger can press on a phone
  static constexpr float kOverlapRadius = 0.35f;

  Ref<LineView> line;  // the aim line
  uint32_t layerToIgnore = 0;
  int force = 7;
  float originalScale = 1;
  bool isDragging = false;
  bool noPower = false;
  Vec2 dirInitialPosition;
  Event<StrikerState, float> strikerState;
  bool canDrag = false;
  float power = 0;
  Vec2 dir;
  bool resetOnce = true;
  bool isGettingPositioned = false;

  void CheckIfCanDrag();
  Routine DoResetStriker();
  Routine ResetStriker();
  // While the player drags back: the aim, its line and the power shown.
  void ControlShooting();
  void Shoot(Vec2 direction);
  void ReportWorldOfState(StrikerState state, float value);
  void CheckForOverLayInHouse();
  Vec2 GetTheFreeSpace();
  void AdjustingComplete();
  void SynchStrikerWithUI();
  void CheckForColliderEnable();
  // White as usual; faded on the shooter's device while its turn's question is still to be answered,
  // when a finger on it aims nothing.
  void ShowWhetherAimable();
  void Slider_DraggingAtHome(SliderState state);

  // The pointer on the board, in world units.
  bool PressAt(Vec2 world);
  void DragTo(Vec2 world);
  void ReleaseAt(Vec2 world);
  bool IsUnder(Vec2 world) const;

 protected:
  void Wake() override;
  void Begin() override;
  void Frame() override;
  bool IsStriker() const override { return true; }

 private:
  void DrawAimLine(Vec2 hitPoint);
  void ClearAimLine();
  void SetTrail(bool on);
  bool Overlaps(Vec2 at) const;
  Vec2 pointerWorld;
};

}  // namespace flickwell::match
