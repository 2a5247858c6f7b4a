#include "SampleHistory.h"

#include <algorithm>

SampleHistory::SampleHistory(int frames, int channels)
    : ring_(static_cast<std::size_t>(frames) * channels), channels_(channels) {}

void SampleHistory::Append(const int16_t* samples, int frames) {
  const auto size = static_cast<int64_t>(ring_.size());
  const int64_t count = int64_t{frames} * channels_;
  // Only the newest ring-full of the samples can be kept.
  const int64_t skip = std::max<int64_t>(0, count - size);
  for (int64_t i = skip; i < count; ++i) ring_[(frames_ * channels_ + i) % size] = samples[i];
  frames_ += frames;
}

std::vector<int16_t> SampleHistory::From(int64_t frame) const {
  const auto size = static_cast<int64_t>(ring_.size());
  const int64_t end = frames_ * channels_;
  const int64_t begin = std::clamp(frame * channels_, std::max<int64_t>(0, end - size), end);
  std::vector<int16_t> samples;
  samples.reserve(static_cast<std::size_t>(end - begin));
  for (int64_t i = begin; i < end; ++i) samples.push_back(ring_[i % size]);
  return samples;
}
