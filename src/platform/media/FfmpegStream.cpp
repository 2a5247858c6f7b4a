#include "FfmpegStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>

#include "AudioFileErrors.h"
#include "NativeFile.h"
#include "UnsupportedCoding.h"
#include "rtl/Exceptions.h"

namespace {

// The demuxers of the kinds the player lists. Anything else (a playlist, a video, a text
// that some demuxer would take) is not opened at all.
constexpr const char* kFormats = "mp3,wav,asf,au,aiff";

// Enough of a file's start to find its header chunks and first frames.
constexpr qint64 kHeadBytes = 64 * 1024;

// The refusal of a file that FFmpeg cannot play: what coding it holds when its container is
// one the player knows, else that it is not audio.
EMCIDeviceError Refusal(const NativeName& absolutePath, const QString& displayName) {
  QFile file;
  QString reason;
  const QString coding = OpenForReading(file, absolutePath, reason)
                             ? UnsupportedCoding(file.read(kHeadBytes))
                             : QString();
  return coding.isEmpty() ? NotAudioError(displayName) : CannotDecodeError(displayName, coding);
}

}  // namespace

QString FfmpegErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) < 0 || !text[0])
    return QStringLiteral("Unknown error code");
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
    throw Refusal(absolutePath, displayName);
  }
  if (avformat_find_stream_info(format_, nullptr) < 0) {
    avformat_close_input(&format_);
    throw Refusal(absolutePath, displayName);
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
    throw NotAudioError(displayName);
  }
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (static_cast<int>(i) != index_) format_->streams[i]->discard = AVDISCARD_ALL;
  const QByteArray demuxer(format_->iformat->name);
  mp3_ = parameters->codec_id == AV_CODEC_ID_MP3 && demuxer == "mp3";
  wma_ = demuxer == "asf";
  codec_ = avcodec_alloc_context3(decoder);
  if (mp3_) codec_->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
  if (avcodec_parameters_to_context(codec_, parameters) < 0 ||
      avcodec_open2(codec_, decoder, nullptr) < 0) {
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    throw CannotDecodeError(displayName, QString::fromUtf8(decoder->name));
  }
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

void FfmpegStream::Flush() {
  avcodec_flush_buffers(codec_);
}
