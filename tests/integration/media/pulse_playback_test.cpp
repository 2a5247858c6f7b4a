// Playback through PulseAudio's own client library, recorded from the null sink's monitor: a
// counting file tells exactly which frames were heard, so a late halt, a gap or a repeat shows
// to the frame.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "MediaTestSupport.h"
#include "SoundServerFixture.h"
#include "media/backend/AudioFileDevice.h"
#include "media/backend/output/PulseOutput.h"

using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;
constexpr int64_t kFiftyMs = kRate / 20;
// How far the sink renders ahead (the recorder asks for 2 ms). When a stream starts or is
// corked, the sink rewinds over that much and renders it again, and its monitor, which has
// already passed on the first rendering, cannot show that: a start or a halt may look up to
// this far off in the recording though none is heard from a real sound card.
constexpr int64_t kRenderedAhead = 2 * kRate / 1000;

int64_t Frame(int milliseconds) {
  return int64_t{milliseconds} * kRate / 1000;
}

// Wake-ups so far of the threads named name in this process (context switches, as the kernel
// counts them).
int64_t Wakeups(const QString& name) {
  int64_t total = 0;
  for (const QString& task :
       QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name.toUtf8()) continue;
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.contains("ctxt_switches:")) total += line.split(':').last().trimmed().toLongLong();
  }
  return total;
}

class PulsePlaybackTest : public SoundServerFixture {
 protected:
  void SetUp() override {
    SoundServerFixture::SetUp();
    if (IsSkipped()) return;
    WriteCountingWav(file_, 10);
  }

  QString file_ = File("counting.wav");
  QString recording_ = File("sink.raw");
};

struct HaltCase {
  const char* name;
  std::function<void(AudioFileDevice&)> halt;
  TMPModes mode;
  // Where the next Play goes on: -1 for the very frame after the last one heard.
  int64_t resumeAt;
};

void PrintTo(const HaltCase& halt, std::ostream* out) {
  *out << halt.name;
}

class HaltTest : public PulsePlaybackTest, public testing::WithParamInterface<HaltCase> {};

// Well into playback, with the server holding its deep buffer, the halt silences it within
// 50 ms, Position then names the last frame heard, and Play goes on from the right frame with
// nothing skipped and nothing played twice.
TEST_P(HaltTest, CutsAtOnceAndGoesOnFromTheRightFrame) {
  server_.Record(recording_, 2);
  AudioFileDevice device;
  device.Open(file_);
  device.Play();
  ASSERT_TRUE(WaitFor([&] { return device.Position() >= 2500; }, 10s)) << device.Position();
  const int before = device.Position();
  GetParam().halt(device);
  const int halted = device.Position();
  EXPECT_EQ(device.Mode(), GetParam().mode);
  device.Play();
  ASSERT_TRUE(WaitFor([&] { return device.Position() >= halted + 1000; }, 10s))
      << device.Position();
  device.Stop();
  server_.StopRecording();

  const std::vector<Stretch> heard = HeardStretches(recording_);
  ASSERT_GE(heard.size(), 2u) << Describe(heard);
  EXPECT_LE(heard.front().first, kRenderedAhead) << Describe(heard);
  // The halt ended the stretch whose end lies nearest before (the recording may show it a
  // little either side of it, see kRenderedAhead).
  std::size_t cut = 0;
  for (std::size_t i = 1; i + 1 < heard.size(); ++i)
    if (std::llabs(heard[i].Last() - Frame(before)) < std::llabs(heard[cut].Last() - Frame(before)))
      cut = i;
  const int64_t lastHeard = heard[cut].Last();
  EXPECT_LE(lastHeard - Frame(before), kFiftyMs) << "heard on after the halt; " << Describe(heard);
  const int64_t resumeAt = GetParam().resumeAt < 0 ? lastHeard + 1 : GetParam().resumeAt;
  ASSERT_LT(cut + 1, heard.size()) << Describe(heard);
  EXPECT_NEAR(heard[cut + 1].first, resumeAt, kRenderedAhead) << Describe(heard);
  if (GetParam().resumeAt < 0) {
    EXPECT_NEAR(Frame(halted), lastHeard, kFiftyMs) << "Position at the halt, " << halted;
  } else {
    EXPECT_EQ(Frame(halted), resumeAt);
  }
  // Every stretch but the cut one follows the one before it without a gap or a repeat.
  for (std::size_t i = 1; i < heard.size(); ++i) {
    if (i != cut + 1) {
      EXPECT_NEAR(heard[i].first, heard[i - 1].Last() + 1, kRenderedAhead) << Describe(heard);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Halts, HaltTest,
    testing::Values(HaltCase{"Pause", [](AudioFileDevice& d) { d.Pause(); }, mpPaused, -1},
                    HaltCase{"Stop", [](AudioFileDevice& d) { d.Stop(); }, mpStopped, -1},
                    HaltCase{"Seek", [](AudioFileDevice& d) { d.Seek(7000); }, mpStopped,
                             Frame(7000)}),
    [](const auto& info) { return std::string(info.param.name); });

// The end is the moment the last frame has been heard, not when it was handed over: Position
// then equals Length, and every frame was heard once, in order.
TEST_F(PulsePlaybackTest, TheEndComesWhenTheLastFrameHasBeenHeard) {
  WriteCountingWav(file_, 2.5);
  server_.Record(recording_, 2);
  AudioFileDevice device;
  device.Open(file_);
  const auto start = std::chrono::steady_clock::now();
  device.Play();
  ASSERT_TRUE(WaitFor([&] { return device.Mode() == mpStopped; }, 10s)) << device.Position();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(device.Position(), device.Length());
  EXPECT_EQ(device.Length(), 2500);
  EXPECT_GE(elapsed, 2450ms) << "the end came before the sound had been played";
  server_.StopRecording();
  const std::vector<Stretch> heard = HeardStretches(recording_);
  ASSERT_FALSE(heard.empty());
  EXPECT_LE(heard.front().first, kRenderedAhead) << Describe(heard);
  EXPECT_EQ(heard.back().Last(), Frame(2500) - 1) << Describe(heard);
  for (std::size_t i = 1; i < heard.size(); ++i)
    EXPECT_NEAR(heard[i].first, heard[i - 1].Last() + 1, kRenderedAhead) << Describe(heard);
}

// An open device that does not play, paused or stopped, costs nothing: once the replies to the
// halt have come in, the output's thread does not wake at all.
TEST_F(PulsePlaybackTest, AQuietDeviceNeverWakes) {
  const QString thread = QStringLiteral("threaded-ml");
  // Spans of the measure, not waits for an event: the first lets the server's last replies to
  // a halt come in (it frees the stream's memory a moment later and says so), the second must
  // then pass without a single wake-up.
  const auto settle = [] { std::this_thread::sleep_for(500ms); };
  const auto idle = [] { std::this_thread::sleep_for(1500ms); };
  AudioFileDevice device;
  device.Open(file_);
  settle();
  int64_t before = Wakeups(thread);
  idle();
  EXPECT_EQ(Wakeups(thread), before) << "opened, never played";
  for (const auto& halt : {&AudioFileDevice::Pause, &AudioFileDevice::Stop}) {
    device.Play();
    ASSERT_TRUE(WaitFor([&] { return device.Position() >= 600; }, 10s)) << device.Position();
    before = Wakeups(thread);
    ASSERT_TRUE(WaitFor([&] { return Wakeups(thread) > before; }, 5s)) << "no output thread seen";
    (device.*halt)();
    settle();
    before = Wakeups(thread);
    idle();
    EXPECT_EQ(Wakeups(thread), before) << "mode " << device.Mode();
  }
}

// The server's buffer for a stream is deep, and a halt hands back what it held unheard.
TEST_F(PulsePlaybackTest, TheServerHoldsSecondsAndAHaltKeepsWhatItHeld) {
  std::unique_ptr<PulseOutput> output = PulseOutput::Connect();
  ASSERT_NE(output, nullptr);
  std::atomic<int64_t> given{0};
  output->Start(kRate, 1, [&](int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i) out[i] = static_cast<int16_t>((given + i) % 30000 + 1);
    given += frames;
    return frames;
  });
  ASSERT_TRUE(WaitFor([&] { return output->Heard() > kRate / 2; }, 10s)) << output->Heard();
  const AudioOutput::Halted halted = output->Stop();
  EXPECT_GE(given - halted.heard, kRate) << "less than a second was buffered";
  ASSERT_EQ(static_cast<int64_t>(halted.unheard.size()), given - halted.heard);
  EXPECT_EQ(halted.unheard.front(), halted.heard % 30000 + 1);
  EXPECT_EQ(halted.unheard.back(), (given - 1) % 30000 + 1);
}

}  // namespace
