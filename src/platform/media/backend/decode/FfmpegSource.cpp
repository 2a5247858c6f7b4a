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
#include "Mp3Index.h"
#include "UnsupportedCoding.h"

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

FfmpegSource::FfmpegSource(const NativeName& absolutePath, const QString& displayName)
    : stream_(std::make_unique<FfmpegStream>(absolutePath, displayName)) {
  packet_.reset(av_packet_alloc());
  frame_.reset(av_frame_alloc());
  rate_ = stream_->Codec()->sample_rate;
  channels_ = std::min(stream_->Codec()->ch_layout.nb_channels, 2);
  MeasureLength();
  Seek(0);
  // No sound found: a stream FFmpeg opened by a header it could read (a LAME Info frame before
  // frames in free format), whose frames it cannot decode.
  if (frames_ <= 0 || !NextBlock()) throw UnplayableError(absolutePath, displayName);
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
    if (index_) {
      const std::size_t at = index_->At(packet_->pos);
      if (at < index_->Count()) packetSample_ = index_->FirstSample(at);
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
  if (index_) {
    const int64_t start = packetSample_ - skip_;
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
    // Without a converter the frame is dropped, and its place reads as silence.
    if (swr_ && swr_init(swr_.get()) < 0) swr_.reset();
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
  // A converter that cannot start again is made anew for the next frame.
  if (swr_ && swr_init(swr_.get()) < 0) swr_.reset();
  inputDone_ = decoderDone_ = false;
  blockFrames_ = 0;
  expected_.reset();
}

// After a jump the demuxer could not make, the rest reads as silence until the next seek.
void FfmpegSource::EndInput() {
  inputDone_ = decoderDone_ = true;
}

// Finds frames_ by what of the file can be trusted exactly: mp3 and other compressed kinds
// through their packets counted from the start (their headers round the length, include the
// encoder's delay, promise what a cut-off file lacks, or give a byte rate that is wrong), PCM
// from its header, WMA from its timestamps.
void FfmpegSource::MeasureLength() {
  if (stream_->IsMp3()) {
    Mp3Index mp3 = Mp3Index::Scan(*stream_);
    frames_ = mp3.FrameCount();
    skip_ = mp3.Skip();
    index_ = mp3.ReleasePackets();
    return;
  }
  if (!stream_->IsPcm() && !stream_->IsWma()) {
    PacketIndex packets = PacketIndex::Scan(*stream_);
    if (packets.Complete() && packets.Count() > 0) {
      index_ = std::move(packets);
      frames_ = DecodeToEnd();
      return;
    }
    // Packets of unknown duration: back to the start, to measure by timestamps. A demuxer that
    // cannot go back leaves no length, and the file is refused.
    if (av_seek_frame(stream_->Format(), stream_->Index(), 0, AVSEEK_FLAG_BYTE) < 0) return;
    Restart();
  }
  if (!NextFrame()) return;
  const int64_t first = frame_->best_effort_timestamp;
  firstTimestamp_ = first != AV_NOPTS_VALUE ? first : 0;
  if (stream_->IsPcm() && stream_->Stream()->duration != AV_NOPTS_VALUE)
    MeasureByHeader();
  else
    MeasureByTimestamps();
}

void FfmpegSource::MeasureByHeader() {
  AVStream* stream = stream_->Stream();
  frames_ = av_rescale_q(stream->duration, stream->time_base, {1, rate_});
  // A file cut short still names its whole length in its header.
  const int64_t size = avio_size(stream_->Format()->pb);
  const int align = stream->codecpar->block_align;
  if (size > 0 && firstOffset_ >= 0 && align > 0)
    frames_ = std::min(frames_, (size - firstOffset_) / align);
}

// Decodes the last seconds, placed by their timestamps, to find where the last sample lies;
// a header that promises more than the file holds sends that seek past the end, where nothing
// decodes, and the whole file is decoded instead.
void FfmpegSource::MeasureByTimestamps() {
  AVStream* stream = stream_->Stream();
  int64_t end = stream->duration != AV_NOPTS_VALUE
                    ? stream->duration + std::max<int64_t>(stream->start_time, 0)
                    : av_rescale_q(stream_->Format()->duration, AV_TIME_BASE_Q, stream->time_base);
  end -= av_rescale_q(kTailMilliseconds, {1, 1000}, stream->time_base);
  const bool tail = end > firstTimestamp_ && avformat_seek_file(stream_->Format(), stream_->Index(),
                                                                INT64_MIN, end, end, 0) >= 0;
  if (tail) {
    Restart();
    frames_ = DecodeToEnd();
    if (frames_ > 0) return;
  }
  FromStart();
  frames_ = DecodeToEnd();
}

// Decodes from where the input stands to the end; returns the end of the last frame. An
// indexed kind starts from its last packets: a block cut off at the end decodes to more or
// fewer samples than its duration says, and the decoder alone can tell.
int64_t FfmpegSource::DecodeToEnd() {
  if (index_) JumpToPacket(PrerollPacket(index_->Total()));
  int64_t last = 0;
  while (NextFrame()) {
    const int64_t start = FrameStart();
    last = std::max(last, start + frame_->nb_samples);
  }
  return index_ && last == 0 ? index_->Total() : last;
}

// Goes back to the first packet, whose frames are placed from 0 on.
void FfmpegSource::FromStart() {
  const bool moved = av_seek_frame(stream_->Format(), stream_->Index(), firstTimestamp_,
                                   AVSEEK_FLAG_BACKWARD) >= 0 ||
                     av_seek_frame(stream_->Format(), stream_->Index(), 0, AVSEEK_FLAG_BYTE) >= 0;
  Restart();
  expected_ = 0;
  if (!moved) EndInput();
}

// The packet to decode from so that sample decodes exactly as in a run from the start.
std::size_t FfmpegSource::PrerollPacket(int64_t sample) const {
  if (stream_->IsMp3()) {
    const std::size_t holding = index_->Holding(sample);
    return holding > kMp3PrerollPackets ? holding - kMp3PrerollPackets : 0;
  }
  return index_->Holding(std::max<int64_t>(sample - kPrerollMilliseconds * rate_ / 1000, 0));
}

void FfmpegSource::JumpToPacket(std::size_t packet) {
  const bool moved =
      packet < index_->Count() && av_seek_frame(stream_->Format(), stream_->Index(),
                                                index_->Offset(packet), AVSEEK_FLAG_BYTE) >= 0;
  Restart();
  if (moved)
    packetSample_ = index_->FirstSample(packet);
  else
    EndInput();
}

void FfmpegSource::SeekByTimestamp() {
  AVStream* stream = stream_->Stream();
  const int64_t preroll = stream_->IsPcm() ? 0 : kPrerollMilliseconds * rate_ / 1000;
  const int64_t from = position_ - preroll;
  const int64_t target = firstTimestamp_ + av_rescale_q(from, {1, rate_}, stream->time_base);
  if (from > 0 &&
      avformat_seek_file(stream_->Format(), stream_->Index(), INT64_MIN, target, target, 0) >= 0)
    Restart();
  else
    FromStart();
}

void FfmpegSource::Seek(int64_t frame) {
  position_ = std::clamp<int64_t>(frame, 0, frames_);
  if (index_)
    JumpToPacket(PrerollPacket(position_ + skip_));
  else
    SeekByTimestamp();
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
