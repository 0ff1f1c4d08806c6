#include "support/carrom_bot.h"

#include <algorithm>
#include <cmath>

#include "match/game_manager.h"
#include "match/player_turn_timer.h"
#include "match/shot_rules.h"
#include "match/striker.h"
#include "match/turn_manager.h"
#include "platform/ui/controls.h"
#include "platform/ui/interface.h"
#include "platform/world.h"
#include "support/quiz_reader.h"

namespace flickwell::support {

namespace {
constexpr double kFrame = SimulatedDevices::kFrameSeconds;
constexpr float kPocket = 5.58f;          // units from the centre, on both axes
constexpr float kStrikerRadius = 0.335f;  // units
constexpr float kManRadius = 0.258f;
constexpr float kPi = 3.14159265f;
constexpr float kLeastDrag = 0.8f;           // units: a release nearer the striker takes the shot back
constexpr float kLastMomentSeconds = 0.32f;  // left on the turn's clock when it starts its drag
constexpr int kDragSteps = 8;

Vec2 Turned(Vec2 direction, float degrees) {
  const float radians = degrees * kPi / 180;
  const float c = std::cos(radians), s = std::sin(radians);
  return {direction.x * c - direction.y * s, direction.x * s + direction.y * c};
}
}  // namespace

CarromBot::CarromBot(SimulatedDevices& devices, int player, std::uint64_t seed, BotStyle style)
    : devices(devices), player(player), random(seed), style(style) {}

bool CarromBot::Chance(double share) { return Uniform(0, 1) < share; }

double CarromBot::Uniform(double low, double high) {
  // From the raw generator, so that every standard library gives the same match.
  const double unit = static_cast<double>(random() >> 11) * (1.0 / 9007199254740992.0);
  return low + (high - low) * unit;
}

void CarromBot::Play(double seconds) { devices.Play(seconds); }

void CarromBot::Push(InputEvent::Kind kind, Vec2 at) {
  Step step;
  step.event.kind = kind;
  step.event.pointer = 1;
  step.event.position = at;
  gesture.push_back(step);
}

void CarromBot::Tap(Vec2 at) {
  // Down and up in one frame, as a quick finger does.
  Push(InputEvent::Kind::PointerDown, at);
  gesture.back().sameFrameAsNext = true;
  Push(InputEvent::Kind::PointerUp, at);
}

void CarromBot::QueueDrag(Vec2 from, Vec2 to, int steps) {
  Push(InputEvent::Kind::PointerDown, from);
  for (int i = 1; i <= steps; ++i) Push(InputEvent::Kind::PointerMove, Lerp(from, to, static_cast<float>(i) / steps));
  Push(InputEvent::Kind::PointerUp, to);
}

bool CarromBot::SeesEndPanel() {
  return devices.On(player, [&] {
    Node* canvas = devices.At(player).Find("MatchCanvas");
    Node* panel = canvas ? canvas->FindChild("Column/GameOverPanel") : nullptr;
    return panel && panel->ActiveInHierarchy();
  });
}

// ---- the match ----

void CarromBot::Act() {
  if (Pending()) {
    bool more = true;
    while (more && Pending()) {
      more = gesture.front().sameFrameAsNext;
      devices.InputOf(player).Push(gesture.front().event);
      gesture.pop_front();
    }
    return;
  }
  // The rules come up first, and whoever opens them again later closes them to play on.
  Node* canvas = devices.Find(player, "MatchCanvas");
  Node* gotIt = canvas ? canvas->FindChild("Column/RulesPanel/Holder/Card/gotItTxt") : nullptr;
  const bool shown = gotIt && devices.On(player, [&] { return gotIt->ActiveInHierarchy(); });
  // A question stands over the rules: it is answered first, as its countdown runs, and no tap goes where
  // the rules' button lies hidden under it. The game closes the rules when the question comes.
  const bool asked = ReadQuestion(devices, player).open;
  const double now = devices.Server().Now();
  if (!shown && (asked || rulesSeenAt >= 0)) rulesClosed = true;
  if (!rulesClosed && !shown && !asked) return;
  if (shown && !asked) {
    if (rulesSeenAt < 0) rulesSeenAt = now;
    if (now - rulesSeenAt < style.readsRulesSeconds) return;  // still reading
    const Vec2 at = devices.On(player, [&] {
      devices.InterfaceOf(player).Layout();
      return devices.InterfaceOf(player).PixelCentre(*gotIt);
    });
    if (!Reaches(at, *gotIt)) return;
    Tap(at);
    rulesClosed = true;
    rulesSeenAt = -1;
    return;
  }
  if (rulesClosed && style.opensChatAtStart && !chatOpened) {
    Node* chat = canvas ? canvas->FindChild("Column/chatTxt") : nullptr;
    const Vec2 at = chat ? devices.On(player, [&] { return devices.InterfaceOf(player).PixelCentre(*chat); }) : Vec2{};
    if (chat && Reaches(at, *chat)) {
      Tap(at);
      chatOpened = true;
      return;
    }
  }
  LookAtQuestion();
  if (!Pending()) LookAtTurn();
}

bool CarromBot::Reaches(Vec2 at, const Node& node) {
  return devices.On(player, [&] {
    ui::Interface& screen = devices.InterfaceOf(player);
    screen.Layout();
    ui::Graphic* hit = screen.HitTest(at);
    for (const Node* up = hit ? &hit->GetNode() : nullptr; up; up = up->Parent())
      if (up == &node) return true;
    return false;
  });
}

void CarromBot::LookAtQuestion() {
  const double now = devices.Server().Now();
  const QuestionSeen seen = ReadQuestion(devices, player);
  if (!seen.open) {
    // A question left to run out counts once its time is up; one that the end of the game closed first was
    // never answered. Which came first can be told only from its time-up verdict, when that was seen.
    const bool gameOver = devices.On(player, [] {
      match::GameManager* game = match::GameManager::Get();
      return !game || game->isMyGameOver;
    });
    if (runningOut && (!gameOver || timeUpSeen)) {
      tally.Count(questionID, false);
      tally.missed += 1;
    } else if (runningOut) {
      tally.MaybeCount(questionID, false);
    }
    runningOut = false;
    timeUpSeen = false;
    questionOpen = false;
    return;
  }
  // A question that follows another while the bot looked away (its explorer's long gesture) is new too.
  const bool another = seen.hasQuestion && (seen.right != questionRight || seen.wrong != questionWrong);
  if (another && runningOut) {
    // The one before ran out unseen.
    tally.Count(questionID, false);
    tally.missed += 1;
    runningOut = false;
  }
  if (runningOut && VerdictShown(devices, player)) timeUpSeen = true;
  if (seen.hasQuestion) questionRight = seen.right, questionWrong = seen.wrong, questionID = seen.questionID;
  if (!questionOpen || another) {
    questionOpen = true;
    questionDecided = false;
    questionSeenAt = now;
    if (another) chosenAnswer.clear(), letItRunOut = false;
  }
  if (questionDecided || !seen.hasQuestion) return;
  // The choice is made once the question is on the screen, and kept.
  if (chosenAnswer.empty() && !letItRunOut) {
    letItRunOut = Chance(style.missedQuestions);
    answersRight = seen.wrong.empty() || !Chance(style.wrongAnswers);
    chosenAnswer = answersRight ? seen.right : seen.wrong;
    runningOut = letItRunOut;
  }
  if (letItRunOut) {
    questionDecided = true;
    letItRunOut = false;
    chosenAnswer.clear();
    return;
  }
  if (now - questionSeenAt < style.thinkSeconds) return;
  // The row that shows the chosen answer, once it can be pressed.
  Node* row = AnswerButton(devices, player, chosenAnswer);
  if (!row) return;
  // An answer counts once the quiz has taken it: a question that the end of the game closed under the
  // finger was never answered. One that took no answer ends as one left to run out does.
  if (PressAnswer(devices, player, *row))
    tally.Count(questionID, answersRight);
  else
    runningOut = true;
  questionDecided = true;
  chosenAnswer.clear();
}

void CarromBot::LookAtTurn() {
  struct Turn {
    bool ready = false;
    float timeLeft = 30;
    bool clockRunning = false;
  } turn = devices.On(player, [&] {
    Turn look;
    match::GameManager* game = match::GameManager::Get();
    match::Striker* striker = match::Striker::Instance.Get();
    if (!game || !striker || game->isMyGameOver || game->endGameSession) return look;
    look.ready = game->IsShooter() && game->ShotAllowed() && striker->canDrag && !striker->AmMoving &&
                 !striker->isDragging && !striker->isGettingPositioned && !game->ShotInFlight();
    if (auto* clock = match::PlayerTurnTimer::Instance.Get()) {
      look.timeLeft = clock->remainingTime;
      look.clockRunning = clock->IsRunning();
    }
    return look;
  });
  const double now = devices.Server().Now();
  if (!turn.ready) {
    turnDecided = false;
    turnReadyAt = -1;
    return;
  }
  if (turnReadyAt < 0) turnReadyAt = now;
  if (!turnDecided) {
    turnDecided = true;
    idleThisTurn = Chance(style.idleTurns);
    waitForLastMoment = !idleThisTurn && Chance(style.lastMoment);
    slideFirst = Chance(0.5);
    foulThisShot = Chance(style.fouls);
    if (idleThisTurn) tally.idleTurns += 1;
  }
  if (idleThisTurn) return;
  if (now - turnReadyAt < style.thinkSeconds) return;
  if (waitForLastMoment && turn.clockRunning && turn.timeLeft > kLastMomentSeconds) return;
  if (slideFirst) {
    slideFirst = false;
    Node* handleNode = nullptr;
    std::optional<std::pair<Vec2, Vec2>> drag = devices.On(player, [&]() -> std::optional<std::pair<Vec2, Vec2>> {
      match::GameManager* game = match::GameManager::Get();
      const size_t own = game->TurnId() == 2 ? 1 : 0;
      if (own >= game->playInformation.sliders.size() || !game->playInformation.sliders[own]) return std::nullopt;
      Node* handle = game->playInformation.sliders[own]->GetNode().FindChild("Handle");
      if (!handle) return std::nullopt;
      ui::Interface& interface = devices.InterfaceOf(player);
      interface.Layout();
      const Vec2 from = interface.PixelCentre(*handle);
      handleNode = handle;
      return std::make_pair(from, from + Vec2{static_cast<float>(Uniform(-70, 70)), 0});
    });
    if (drag && !Reaches(drag->first, *handleNode)) drag.reset();
    if (drag) {
      QueueDrag(drag->first, drag->second, kDragSteps);
      // The striker may still step aside from a piece it was put on.
      turnReadyAt = now + 0.7;
    }
    return;
  }
  if (PlanShot()) {
    tally.shots += 1;
    if (waitForLastMoment) tally.lastMomentShots += 1;
    if (foulThisShot) tally.fouls += 1;
    turnDecided = false;
    turnReadyAt = -1;
  }
}

bool CarromBot::PlanShot() {
  const float noise = static_cast<float>(Uniform(-style.aimNoiseDegrees, style.aimNoiseDegrees));
  const double powerChoice = Uniform(0, 1);
  std::optional<std::pair<Vec2, Vec2>> drag = devices.On(player, [&]() -> std::optional<std::pair<Vec2, Vec2>> {
    match::GameManager* game = match::GameManager::Get();
    match::Striker* striker = match::Striker::Instance.Get();
    Device& device = devices.At(player);
    const Vec2 s = striker->GetNode().WorldPosition();
    const std::string& own = match::TagOf(match::OwnColour(game->TurnId()));
    const Vec2 pockets[] = {{kPocket, kPocket}, {-kPocket, kPocket}, {kPocket, -kPocket}, {-kPocket, -kPocket}};
    Vec2 direction;
    float power = 2.5f;
    if (foulThisShot) {
      // Straight at the nearest pocket, hard.
      Vec2 nearest = pockets[0];
      for (Vec2 pocket : pockets)
        if (Distance(pocket, s) < Distance(nearest, s)) nearest = pocket;
      direction = Normalized(nearest - s);
    } else {
      float best = -2;
      float travel = 0;
      for (const std::string* tag : {&own, &match::kQueenTag})
        for (Node* node : device.FindAllWithTag(*tag)) {
          if (node->IsDestroying()) continue;
          const Vec2 c = node->WorldPosition();
          for (Vec2 pocket : pockets) {
            const Vec2 towardsPocket = Normalized(pocket - c);
            const Vec2 ghost = c - towardsPocket * (kStrikerRadius + kManRadius);
            const Vec2 line = Normalized(ghost - s);
            const float cut = Dot(line, towardsPocket);
            if (cut > best) {
              best = cut;
              direction = line;
              travel = Distance(ghost, s) + Distance(pocket, c);
            }
          }
        }
      if (best < -1) direction = {0, game->TurnId() == 2 ? -1.f : 1.f};
      const float wanted = std::clamp(0.9f + 0.2f * travel, kLeastDrag + 0.1f, 2.5f);
      power = powerChoice < 0.7 ? wanted : static_cast<float>(kLeastDrag + 0.1 + powerChoice * 1.6);
    }
    direction = Turned(direction, noise);
    const Vec2 release = s - direction * power;
    return std::make_pair(WorldToScreen(s), WorldToScreen(release));
  });
  if (!drag) return false;
  // A player presses on the striker only where nothing covers the board.
  Node* board = devices.Find(player, "BoardTouch");
  if (!board || !Reaches(drag->first, *board)) return false;
  QueueDrag(drag->first, drag->second, kDragSteps);
  return true;
}

}  // namespace flickwell::support
