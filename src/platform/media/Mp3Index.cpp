#include "Mp3Index.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>

#include "FfmpegStream.h"

Mp3Index Mp3Index::Scan(FfmpegStream& stream) {
  Mp3Index index;
  AVPacket* packet = av_packet_alloc();
  const AVRational timeBase = stream.Stream()->time_base;
  const AVRational sampleBase{1, stream.Codec()->sample_rate};
  while (stream.ReadPacket(packet)) {
    const int64_t samples = av_rescale_q(packet->duration, timeBase, sampleBase);
    if (samples > 0 && (index.packets_.empty() || packet->pos > index.packets_.back().offset)) {
      index.packets_.push_back({packet->pos, index.total_});
      index.total_ += samples;
    }
    // The demuxer marks the encoder's delay on the first packet and its padding on the last
    // ones, from the LAME tag; the decoder would cut them itself but for manual trimming.
    size_t size = 0;
    const uint8_t* trim = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (trim && size >= 8) {
      index.skip_ += AV_RL32(trim);
      index.discard_ += AV_RL32(trim + 4);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  index.skip_ = std::min(index.skip_, index.total_);
  index.discard_ = std::min(index.discard_, index.total_ - index.skip_);
  return index;
}

std::size_t Mp3Index::PacketHolding(int64_t sample) const {
  const auto after = std::upper_bound(
      packets_.begin(), packets_.end(), sample,
      [](int64_t value, const Packet& packet) { return value < packet.firstSample; });
  return after == packets_.begin() ? 0 : static_cast<std::size_t>(after - packets_.begin() - 1);
}

std::size_t Mp3Index::PacketAt(int64_t offset) const {
  const auto at =
      std::lower_bound(packets_.begin(), packets_.end(), offset,
                       [](const Packet& packet, int64_t value) { return packet.offset < value; });
  return at != packets_.end() && at->offset == offset
             ? static_cast<std::size_t>(at - packets_.begin())
             : packets_.size();
}
