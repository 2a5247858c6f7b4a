// What only a sound server shows: two players sounding together, and the server going away
// mid-play, after which the device stops instead of pretending to play on.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <thread>

#include "MediaTestSupport.h"
#include "media/AudioFileDevice.h"
#include "rtl/Exceptions.h"

using namespace std::chrono_literals;

namespace {

class SoundServerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Ready()) GTEST_SKIP() << "no PulseAudio daemon can be started here";
    server_.UseIt();
    UseSdlDriver("pulseaudio");
  }

  QTemporaryDir dir_;
  SoundServer server_{dir_.path()};
};

// The set player and the preview player sound at the same time: the sink hears both tones.
TEST_F(SoundServerTest, TwoPlayersSoundAtOnce) {
  if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
    GTEST_SKIP() << "parec (pulseaudio-utils) is not installed";
  const QString recording = dir_.filePath(QStringLiteral("sink.raw"));
  server_.Record(recording, 44100);
  AudioFileDevice set;
  AudioFileDevice preview;
  set.Open(Fixture("tone.mp3"));
  preview.Open(Fixture("tone.mid"));
  set.Play();
  preview.Play();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(set.Mode(), mpPlaying);
  EXPECT_EQ(preview.Mode(), mpPlaying);
  ASSERT_TRUE(WaitFor([&] { return set.Mode() == mpStopped && preview.Mode() == mpStopped; }, 5s));
  server_.Kill();
  const std::vector<float> recorded = LoadDiskOutput(recording, 1);
  const int64_t start = FirstSound(recorded);
  ASSERT_GE(start, 0);
  ASSERT_GT(recorded.size(), start + 44100u);
  const std::vector<float> heard(recorded.begin() + start + 4410, recorded.begin() + start + 26460);
  const double absent = ToneLevel(heard, 44100, 440);
  EXPECT_GT(ToneLevel(heard, 44100, 880), 0.005);
  EXPECT_GT(ToneLevel(heard, 44100, 587.33), 0.005);
  EXPECT_LT(absent, 0.001);
}

// The server goes away mid-play: the device stops, its position stands still, and the next
// Play either raises a clear error or plays; nothing hangs.
TEST_F(SoundServerTest, LossOfTheServerStopsTheDevice) {
  AudioFileDevice device;
  device.Open(Fixture("vbr-noxing.mp3"));
  device.Play();
  ASSERT_TRUE(WaitFor([&] { return device.Position() > 300; }, 5s));
  server_.Kill();
  EXPECT_TRUE(WaitFor([&] { return device.Mode() == mpStopped; }, 3s));
  const int position = device.Position();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(device.Position(), position) << "the position ran on without sound";
  EXPECT_LT(position, device.Length());
  try {
    device.Play();
    device.Stop();
  } catch (const EMCIDeviceError& error) {
    EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Zvukový výstup není k dispozici")))
        << error.Message().toStdString();
  }
  device.Seek(100);
  EXPECT_EQ(device.Position(), 100);
  device.Close();
}

}  // namespace
