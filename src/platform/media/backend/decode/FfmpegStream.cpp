#include "FfmpegStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "AudioFileErrors.h"
#include "UnsupportedCoding.h"
#include "rtl/Exceptions.h"

namespace {

// The demuxers of the kinds the player lists, and of the audio-only streams that are often
// found renamed to one of them (a download saved as .mp3): raw AAC (ADTS), FLAC and Ogg.
// Anything else (a playlist, a video, a text that some demuxer would take) is not opened.
constexpr const char* kFormats = "mp3,wav,asf,au,aiff,aac,flac,ogg";

}  // namespace

QString FfmpegErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) < 0) return QString();
  return QString::fromUtf8(text);
}

FfmpegStream::FfmpegStream(const NativeName& absolutePath, const QString& displayName)
    : path_(absolutePath) {
  av_log_set_level(AV_LOG_QUIET);
  // "file:" makes the protocol explicit, so a name that starts with "-", holds a colon or
  // looks like a URL is still just a file. The name's own bytes, so any name opens.
  const QByteArray url = "file:" + absolutePath.Bytes();
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kFormats, 0);
  const int opened = avformat_open_input(&format_, url.constData(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    format_ = nullptr;
    // The file exists and is readable: only a failing disk or memory is not the content's fault.
    if (opened == AVERROR(EIO) || opened == AVERROR(ENOMEM) || opened == AVERROR(EACCES))
      throw CannotOpenError(displayName, FfmpegErrorText(opened));
    throw UnplayableError(absolutePath, displayName);
  }
  if (avformat_find_stream_info(format_, nullptr) < 0) {
    avformat_close_input(&format_);
    throw UnplayableError(absolutePath, displayName);
  }
  const AVCodec* decoder = nullptr;
  index_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (index_ == AVERROR_DECODER_NOT_FOUND) {
    const int found = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const QString coding =
        found >= 0 ? UnsupportedCoding(*format_, *format_->streams[found]->codecpar) : QString();
    avformat_close_input(&format_);
    throw CannotDecodeError(displayName, coding);
  }
  const AVCodecParameters* parameters = index_ >= 0 ? format_->streams[index_]->codecpar : nullptr;
  if (!decoder || !parameters || parameters->sample_rate <= 0 ||
      parameters->ch_layout.nb_channels <= 0) {
    avformat_close_input(&format_);
    throw UnplayableError(absolutePath, displayName);
  }
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (static_cast<int>(i) != index_) format_->streams[i]->discard = AVDISCARD_ALL;
  const QByteArray demuxer(format_->iformat->name);
  mp3_ = parameters->codec_id == AV_CODEC_ID_MP3 && demuxer == "mp3";
  wma_ = demuxer == "asf";
  codec_ = NewDecoder();
  if (!codec_) {
    avformat_close_input(&format_);
    throw CannotDecodeError(displayName, QString::fromUtf8(decoder->name));
  }
}

AVCodecContext* FfmpegStream::NewDecoder() const {
  const AVCodecParameters* parameters = Stream()->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  if (!codec) return nullptr;
  if (mp3_) codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
  if (avcodec_parameters_to_context(codec, parameters) < 0 ||
      avcodec_open2(codec, decoder, nullptr) < 0)
    avcodec_free_context(&codec);
  return codec;
}

FfmpegStream::~FfmpegStream() {
  avcodec_free_context(&codec_);
  avformat_close_input(&format_);
}

AVStream* FfmpegStream::Stream() const {
  return format_->streams[index_];
}

bool FfmpegStream::IsPcm() const {
  const int id = codec_->codec_id;
  return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
}

bool FfmpegStream::ReadPacket(AVPacket* packet) {
  while (av_read_frame(format_, packet) >= 0) {
    if (packet->stream_index == index_) return true;
    av_packet_unref(packet);
  }
  return false;
}

// FFmpeg's flush leaves part of some decoders' state as it was (AAC keeps the last window shape
// and the generator of its noise substitution), so the decoder is made anew: it then decodes a
// run from the start exactly as FFmpeg's own first decode does.
void FfmpegStream::Flush() {
  AVCodecContext* fresh = NewDecoder();
  if (!fresh) {
    avcodec_flush_buffers(codec_);
    return;
  }
  avcodec_free_context(&codec_);
  codec_ = fresh;
}
