#include "PacketIndex.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

#include "FfmpegStream.h"

PacketIndex PacketIndex::Scan(FfmpegStream& stream) {
  PacketIndex index;
  AVPacket* packet = av_packet_alloc();
  const AVRational timeBase = stream.Stream()->time_base;
  const AVRational sampleBase{1, stream.Codec()->sample_rate};
  // A packet without a duration is allowed only at the end: a block cut off there, which the
  // decoder alone can measure.
  bool uncounted = false;
  while (stream.ReadPacket(packet)) {
    const int64_t samples = av_rescale_q(packet->duration, timeBase, sampleBase);
    if (samples <= 0 || packet->pos < 0) {
      uncounted = true;
    } else {
      // Packets that share a place (Ogg gives each packet its page's) cannot be found by it.
      const bool placed = index.Count() == 0 || packet->pos > index.Offset(index.Count() - 1);
      index.complete_ = index.complete_ && !uncounted && placed;
      index.Add(packet->pos, samples);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return index;
}

void PacketIndex::Add(int64_t offset, int64_t samples) {
  packets_.push_back({offset, total_});
  total_ += samples;
}

std::size_t PacketIndex::Holding(int64_t sample) const {
  const auto after = std::upper_bound(
      packets_.begin(), packets_.end(), sample,
      [](int64_t value, const Packet& packet) { return value < packet.firstSample; });
  return after == packets_.begin() ? 0 : static_cast<std::size_t>(after - packets_.begin() - 1);
}

std::size_t PacketIndex::At(int64_t offset) const {
  const auto at =
      std::lower_bound(packets_.begin(), packets_.end(), offset,
                       [](const Packet& packet, int64_t value) { return packet.offset < value; });
  return at != packets_.end() && at->offset == offset
             ? static_cast<std::size_t>(at - packets_.begin())
             : packets_.size();
}
