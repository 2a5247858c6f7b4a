// What a halted stream hands back: the newest samples written, from a given frame on.
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "media/backend/output/SampleHistory.h"

namespace {

std::vector<int16_t> Count(int from, int samples) {
  std::vector<int16_t> values(static_cast<std::size_t>(samples));
  std::iota(values.begin(), values.end(), static_cast<int16_t>(from));
  return values;
}

struct HistoryCase {
  const char* name;
  std::vector<int> writes;  // frames per Append, of a stereo count 0, 1, 2, ...
  int64_t from;
  std::vector<int16_t> expected;
};

void PrintTo(const HistoryCase& history, std::ostream* out) {
  *out << history.name;
}

class SampleHistoryTest : public testing::TestWithParam<HistoryCase> {};

TEST_P(SampleHistoryTest, GivesTheNewestFramesFromTheOneAsked) {
  SampleHistory history(4, 2);  // keeps four stereo frames
  int written = 0;
  for (const int frames : GetParam().writes) {
    // Each Append continues one count across calls, so frame f holds samples 2f and 2f+1, and
    // every expected vector can be written as Count(2 * first frame, 2 * frames).
    const std::vector<int16_t> samples = Count(2 * written, 2 * frames);
    history.Append(samples.data(), frames);
    written += frames;
  }
  // Frames is expected to equal every frame appended, even those the four-frame ring no longer
  // holds: 6 after writes {3, 3}.
  EXPECT_EQ(history.Frames(), written);
  EXPECT_EQ(history.From(GetParam().from), GetParam().expected);
}

// For WrappedAround, frames 0 to 5 (samples 0 to 11) are written, the ring keeps frames 2 to 5,
// and asking from frame 3 gives frames 3 to 5, which are samples 6 to 11, so Count(6, 6). Asking
// from a frame the ring has dropped starts at the oldest frame it keeps.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleHistoryTest,
    testing::Values(HistoryCase{"AllKept", {3}, 1, Count(2, 4)},
                    HistoryCase{"WrappedAround", {3, 3}, 3, Count(6, 6)},
                    HistoryCase{"OlderThanKeptLeftOut", {3, 3}, 0, Count(4, 8)},
                    HistoryCase{"OneAppendLargerThanTheRing", {6}, 2, Count(4, 8)},
                    HistoryCase{"AppendsFillingTheRingExactly", {4, 4}, 4, Count(8, 8)},
                    HistoryCase{"ManyAppendsWrappingAgain", {1, 3, 2, 3}, 7, Count(14, 4)},
                    HistoryCase{"PastTheEndGivesNothing", {2}, 5, {}},
                    HistoryCase{"AtTheEndGivesNothing", {2}, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
