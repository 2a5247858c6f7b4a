/*
 * Decodes a file with FFmpeg's libraries: Decode opens the best audio stream, feeds its packets to
 * the decoder and hands every frame to a callback, then flushes the decoder and frees everything.
 * DecodeWithFfmpeg averages each frame's channels into mono floats, while DecodedSeconds only
 * counts frames and divides by the stream's rate.
 */
#include "ReferenceDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QByteArray>
#include <QFile>
#include <functional>
#include <stdexcept>

namespace {

// Reads one sample as a float of about -1 to 1 in any layout: planar formats keep one buffer per
// channel while packed ones interleave, so sample 3 of channel 1 in packed stereo sits at 3 * 2 +
// 1 = 7.
float SampleAt(const AVFrame* frame, int channel, int index) {
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const bool planar = av_sample_fmt_is_planar(format);
  const int channels = frame->ch_layout.nb_channels;
  const uint8_t* data = frame->extended_data[planar ? channel : 0];
  const int at = planar ? index : index * channels + channel;
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const int16_t*>(data)[at] / 32768.0f;
    case AV_SAMPLE_FMT_S32:
      return reinterpret_cast<const int32_t*>(data)[at] / 2147483648.0f;
    case AV_SAMPLE_FMT_FLT:
      return reinterpret_cast<const float*>(data)[at];
    case AV_SAMPLE_FMT_DBL:
      return static_cast<float>(reinterpret_cast<const double*>(data)[at]);
    case AV_SAMPLE_FMT_U8:
      // Unsigned 8-bit samples centre on 128: 0 gives -1 and 255 gives 127/128.
      return (data[at] - 128) / 128.0f;
    default:
      throw std::runtime_error("unexpected sample format");
  }
}

// Decodes the best audio stream of the file to its end, handing each frame to each; returns the
// stream's sample rate.
int Decode(const QString& path, const std::function<void(const AVFrame*)>& each) {
  AVFormatContext* format = nullptr;
  const QByteArray url = "file:" + QFile::encodeName(path);
  if (avformat_open_input(&format, url.constData(), nullptr, nullptr) < 0)
    throw std::runtime_error("cannot open reference");
  avformat_find_stream_info(format, nullptr);
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, format->streams[index]->codecpar);
  avcodec_open2(context, codec, nullptr);
  const int rate = context->sample_rate;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Takes every frame the decoder has ready, and stops as soon as it has no more to give.
  auto drain = [&] {
    while (avcodec_receive_frame(context, frame) == 0) each(frame);
  };
  while (av_read_frame(format, packet) >= 0) {
    // Packets of other streams are dropped without being decoded.
    if (packet->stream_index == index) avcodec_send_packet(context, packet);
    av_packet_unref(packet);
    drain();
  }
  // A null packet flushes the decoder, so the frames it held back at the end are still delivered.
  avcodec_send_packet(context, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return rate;
}

}  // namespace

Decoded DecodeWithFfmpeg(const QString& path) {
  Decoded decoded;
  decoded.rate = Decode(path, [&](const AVFrame* frame) {
    const int channels = frame->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; ++i) {
      float sum = 0;
      for (int c = 0; c < channels; ++c) sum += SampleAt(frame, c, i);
      // Stereo samples of 0.5 and -0.5 mix to 0.
      decoded.mono.push_back(sum / channels);
    }
  });
  return decoded;
}

double DecodedSeconds(const QString& path) {
  int64_t frames = 0;
  const int rate = Decode(path, [&](const AVFrame* frame) { frames += frame->nb_samples; });
  return static_cast<double>(frames) / rate;
}
