#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "FfmpegStream.h"
#include "Mp3Index.h"
#include "PcmSource.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

struct SwrContext;

// The sound of an mp3, wav, wma, au or aiff file, decoded by FFmpeg to 16-bit samples at the
// file's rate, mono or stereo. Every decoded frame is placed on the file's time line by sample
// count: for mp3 through the packet index (Mp3Index), for the other kinds through the decoder's
// timestamps, so a seek lands on the sample asked for and the end falls exactly on FrameCount.
class FfmpegSource : public PcmSource {
 public:
  // Opens the file and measures its exact length. Raises EMCIDeviceError, naming the file by
  // displayName, when it holds no sound that can be played.
  FfmpegSource(const QString& absolutePath, const QString& displayName);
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
  bool SeekTimestamp(int64_t frame);
  void Restart();

  struct Free {
    void operator()(AVPacket* packet) const;
    void operator()(AVFrame* frame) const;
    void operator()(SwrContext* swr) const;
  };

  std::unique_ptr<FfmpegStream> stream_;
  std::optional<Mp3Index> mp3_;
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
  // mp3: the first sample (before the encoder's delay is cut) of the packet last decoded.
  int64_t packetSample_ = 0;
  // Other kinds: the timestamp of the first decoded sample, and where the next frame follows
  // on (nothing after a jump, when only its timestamp tells).
  int64_t firstTimestamp_ = 0;
  int64_t firstOffset_ = -1;  // where the first packet starts in the file
  std::optional<int64_t> expected_;
};
