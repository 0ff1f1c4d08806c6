/*
 * Plays a match between two bots on simulated devices and turns what player 0's device does, frame
 * by frame, into one set of figures. CarromTable brings both devices into the match; a loop then
 * steps simulated time, lets the bots act and samples the measured device. Draw calls are sorted
 * by whether a panel covers the board, bytes by whether discs roll. After the loop the sums become
 * rates and the frame times a percentile, and FiguresJson writes part of the figures as one line.
 */
#include "frame_bench.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "match/game_manager.h"
#include "platform/body.h"
#include "platform/ui/interface.h"
#include "quiz/quiz_mngr.h"
#include "support/carrom_table.h"

namespace flickwell::bench {

namespace {
constexpr int kMeasured = 0;  // the first player: the host and the first shooter
constexpr double kFrame = support::SimulatedDevices::kFrameSeconds;

// Takes the values by copy, so sorting leaves the caller's order alone. The index is share times
// the count, rounded down: 150 values at 0.99 give 148.5, so index 148, the second highest. The
// cap keeps a share of 1 on the last value.
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
  return values[at];
}
}  // namespace

FrameFigures RunFrameBench(const FrameBenchOptions& options, std::string& error) {
  FrameFigures figures;
  support::CarromTable table({.players = 2, .seed = options.seed});
  if (!table.Meet()) {
    error = "the two devices did not get into a match";
    for (const std::string& note : table.Notes()) error += "\n  " + note;
    return figures;
  }
  support::SimulatedDevices& devices = table.Devices();
  // The measured device builds its drawing as a device with a screen does.
  devices.InterfaceOf(kMeasured).SetPaintingWithoutRenderer(true);

  std::vector<double> cpu;
  // Read after Meet, so what the device sent to get into the match stays out of the first frame's
  // difference.
  std::uint64_t sentBefore = devices.NetworkOf(kMeasured).BytesSent();
  double movingBytes = 0, restingBytes = 0;
  const double start = devices.Server().Now();
  while (devices.Server().Now() - start < options.seconds) {
    devices.Play(kFrame);
    for (int player = 0; player < 2; ++player) table.Bot(player).Act();
    struct Look {
      bool inMatch = false;
      bool moving = false;
      bool shooter = false;
      int batches = 0;
      bool panel = false;  // the quiz, the rules or the end over the match screen
    } look = devices.On(kMeasured, [&] {
      Look seen;
      match::GameManager* game = match::GameManager::Get();
      if (!game) return seen;
      seen.inMatch = true;
      seen.shooter = game->IsShooter();
      seen.moving = !Bodies::World(devices.At(kMeasured)).AllAtRest();
      seen.batches = static_cast<int>(devices.InterfaceOf(kMeasured).LastDrawing().Batches().size());
      Device& device = devices.At(kMeasured);
      auto* quiz = quiz::QuizMngr::Instance.Get();
      Node* canvas = device.Find("MatchCanvas");
      Node* end = canvas ? canvas->FindChild("Column/GameOverPanel") : nullptr;
      Node* rules = canvas ? canvas->FindChild("Column/RulesPanel") : nullptr;
      seen.panel = (quiz && quiz->quizCanvas && quiz->quizCanvas->ActiveInHierarchy()) ||
                   (end && end->ActiveInHierarchy()) || (rules && rules->ActiveInHierarchy());
      return seen;
    });
    const std::uint64_t sent = devices.NetworkOf(kMeasured).BytesSent();
    const double bytes = static_cast<double>(sent - sentBefore);
    // Moved on even in frames that neither sum takes, or their bytes would land in the next frame
    // that counts.
    sentBefore = sent;
    if (!look.inMatch) break;
    cpu.push_back(devices.LastFrameCpuSeconds(kMeasured) * 1000);
    if (look.panel)
      figures.drawCallsWithPanels = std::max(figures.drawCallsWithPanels, look.batches);
    else
      figures.drawCalls = std::max(figures.drawCalls, look.batches);
    // Frames where discs roll while the other player is the shooter go into neither sum; frames at
    // rest count whoever the shooter is.
    if (look.moving && look.shooter) {
      movingBytes += bytes;
      figures.movingSeconds += kFrame;
    } else if (!look.moving) {
      restingBytes += bytes;
      figures.restingSeconds += kFrame;
    }
    // Checked last, so the frame in which the bot sees the end panel is still counted.
    if (table.Bot(kMeasured).SeesEndPanel()) break;
  }
  figures.frames = static_cast<int>(cpu.size());
  figures.cpuMsP99 = Percentile(cpu, 0.99);
  if (figures.movingSeconds > 0) figures.bytesPerSecondMoving = movingBytes / figures.movingSeconds;
  if (figures.restingSeconds > 0) figures.bytesPerSecondResting = restingBytes / figures.restingSeconds;
  // Without a rolling frame the moving rate stays 0 and could pass for a result; the figures are
  // returned beside the error.
  if (figures.movingSeconds == 0) error = "no disc moved on the measured device";
  return figures;
}

std::string FiguresJson(const FrameFigures& figures) {
  char line[256];
  std::snprintf(line, sizeof line,
                "{\"cpu_ms_p99\":%.3f,\"draw_calls\":%d,\"bytes_per_second_moving\":%.0f,"
                "\"bytes_per_second_resting\":%.1f}",
                figures.cpuMsP99, figures.drawCalls, figures.bytesPerSecondMoving, figures.bytesPerSecondResting);
  return line;
}

}  // namespace flickwell::bench
