#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FfmpegStream;

// Where each packet of an audio stream starts in the file and in the decoded samples, counted
// from the start of the stream. Counted from the start it is exact, where the timestamps that
// a demuxer derives after a jump come from header fields that may be wrong (an ADPCM WAV's
// byte rate) and a header's length may promise more than a cut-off file holds.
class PacketIndex {
 public:
  // Reads every packet of stream from its start by the demuxer, adding up their durations.
  // Returns an index with Complete() false when a packet before the last ones has no known
  // duration, or when packets do not each start at a place of their own in the file. Leaves
  // the stream at its end.
  static PacketIndex Scan(FfmpegStream& stream);

  // Appends a packet at offset in the file that decodes to samples samples.
  void Add(int64_t offset, int64_t samples);

  // Whether every packet but trailing ones without a duration is counted, each at its own place.
  bool Complete() const { return complete_; }
  // The samples of all counted packets.
  int64_t Total() const { return total_; }
  std::size_t Count() const { return packets_.size(); }
  int64_t Offset(std::size_t packet) const { return packets_[packet].offset; }
  int64_t FirstSample(std::size_t packet) const { return packets_[packet].firstSample; }
  // The packet whose samples hold sample (0 before the first).
  std::size_t Holding(int64_t sample) const;
  // The packet that starts at offset in the file, or Count() when none does.
  std::size_t At(int64_t offset) const;

 private:
  struct Packet {
    int64_t offset;
    int64_t firstSample;
  };
  std::vector<Packet> packets_;
  int64_t total_ = 0;
  bool complete_ = true;
};
