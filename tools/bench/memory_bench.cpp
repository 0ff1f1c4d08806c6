#include "memory_bench.h"

#include <malloc.h>

#include <cstdio>

#include "heap_by_owner.h"
#include "process_meter.h"
#include "support/carrom_table.h"

namespace flickwell::bench {

namespace {
constexpr int kPlayers = 2;

long long Kilobytes(std::int64_t bytes) { return static_cast<long long>((bytes + 1023) / 1024); }

// Heap bytes now held for everything but the measured device (player 1): the server, the bots, the
// table and the other devices.
std::int64_t HeldByTheRest() {
  std::int64_t rest = HeapHeldBy(0);
  for (int owner = 2; owner < kHeapOwners; ++owner) rest += HeapHeldBy(owner);
  return rest;
}
}  // namespace

int RunMemoryBench(const MemoryBenchOptions& options) {
  if (!HeapCounted())
    std::fprintf(stderr, "flickwell-bench: this build's sanitizer keeps the heap; only the process is measured\n");
  support::CarromTable table({.players = kPlayers, .seed = options.seed, .campaignsDocument = options.campaigns});
  const std::int64_t before = ResidentKilobytes();
  bool standing = table.Meet();
  for (int match = 1; match <= options.matches && standing; ++match) {
    const support::TableOutcome outcome = table.PlayMatch();
    if (!outcome.finished || outcome.breaches > 0) {
      std::fprintf(stderr, "flickwell-bench: match %d went wrong:\n", match);
      for (const std::string& note : outcome.notes) std::fprintf(stderr, "  %s\n", note.c_str());
      return 1;
    }
    const std::int64_t resident = ResidentKilobytes();
    // What the allocator still keeps of the memory given back goes back to the system here; the rest is held.
    malloc_trim(0);
    const std::int64_t trimmed = ResidentKilobytes();
    std::printf("{\"match\":%d,\"shots\":%d,\"resident_kb\":%lld,\"trimmed_kb\":%lld,\"before_the_first_kb\":%lld",
                match, outcome.shots, static_cast<long long>(resident), static_cast<long long>(trimmed),
                static_cast<long long>(before));
    if (HeapCounted()) {
      // One device alone: the trimmed process less the heap that the server, the bots and the other device
      // hold. The code, the libraries, the allocator's keeping and the memory that the process shares among
      // its devices all count to it, so a process of its own would hold no more.
      std::printf(",\"device_heap_kb\":%lld,\"other_device_heap_kb\":%lld,\"rest_heap_kb\":%lld,\"one_device_kb\":%lld",
                  Kilobytes(HeapHeldBy(1)), Kilobytes(HeapHeldBy(2)), Kilobytes(HeapHeldBy(0)),
                  static_cast<long long>(trimmed) - Kilobytes(HeldByTheRest()));
    }
    std::printf("}\n");
    std::fflush(stdout);
    if (match < options.matches) standing = table.MeetAgain();
  }
  if (!standing) {
    std::fprintf(stderr, "flickwell-bench: the devices did not get into the next match:\n");
    for (const std::string& note : table.Notes()) std::fprintf(stderr, "  %s\n", note.c_str());
    return 1;
  }
  return 0;
}

}  // namespace flickwell::bench
