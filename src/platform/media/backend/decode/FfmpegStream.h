#pragma once

#include <QString>
#include <cstdint>

#include "rtl/NativeName.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// One audio stream of a file opened with FFmpeg, with its decoder. Only the kinds of file the
// player lists are accepted (mp3, wav, asf for wma, au, aiff), and the audio-only streams that
// often hide behind their names (raw AAC, FLAC, Ogg); the path is always taken as a plain file
// name, never as a protocol or an option.
class FfmpegStream {
 public:
  // Opens the file at absolutePath. Raises EMCIDeviceError, naming the file by displayName,
  // when it holds no sound that FFmpeg can decode. For an mp3 file the decoder keeps every
  // sample: the encoder's delay and padding are left for the caller to cut (see Mp3Index).
  FfmpegStream(const NativeName& absolutePath, const QString& displayName);
  ~FfmpegStream();
  FfmpegStream(const FfmpegStream&) = delete;
  FfmpegStream& operator=(const FfmpegStream&) = delete;

  // The file's absolute path.
  const NativeName& Path() const { return path_; }
  AVFormatContext* Format() const { return format_; }
  AVCodecContext* Codec() const { return codec_; }
  AVStream* Stream() const;
  int Index() const { return index_; }
  bool IsMp3() const { return mp3_; }
  // Whether the file is ASF (WMA), whose packets carry timestamps but no durations.
  bool IsWma() const { return wma_; }
  bool IsPcm() const;

  // Reads the next packet of the audio stream into packet; false at the end or on a read
  // error. The caller unreferences the packet.
  bool ReadPacket(AVPacket* packet);

  // Empties the decoder, as after every jump in the input. Codec() may change.
  void Flush();

 private:
  // A decoder for the stream, opened; nullptr when it cannot be.
  AVCodecContext* NewDecoder() const;

  NativeName path_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  int index_ = -1;
  bool mp3_ = false;
  bool wma_ = false;
};

// FFmpeg's text for an error code, empty when it has none.
QString FfmpegErrorText(int code);
