// What only a sound server shows: two players sounding together, and the server going away
// mid-play, which stops the device where the sound stopped and is reported once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "MediaTestSupport.h"
#include "SoundServerFixture.h"
#include "media/backend/AudioFileDevice.h"
#include "rtl/Exceptions.h"

using namespace std::chrono_literals;

namespace {

const QString kLostText =
    QStringLiteral("Zvukové zařízení bylo odpojeno a žádné jiné není k dispozici");

using SoundServerTest = SoundServerFixture;

// The set player and the preview player sound at the same time: the sink hears both tones.
TEST_F(SoundServerTest, TwoPlayersSoundAtOnce) {
  const QString recording = File("sink.raw");
  server_.Record(recording, 1);
  AudioFileDevice set;
  AudioFileDevice preview;
  set.Open(Fixture("tone.mp3"));
  preview.Open(Fixture("tone.mid"));
  set.Play();
  preview.Play();
  EXPECT_EQ(set.Mode(), mpPlaying);
  EXPECT_EQ(preview.Mode(), mpPlaying);
  ASSERT_TRUE(WaitFor([&] { return set.Mode() == mpStopped && preview.Mode() == mpStopped; }, 5s))
      << Seen(set) << "; " << Seen(preview);
  server_.StopRecording();
  const std::vector<float> recorded = LoadDiskOutput(recording, 1);
  const int64_t start = FirstSound(recorded);
  ASSERT_GE(start, 0);
  ASSERT_GT(recorded.size(), start + 44100u);
  const std::vector<float> heard(recorded.begin() + start + 4410, recorded.begin() + start + 26460);
  EXPECT_GT(ToneLevel(heard, 44100, 880), 0.005);
  EXPECT_GT(ToneLevel(heard, 44100, 587.33), 0.005);
  EXPECT_LT(ToneLevel(heard, 44100, 440), 0.001);
}

struct LossCase {
  const char* name;
  bool hard;
};

void PrintTo(const LossCase& loss, std::ostream* out) {
  *out << loss.name;
}

class SoundServerLossTest : public SoundServerFixture,
                            public testing::WithParamInterface<LossCase> {};

// The server goes away mid-play: within a second the device stands stopped short of the end,
// the next operation that may raise says the output was lost (once), and a device opened once
// the server is back plays again.
TEST_P(SoundServerLossTest, LossOfTheServerStopsTheDevice) {
  const QString file = File("counting.wav");
  WriteCountingWav(file, 8);
  AudioFileDevice device;
  device.Open(file);
  device.Play();
  ASSERT_TRUE(WaitFor([&] { return device.Position() > 300; }, 5s)) << Seen(device);
  server_.Kill(GetParam().hard);
  // Counted from the moment the server is gone.
  EXPECT_TRUE(WaitFor([&] { return device.Mode() == mpStopped; }, 1s)) << Seen(device);
  EXPECT_EQ(Raised([&] { device.Position(); }), kLostText.toStdString());
  const int position = device.Position();
  EXPECT_GT(position, 300);
  EXPECT_LT(position, device.Length());
  EXPECT_EQ(device.Mode(), mpStopped);
  EXPECT_EQ(Raised([&] { device.Play(); }), kLostText.toStdString()) << "no server to play to";
  device.Seek(100);
  EXPECT_EQ(device.Position(), 100);
  device.Close();

  server_.Start();
  ASSERT_TRUE(server_.Ready());
  device.Open(file);
  device.Play();
  EXPECT_TRUE(WaitFor([&] { return device.Position() > 300; }, 5s)) << Seen(device);
  EXPECT_EQ(device.Mode(), mpPlaying);
}

INSTANTIATE_TEST_SUITE_P(Server, SoundServerLossTest,
                         testing::Values(LossCase{"Terminated", false}, LossCase{"Killed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
