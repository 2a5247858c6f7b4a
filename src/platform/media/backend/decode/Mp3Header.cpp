/*
 * Decodes the 32-bit word that starts an MPEG audio frame into its layer, version, sample rate,
 * bit rate, padding and channel count, and derives the frame's byte length and sample count from
 * those fields. ParseMp3Header rejects words without sync or with reserved field values, so the
 * table lookups only ever see valid indexes. SameMp3Stream compares only the bits that must stay
 * fixed across one stream.
 */
#include "Mp3Header.h"

namespace {

// Kilobits per second by [lsf][layer - 1][bit rate index].
constexpr int kKilobits[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

}  // namespace

int Mp3Header::FrameBytes() const {
  if (kilobits == 0) return 0;
  const int pad = padding ? 1 : 0;
  if (layer == 1) return (kilobits * 12000 / sampleRate + pad) * 4;
  if (layer == 2) return kilobits * 144000 / sampleRate + pad;
  // MPEG-1 layer III at 128 kb/s and 44100 Hz without padding gives 128 * 144000 / 44100 = 417
  // bytes; lsf doubles the divisor because the frame holds half the samples.
  return kilobits * 144000 / (sampleRate << (lsf ? 1 : 0)) + pad;
}

int Mp3Header::Samples() const {
  if (layer == 1) return 384;
  return layer == 3 && lsf ? 576 : 1152;
}

std::optional<Mp3Header> ParseMp3Header(uint32_t word) {
  const uint32_t version = (word >> 19) & 3;
  const uint32_t layer = (word >> 17) & 3;
  const uint32_t bitrate = (word >> 12) & 15;
  const uint32_t rate = (word >> 10) & 3;
  if ((word & 0xFFE00000) != 0xFFE00000 || version == 1 || layer == 0 || bitrate == 15 || rate == 3)
    return std::nullopt;
  Mp3Header header;
  header.layer = 4 - static_cast<int>(layer);
  header.lsf = version != 3;
  // Version 3 is MPEG-1 at full rate, 2 is MPEG-2 at half and 0 is MPEG-2.5 at a quarter; rate
  // index 0 under version 0 gives 44100 >> 2 = 11025.
  const int shift = version == 3 ? 0 : version == 2 ? 1 : 2;
  header.sampleRate = kSampleRates[rate] >> shift;
  header.kilobits = kKilobits[header.lsf ? 1 : 0][header.layer - 1][bitrate];
  header.padding = (word >> 9) & 1;
  // Channel mode 3 is single channel.
  header.channels = ((word >> 6) & 3) == 3 ? 1 : 2;
  return header;
}

bool SameMp3Stream(uint32_t a, uint32_t b) {
  // The mask covers sync, version, layer and sample rate index; bit rate, padding and mode may
  // change from frame to frame.
  constexpr uint32_t kStream = 0xFFE00000 | (3 << 19) | (3 << 17) | (3 << 10);
  return (a & kStream) == (b & kStream);
}
