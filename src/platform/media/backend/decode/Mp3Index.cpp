#include "Mp3Index.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include <QFile>
#include <algorithm>
#include <vector>

#include "FfmpegStream.h"
#include "Mp3Header.h"
#include "NativeFile.h"

// The frames are read straight from the file, as FFmpeg's mp3 demuxer and parser find them,
// without the cost of handing each packet through the demuxer: the same packets, at the same
// places, with the same counts. Where FFmpeg's rules are odd (how junk between frames delays
// a change of frame length, trailing tags), they are kept, so the index matches what the
// decoder is given.
namespace {

// The demuxer hands its parser the file in pieces of this size.
constexpr int64_t kDemuxerRead = 1024;
constexpr int64_t kBlock = 1 << 20;
constexpr int kId3v1Bytes = 128;
constexpr int kApeFooterBytes = 32;

// A file's bytes, read forward in large blocks; zeros past the end, as FFmpeg's reads give.
// Read apart from the demuxer, whose reads compute a checksum once it has looked for a Xing
// frame: that would cost more than the whole scan.
class FileBytes {
 public:
  // A file that cannot be opened reads as zeros, as its end does.
  explicit FileBytes(const NativeName& path) : buffer_(kBlock) {
    QString reason;
    OpenForReading(file_, path, reason);
  }

  int64_t Size() const { return file_.size(); }
  uint8_t operator[](int64_t at) {
    if (at < base_ || at >= base_ + size_) Load(at);
    return at < base_ + size_ ? buffer_[at - base_] : 0;
  }
  uint32_t Word(int64_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | (*this)[at + i];
    return value;
  }

 private:
  void Load(int64_t at) {
    base_ = at;
    size_ = 0;
    if (!file_.isOpen() || !file_.seek(at)) return;
    size_ = std::max<int64_t>(file_.read(reinterpret_cast<char*>(buffer_.data()), kBlock), 0);
  }

  QFile file_;
  std::vector<uint8_t> buffer_;
  int64_t base_ = 0;
  int64_t size_ = 0;
};

// Where the first frame lies after the ID3v2 tags at the start, as FFmpeg skips them.
int64_t AfterId3v2(FileBytes& bytes) {
  int64_t at = 0;
  while (bytes.Word(at, 3) == 0x494433 && bytes[at + 3] != 0xFF && bytes[at + 4] != 0xFF &&
         !((bytes[at + 6] | bytes[at + 7] | bytes[at + 8] | bytes[at + 9]) & 0x80)) {
    const int64_t size = (bytes[at + 6] & 0x7F) << 21 | (bytes[at + 7] & 0x7F) << 14 |
                         (bytes[at + 8] & 0x7F) << 7 | (bytes[at + 9] & 0x7F);
    at += 10 + size + (bytes[at + 5] & 0x10 ? 10 : 0);
  }
  return at;
}

// The samples the encoder's padding covers at the end, from a Xing or Info frame's LAME tag:
// those of packets from first on, up to last.
struct Padding {
  int64_t first = 0;
  int64_t last = 0;
};

Padding ReadLameTag(FileBytes& bytes, int64_t fileSize) {
  const int64_t at = AfterId3v2(bytes);
  const std::optional<Mp3Header> header = ParseMp3Header(bytes.Word(at, 4));
  if (!header || header->layer != 3) return {};
  const int64_t spf = header->Samples();
  int64_t pos = at + 4;
  const int64_t left = std::max<int64_t>(fileSize - pos, 0);
  pos += header->lsf ? (header->channels == 1 ? 9 : 17) : (header->channels == 1 ? 17 : 32);
  const uint32_t tag = bytes.Word(pos, 4);
  if (tag != MKBETAG('X', 'i', 'n', 'g') && tag != MKBETAG('I', 'n', 'f', 'o')) return {};
  const uint32_t flags = bytes.Word(pos + 4, 4);
  pos += 8;
  int64_t frames = 0;
  int64_t size = 0;
  if (flags & 1) {
    frames = bytes.Word(pos, 4);
    pos += 4;
  }
  if (flags & 2) {
    size = bytes.Word(pos, 4);
    pos += 4;
  }
  // A file much longer than the tag says is several files joined: the count is not its own.
  if (left && size && left > size && left - size > size >> 4) frames = 0;
  if (flags & 4) pos += 100;
  if (flags & 8) pos += 4;
  const uint32_t encoder = bytes.Word(pos, 4);
  const uint32_t delays = bytes.Word(pos + 21, 3);
  const bool lame = encoder == MKBETAG('L', 'A', 'M', 'E') ||
                    encoder == MKBETAG('L', 'a', 'v', 'f') ||
                    encoder == MKBETAG('L', 'a', 'v', 'c');
  if (!lame || frames == 0) return {};
  return {frames * spf - static_cast<int64_t>(delays & 4095) + 528 + 1, frames * spf};
}

// Walks the frames as FFmpeg's mpegaudio parser does, fed by the demuxer's reads.
class FrameWalk {
 public:
  FrameWalk(FileBytes& bytes, int64_t start, int rate)
      : bytes_(bytes), start_(start), packetStart_(start), callStart_(start), rate_(rate) {}

  // Calls packet(offset, samples at rate) for each packet the parser would give.
  template <typename Packet>
  void Run(int64_t end, Packet packet) {
    int64_t at = start_;
    while (at < end) {
      const int64_t readEnd =
          std::min(end, start_ + ((at - start_) / kDemuxerRead + 1) * kDemuxerRead);
      if (frameLeft_ > 0) {
        const int64_t step = std::min(frameLeft_, readEnd - at);
        at += step;
        frameLeft_ -= step;
        state_ = 0;
        callStart_ = at;
        if (frameLeft_ == 0) {
          packet(packetStart_, duration_, rate_);
          packetStart_ = at;
        }
        continue;
      }
      state_ = state_ << 8 | bytes_[at++];
      Header(at - callStart_);
      if (at == readEnd) callStart_ = at;
    }
    // What is left after the last whole frame goes to the decoder too, unless it is a tag.
    if (at > packetStart_ && !IsTrailingTag(at - packetStart_))
      packet(packetStart_, duration_, rate_);
  }

 private:
  void Header(int64_t read) {
    const std::optional<Mp3Header> header = ParseMp3Header(state_);
    if (!header || header->FrameBytes() < 4) {
      if (read > 4) count_ = -2;
      return;
    }
    const int threshold = header->layer != layer_ ? 1 : 0;
    if (last_ && !SameMp3Stream(state_, last_)) count_ = -3;
    last_ = state_;
    ++count_;
    frameLeft_ = header->FrameBytes() - 4;
    if (count_ > threshold) {
      rate_ = header->sampleRate;
      duration_ = header->Samples();
      layer_ = header->layer;
    }
  }

  bool IsTrailingTag(int64_t size) {
    if (size >= kId3v1Bytes && bytes_.Word(packetStart_, 3) == MKBETAG(0, 'T', 'A', 'G'))
      return true;
    return size >= kApeFooterBytes && bytes_.Word(packetStart_, 4) == MKBETAG('A', 'P', 'E', 'T') &&
           bytes_.Word(packetStart_ + 4, 4) == MKBETAG('A', 'G', 'E', 'X');
  }

  FileBytes& bytes_;
  const int64_t start_;
  int64_t packetStart_;
  int64_t callStart_;  // where the parser's current call began: its junk rule counts from there
  int64_t frameLeft_ = 0;
  uint32_t state_ = 0;
  uint32_t last_ = 0;
  int count_ = 0;
  int layer_ = 3;
  int duration_ = 0;
  int rate_;
};

}  // namespace

Mp3Index Mp3Index::Scan(FfmpegStream& stream) {
  Mp3Index index;
  // The demuxer finds where the frames start (past tags and junk) and the encoder's delay,
  // which it marks on the first packet.
  AVPacket* first = av_packet_alloc();
  const bool any = stream.ReadPacket(first);
  const int64_t start = first->pos;
  size_t size = 0;
  const uint8_t* trim = av_packet_get_side_data(first, AV_PKT_DATA_SKIP_SAMPLES, &size);
  if (trim && size >= 8) index.skip_ = AV_RL32(trim);
  av_packet_free(&first);
  if (!any || start < 0) return index;

  FileBytes bytes(stream.Path());
  const int64_t fileSize = bytes.Size();
  const Padding padding = ReadLameTag(bytes, fileSize);
  const AVRational timeBase = stream.Stream()->time_base;
  const int rate = stream.Codec()->sample_rate;
  PacketIndex& packets = index.packets_;
  int64_t sample = 0;  // the first sample of the packet, as the demuxer's timestamps count
  FrameWalk(bytes, start, rate).Run(fileSize, [&](int64_t offset, int duration, int frameRate) {
    const int64_t ticks = av_rescale_q_rnd(duration, {1, frameRate}, timeBase, AV_ROUND_DOWN);
    const int64_t samples = av_rescale_q(ticks, timeBase, {1, rate});
    if (samples > 0 && (packets.Count() == 0 || offset > packets.Offset(packets.Count() - 1)))
      packets.Add(offset, samples);
    const int64_t end = sample + samples;
    if (padding.first && samples > 0 && end >= padding.first && sample < padding.last)
      index.discard_ += std::min(end - padding.first, samples);
    sample = end;
  });
  index.skip_ = std::min(index.skip_, packets.Total());
  index.discard_ = std::min(index.discard_, packets.Total() - index.skip_);
  return index;
}
