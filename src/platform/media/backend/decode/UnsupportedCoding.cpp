/*
 * Names the coding of a file that FFmpeg cannot play, from one of two sources: the file's raw
 * first bytes, or a stream that FFmpeg found but cannot decode. The byte path tries AIFF or
 * AIFF-C, then AU, then free-format MPEG audio. Each returns empty when its format does not match
 * or FFmpeg has a decoder for it, and the first non-empty name wins. Decodable consults the linked
 * FFmpeg's demuxer tag tables and decoders, so what counts as unsupported follows that build.
 * UnplayableError turns an empty name into a not-audio error.
 */
#include "UnsupportedCoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>
#include <cstdlib>

#include "AudioFileErrors.h"
#include "Mp3Header.h"
#include "NativeFile.h"

namespace {

// Enough of a file's start to find its header chunks and first frames.
constexpr qint64 kHeadBytes = 64 * 1024;

uint32_t BigEndian(const QByteArray& bytes, qsizetype at, int size) {
  uint32_t value = 0;
  // Reads size bytes at at, most significant first: the bytes 01 02 give 258.
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint32_t FourCc(const QByteArray& tag) {
  return MKTAG(static_cast<uint8_t>(tag[0]), static_cast<uint8_t>(tag[1]),
               static_cast<uint8_t>(tag[2]), static_cast<uint8_t>(tag[3]));
}

// Whether the demuxer maps tag to a codec that this build decodes.
bool Decodable(const char* demuxer, uint32_t tag) {
  const AVInputFormat* format = av_find_input_format(demuxer);
  // A demuxer that is missing or has no tag table maps nothing, so the tag counts as undecodable.
  const AVCodecID id =
      format && format->codec_tag ? av_codec_get_id(format->codec_tag, tag) : AV_CODEC_ID_NONE;
  return id != AV_CODEC_ID_NONE && avcodec_find_decoder(id);
}

QString PcmBits(int bits) {
  return QStringLiteral("PCM, %1 bitů na vzorek").arg(bits);
}

QString AiffCoding(const QByteArray& head) {
  const bool aifc = head.mid(8, 4) == "AIFC";
  if (!head.startsWith("FORM") || !(aifc || head.mid(8, 4) == "AIFF")) return {};
  // Each chunk starts with an 8-byte header, a four-character id and then a big-endian size.
  for (qsizetype at = 12; at + 8 <= head.size();) {
    const qsizetype size = BigEndian(head, at + 4, 4);
    if (head.mid(at, 4) != "COMM") {
      // Chunks are padded to an even length: a chunk of size 5 advances at by 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
      continue;
    }
    // The COMM fields are read up to its 22nd body byte; a head that ends sooner names nothing.
    if (at + 8 + 22 > head.size()) return {};
    // The sample size sits 6 bytes into the COMM body, after the channel count and the frame
    // count.
    const int bits = static_cast<int>(BigEndian(head, at + 14, 2));
    // Only an AIFF-C COMM body of at least 22 bytes carries a compression type (at body offset
    // 18); anything else is treated as uncompressed PCM.
    const QByteArray tag = aifc && size >= 22 ? head.mid(at + 26, 4) : QByteArray("NONE");
    // Uncompressed audio is named only for a sample size outside 1 to 32: a value of 36 gives
    // "PCM, 36 bitů na vzorek".
    if (tag == "NONE") return bits >= 1 && bits <= 32 ? QString() : PcmBits(bits);
    if (Decodable("aiff", FourCc(tag))) return {};
    // trimmed drops the spaces that pad a four-character code: a type of "GSM " is named "AIFF-C
    // GSM".
    return QStringLiteral("AIFF-C ") + QString::fromLatin1(tag).trimmed();
  }
  return {};
}

QString AuCoding(const QByteArray& head) {
  // The encoding field is the fourth big-endian word of the header, so at least 16 bytes are
  // needed.
  if (!head.startsWith(".snd") || head.size() < 16) return {};
  const uint32_t encoding = BigEndian(head, 12, 4);
  if (Decodable("au", encoding)) return {};
  return QStringLiteral("AU, kódování %1").arg(encoding);
}

qsizetype AfterId3v2(const QByteArray& head) {
  qsizetype at = 0;
  // Loops because a file may start with several tags in a row.
  while (at + 10 <= head.size() && head.mid(at, 3) == "ID3") {
    const auto byte = [&](qsizetype i) { return static_cast<uint8_t>(head[at + i]); };
    // ID3v2 sizes use 7 bits per byte: the bytes 00 00 02 01 give 2 × 128 + 1 = 257, so at moves
    // on by 267.
    const qsizetype size =
        (byte(6) & 0x7F) << 21 | (byte(7) & 0x7F) << 14 | (byte(8) & 0x7F) << 7 | (byte(9) & 0x7F);
    // Flag 0x10 marks a footer, which adds another 10 bytes.
    at += 10 + size + (byte(5) & 0x10 ? 10 : 0);
  }
  return at;
}

// The next header of the same stream as word, from at on, or -1.
qsizetype NextSame(const QByteArray& head, qsizetype at, uint32_t word) {
  // Scans byte by byte, because frame boundaries are not known in free format.
  for (; at + 4 <= head.size(); ++at) {
    const uint32_t next = BigEndian(head, at, 4);
    if (ParseMp3Header(next) && SameMp3Stream(word, next)) return at;
  }
  return -1;
}

// The Xing or Info frame that an encoder writes first: its header names a bit rate whatever
// the frames after it are, and it holds no sound.
bool IsXingFrame(const QByteArray& head, qsizetype at, const Mp3Header& header) {
  if (header.layer != 3) return false;
  // The side-information length depends on the MPEG version and the channel count: 17 or 32 bytes
  // for MPEG-1, 9 or 17 for the low-sampling-frequency versions.
  const int sideInfo =
      header.lsf ? (header.channels == 1 ? 9 : 17) : (header.channels == 1 ? 17 : 32);
  const QByteArray tag = head.mid(at + 4 + sideInfo, 4);
  return tag == "Xing" || tag == "Info";
}

// Free format gives no frame length: a stream shows in frames of one length (give or take the
// padding byte), which noise does not.
QString Mp3Coding(const QByteArray& head) {
  for (qsizetype at = AfterId3v2(head); at + 4 <= head.size(); ++at) {
    const uint32_t word = BigEndian(head, at, 4);
    const std::optional<Mp3Header> header = ParseMp3Header(word);
    if (!header) continue;
    if (header->kilobits != 0 && IsXingFrame(head, at, *header)) {
      // Skips the whole Xing frame; the loop's ++at supplies the last byte.
      at += header->FrameBytes() - 1;
      continue;
    }
    // A frame that names a bit rate is ordinary MPEG audio, which FFmpeg was able to decode.
    if (header->kilobits != 0) return {};
    const qsizetype second = NextSame(head, at + 4, word);
    const qsizetype third = second < 0 ? -1 : NextSame(head, second + 4, word);
    // The gaps between three matching headers may differ only by the padding byte: headers at 100,
    // 517 and 935 give gaps of 417 and 418 and are accepted.
    if (third < 0 || std::abs((third - second) - (second - at)) > 1) return {};
    if (header->layer == 3) return QStringLiteral("MP3 ve volném formátu (free format)");
    return QStringLiteral("MPEG audio vrstvy %1 ve volném formátu (free format)")
        .arg(header->layer);
  }
  return {};
}

}  // namespace

QString UnsupportedCoding(const QByteArray& head) {
  for (const auto& coding : {AiffCoding, AuCoding, Mp3Coding}) {
    const QString name = coding(head);
    if (!name.isEmpty()) return name;
  }
  return {};
}

QString UnsupportedCoding(const AVFormatContext& format, const AVCodecParameters& parameters) {
  // Known codec IDs are named by FFmpeg's long name, or by its short name when there is no long
  // name.
  if (parameters.codec_id != AV_CODEC_ID_NONE) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters.codec_id);
    return QString::fromUtf8(descriptor && descriptor->long_name
                                 ? descriptor->long_name
                                 : avcodec_get_name(parameters.codec_id));
  }
  const QByteArray demuxer(format.iformat->name);
  const uint32_t tag = parameters.codec_tag;
  // WAV's integer and float PCM tags name a codec only through their sample size.
  if (demuxer == "wav" && (tag == 0x0001 || tag == 0x0003))
    return PcmBits(parameters.bits_per_coded_sample);
  // The tag is padded to at least four hex digits: tag 0x55 under demuxer "avi" gives "AVI
  // 0x0055".
  const QString hex = QString::number(tag, 16).toUpper().rightJustified(4, QLatin1Char('0'));
  return QString::fromLatin1(demuxer).toUpper() + QStringLiteral(" 0x") + hex;
}

EMCIDeviceError UnplayableError(const NativeName& absolutePath, const QString& displayName) {
  QFile file;
  QString reason;
  const QString coding = OpenForReading(file, absolutePath, reason)
                             ? UnsupportedCoding(file.read(kHeadBytes))
                             : QString();
  // A file that cannot be opened yields no coding, so it is reported as not audio.
  return coding.isEmpty() ? NotAudioError(displayName) : CannotDecodeError(displayName, coding);
}
