// The media device through SDL's disk driver (which writes exactly what was played) and its
// dummy driver (paced in real time): the end, pause, stop, seek, close, two players at once.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <thread>

#include "MediaTestSupport.h"
#include "media/TMediaPlayer.h"
#include "media/backend/AudioFileDevice.h"
#include "media/backend/MediaBackend.h"
#include "media/backend/decode/AudioFile.h"
#include "rtl/Exceptions.h"

using namespace std::chrono_literals;

namespace {

struct KindCase {
  const char* file;
  double hertz;
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.file;
}

// hertz 0: a rising tone, of no one pitch (streams of other codings named as a listed kind).
const KindCase kKinds[] = {{"tone.wav", 440},      {"tone.mp3", 880},    {"tone.wma", 330},
                           {"tone.au", 261.63},    {"tone.aiff", 392},   {"tone.mid", 587.33},
                           {"tone.midi", 659.26},  {"chirp-aac.mp3", 0}, {"chirp-flac.wav", 0},
                           {"chirp-vorbis.wma", 0}};

class DeviceTest : public testing::Test {
 protected:
  void SetUp() override { UseSdlDriver("disk", Output()); }
  QString Output() const { return dir_.filePath(QStringLiteral("played.raw")); }
  qint64 OutputSize() const { return QFileInfo(Output()).size(); }

  // The samples of the whole file, as the source gives them.
  static std::vector<float> Expected(const QString& path) {
    const auto source = OpenAudioFile(path);
    return ReadMono(*source);
  }

  static int Channels(const QString& path) { return OpenAudioFile(path)->Channels(); }

  QTemporaryDir dir_;
};

class PlayToTheEnd : public DeviceTest, public testing::WithParamInterface<KindCase> {};

// Position stays below Length while the sound plays, and equals it exactly once the device has
// stopped by itself; what came out is the file's sound, sample for sample.
TEST_P(PlayToTheEnd, StopsWithPositionEqualToLength) {
  const QString path = Fixture(GetParam().file);
  AudioFileDevice device;
  device.Open(path);
  ASSERT_EQ(device.Mode(), mpStopped);
  ASSERT_EQ(device.Position(), 0);
  const int length = device.Length();
  device.Play();
  int seenBeforeEnd = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        const int position = device.Position();
        if (device.Mode() == mpPlaying) seenBeforeEnd = std::max(seenBeforeEnd, position);
        return device.Mode() == mpStopped;
      },
      5s));
  EXPECT_LT(seenBeforeEnd, length);
  EXPECT_EQ(device.Position(), length);
  EXPECT_EQ(device.Length(), length);

  const std::vector<float> expected = Expected(path);
  const int rate = OpenAudioFile(path)->SampleRate();
  const std::vector<float> played = LoadPlayed(Output(), Channels(path), rate);
  ASSERT_GE(played.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(played[i], expected[i]) << i;
  const std::vector<float> file(played.begin(), played.begin() + expected.size());
  if (GetParam().hertz > 0) {
    EXPECT_NEAR(Pitch(file, rate), GetParam().hertz, GetParam().hertz * 0.02);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayToTheEnd, testing::ValuesIn(kKinds));

// At its end the device has nothing to play: Play changes nothing and sends no sound.
TEST_F(DeviceTest, PlayAtTheEndPlaysNothing) {
  AudioFileDevice device;
  device.Open(Fixture("tone.mp3"));
  device.Play();
  ASSERT_TRUE(WaitFor([&] { return device.Mode() == mpStopped; }, 5s));
  QFile::remove(Output());
  device.Play();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(device.Mode(), mpStopped);
  EXPECT_EQ(device.Position(), device.Length());
  EXPECT_FALSE(QFileInfo::exists(Output()));
}

struct HaltCase {
  const char* name;
  void (AudioFileDevice::*halt)();
  TMPModes mode;
};

void PrintTo(const HaltCase& c, std::ostream* os) {
  *os << c.name;
}

class Halt : public DeviceTest, public testing::WithParamInterface<HaltCase> {};

// Pause and Stop end the sound at once and hold the position; Play goes on from there, so the
// two runs together are the whole file without a gap or a repeat.
TEST_P(Halt, HoldsThePositionAndPlayGoesOn) {
  UseSdlDriver("disk", Output(), true);
  const QString path = Fixture("tone.wav");
  AudioFileDevice device;
  device.Open(path);
  device.Play();
  std::this_thread::sleep_for(300ms);
  (device.*GetParam().halt)();
  EXPECT_EQ(device.Mode(), GetParam().mode);
  const int held = device.Position();
  EXPECT_GT(held, 0);
  const qint64 size = OutputSize();
  const std::vector<float> first = LoadPlayed(Output(), 1, 11025);
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(device.Position(), held);
  EXPECT_EQ(OutputSize(), size) << "sound after the halt";

  UseSdlDriver("disk", Output());
  device.Play();
  ASSERT_TRUE(WaitFor([&] { return device.Mode() == mpStopped; }, 5s));
  EXPECT_EQ(device.Position(), device.Length());
  std::vector<float> whole = first;
  const std::vector<float> second = LoadPlayed(Output(), 1, 11025);
  whole.insert(whole.end(), second.begin(), second.end());
  const std::vector<float> expected = Expected(path);
  ASSERT_GE(whole.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(whole[i], expected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Operations, Halt,
                         testing::Values(HaltCase{"Pause", &AudioFileDevice::Pause, mpPaused},
                                         HaltCase{"Stop", &AudioFileDevice::Stop, mpStopped}));

// Writing the position while playing leaves the device stopped there; Play then sounds the
// file from that place.
TEST_F(DeviceTest, SeekWhilePlayingLeavesItStoppedThere) {
  UseSdlDriver("disk", Output(), true);
  const QString path = Fixture("chirp.wav");
  AudioFileDevice device;
  device.Open(path);
  device.Play();
  std::this_thread::sleep_for(100ms);
  device.Seek(600);
  EXPECT_EQ(device.Mode(), mpStopped);
  EXPECT_EQ(device.Position(), 600);
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(device.Position(), 600);

  UseSdlDriver("disk", Output());
  device.Play();
  ASSERT_TRUE(WaitFor([&] { return device.Mode() == mpStopped; }, 5s));
  const std::vector<float> expected = Expected(path);
  const std::vector<float> played = LoadPlayed(Output(), 1, 8000);
  const std::size_t from = 600 * 8000 / 1000;
  ASSERT_GE(played.size(), expected.size() - from);
  for (std::size_t i = 0; i + from < expected.size(); ++i)
    ASSERT_EQ(played[i], expected[from + i]) << i;
}

// Writing Length (or more) puts the device at its end; writing less than 0 at its start.
TEST_F(DeviceTest, SeekToTheEndsOfTheFile) {
  AudioFileDevice device;
  device.Open(Fixture("tone.mid"));
  device.Seek(device.Length() + 100);
  EXPECT_EQ(device.Position(), device.Length());
  device.Play();
  EXPECT_EQ(device.Mode(), mpStopped);
  device.Seek(device.Length());
  EXPECT_EQ(device.Position(), device.Length());
  device.Seek(-5);
  EXPECT_EQ(device.Position(), 0);
  device.Seek(1);
  EXPECT_EQ(device.Position(), 1);
}

// Close ends the sound at once and leaves nothing open; a second Close does nothing.
TEST_F(DeviceTest, CloseEndsTheSound) {
  UseSdlDriver("disk", Output(), true);
  AudioFileDevice device;
  device.Close();
  EXPECT_EQ(device.Mode(), mpNotReady);
  device.Open(Fixture("tone.wav"));
  device.Play();
  std::this_thread::sleep_for(200ms);
  device.Close();
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.Mode(), mpNotReady);
  const qint64 size = OutputSize();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(OutputSize(), size);
  device.Close();
}

// Opening another file while one plays closes the first and starts stopped at 0.
TEST_F(DeviceTest, OpenWhilePlayingStartsAfresh) {
  UseSdlDriver("dummy");
  AudioFileDevice device;
  device.Open(Fixture("tone.wav"));
  device.Play();
  std::this_thread::sleep_for(150ms);
  device.Open(Fixture("tone.mid"));
  EXPECT_EQ(device.Mode(), mpStopped);
  EXPECT_EQ(device.Position(), 0);
  EXPECT_EQ(device.Length(), 1500);
}

// The component over the device: "No MCI device open" for every operation that needs a file,
// the file name kept through Close, and a player destroyed while playing goes silent.
TEST_F(DeviceTest, MediaPlayerComponent) {
  UseSdlDriver("disk", Output(), true);
  {
    SteadyClock clock;
    TMediaPlayer player(CreateBackendDevice(), clock);
    EXPECT_EQ(player.Mode(), mpNotReady);
    for (const auto& operation : std::vector<std::function<void()>>{
             [&] { player.Play(); }, [&] { player.Pause(); }, [&] { player.Stop(); },
             [&] { (void)player.Length(); }, [&] { (void)player.Position(); },
             [&] { player.SetPosition(0); }}) {
      try {
        operation();
        ADD_FAILURE() << "no error";
      } catch (const EMCIDeviceError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("No MCI device open"));
      }
    }
    player.Close();
    player.SetFileName(Fixture("tone.mid"));
    player.Open();
    player.Close();
    EXPECT_EQ(player.FileName(), Fixture("tone.mid"));
    EXPECT_EQ(player.Mode(), mpNotReady);
    player.SetFileName(Fixture("tone.wav"));
    player.Open();
    player.Play();
    std::this_thread::sleep_for(200ms);
  }
  const qint64 size = OutputSize();
  EXPECT_GT(size, 0);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(OutputSize(), size);
}

}  // namespace
