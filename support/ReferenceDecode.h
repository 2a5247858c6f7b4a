#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// FFmpeg's own decoder, with its default trimming: the reference that the media layer's lengths
// and sound are held against, by the tests and the benches alike.

// Every sample the decoder gives for the file, mixed to mono.
struct Decoded {
  int rate = 0;
  std::vector<float> mono;
  int64_t Frames() const { return static_cast<int64_t>(mono.size()); }
  double Milliseconds() const { return 1000.0 * Frames() / rate; }
};
// Raises std::runtime_error when FFmpeg cannot open the file.
Decoded DecodeWithFfmpeg(const QString& path);

// The length the decoder gives, in seconds, counting every sample without keeping them (an
// hour of audio would not fit); raises std::runtime_error when FFmpeg cannot open the file.
double DecodedSeconds(const QString& path);
