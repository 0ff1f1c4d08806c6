#include "memory_bench.h"

#include <malloc.h>

#include <cstdio>

#include "process_meter.h"
#include "support/carrom_table.h"

namespace flickwell::bench {

int RunMemoryBench(const MemoryBenchOptions& options) {
  support::CarromTable table({.players = 2, .seed = options.seed});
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
    std::printf("{\"match\":%d,\"shots\":%d,\"resident_kb\":%lld,\"trimmed_kb\":%lld,\"before_the_first_kb\":%lld}\n",
                match, outcome.shots, static_cast<long long>(resident), static_cast<long long>(ResidentKilobytes()),
                static_cast<long long>(before));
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
