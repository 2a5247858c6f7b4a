#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "FfmpegStream.h"
#include "PacketIndex.h"
#include "PcmSource.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

struct SwrContext;

// The sound of an mp3, wav, wma, au or aiff file, decoded by FFmpeg to 16-bit samples at the
// file's rate, mono or stereo; also of a raw AAC, FLAC or Ogg stream under such a name. Every
// decoded frame is placed on the file's time line by sample count. What holds:
// - mp3 and the compressed kinds but WMA (ADPCM, GSM, G.72x in WAV, AIFF-C or au; raw AAC,
//   FLAC): placed by an index of packets counted from the start (Mp3Index, PacketIndex), never
//   by header fields or the timestamps a demuxer derives from them, so a seek lands on the
//   sample asked for and the end falls exactly on FrameCount, the decoder's own count.
// - Ogg: its packets share their page's place in the file, so no index finds them; they are
//   placed by their timestamps, which Ogg counts in samples, and are as exact.
// - PCM: placed by the header's exact arithmetic, less what a cut-off file lacks; as exact.
// - WMA: ASF stamps packets in whole milliseconds and gives no durations. A run from the start
//   is sample-exact (frames follow on by count), but the length, found from the stamps near the
//   end, and a seek's landing are each within a millisecond of the decoder's own count.
class FfmpegSource : public PcmSource {
 public:
  // Opens the file and measures its exact length. Raises EMCIDeviceError, naming the file by
  // displayName, when it holds no sound that can be played.
  FfmpegSource(const NativeName& absolutePath, const QString& displayName);
  ~FfmpegSource() override = default;
  FfmpegSource(const FfmpegSource&) = delete;
  FfmpegSource& operator=(const FfmpegSource&) = delete;

  int SampleRate() const override { return rate_; }
  int Channels() const override { return channels_; }
  int64_t FrameCount() const override { return frames_; }
  void Seek(int64_t frame) override;
  int Read(int16_t* out, int frames) override;

 private:
  bool NextFrame();
  bool NextBlock();
  int64_t FrameStart();
  int64_t TimestampToFrame(int64_t timestamp) const;
  bool ConverterFits() const;
  void Convert();
  void MeasureLength();
  void MeasureByHeader();
  void MeasureByTimestamps();
  int64_t DecodeToEnd();
  std::size_t PrerollPacket(int64_t sample) const;
  void JumpToPacket(std::size_t packet);
  void SeekByTimestamp();
  void FromStart();
  void Restart();
  void EndInput();

  struct Free {
    void operator()(AVPacket* packet) const;
    void operator()(AVFrame* frame) const;
    void operator()(SwrContext* swr) const;
  };

  std::unique_ptr<FfmpegStream> stream_;
  // The packets of the kinds placed by an index; nothing for PCM and WMA.
  std::optional<PacketIndex> index_;
  // Samples the encoder added at the start (mp3), cut before the first played sample.
  int64_t skip_ = 0;
  std::unique_ptr<AVPacket, Free> packet_;
  std::unique_ptr<AVFrame, Free> frame_;
  std::unique_ptr<SwrContext, Free> swr_;
  int swrFormat_ = -1;
  int swrRate_ = 0;
  struct Layout {
    ~Layout() { av_channel_layout_uninit(&value); }
    AVChannelLayout value{};
  } swrLayout_;
  int rate_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
  int64_t position_ = 0;
  bool inputDone_ = false;
  bool decoderDone_ = false;
  // The last decoded frame, converted, and where it lies on the time line.
  std::vector<int16_t> block_;
  int64_t blockStart_ = 0;
  int64_t blockFrames_ = 0;
  // Indexed kinds: where the next frame of the packet last sent to the decoder starts
  // (before the encoder's delay is cut).
  int64_t packetSample_ = 0;
  // Other kinds: the timestamp of the first decoded sample, and where the next frame follows
  // on (nothing after a jump, when only its timestamp tells).
  int64_t firstTimestamp_ = 0;
  int64_t firstOffset_ = -1;  // where the first packet starts in the file
  std::optional<int64_t> expected_;
};
