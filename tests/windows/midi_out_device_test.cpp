// The MIDI output device's winmm call sequences, run against a recording table: the events
// of a song at their times, every sound off at a halt, the settings restored at a seek.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/backend/MidiOutDevice.h"
#include "rtl/Exceptions.h"

using namespace win32;
using Clock = std::chrono::steady_clock;

namespace {

// A fixed non-null handle that the fake open hands out. Port names any other handle "unknown
// port", so a call on a wrong handle shows in the record.
const MidiOut kPort = reinterpret_cast<MidiOut>(0x4D);

// What the recording table answers, and what it was asked, in order, with when.
struct Recorder {
  // Returned by the fake midiOutOpen, which writes kPort to the out handle only on success.
  MmResult openResult = kMmSysErrNoError;
  int stillPlaying = 0;  // how many times unpreparing a header answers that it still plays
  // Guards calls and times, which Record appends to from whichever thread the device calls from
  // while the test reads them.
  std::mutex mutex;
  std::vector<std::string> calls;
  // One time for each call, at the same index as in calls.
  std::vector<Clock::time_point> times;
};

// The fake API entries are lambdas without captures, so they reach the recorder through this
// global. SetUp points it at the fixture's recorder and TearDown clears it.
Recorder* recorder = nullptr;

void Record(const std::string& call) {
  const std::lock_guard lock(recorder->mutex);
  recorder->calls.push_back(call);
  recorder->times.push_back(Clock::now());
}

std::string Port(MidiOut out) {
  return out == kPort ? "port" : "unknown port";
}

// Writes upper-case hex bytes separated by single spaces; for example, {0xF0, 0x7E} gives "F0 7E".
// The hex buffer holds a space, two digits and the terminator.
std::string Bytes(const char* data, std::uint32_t length) {
  std::string text;
  char hex[4];
  for (std::uint32_t i = 0; i < length; ++i) {
    std::snprintf(hex, sizeof(hex), i ? " %02X" : "%02X", static_cast<unsigned char>(data[i]));
    text += hex;
  }
  return text;
}

// A short message as the bytes it carries: status, then its data bytes.
std::string Short(std::uint32_t message) {
  // The packed message keeps the status in its low byte, so 0x5A07B0 gives B0 07 5A.
  const char bytes[] = {static_cast<char>(message & 0xFF), static_cast<char>(message >> 8 & 0xFF),
                        static_cast<char>(message >> 16 & 0xFF)};
  const int kind = bytes[0] & 0xF0;
  // Status kinds C0 and D0 carry one data byte, so only two bytes are printed; every other kind
  // prints three.
  return Bytes(bytes, kind == 0xC0 || kind == 0xD0 ? 2 : 3);
}

MidiApi RecordingApi() {
  MidiApi api{};
  api.midiOutOpen = [](MidiOut* out, std::uint32_t id, std::uintptr_t callback,
                       std::uintptr_t instance, std::uint32_t flags) -> MmResult {
    // Records every argument, so a test sees the device id, callback, instance and flags the
    // device opened with.
    Record("open " + std::to_string(id) + " " + std::to_string(callback) + " " +
           std::to_string(instance) + " " + std::to_string(flags));
    if (recorder->openResult == kMmSysErrNoError) *out = kPort;
    return recorder->openResult;
  };
  api.midiOutShortMsg = [](MidiOut out, std::uint32_t message) -> MmResult {
    Record(Short(message) + (out == kPort ? "" : " to " + Port(out)));
    return kMmSysErrNoError;
  };
  api.midiOutPrepareHeader = [](MidiOut out, MidiHeader* header, std::uint32_t size) -> MmResult {
    // Adds "bad size" when the size passed is not sizeof(MidiHeader).
    Record("prepare " + Port(out) + " " + Bytes(header->lpData, header->dwBufferLength) +
           (size == sizeof(MidiHeader) ? "" : " bad size"));
    return kMmSysErrNoError;
  };
  api.midiOutLongMsg = [](MidiOut out, MidiHeader* header, std::uint32_t) -> MmResult {
    Record("long " + Port(out) + " " + Bytes(header->lpData, header->dwBufferLength));
    return kMmSysErrNoError;
  };
  api.midiOutUnprepareHeader = [](MidiOut out, MidiHeader*, std::uint32_t) -> MmResult {
    Record("unprepare " + Port(out));
    // Answers kMidiErrStillPlaying stillPlaying times, counting down each time, then succeeds.
    if (recorder->stillPlaying == 0) return kMmSysErrNoError;
    --recorder->stillPlaying;
    return kMidiErrStillPlaying;
  };
  api.midiOutReset = [](MidiOut out) -> MmResult {
    Record("reset " + Port(out));
    return kMmSysErrNoError;
  };
  api.midiOutClose = [](MidiOut out) -> MmResult {
    Record("close " + Port(out));
    return kMmSysErrNoError;
  };
  return api;
}

// Writes a MIDI variable-length number: seven bits per byte, with the high bit set on every byte
// but the last. 300 gives 82 2C, and 0 gives 00.
QByteArray Variable(std::uint32_t value) {
  QByteArray bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) bytes.prepend(static_cast<char>(0x80 | (value & 0x7F)));
  return bytes;
}

// Writes the low size bytes of value, most significant first: Be(1000, 2) gives 03 E8.
QByteArray Be(std::uint32_t value, int size) {
  QByteArray bytes;
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
    bytes.append(static_cast<char>(value >> shift & 0xFF));
  return bytes;
}

// A one-track song at a millisecond a tick (1000 ticks a quarter, a second a quarter): events
// as {millisecond, bytes}, ending at its last one.
QByteArray Song(const std::vector<std::pair<int, QByteArray>>& events) {
  // A tempo of 1000000 microseconds per quarter, with the header's 1000 ticks per quarter, makes
  // one tick one millisecond.
  QByteArray track = Variable(0) + QByteArray("\xFF\x51\x03", 3) + Be(1000000, 3);
  int at = 0;
  for (const auto& [ms, bytes] : events) {
    // Delta times are gaps from the previous event, so events must come in time order; a backward
    // step would cast a negative gap to a huge unsigned one.
    track += Variable(static_cast<std::uint32_t>(ms - at)) + bytes;
    at = ms;
  }
  // The end-of-track event at delta 0 makes the song's length equal to its last event's time.
  track += Variable(0) + QByteArray("\xFF\x2F\x00", 3);
  // Header length 6, format 0, one track, 1000 ticks per quarter.
  return "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(1000, 2) + "MTrk" +
         Be(static_cast<std::uint32_t>(track.size()), 4) + track;
}

QByteArray Msg(std::initializer_list<int> bytes) {
  QByteArray message;
  for (int byte : bytes) message.append(static_cast<char>(byte));
  return message;
}

// The test song, 300 ms long.
const std::vector<std::pair<int, QByteArray>> kEvents = {
    {0, Msg({0xC0, 0x05})},         {0, Msg({0xB0, 0x07, 0x5A})},
    {0, Msg({0x90, 0x3C, 0x64})},   {50, Msg({0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})},
    {100, Msg({0x80, 0x3C, 0x00})}, {100, Msg({0xB0, 0x0A, 0x14})},
    {150, Msg({0xE0, 0x00, 0x50})}, {150, Msg({0x91, 0x3E, 0x64})},
    {300, Msg({0x81, 0x3E, 0x00})},
};
// These are the calls one system exclusive event makes: its buffer is prepared, sent as a long
// message, then unprepared. In the song file the event is F0, a length byte 05, then five bytes;
// what gets sent is F0 followed by those five.
const std::vector<std::string> kSysex = {"prepare port F0 7E 7F 09 01 F7",
                                         "long port F0 7E 7F 09 01 F7", "unprepare port"};

// Each event's calls, in the song's order.
std::vector<std::vector<std::string>> EventCalls() {
  // One group for each entry of kEvents, so an index here matches the event's index there.
  return {{"C0 05"},    {"B0 07 5A"}, {"90 3C 64"}, kSysex,      {"80 3C 00"},
          {"B0 0A 14"}, {"E0 00 50"}, {"91 3E 64"}, {"81 3E 00"}};
}

std::vector<std::string> Flat(const std::vector<std::vector<std::string>>& groups) {
  std::vector<std::string> calls;
  for (const auto& group : groups) calls.insert(calls.end(), group.begin(), group.end());
  return calls;
}

// Two controller messages on each of the 16 channels, 32 calls in all, channel by channel.
std::vector<std::string> SoundsOff() {
  std::vector<std::string> calls;
  char text[16];
  for (int channel = 0; channel < 16; ++channel) {
    std::snprintf(text, sizeof(text), "B%X 78 00", channel);
    calls.push_back(text);
    std::snprintf(text, sizeof(text), "B%X 7B 00", channel);
    calls.push_back(text);
  }
  return calls;
}

// Seven calls per channel, 112 in all: six controller messages, then a program change to 0.
std::vector<std::string> ChannelsReset() {
  std::vector<std::string> calls;
  char text[16];
  for (int channel = 0; channel < 16; ++channel) {
    for (const char* control : {"78 00", "79 00", "00 00", "20 00", "07 64", "0A 40"}) {
      std::snprintf(text, sizeof(text), "B%X %s", channel, control);
      calls.push_back(text);
    }
    std::snprintf(text, sizeof(text), "C%X 00", channel);
    calls.push_back(text);
  }
  return calls;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  return Flat(parts);
}

class MidiOutDeviceTest : public testing::Test {
 protected:
  // The global must be set before anything touches the device. The song is written to a fresh
  // temporary folder for each test.
  void SetUp() override {
    recorder = &recorder_;
    ASSERT_TRUE(folder_.isValid());
    path_ = folder_.filePath(QStringLiteral("song.mid"));
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Song(kEvents));
  }
  void TearDown() override {
    // The device is closed before the global is cleared, because Close still sends calls that the
    // fakes record through it.
    device_.Close();
    recorder = nullptr;
  }

  std::vector<std::string> Calls() {
    const std::lock_guard lock(recorder_.mutex);
    return recorder_.calls;
  }
  std::size_t CallCount() {
    const std::lock_guard lock(recorder_.mutex);
    return recorder_.calls.size();
  }
  // Forgets what was recorded so far.
  void Forget() {
    const std::lock_guard lock(recorder_.mutex);
    recorder_.calls.clear();
    recorder_.times.clear();
  }
  bool Recorded(const std::string& call) {
    const auto calls = Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  // Polls the device every millisecond for up to five seconds.
  template <typename Condition>
  bool Within(Condition condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!condition()) {
      // Returns false rather than failing, so the caller decides with ASSERT_TRUE.
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void OpenAndForget() {
    // Clears the open's reset calls so that a test's record starts with what comes after.
    device_.Open(path_);
    Forget();
  }

  Recorder recorder_;
  QTemporaryDir folder_;
  QString path_;
  MidiOutDevice device_{RecordingApi()};
};

TEST_F(MidiOutDeviceTest, OpenTakesTheMidiMapperAndStartsFromResetChannels) {
  device_.Open(path_);
  // 4294967295 is the all-ones device id; callback, instance and flags are all 0, and every
  // channel is then reset.
  EXPECT_EQ(Calls(), Join({{"open 4294967295 0 0 0"}, ChannelsReset()}));
  EXPECT_EQ(device_.Mode(), mpStopped);
  // Length and position are in milliseconds, here the song's 300 ms.
  EXPECT_EQ(device_.Length(), 300);
  EXPECT_EQ(device_.Position(), 0);
}

TEST_F(MidiOutDeviceTest, AMapperThatCannotOpenLeavesTheDeviceClosed) {
  recorder_.openResult = 2;  // MMSYSERR_BADDEVICEID
  EXPECT_THROW(device_.Open(path_), EMCIDeviceError);
  EXPECT_FALSE(device_.IsOpen());
  EXPECT_EQ(device_.Mode(), mpNotReady);
  // A failed open records nothing after it: no reset and no close.
  EXPECT_EQ(Calls(), std::vector<std::string>{"open 4294967295 0 0 0"});
}

TEST_F(MidiOutDeviceTest, PlaysEveryEventAtItsTimeThenStopsAtTheEndWithSoundsOff) {
  OpenAndForget();
  const Clock::time_point start = Clock::now();
  device_.Play();
  EXPECT_EQ(device_.Mode(), mpPlaying);
  ASSERT_TRUE(Within([&] { return device_.Mode() == mpStopped; }))
      << testing::PrintToString(Calls());
  // Each event is sent once and in order, then sounds are turned off when the song runs out.
  EXPECT_EQ(Calls(), Join({Flat(EventCalls()), SoundsOff()}));
  EXPECT_EQ(device_.Position(), 300);
  // Never early: each event waits for its own time after the start.
  const int eventAt[] = {0, 0, 0, 50, 50, 50, 100, 100, 150, 150, 300};
  const std::lock_guard lock(recorder_.mutex);
  for (std::size_t i = 0; i < std::size(eventAt); ++i)
    EXPECT_GE(recorder_.times[i] - start, std::chrono::milliseconds(eventAt[i]))
        << recorder_.calls[i];
}

TEST_F(MidiOutDeviceTest, AtTheEndPlayDoesNothing) {
  OpenAndForget();
  device_.Play();
  ASSERT_TRUE(Within([&] { return device_.Mode() == mpStopped; }));
  Forget();
  device_.Play();
  // Play at the end leaves the device stopped and sends nothing.
  EXPECT_EQ(device_.Mode(), mpStopped);
  EXPECT_EQ(device_.Position(), 300);
  EXPECT_EQ(Calls(), std::vector<std::string>{});
}

struct HaltCase {
  const char* name;
  // The member function that halts, called through the pointer, and the mode expected after it.
  void (MidiOutDevice::*halt)();
  TMPModes mode;
};

// Prints the case's name in failure messages instead of its bytes.
void PrintTo(const HaltCase& c, std::ostream* os) {
  *os << c.name;
}

class HaltTest : public MidiOutDeviceTest, public testing::WithParamInterface<HaltCase> {};

// Halted after the first note, the device turns every sound off, holds its position, and the
// next Play goes on with the events not yet sent, each sent once.
TEST_P(HaltTest, TurnsSoundsOffAndGoesOnWhereItStopped) {
  OpenAndForget();
  device_.Play();
  // Waits for the first note-on so the halt comes mid-song.
  ASSERT_TRUE(Within([&] { return Recorded("90 3C 64"); }));
  (device_.*GetParam().halt)();
  const std::size_t atHalt = CallCount();
  const std::vector<std::string> halted = Calls();
  const int position = device_.Position();
  EXPECT_EQ(device_.Mode(), GetParam().mode);
  ASSERT_GE(halted.size(), SoundsOff().size());
  // The halt's last 32 calls are the sounds off.
  EXPECT_EQ(std::vector<std::string>(halted.end() - static_cast<std::ptrdiff_t>(SoundsOff().size()),
                                     halted.end()),
            SoundsOff());
  EXPECT_LT(position, 300);
  // Halted means nothing more is sent, however long it waits.
  const auto sent = halted.size() - SoundsOff().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(CallCount(), atHalt);
  EXPECT_EQ(device_.Position(), position);

  device_.Play();
  ASSERT_TRUE(Within([&] { return device_.Mode() == mpStopped; }));
  std::vector<std::string> resumed = Calls();
  // Removing the halt's sounds off, the range [sent, atHalt), must leave one full uninterrupted
  // play; any event repeated or skipped on resuming would show here.
  resumed.erase(resumed.begin() + static_cast<std::ptrdiff_t>(sent),
                resumed.begin() + static_cast<std::ptrdiff_t>(atHalt));
  EXPECT_EQ(resumed, Join({Flat(EventCalls()), SoundsOff()}));
}

INSTANTIATE_TEST_SUITE_P(MidiOut, HaltTest,
                         testing::Values(HaltCase{"Pause", &MidiOutDevice::Pause, mpPaused},
                                         HaltCase{"Stop", &MidiOutDevice::Stop, mpStopped}),
                         [](const auto& info) { return std::string(info.param.name); });

// A seek resets the channels and replays each setting before the position, never a note, and
// play goes on from the first event at or after it.
TEST_F(MidiOutDeviceTest, SeekRestoresTheSettingsBeforeItButNoNote) {
  OpenAndForget();
  device_.Seek(120);
  // Before 120 come the program change, both controller messages and the sysex. The note-on at 0
  // and note-off at 100 are left out, and the pitch bend at 150 still lies ahead.
  EXPECT_EQ(Calls(), Join({ChannelsReset(), {"C0 05", "B0 07 5A"}, kSysex, {"B0 0A 14"}}));
  EXPECT_EQ(device_.Mode(), mpStopped);
  EXPECT_EQ(device_.Position(), 120);
  Forget();
  device_.Play();
  ASSERT_TRUE(Within([&] { return device_.Mode() == mpStopped; }));
  // Play resumes with the first event at or after 120, the pitch bend at 150.
  EXPECT_EQ(Calls(), Join({{"E0 00 50", "91 3E 64", "81 3E 00"}, SoundsOff()}));
}

TEST_F(MidiOutDeviceTest, SeekWhilePlayingHaltsFirst) {
  OpenAndForget();
  device_.Play();
  ASSERT_TRUE(Within([&] { return Recorded("90 3C 64"); }));
  device_.Seek(0);
  const std::vector<std::string> calls = Calls();
  // A seek during play first turns sounds off, then resets the channels for position 0.
  const std::vector<std::string> expectedTail = Join({SoundsOff(), ChannelsReset()});
  ASSERT_GE(calls.size(), expectedTail.size());
  EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(expectedTail.size()),
                                     calls.end()),
            expectedTail);
  EXPECT_EQ(device_.Mode(), mpStopped);
  EXPECT_EQ(device_.Position(), 0);
}

TEST_F(MidiOutDeviceTest, SeekToTheEndOrBeyondIsTheEnd) {
  // Each target reopens the song; any target at or past 300 clamps to 300, where Play does
  // nothing.
  for (const int target : {300, 301, 100000}) {
    OpenAndForget();
    device_.Seek(target);
    EXPECT_EQ(device_.Position(), 300) << target;
    device_.Play();
    EXPECT_EQ(device_.Mode(), mpStopped) << target;
  }
}

TEST_F(MidiOutDeviceTest, CloseWhilePlayingTurnsSoundsOffAndGivesThePortBack) {
  OpenAndForget();
  device_.Play();
  ASSERT_TRUE(Within([&] { return Recorded("90 3C 64"); }));
  device_.Close();
  const std::vector<std::string> calls = Calls();
  // Sounds are turned off, then the port is reset and closed.
  const std::vector<std::string> expectedTail = Join({SoundsOff(), {"reset port", "close port"}});
  ASSERT_GE(calls.size(), expectedTail.size());
  EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(expectedTail.size()),
                                     calls.end()),
            expectedTail);
  EXPECT_FALSE(device_.IsOpen());
  EXPECT_EQ(device_.Mode(), mpNotReady);
}

// The buffer of a system exclusive message stays prepared until the synthesizer has sent it.
TEST_F(MidiOutDeviceTest, ASysexBufferIsKeptUntilTheSynthesizerIsDone) {
  OpenAndForget();
  // Two still-playing answers make three unprepare calls: the first two are refused and the third
  // is accepted. Seek(60) passes the sysex at 50, so its calls end the record.
  recorder_.stillPlaying = 2;
  device_.Seek(60);
  const std::vector<std::string> calls = Calls();
  EXPECT_EQ(std::vector<std::string>(calls.end() - 5, calls.end()),
            Join({kSysex, {"unprepare port", "unprepare port"}}));
}

}  // namespace
