/*
 * Writes a 16-bit stereo 44.1 kHz PCM WAV whose samples encode their own frame index, and builds
 * the 44-byte header by hand in front of the sample data.
 */
#include "CountingWav.h"

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <stdexcept>

void WriteCountingWav(const QString& path, double seconds) {
  // Fractions of a frame are dropped: 1.5 s gives 66150 frames and 264600 bytes of data.
  const auto frames = static_cast<uint32_t>(seconds * 44100);
  QByteArray data(static_cast<qsizetype>(frames) * 4, Qt::Uninitialized);
  auto* samples = reinterpret_cast<int16_t*>(data.data());
  for (uint32_t n = 0; n < frames; ++n) {
    samples[2 * n] = static_cast<int16_t>(static_cast<int>(n % 32768) - 16384);
    // Frame 40000 holds 40000 mod 32768 - 16384 = -9152 on the left and 1 - 16384 = -16383 on the
    // right.
    samples[2 * n + 1] = static_cast<int16_t>(static_cast<int>(n / 32768) - 16384);
  }
  const auto le32 = [](uint32_t value) {
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
  };
  // The RIFF size counts everything after its own field: the 36 remaining header bytes plus the
  // data.
  QByteArray header = "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16);
  const uint16_t format[] = {1, 2};
  header += QByteArray(reinterpret_cast<const char*>(format), 4) + le32(44100) + le32(44100 * 4);
  const uint16_t layout[] = {4, 16};
  header += QByteArray(reinterpret_cast<const char*>(layout), 4) + "data" + le32(data.size());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(header + data) != header.size() + data.size())
    throw std::runtime_error("cannot write the counting file");
}
