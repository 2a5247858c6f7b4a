#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FfmpegStream;

// The exact layout of an mp3 file, from one pass over its packets without decoding: where
// each packet starts in the file and in the decoded samples, and how many samples the encoder
// added at the start and the end. Headers cannot be trusted for this: a LAME tag's count
// ignores the padding the decoder trims, a VBR file without a Xing header has only a guess
// from its first frame's bit rate, and a file cut off still claims its whole length.
class Mp3Index {
 public:
  // Reads every packet of stream from the start; leaves the stream at its end.
  static Mp3Index Scan(FfmpegStream& stream);

  // The number of decoded samples the file plays: all of them less the encoder's additions.
  int64_t FrameCount() const { return total_ - skip_ - discard_; }
  // Samples the encoder added at the start, cut before the first played sample.
  int64_t Skip() const { return skip_; }

  std::size_t PacketCount() const { return packets_.size(); }
  int64_t FileOffset(std::size_t packet) const { return packets_[packet].offset; }
  int64_t FirstSample(std::size_t packet) const { return packets_[packet].firstSample; }
  // The packet whose samples hold sample (counted before the start is cut).
  std::size_t PacketHolding(int64_t sample) const;
  // The packet that starts at offset in the file, or PacketCount() when none does.
  std::size_t PacketAt(int64_t offset) const;

 private:
  struct Packet {
    int64_t offset;
    int64_t firstSample;
  };
  std::vector<Packet> packets_;
  int64_t total_ = 0;
  int64_t skip_ = 0;
  int64_t discard_ = 0;
};
