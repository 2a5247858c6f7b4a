#pragma once

#include <cstdint>

// The decoded sound of one open file: interleaved signed 16-bit samples at the file's own rate.
// A source is used by one thread at a time.
class PcmSource {
 public:
  virtual ~PcmSource() = default;

  // Frames per second; fixed for the life of the source.
  virtual int SampleRate() const = 0;

  // 1 or 2; fixed for the life of the source.
  virtual int Channels() const = 0;

  // The exact number of frames the file holds. Read delivers exactly this many frames from
  // frame 0, whatever the decoder meets on the way (a damaged part reads as silence).
  virtual int64_t FrameCount() const = 0;

  // Moves so that the next Read starts at frame (clamped to 0..FrameCount). Never raises.
  virtual void Seek(int64_t frame) = 0;

  // Writes up to frames frames into out and returns how many: fewer only when the end is
  // reached, 0 at the end. Never raises.
  virtual int Read(int16_t* out, int frames) = 0;
};
