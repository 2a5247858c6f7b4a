#pragma once

#include <cstdint>
#include <vector>

// The last samples written to a stream, so that what the server held unheard when the stream
// was halted can be played again later. Frames are counted from the stream's start.
class SampleHistory {
 public:
  // Keeps the last frames frames of channels channels.
  SampleHistory(int frames, int channels);

  void Append(const int16_t* samples, int frames);

  // Frames appended so far.
  int64_t Frames() const { return frames_; }

  // The frames from frame to the last appended one, as interleaved samples; those older than
  // the history keeps are left out, and a frame past the end gives nothing.
  std::vector<int16_t> From(int64_t frame) const;

 private:
  std::vector<int16_t> ring_;
  int channels_;
  int64_t frames_ = 0;
};
