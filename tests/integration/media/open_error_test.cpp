// What Open says about files it cannot play, and which names it takes as plain file names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "MediaTestSupport.h"
#include "media/backend/AudioFileDevice.h"
#include "rtl/Exceptions.h"

namespace {

struct BadFile {
  const char* name;
  const char* summary;
  std::function<void(const QString& path)> make;
  const char* message;  // the start of the error text, with %1 for the name
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.summary;
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray Noise(int size) {
  QByteArray bytes(size, 0);
  uint32_t state = 12345;
  for (char& byte : bytes) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  return bytes;
}

// Appends value to bytes, little-endian, in size bytes.
void PutLe(QByteArray& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// A mono 8000 Hz WAV file of a format tag and a sample size, holding noise.
QByteArray Wav(uint16_t tag, uint16_t bits) {
  const QByteArray data = Noise(4500);
  QByteArray body = "WAVEfmt ";
  PutLe(body, 16, 4);
  for (const auto& [value, size] :
       {std::pair{uint32_t{tag}, 2}, {1, 2}, {8000, 4}, {40000, 4}, {5, 2}, {uint32_t{bits}, 2}})
    PutLe(body, value, size);
  body += "data";
  PutLe(body, data.size(), 4);
  body += data;
  QByteArray file = "RIFF";
  PutLe(file, body.size(), 4);
  return file + body;
}

// The Info frame of free-format-info.mp3 (64 kbit/s at 48 kHz: 192 bytes) before its
// free-format frames, repeated.
QByteArray FreeFormatBehindInfo(int repeats) {
  QFile file(Fixture("free-format-info.mp3"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return bytes.left(192) + bytes.mid(192).repeated(repeats);
}

const BadFile kBadFiles[] = {
    {"missing.mp3", "missing", [](const QString&) {}, "Soubor „%1“ nebyl nalezen"},
    {"folder.mp3", "folder", [](const QString& p) { QDir().mkdir(p); },
     "„%1“ je složka, ne zvukový soubor"},
    {"empty.wav", "empty", [](const QString& p) { Write(p, ""); }, "Soubor „%1“ je prázdný"},
    {"text.mp3", "text", [](const QString& p) { Write(p, "Dobrý den, tohle není hudba.\n"); },
     "Soubor „%1“ není zvukový soubor"},
    {"noise.wav", "noise", [](const QString& p) { Write(p, Noise(20000)); },
     "Soubor „%1“ není zvukový soubor"},
    {"picture.wma", "picture",
     [](const QString& p) { Write(p, QByteArray("\x89PNG\r\n\x1a\n", 8) + Noise(3000)); },
     "Soubor „%1“ není zvukový soubor"},
    {"video.au", "video",
     [](const QString& p) {
       Write(p, QByteArray("\0\0\0\x18"
                           "ftypisom",
                           12) +
                    Noise(3000));
     },
     "Soubor „%1“ není zvukový soubor"},
    {"garbage.mid", "garbage MIDI", [](const QString& p) { Write(p, "MThd" + Noise(500)); },
     "Soubor „%1“ není platný soubor MIDI: "},
    {"notracks.mid", "MIDI without tracks",
     [](const QString& p) { Write(p, QByteArray("MThd\0\0\0\6\0\1\0\0\1\xe0", 14)); },
     "Soubor „%1“ není platný soubor MIDI: neobsahuje žádnou stopu"},
    {"nomthd.midi", "MIDI name, other content",
     [](const QString& p) { QFile::copy(Fixture("tone.mp3"), p); },
     "Soubor „%1“ není platný soubor MIDI: chybí hlavička MThd"},
    {"pipe.mp3", "named pipe", [](const QString& p) { mkfifo(QFile::encodeName(p), 0600); },
     "Soubor „%1“ není zvukový soubor"},
    // Known containers whose coding this build cannot decode say what they hold.
    {"free-format.mp3", "free-format mp3",
     [](const QString& p) { QFile::copy(Fixture("free-format.mp3"), p); },
     "Soubor „%1“ obsahuje zvuk ve formátu MP3 ve volném formátu (free format), který nelze "
     "přehrát"},
    // FFmpeg reads the Info frame's header and finds no frame after it: it refuses a short
    // file, and opens one longer than the 64 KiB it searches, whose frames none decode.
    {"free-format-info.mp3", "free-format mp3 behind a LAME Info frame",
     [](const QString& p) { QFile::copy(Fixture("free-format-info.mp3"), p); },
     "Soubor „%1“ obsahuje zvuk ve formátu MP3 ve volném formátu (free format), který nelze "
     "přehrát"},
    {"free-format-info-long.mp3", "long free-format mp3 behind a LAME Info frame",
     [](const QString& p) { Write(p, FreeFormatBehindInfo(9)); },
     "Soubor „%1“ obsahuje zvuk ve formátu MP3 ve volném formátu (free format), který nelze "
     "přehrát"},
    {"dwvw.aiff", "DWVW AIFF-C", [](const QString& p) { QFile::copy(Fixture("dwvw.aiff"), p); },
     "Soubor „%1“ obsahuje zvuk ve formátu AIFF-C DWVW, který nelze přehrát"},
    {"pcm36.aiff", "36-bit AIFF", [](const QString& p) { QFile::copy(Fixture("pcm36.aiff"), p); },
     "Soubor „%1“ obsahuje zvuk ve formátu PCM, 36 bitů na vzorek, který nelze přehrát"},
    {"pcm36.wav", "36-bit WAV", [](const QString& p) { Write(p, Wav(1, 36)); },
     "Soubor „%1“ obsahuje zvuk ve formátu PCM, 36 bitů na vzorek, který nelze přehrát"},
    {"g729.au", "au of an unknown encoding",
     [](const QString& p) {
       Write(p, QByteArray(".snd\0\0\0\x18\xff\xff\xff\xff\0\0\0\x63\0\0\x1f\x40\0\0\0\1", 24) +
                    Noise(3000));
     },
     "Soubor „%1“ obsahuje zvuk ve formátu AU, kódování 99, který nelze přehrát"},
    {"unknown.wav", "WAV of an unknown format tag",
     [](const QString& p) { Write(p, Wav(0x1234, 4)); },
     "Soubor „%1“ obsahuje zvuk ve formátu WAV 0x1234, který nelze přehrát"},
};

class OpenError : public testing::TestWithParam<BadFile> {
 protected:
  void SetUp() override { UseSdlDriver("dummy"); }
};

// Each failure raises EMCIDeviceError with its own text and leaves the device closed, with
// the file it had open before already closed.
TEST_P(OpenError, SaysWhatIsWrong) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromUtf8(GetParam().name));
  GetParam().make(path);
  AudioFileDevice device;
  device.Open(Fixture("tone.wav"));
  try {
    device.Open(path);
    FAIL() << "opened";
  } catch (const EMCIDeviceError& error) {
    EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8(GetParam().message).arg(path)))
        << error.Message().toStdString();
  }
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.Mode(), mpNotReady);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenError, testing::ValuesIn(kBadFiles));

TEST(OpenErrorNoName, SaysNoFileIsGiven) {
  UseSdlDriver("dummy");
  AudioFileDevice device;
  try {
    device.Open(QString());
    FAIL() << "opened";
  } catch (const EMCIDeviceError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Není zadán žádný soubor"));
  }
}

// With no audio output the file is not opened, and the error says why.
TEST(OpenErrorNoOutput, SaysNoAudioOutputIsAvailable) {
  UseSdlDriver("no-such-driver");
  AudioFileDevice device;
  try {
    device.Open(Fixture("tone.wav"));
    FAIL() << "opened";
  } catch (const EMCIDeviceError& error) {
    EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Zvukový výstup není k dispozici: ")))
        << error.Message().toStdString();
  }
  EXPECT_FALSE(device.IsOpen());
}

// Names that look like options, protocols or URLs are plain file names, absolute or relative
// to the current directory.
TEST(OpenNames, AreTakenAsPlainFileNames) {
  UseSdlDriver("dummy");
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  for (const char* name :
       {"-i tone.mp3", "-", "concat:tone.mp3", "http:x.mp3", "file:a.mp3", "a b  c.mp3",
        "Žluťoučký kůň úpěl ďábelské ódy.mp3", "tone.MP3", "bez přípony"}) {
    SCOPED_TRACE(name);
    const QString fileName = QString::fromUtf8(name);
    ASSERT_TRUE(QFile::copy(Fixture("tone.mp3"), dir.filePath(fileName)));
    AudioFileDevice device;
    device.Open(fileName);
    EXPECT_EQ(device.Length(), 1000);
    device.Open(dir.filePath(fileName));
    EXPECT_EQ(device.Length(), 1000);
  }
  QDir::setCurrent(previous);
}

}  // namespace
