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
  PacketIndex& packets = index.packets_;
  while (stream.ReadPacket(packet)) {
    const int64_t samples = av_rescale_q(packet->duration, timeBase, sampleBase);
    if (samples > 0 && (packets.Count() == 0 || packet->pos > packets.Offset(packets.Count() - 1)))
      packets.Add(packet->pos, samples);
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
  index.skip_ = std::min(index.skip_, packets.Total());
  index.discard_ = std::min(index.discard_, packets.Total() - index.skip_);
  return index;
}
