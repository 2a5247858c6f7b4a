// libFuzzer target over opening and decoding a file as the media device does: the file checks,
// FFmpeg's demuxers and decoders behind our whitelist, the mp3 index, the MIDI parser and the
// FluidSynth sequencer, with seeks back and forth. No sound output is involved.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/backend/decode/AudioFile.h"
#include "media/backend/decode/MidiFile.h"
#include "media/backend/decode/PcmSource.h"
#include "rtl/Exceptions.h"

namespace {

// The first byte picks the file's name, so both the extension rules and content sniffing run.
const char* const kNames[] = {"a.mp3",  "a.wav", "a.wma",  "a.au",
                              "a.aiff", "a.mid", "a.midi", "-a:b"};

// At most this much audio is decoded per input, so a valid long file cannot stall the run.
constexpr int64_t kMaxFrames = 5 * 44100;

void Decode(PcmSource& source, const uint8_t* data, size_t size) {
  std::vector<int16_t> buffer(4096 * 2);
  int64_t total = 0;
  while (total < kMaxFrames) {
    const int got = source.Read(buffer.data(), 4096);
    total += got;
    if (got < 4096) break;
  }
  // Seeks to places the input chooses, each followed by a short read.
  for (size_t i = 0; i + 1 < std::min<size_t>(size, 8); i += 2) {
    const int64_t frames = source.FrameCount();
    const int64_t target = frames > 0 ? (data[i] << 8 | data[i + 1]) % (frames + 1) : 0;
    source.Seek(target);
    const int got = source.Read(buffer.data(), 1024);
    if (got < 0 || got > 1024 || (target + got > frames)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string folder = "/tmp/tirvo-fuzz-" + std::to_string(getpid());
  static const bool made = QDir().mkpath(QString::fromStdString(folder));
  (void)made;
  const QString path = QString::fromStdString(folder) + QLatin1Char('/') +
                       QString::fromLatin1(kNames[data[0] % std::size(kNames)]);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
  file.close();

  // Every input is parsed as MIDI whatever its name; the SoundFont stays loaded between inputs
  // (SoundFontPool), so every MIDI input is also rendered.
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  QString reason;
  MidiFile::Parse(bytes, &reason);
  try {
    const std::unique_ptr<PcmSource> source = OpenAudioFile(path);
    if (source->FrameCount() < 0 || source->Channels() < 1 || source->Channels() > 2) std::abort();
    Decode(*source, data + 1, size - 1);
  } catch (const EMCIDeviceError&) {
  }
  return 0;
}
