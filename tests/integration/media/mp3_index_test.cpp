// The mp3 index read straight from the file's frame headers against the one the demuxer gives
// packet by packet: the same packets at the same places, the same encoder delay and padding,
// on clean files and on files with tags, junk and cut-off ends.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "MediaTestSupport.h"
#include "media/backend/decode/FfmpegStream.h"
#include "media/backend/decode/Mp3Index.h"

namespace {

// Packets are pairs of the byte offset of a packet and the index of its first sample; skip is the
// count of samples dropped at the start, and frames is what remains once skip and the end padding
// are taken off.
struct Layout {
  std::vector<std::pair<int64_t, int64_t>> packets;  // offset, first sample
  int64_t skip = 0;
  int64_t frames = 0;
};

// Every packet through the demuxer, as the index was once built.
Layout ByDemuxer(const QString& path) {
  FfmpegStream stream(path, path);
  Layout layout;
  AVPacket* packet = av_packet_alloc();
  const AVRational timeBase = stream.Stream()->time_base;
  const AVRational sampleBase{1, stream.Codec()->sample_rate};
  int64_t total = 0;
  int64_t discard = 0;
  while (stream.ReadPacket(packet)) {
    const int64_t samples = av_rescale_q(packet->duration, timeBase, sampleBase);
    // A packet enters the layout only if it carries samples and starts past the previous entry's
    // offset, so packets of no duration or at an offset already listed neither appear nor add to
    // total.
    if (samples > 0 && (layout.packets.empty() || packet->pos > layout.packets.back().first)) {
      layout.packets.emplace_back(packet->pos, total);
      total += samples;
    }
    size_t size = 0;
    // Skip-samples side data holds two little-endian 32-bit counts: samples to drop at the start,
    // then samples to drop at the end; both are summed over all packets.
    const uint8_t* trim = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (trim && size >= 8) {
      layout.skip += AV_RL32(trim);
      discard += AV_RL32(trim + 4);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  layout.skip = std::min(layout.skip, total);
  // Skip is clamped to total and the end discard to what skip leaves, so frames is never negative:
  // total 1000, skip 576, discard 600 gives 1000 - 576 - 424 = 0.
  layout.frames = total - layout.skip - std::min(discard, total - layout.skip);
  return layout;
}

Layout ByHeaders(const QString& path) {
  FfmpegStream stream(path, path);
  const Mp3Index index = Mp3Index::Scan(stream);
  Layout layout;
  const PacketIndex& packets = index.Packets();
  for (std::size_t i = 0; i < packets.Count(); ++i)
    layout.packets.emplace_back(packets.Offset(i), packets.FirstSample(i));
  layout.skip = index.Skip();
  layout.frames = index.FrameCount();
  return layout;
}

// An unreadable file reads as an empty array.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Variant {
  const char* name;
  const char* fixture;
  std::function<QByteArray(QByteArray)> change;
};

QByteArray Same(QByteArray bytes) {
  return bytes;
}

const Variant kVariants[] = {
    {"tone", "tone.mp3", Same},
    {"chirp", "chirp.mp3", Same},
    {"vbr without Xing", "vbr-noxing.mp3", Same},
    {"cut, LAME tag promising more", "truncated.mp3", Same},
    {"cut at a third", "chirp.mp3", [](QByteArray b) { return b.left(b.size() / 3); }},
    {"ID3v1 tag at the end", "chirp.mp3",
     [](QByteArray b) { return b + "TAG" + QByteArray(125, 'x'); }},
    {"APE tag at the end", "vbr-noxing.mp3",
     [](QByteArray b) { return b + "APETAGEX" + QByteArray(24, '\0'); }},
    {"junk at the end", "vbr-noxing.mp3", [](QByteArray b) { return b + QByteArray(300, 'j'); }},
    {"junk inside frames", "vbr-noxing.mp3",
     [](QByteArray b) {
       // The three places are worked out from the unchanged size before any insertion, so each
       // later 37-byte insert lands 37 bytes earlier in the bytes it was aimed at.
       for (const qsizetype at : {qsizetype{2001}, b.size() / 2, b.size() - 900})
         b.insert(at, QByteArray(37, '\x55'));
       return b;
     }},
    {"a stray sync word", "chirp.mp3",
     [](QByteArray b) {
       // Four bytes that look like a frame header, put mid-stream where no frame starts.
       b.insert(b.size() / 2, QByteArray("\xff\xfb\x90\x64", 4));
       return b;
     }},
    {"ID3v2 tag before a tagless stream", "vbr-noxing.mp3",
     [](QByteArray b) {
       // A tag header followed by 64 zero bytes before the first frame, so every packet offset is
       // shifted past it.
       return QByteArray("ID3\x03\0\0\0\0\0\x40", 10) + QByteArray(64, '\0') + b;
     }},
};

void PrintTo(const Variant& v, std::ostream* os) {
  *os << v.name;
}

class Mp3IndexScan : public testing::TestWithParam<Variant> {};

TEST_P(Mp3IndexScan, MatchesTheDemuxersPackets) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.mp3"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(GetParam().change(Read(Fixture(GetParam().fixture))));
  file.close();
  const Layout expected = ByDemuxer(path);
  const Layout found = ByHeaders(path);
  // More than ten packets makes sure the demuxer found a real stream, even in the cut and broken
  // variants, so an empty match on both sides cannot pass.
  ASSERT_GT(expected.packets.size(), 10u);
  EXPECT_EQ(found.skip, expected.skip);
  EXPECT_EQ(found.frames, expected.frames);
  ASSERT_EQ(found.packets.size(), expected.packets.size());
  for (std::size_t i = 0; i < expected.packets.size(); ++i)
    ASSERT_EQ(found.packets[i], expected.packets[i]) << "packet " << i;
}

INSTANTIATE_TEST_SUITE_P(Files, Mp3IndexScan, testing::ValuesIn(kVariants));

}  // namespace
