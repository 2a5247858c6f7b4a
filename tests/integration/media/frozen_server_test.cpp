// A sound server that stops answering (SIGSTOP: a debugger, a suspended virtual machine's host)
// never holds the caller: every call returns at once, a halt takes effect in the device at
// once, a silence of 3 s is a loss said once, and the sound plays on once the server answers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "MediaTestSupport.h"
#include "SoundServerFixture.h"
#include "media/backend/AudioFileDevice.h"
#include "rtl/Exceptions.h"

using namespace std::chrono_literals;
using std::chrono::steady_clock;

namespace {

const std::string kLostText = "Zvukové zařízení bylo odpojeno a žádné jiné není k dispozici";
// The longest a call from the user interface may take. The output waits 50 ms at most for an
// answer that a working server gives at once; the rest is room for a busy machine.
constexpr auto kPrompt = 100ms;
// How far the heard position may run on past the moment the server stopped: 0.5 s past its
// last answer, which came before.
constexpr int kRunOnMs = 500;
constexpr int kRate = 44100;
// See PulsePlaybackTest: a start may look this far off in a recording of the sink's monitor.
constexpr int64_t kRenderedAhead = 2 * kRate / 1000;

class FrozenServerTest : public SoundServerFixture {
 protected:
  void SetUp() override {
    SoundServerFixture::SetUp();
    if (IsSkipped()) return;
    WriteCountingWav(file_, 30);
  }
  void TearDown() override { server_.Thaw(); }

  // Runs call and expects it back within kPrompt, by the steady clock.
  template <typename Call>
  auto Prompt(const char* what, Call call) {
    const auto start = steady_clock::now();
    struct Check {
      const char* what;
      steady_clock::time_point start;
      ~Check() {
        const auto took = steady_clock::now() - start;
        EXPECT_LT(took, kPrompt) << what << " took "
                                 << std::chrono::duration<double, std::milli>(took).count()
                                 << " ms";
      }
    } check{what, start};
    return call();
  }

  // Plays the file until well into it, and returns the position just before the server stops.
  int PlayThenFreeze(AudioFileDevice& device) {
    device.Open(file_);
    device.Play();
    EXPECT_TRUE(WaitFor([&] { return device.Position() > 1000; }, 10s)) << Seen(device);
    const auto read = steady_clock::now();
    const int position = device.Position();
    server_.Freeze();
    freezeLagMs_ = static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(steady_clock::now() - read).count());
    return position;
  }

  // The furthest the position may stand past the one PlayThenFreeze returned: the run-on, the
  // server's answers until it stopped, and a millisecond for positions being cut down to whole
  // ones.
  int RunOnLimit() const { return kRunOnMs + freezeLagMs_ + 1; }

  // The position read until it has not moved for 300 ms.
  int StandingPosition(AudioFileDevice& device) {
    int last = -1;
    auto since = steady_clock::now();
    EXPECT_TRUE(WaitFor(
        [&] {
          const int position = Prompt("Position", [&] { return device.Position(); });
          if (position != last) {
            last = position;
            since = steady_clock::now();
          }
          return steady_clock::now() - since >= 300ms;
        },
        2500ms))
        << "the position ran on to " << last;
    return last;
  }

  QString file_ = File("counting.wav");
  QString recording_ = File("sink.raw");
  int freezeLagMs_ = 0;
};

TEST_F(FrozenServerTest, PauseAndPlayTakeEffectAtOnceAndTheSoundGoesOnOnceItAnswers) {
  AudioFileDevice device;
  const int atFreeze = PlayThenFreeze(device);
  const int standing = StandingPosition(device);
  EXPECT_GE(standing, atFreeze);
  EXPECT_LE(standing, atFreeze + RunOnLimit());
  Prompt("Pause", [&] { device.Pause(); });
  EXPECT_EQ(device.Mode(), mpPaused);
  const int halted = Prompt("Position", [&] { return device.Position(); });
  EXPECT_EQ(halted, standing);
  Prompt("Play", [&] { device.Play(); });
  EXPECT_EQ(device.Mode(), mpPlaying);
  EXPECT_EQ(Prompt("Length", [&] { return device.Length(); }), 30000);
  EXPECT_EQ(Prompt("Position", [&] { return device.Position(); }), halted);
  server_.Thaw();
  EXPECT_TRUE(WaitFor([&] { return device.Position() >= halted + 1000; }, 10s)) << Seen(device);
  EXPECT_EQ(device.Mode(), mpPlaying);
  Prompt("Stop", [&] { device.Stop(); });
  Prompt("Close", [&] { device.Close(); });
}

// Opening the next file and closing it do not wait either.
TEST_F(FrozenServerTest, OpenAndCloseReturnAtOnce) {
  AudioFileDevice device;
  PlayThenFreeze(device);
  Prompt("Open", [&] { device.Open(file_); });
  Prompt("Play", [&] { device.Play(); });
  EXPECT_EQ(device.Position(), 0);
  Prompt("Close", [&] { device.Close(); });
  EXPECT_EQ(device.Mode(), mpNotReady);
}

// Silent for 3 s while the device plays, the server is lost: the device stops where the sound
// stood, says so once, and each Play while the server is still silent is lost once again. Once
// it answers, the next Play plays on from that very frame.
TEST_F(FrozenServerTest, ASilenceOfThreeSecondsIsALossAndTheNextPlayAfterItPlaysOn) {
  server_.Record(recording_, 2);
  AudioFileDevice device;
  const int atFreeze = PlayThenFreeze(device);
  const auto frozen = steady_clock::now();
  ASSERT_TRUE(
      WaitFor([&] { return Prompt("Mode", [&] { return device.Mode(); }) == mpStopped; }, 6s))
      << Seen(device);
  const auto silence = steady_clock::now() - frozen;
  EXPECT_GE(silence, 2000ms) << "lost before the server had been silent for 3 s";
  EXPECT_EQ(Raised([&] { device.Position(); }), kLostText);
  const int stopped = device.Position();
  EXPECT_GE(stopped, atFreeze);
  EXPECT_LE(stopped, atFreeze + RunOnLimit());
  EXPECT_EQ(Raised([&] { device.Length(); }), "(nothing raised)") << "said once";

  Prompt("Play", [&] { device.Play(); });
  EXPECT_EQ(device.Mode(), mpPlaying);
  ASSERT_TRUE(WaitFor([&] { return device.Mode() == mpStopped; }, 6s)) << Seen(device);
  EXPECT_EQ(Raised([&] { device.Position(); }), kLostText) << "a new Play, a new loss";
  EXPECT_EQ(device.Position(), stopped);

  server_.Thaw();
  device.Play();
  ASSERT_TRUE(WaitFor([&] { return device.Position() >= stopped + 1000; }, 10s)) << Seen(device);
  EXPECT_EQ(device.Mode(), mpPlaying);
  device.Stop();
  server_.StopRecording();
  const std::vector<Stretch> heard = HeardStretches(recording_);
  // Position is whole milliseconds, cut down: the frame lies within one millisecond after it.
  const int64_t from = int64_t{stopped} * kRate / 1000;
  bool resumed = false;
  for (const Stretch& stretch : heard)
    resumed |= stretch.first >= from - kRenderedAhead &&
               stretch.first <= from + kRate / 1000 + kRenderedAhead && stretch.count > kRate / 2;
  EXPECT_TRUE(resumed) << "nothing heard from frame " << from << "; " << Describe(heard);
}

}  // namespace
