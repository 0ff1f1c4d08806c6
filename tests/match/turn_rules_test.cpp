#include "match/turn_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace flickwell::match {
namespace {

TEST(TurnRules, PlayerOneOpensAndTheTurnsAlternate) {
  EXPECT_EQ(NextTurnId(0), 1);
  EXPECT_EQ(NextTurnId(1), 2);
  EXPECT_EQ(NextTurnId(2), 1);
}

TEST(TurnRules, ATurnIsHandedOverOnceAndOnlyByItsShooter) {
  TurnGate shooter, other;
  // The first turn change: anyone may ask while the turn id is 0.
  EXPECT_TRUE(other.MayAsk(2, 0));
  EXPECT_EQ(shooter.Accept(0, 0), 0);
  EXPECT_FALSE(shooter.MayAsk(1, 0)) << "a request while a change is under way";
  shooter.TurnBegan();

  EXPECT_FALSE(shooter.MayAsk(2, 1)) << "not the shooter";
  EXPECT_TRUE(shooter.MayAsk(1, 1));
  EXPECT_FALSE(shooter.MayAsk(1, 1)) << "the timer asks after the evaluation did";
  EXPECT_EQ(shooter.Accept(2, 1), -1) << "a request from a device that is not the shooter";
  EXPECT_EQ(shooter.Accept(1, 1), 1);
  shooter.TurnBegan();
  EXPECT_EQ(shooter.Accept(1, 2), -1) << "the old shooter's late request";
  EXPECT_TRUE(shooter.MayAsk(2, 2));
}

// A page back from the background hears the changes that it missed all at once: each happens, in turn.
TEST(TurnRules, ChangesHeardTogetherHappenOneAfterTheOther) {
  TurnGate gate;
  const int first = gate.Accept(0, 0), second = gate.Accept(0, 0), third = gate.Accept(0, 0);
  EXPECT_TRUE(gate.Due(first));
  EXPECT_FALSE(gate.Due(second));
  gate.TurnBegan();
  EXPECT_TRUE(gate.ChangePending()) << "two more are still to come";
  EXPECT_TRUE(gate.Due(second));
  EXPECT_FALSE(gate.Due(third));
  gate.TurnBegan();
  EXPECT_TRUE(gate.Due(third));
  gate.TurnBegan();
  EXPECT_FALSE(gate.ChangePending());
  EXPECT_TRUE(gate.MayAsk(1, 1));
}

TEST(TurnRules, AdvertAfterEverySixthOwnHandOver) {
  int counter = 0;
  std::vector<bool> shown;
  for (int i = 0; i < 13; ++i) shown.push_back(CountHandOverForAdvert(counter, 5));
  EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, false, true, false, false, false, false, false, true,
                                      false}));
}

TEST(TurnRules, AimFromADragBack) {
  const struct {
    Vec2 press, pointer;
    float power, percent;
    Vec2 impulse;
  } cases[] = {
      {{0, -4.1f}, {0, -7.1f}, 2.5f, 120, {0, 43.75f}},  // dragged 3 back: capped
      {{1, 1}, {1, 0}, 1, 40, {0, 7}},
      {{0, 0}, {0, 0}, 0, 0, {0, 0}},  // no drag, no direction
  };
  for (const auto& c : cases) {
    const Aim aim = AimOf(c.press, c.pointer);
    EXPECT_FLOAT_EQ(aim.power, c.power);
    EXPECT_FLOAT_EQ(aim.percent, c.percent);
    EXPECT_NEAR(aim.impulse.x, c.impulse.x, 1e-4);
    EXPECT_NEAR(aim.impulse.y, c.impulse.y, 1e-4);
  }
  EXPECT_EQ(PercentText(0), "00 %");
  EXPECT_EQ(PercentText(7.6f), "08 %");
  EXPECT_EQ(PercentText(120), "120 %");
}

TEST(TurnRules, StrikerMovesToTheNearerFreeSpot) {
  const float left = -3.55f;
  auto freeOutside = [](float low, float high) { return [=](float x) { return x < low || x > high; }; };
  // A piece covers -0.25 to 0.45 around a striker put down at 0.
  EXPECT_NEAR(FreeSpotX(0, left, freeOutside(-0.25f, 0.45f)), -0.3f, 1e-5);
  EXPECT_NEAR(FreeSpotX(0, left, freeOutside(-0.45f, 0.25f)), 0.3f, 1e-5);
  EXPECT_NEAR(FreeSpotX(0, left, freeOutside(-0.35f, 0.35f)), 0.4f, 1e-5) << "a tie goes right";
  EXPECT_NEAR(FreeSpotX(3, left, freeOutside(-1, 3.6f)), 0, 1e-5) << "no room to the right counts as 0";
  EXPECT_NEAR(FreeSpotX(1, left, [](float) { return true; }), 1, 1e-6) << "already free";
}

}  // namespace
}  // namespace flickwell::match
