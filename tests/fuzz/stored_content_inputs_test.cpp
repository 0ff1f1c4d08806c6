/*
 * Replays stored byte files through each fuzz target as ordinary test cases, one case per target,
 * so the corpus is checked without a fuzzing engine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_inputs.h"

namespace flickwell::fuzz {
namespace {

struct Target {
  const char* name;  // the folder of its inputs
  void (*input)(const std::uint8_t*, std::size_t);
};

class StoredContentInputs : public testing::TestWithParam<Target> {};

// The seeds, and every input that once found a fault, run through the target again: a fault aborts.
TEST_P(StoredContentInputs, RunClean) {
  const std::filesystem::path inputs(FLICKWELL_FUZZ_INPUTS);
  int count = 0;
  // For inputs at "/x/inputs" and the target "call_records", this reads "/x/inputs/call_records",
  // then "/x/seeds/call_records". Either may be absent, but the count below fails the case if both
  // yield nothing.
  for (const auto& folder : {inputs / GetParam().name, inputs.parent_path() / "seeds" / GetParam().name}) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      std::ifstream stream(file.path(), std::ios::binary);
      // The extra parentheses keep this from parsing as a function declaration. An empty file
      // still runs, with size 0, and counts.
      const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(file.path().string());
      GetParam().input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++count;
    }
  }
  EXPECT_GT(count, 0) << "no seeds for " << GetParam().name;
}

// Each name doubles as the case's suffix, so it must be unique and free of characters such as
// hyphens or dots.
INSTANTIATE_TEST_SUITE_P(Targets, StoredContentInputs,
                         testing::Values(Target{"campaigns_document", CampaignsDocumentInput},
                                         Target{"call_records", CallRecordsInput},
                                         Target{"text_layout", TextLayoutInput},
                                         Target{"voice_bundle", VoiceBundleInput}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flickwell::fuzz
