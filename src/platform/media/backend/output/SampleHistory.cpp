/*
 * Keeps the newest samples in a fixed ring, where each sample sits at its absolute sample index
 * modulo the ring size. Append writes and From reads back in at most two runs each, wrapping at
 * the ring's end.
 */
#include "SampleHistory.h"

#include <algorithm>

SampleHistory::SampleHistory(int frames, int channels)
    : ring_(static_cast<std::size_t>(frames) * channels), channels_(channels) {}

void SampleHistory::Append(const int16_t* samples, int frames) {
  const auto size = static_cast<int64_t>(ring_.size());
  const int64_t count = int64_t{frames} * channels_;
  // Only the newest ring-full of the samples can be kept.
  const int64_t skip = std::max<int64_t>(0, count - size);
  // In at most two runs: up to the ring's end, then from its start.
  int64_t at = (frames_ * channels_ + skip) % size;
  // Example with a ring of 4 stereo frames (8 samples): after 3 frames, appending 3 more starts at
  // 6 % 8 = 6, so 2 samples go to the ring's end and the other 4 go to its start.
  for (int64_t i = skip; i < count;) {
    const int64_t run = std::min(count - i, size - at);
    std::copy(samples + i, samples + i + run, ring_.begin() + at);
    i += run;
    at = 0;
  }
  frames_ += frames;
}

std::vector<int16_t> SampleHistory::From(int64_t frame) const {
  const auto size = static_cast<int64_t>(ring_.size());
  const int64_t end = frames_ * channels_;
  // Clamped to the oldest sample kept and to the end: with 6 frames appended to that ring, end is
  // 12, so any earlier frame starts at sample 4.
  const int64_t begin = std::clamp(frame * channels_, std::max<int64_t>(0, end - size), end);
  std::vector<int16_t> samples;
  samples.reserve(static_cast<std::size_t>(end - begin));
  for (int64_t i = begin; i < end;) {
    const int64_t at = i % size;
    const int64_t run = std::min(end - i, size - at);
    samples.insert(samples.end(), ring_.begin() + at, ring_.begin() + at + run);
    i += run;
  }
  return samples;
}
