#pragma once

#include <cstdint>
#include <utility>

#include "PacketIndex.h"

class FfmpegStream;

// The exact layout of an mp3 file, from one pass over its frames without decoding: where
// each packet starts in the file and in the decoded samples, and how many samples the encoder
// added at the start and the end. Headers cannot be trusted for this: a LAME tag's count
// ignores the padding the decoder trims, a VBR file without a Xing header has only a guess
// from its first frame's bit rate, and a file cut off still claims its whole length.
class Mp3Index {
 public:
  // Reads every packet of stream from the start; leaves the stream at its end.
  static Mp3Index Scan(FfmpegStream& stream);

  // The number of decoded samples the file plays: all of them less the encoder's additions.
  int64_t FrameCount() const { return packets_.Total() - skip_ - discard_; }
  // Samples the encoder added at the start, cut before the first played sample.
  int64_t Skip() const { return skip_; }
  // Every packet, its samples counted before the start is cut.
  const PacketIndex& Packets() const { return packets_; }
  PacketIndex ReleasePackets() { return std::move(packets_); }

 private:
  PacketIndex packets_;
  int64_t skip_ = 0;
  int64_t discard_ = 0;
};
