#include "FfmpegSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "AudioFileErrors.h"

namespace {

// Frames decoded before a seek target and thrown away, so the target decodes exactly as in a
// run from the start: mp3 carries state over up to 9 frames (bit reservoir and overlap); the
// other compressed kinds need less than half a second.
constexpr std::size_t kMp3PrerollPackets = 16;
constexpr int64_t kPrerollMilliseconds = 500;
// How far before its end a file is decoded to find where its last sample lies.
constexpr int64_t kTailMilliseconds = 3000;
// A timestamp this far from where the previous frame ended marks a real gap in the file;
// nearer, it is rounding, and the frames follow on without a gap.
constexpr int64_t kGapMilliseconds = 20;

}  // namespace

FfmpegSource::FfmpegSource(const QString& absolutePath, const QString& displayName)
    : stream_(std::make_unique<FfmpegStream>(absolutePath, displayName)) {
  packet_.reset(av_packet_alloc());
  frame_.reset(av_frame_alloc());
  rate_ = stream_->Codec()->sample_rate;
  channels_ = std::min(stream_->Codec()->ch_layout.nb_channels, 2);
  if (stream_->IsMp3()) {
    mp3_ = Mp3Index::Scan(*stream_);
    frames_ = mp3_->FrameCount();
  } else {
    MeasureLength();
  }
  Seek(0);
  if (frames_ <= 0 || !NextBlock()) throw NotAudioError(displayName);
}

void FfmpegSource::Free::operator()(AVPacket* packet) const {
  av_packet_free(&packet);
}
void FfmpegSource::Free::operator()(AVFrame* frame) const {
  av_frame_free(&frame);
}
void FfmpegSource::Free::operator()(SwrContext* swr) const {
  swr_free(&swr);
}

// Decodes the next frame into frame_; false once the decoder has given everything.
bool FfmpegSource::NextFrame() {
  while (!decoderDone_) {
    const int received = avcodec_receive_frame(stream_->Codec(), frame_.get());
    if (received == 0) return true;
    if (received == AVERROR_EOF || inputDone_) break;
    if (!stream_->ReadPacket(packet_.get())) {
      inputDone_ = true;
      avcodec_send_packet(stream_->Codec(), nullptr);
      continue;
    }
    if (firstOffset_ < 0) firstOffset_ = packet_->pos;
    if (mp3_) {
      const std::size_t index = mp3_->PacketAt(packet_->pos);
      if (index < mp3_->PacketCount()) packetSample_ = mp3_->FirstSample(index);
    }
    // A damaged packet is dropped; the gap it leaves reads as silence.
    avcodec_send_packet(stream_->Codec(), packet_.get());
    av_packet_unref(packet_.get());
  }
  decoderDone_ = true;
  return false;
}

int64_t FfmpegSource::TimestampToFrame(int64_t timestamp) const {
  return av_rescale_q(timestamp - firstTimestamp_, stream_->Stream()->time_base, {1, rate_});
}

// Where the first sample of frame_ lies on the time line.
int64_t FfmpegSource::FrameStart() {
  if (mp3_) {
    const int64_t start = packetSample_ - mp3_->Skip();
    packetSample_ += frame_->nb_samples;
    return start;
  }
  std::optional<int64_t> start = expected_;
  const int64_t timestamp = frame_->best_effort_timestamp;
  if (timestamp != AV_NOPTS_VALUE) {
    const int64_t stamped = TimestampToFrame(timestamp);
    if (!start || std::abs(stamped - *start) > kGapMilliseconds * rate_ / 1000) start = stamped;
  }
  // Without any timestamp after a jump, the frame can only be taken to start at the target.
  const int64_t result = start.value_or(position_);
  expected_ = result + frame_->nb_samples;
  return result;
}

// A stream may change its layout, format or rate midway (an mp3 going from mono to stereo);
// the converter is then made anew for the frames that follow.
bool FfmpegSource::ConverterFits() const {
  return swr_ && frame_->format == swrFormat_ && frame_->sample_rate == swrRate_ &&
         av_channel_layout_compare(&frame_->ch_layout, &swrLayout_.value) == 0;
}

void FfmpegSource::Convert() {
  if (!ConverterFits()) {
    swrFormat_ = frame_->format;
    swrRate_ = frame_->sample_rate;
    av_channel_layout_uninit(&swrLayout_.value);
    av_channel_layout_copy(&swrLayout_.value, &frame_->ch_layout);
    AVChannelLayout out;
    av_channel_layout_default(&out, channels_);
    SwrContext* swr = nullptr;
    swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, rate_, &frame_->ch_layout,
                        static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0,
                        nullptr);
    swr_.reset(swr);
    if (swr_) swr_init(swr_.get());
  }
  block_.resize(static_cast<std::size_t>(frame_->nb_samples) * channels_);
  uint8_t* out = reinterpret_cast<uint8_t*>(block_.data());
  const int converted =
      swr_ ? swr_convert(swr_.get(), &out, frame_->nb_samples,
                         const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples)
           : -1;
  blockFrames_ = std::max(converted, 0);
}

// Decodes the next frame into block_; false at the end of the stream.
bool FfmpegSource::NextBlock() {
  blockFrames_ = 0;
  while (NextFrame()) {
    blockStart_ = FrameStart();
    Convert();
    if (blockFrames_ > 0) return true;
  }
  return false;
}

void FfmpegSource::Restart() {
  stream_->Flush();
  if (swr_) swr_init(swr_.get());
  inputDone_ = decoderDone_ = false;
  blockFrames_ = 0;
  expected_.reset();
}

// Finds firstTimestamp_ and frames_ for the kinds other than mp3: PCM from its header, which
// is exact; compressed kinds from the last decoded sample, found by decoding the last
// seconds (their headers round the length or include the encoder's delay).
void FfmpegSource::MeasureLength() {
  AVStream* stream = stream_->Stream();
  if (!NextFrame()) return;
  const int64_t first = frame_->best_effort_timestamp;
  firstTimestamp_ = first != AV_NOPTS_VALUE ? first : 0;
  if (stream_->IsPcm() && stream->duration != AV_NOPTS_VALUE) {
    frames_ = av_rescale_q(stream->duration, stream->time_base, {1, rate_});
    // A file cut short still names its whole length in its header.
    const int64_t size = avio_size(stream_->Format()->pb);
    const int align = stream->codecpar->block_align;
    if (size > 0 && firstOffset_ >= 0 && align > 0)
      frames_ = std::min(frames_, (size - firstOffset_) / align);
    return;
  }
  int64_t end = stream->duration != AV_NOPTS_VALUE
                    ? stream->duration + std::max<int64_t>(stream->start_time, 0)
                    : av_rescale_q(stream_->Format()->duration, AV_TIME_BASE_Q, stream->time_base);
  end -= av_rescale_q(kTailMilliseconds, {1, 1000}, stream->time_base);
  const bool tail = end > firstTimestamp_ && avformat_seek_file(stream_->Format(), stream_->Index(),
                                                                INT64_MIN, end, end, 0) >= 0;
  if (!tail)
    av_seek_frame(stream_->Format(), stream_->Index(), firstTimestamp_, AVSEEK_FLAG_BACKWARD);
  Restart();
  if (!tail) expected_ = 0;
  int64_t last = 0;
  while (NextFrame()) {
    const int64_t start = FrameStart();
    last = std::max(last, start + frame_->nb_samples);
  }
  frames_ = last;
}

bool FfmpegSource::SeekTimestamp(int64_t frame) {
  AVStream* stream = stream_->Stream();
  const int64_t preroll = stream_->IsPcm() ? 0 : kPrerollMilliseconds * rate_ / 1000;
  const int64_t target = firstTimestamp_ + av_rescale_q(std::max<int64_t>(frame - preroll, 0),
                                                        {1, rate_}, stream->time_base);
  if (frame - preroll > 0 &&
      avformat_seek_file(stream_->Format(), stream_->Index(), INT64_MIN, target, target, 0) >= 0)
    return false;
  av_seek_frame(stream_->Format(), stream_->Index(), firstTimestamp_, AVSEEK_FLAG_BACKWARD);
  return true;
}

void FfmpegSource::Seek(int64_t frame) {
  position_ = std::clamp<int64_t>(frame, 0, frames_);
  if (mp3_) {
    const std::size_t holding = mp3_->PacketHolding(position_ + mp3_->Skip());
    const std::size_t from = holding > kMp3PrerollPackets ? holding - kMp3PrerollPackets : 0;
    const int64_t offset = from < mp3_->PacketCount() ? mp3_->FileOffset(from) : 0;
    av_seek_frame(stream_->Format(), stream_->Index(), offset, AVSEEK_FLAG_BYTE);
    Restart();
    packetSample_ = from < mp3_->PacketCount() ? mp3_->FirstSample(from) : 0;
    return;
  }
  const bool fromStart = SeekTimestamp(position_);
  Restart();
  if (fromStart) expected_ = 0;
}

int FfmpegSource::Read(int16_t* out, int frames) {
  const int total = static_cast<int>(std::min<int64_t>(frames, frames_ - position_));
  int done = 0;
  while (done < total) {
    // Frames behind the position are the pre-roll of a seek, or already read.
    if (blockFrames_ == 0 || blockStart_ + blockFrames_ <= position_) {
      if (NextBlock()) continue;
      std::memset(out + done * channels_, 0, sizeof(int16_t) * (total - done) * channels_);
      position_ += total - done;
      break;
    }
    int64_t count = 0;
    if (blockStart_ > position_) {
      count = std::min<int64_t>(total - done, blockStart_ - position_);
      std::memset(out + done * channels_, 0, sizeof(int16_t) * count * channels_);
    } else {
      const int64_t offset = position_ - blockStart_;
      count = std::min<int64_t>(total - done, blockFrames_ - offset);
      std::memcpy(out + done * channels_, block_.data() + offset * channels_,
                  sizeof(int16_t) * count * channels_);
    }
    done += static_cast<int>(count);
    position_ += count;
  }
  return total;
}
