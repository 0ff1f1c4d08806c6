#include "match/turn_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace flickwell::match {
namespace {

TEST(TurnRules, PlayerOneOpensAndTheTurnsAlternate) {
  EXPECT_EQ(NextTurnId(0), 1);
  EXPECT_EQ(NextTurnId(1), 2);
  EXPECT_EQ(NextTurnId(2), 1);
}

TEST(TurnRules, ThePhasesOfATurn) {
  using P = TurnPhase;
  using E = TurnEvent;
  constexpr std::nullopt_t dropped = std::nullopt;
  const struct {
    P phase;
    E event;
    std::optional<P> next;
  } cases[] = {
      // The first turn: the master asks once, and every device waits for the change.
      {P::BeforeFirstTurn, E::ChangeAsked, P::AskedForFirstTurn},
      {P::AskedForFirstTurn, E::ChangeAsked, dropped},
      {P::AskedForFirstTurn, E::ChangeAccepted, P::Changing},
      {P::BeforeFirstTurn, E::ChangeAccepted, P::Changing},
      {P::BeforeFirstTurn, E::Shot, dropped},
      // Every change heard happens: one heard while another is under way follows it. The turn id then
      // flips to this device or another.
      {P::Changing, E::ChangeAccepted, P::Changing},
      {P::Changing, E::ChangeAsked, dropped},
      {P::Changing, E::OwnTurnBegan, P::Question},
      {P::Changing, E::OtherTurnBegan, P::Watching},
      {P::Watching, E::OwnTurnBegan, dropped},
      // Only the shooter asks for the end of its turn.
      {P::Watching, E::ChangeAsked, dropped},
      {P::Watching, E::ChangeAccepted, P::Changing},
      {P::Watching, E::Shot, dropped},
      // A fresh turn: the question, answered right, opens the shot; a wrong answer asks for the change.
      {P::Question, E::Shot, dropped},
      {P::Question, E::RightAnswer, dropped},
      {P::Question, E::QuestionOpened, P::Answering},
      {P::Question, E::NoQuestion, P::Aiming},
      {P::Answering, E::NoQuestion, dropped},
      {P::Answering, E::Shot, dropped},
      {P::Answering, E::RightAnswer, P::Aiming},
      {P::Answering, E::ChangeAsked, P::HandingOver},
      {P::Aiming, E::RightAnswer, dropped},
      {P::Aiming, E::QuestionOpened, dropped},
      // The shot, and the clock running out while it rolls.
      {P::Aiming, E::Shot, P::Rolling},
      {P::Rolling, E::Shot, dropped},
      {P::Rolling, E::ShotStopped, P::Aiming},
      {P::Rolling, E::ClockRanOut, P::RollingPastTime},
      {P::RollingPastTime, E::ClockRanOut, dropped},
      {P::RollingPastTime, E::ShotStopped, P::TimeRanOut},
      {P::Aiming, E::ClockRanOut, dropped},
      // The judgement: kept, passed, or the clock's.
      {P::Aiming, E::TurnKept, P::Aiming},
      {P::TimeRanOut, E::TurnKept, P::Aiming},
      {P::Rolling, E::TurnKept, dropped},
      {P::Aiming, E::ChangeAsked, P::HandingOver},
      {P::TimeRanOut, E::ChangeAsked, P::HandingOver},
      // Once the end has been asked for, the turn takes nothing more but the change.
      {P::HandingOver, E::ChangeAsked, dropped},
      {P::HandingOver, E::Shot, dropped},
      {P::HandingOver, E::ShotStopped, dropped},
      {P::HandingOver, E::TurnKept, dropped},
      {P::HandingOver, E::ChangeAccepted, P::Changing},
      // A change that comes while a shot rolls ends the turn unjudged.
      {P::Rolling, E::ChangeAccepted, P::Changing},
      {P::Changing, E::ShotStopped, dropped},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextPhase(c.phase, c.event), c.next) << PhaseName(c.phase) << " + event " << static_cast<int>(c.event);
}

TEST(TurnRules, WhatAPhaseReadsAs) {
  using P = TurnPhase;
  const struct {
    P phase;
    bool ownTurn, goesOn, rolling, beforeFirst;
  } cases[] = {
      {P::BeforeFirstTurn, false, false, false, true}, {P::AskedForFirstTurn, false, false, false, true},
      {P::Watching, false, false, false, false},       {P::Question, true, true, false, false},
      {P::Answering, true, true, false, false},        {P::Aiming, true, true, false, false},
      {P::Rolling, true, true, true, false},           {P::RollingPastTime, true, true, true, false},
      {P::TimeRanOut, true, true, false, false},       {P::HandingOver, true, false, false, false},
      {P::Changing, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsOwnTurn(c.phase), c.ownTurn) << PhaseName(c.phase);
    EXPECT_EQ(TurnGoesOn(c.phase), c.goesOn) << PhaseName(c.phase);
    EXPECT_EQ(ShotOnItsWay(c.phase), c.rolling) << PhaseName(c.phase);
    EXPECT_EQ(BeforeTheFirstTurn(c.phase), c.beforeFirst) << PhaseName(c.phase);
  }
}

// A page back from the background hears the changes that it missed all at once: each happens, in turn.
TEST(TurnRules, ChangesHeardTogetherHappenOneAfterTheOther) {
  TurnChanges changes;
  const int first = changes.Heard(), second = changes.Heard(), third = changes.Heard();
  EXPECT_TRUE(changes.Due(first));
  EXPECT_FALSE(changes.Due(second));
  changes.Made();
  EXPECT_TRUE(changes.Pending()) << "two more are still to come";
  EXPECT_TRUE(changes.Due(second));
  EXPECT_FALSE(changes.Due(third));
  changes.Made();
  EXPECT_TRUE(changes.Due(third));
  changes.Made();
  EXPECT_FALSE(changes.Pending());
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
