#pragma once

#include <cstdint>
#include <optional>

// The four bytes that start an MPEG audio frame (layer I, II or III), read as FFmpeg's
// decoder reads them.
struct Mp3Header {
  int layer = 3;
  bool lsf = false;  // MPEG-2 or 2.5: half the samples per layer III frame
  int sampleRate = 0;
  int kilobits = 0;  // 0: free format, whose frame length the header does not give
  bool padding = false;
  int channels = 2;

  // The frame's length in bytes, header included; 0 for free format.
  int FrameBytes() const;
  // The samples the frame decodes to.
  int Samples() const;
};

// The header in the big-endian word at the start of a frame, or nothing when the word is not
// one (no sync, or a reserved version, layer, bit rate or sample rate).
std::optional<Mp3Header> ParseMp3Header(uint32_t word);

// Whether two headers belong to one stream: same version, layer and sample rate.
bool SameMp3Stream(uint32_t a, uint32_t b);
