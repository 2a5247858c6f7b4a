#include "MidiOutDevice.h"

#include <algorithm>
#include <limits>

#include "media/backend/decode/AudioFile.h"
#include "media/backend/decode/AudioFileErrors.h"
#include "media/backend/output/OutputErrors.h"

namespace {

constexpr int kChannels = 16;
// Controllers as General MIDI starts them, which a seek restores before it replays the song.
constexpr int kAllSoundOff = 120;
constexpr int kResetControllers = 121;
constexpr int kAllNotesOff = 123;
constexpr int kBankSelect = 0;
constexpr int kBankSelectFine = 32;
constexpr int kVolume = 7;
constexpr int kPan = 10;
constexpr int kDefaultVolume = 100;
constexpr int kCentre = 64;
// How long a system exclusive message may take to go out before its buffer is given up.
constexpr int kSysexWaitMs = 1000;

bool IsNote(const MidiEvent& event) {
  const int kind = event.status & 0xF0;
  return kind == 0x80 || kind == 0x90 || kind == 0xA0;
}

}  // namespace

MidiOutDevice::~MidiOutDevice() {
  Close();
}

void MidiOutDevice::Open(const NativeName& path) {
  Close();
  MidiFile song = ReadMidiFile(path);
  // Positions are whole milliseconds in an int.
  if (song.LengthMicroseconds() / 1000 >= std::numeric_limits<int>::max())
    throw CannotOpenError(path.Text(), QStringLiteral("soubor je příliš dlouhý"));
  win32::MidiOut port = nullptr;
  if (api_.midiOutOpen(&port, win32::kMidiMapper, 0, 0, win32::kCallbackNull) !=
      win32::kMmSysErrNoError)
    throw NoOutputError(QStringLiteral("syntezátor MIDI nelze otevřít"));
  port_ = port;
  song_ = std::move(song);
  MoveTo(0);
  mode_ = mpStopped;
}

void MidiOutDevice::Close() {
  if (!IsOpen()) return;
  EndPlayer();
  api_.midiOutReset(port_);
  api_.midiOutClose(port_);
  port_ = nullptr;
  song_.reset();
  mode_ = mpNotReady;
}

void MidiOutDevice::Play() {
  Settle();
  if (mode_ == mpPlaying || startUs_ >= song_->LengthMicroseconds()) return;
  runStart_ = Clock::now();
  halting_ = false;
  ended_ = false;
  player_ = std::thread(&MidiOutDevice::Run, this);
  mode_ = mpPlaying;
}

void MidiOutDevice::Pause() {
  Halt(mpPaused);
}

void MidiOutDevice::Stop() {
  Halt(mpStopped);
}

void MidiOutDevice::Halt(TMPModes mode) {
  Settle();
  EndPlayer();
  mode_ = mode;
}

TMPModes MidiOutDevice::Mode() const {
  Settle();
  return mode_;
}

int MidiOutDevice::Length() const {
  return static_cast<int>(song_->LengthMicroseconds() / 1000);
}

int MidiOutDevice::Position() const {
  Settle();
  const int64_t length = song_->LengthMicroseconds();
  if (startUs_ >= length) return Length();
  int64_t played = startUs_;
  if (mode_ == mpPlaying)
    played +=
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - runStart_).count();
  return std::min(static_cast<int>(played / 1000), std::max(Length() - 1, 0));
}

// Lands on position exactly; at or past Length it is the end itself.
void MidiOutDevice::Seek(int position) {
  Settle();
  EndPlayer();
  const int64_t length = song_->LengthMicroseconds();
  MoveTo(position >= Length() ? length : std::clamp<int64_t>(int64_t{position} * 1000, 0, length));
  mode_ = mpStopped;
}

// The player thread: sends each event when its time comes, then waits for the song's end.
void MidiOutDevice::Run() {
  const std::vector<MidiEvent>& events = song_->Events();
  std::unique_lock lock(mutex_);
  while (true) {
    const int64_t due =
        next_ < events.size() ? events[next_].microseconds : song_->LengthMicroseconds();
    const auto at = runStart_ + std::chrono::microseconds(due - startUs_);
    if (wake_.wait_until(lock, at, [this] { return halting_; })) return;
    if (next_ == events.size()) {
      ended_ = true;
      return;
    }
    lock.unlock();
    Send(events[next_++]);
    lock.lock();
  }
}

// Ends a running player where the song stands now and turns every sound off.
void MidiOutDevice::EndPlayer() const {
  if (!player_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    if (!ended_) {
      const auto played =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - runStart_);
      startUs_ = std::min(startUs_ + played.count(), song_->LengthMicroseconds());
    } else {
      startUs_ = song_->LengthMicroseconds();
    }
    halting_ = true;
  }
  wake_.notify_all();
  player_.join();
  SoundsOff();
}

// Once the player has sent the whole song and its time is up, the device is stopped at the end.
void MidiOutDevice::Settle() const {
  if (mode_ != mpPlaying) return;
  {
    const std::lock_guard lock(mutex_);
    if (!ended_) return;
  }
  EndPlayer();
  mode_ = mpStopped;
}

// Resets every channel and replays every setting made before microseconds, but no note: a note
// held across the point stays silent, as on Linux.
void MidiOutDevice::MoveTo(int64_t microseconds) {
  for (int channel = 0; channel < kChannels; ++channel) {
    const int control = 0xB0 | channel;
    SendShort(control, kAllSoundOff);
    SendShort(control, kResetControllers);
    SendShort(control, kBankSelect);
    SendShort(control, kBankSelectFine);
    SendShort(control, kVolume, kDefaultVolume);
    SendShort(control, kPan, kCentre);
    SendShort(0xC0 | channel, 0);
  }
  const std::vector<MidiEvent>& events = song_->Events();
  for (next_ = 0; next_ < events.size() && events[next_].microseconds < microseconds; ++next_)
    if (!IsNote(events[next_])) Send(events[next_]);
  startUs_ = microseconds;
}

void MidiOutDevice::Send(const MidiEvent& event) const {
  if (event.status < 0xF0)
    SendShort(event.status, event.data1, event.data2);
  else
    SendSysex(event.sysex);
}

void MidiOutDevice::SendShort(int status, int data1, int data2) const {
  api_.midiOutShortMsg(port_, static_cast<std::uint32_t>(status | data1 << 8 | data2 << 16));
}

// The buffer must stay until the synthesizer has taken it: unpreparing says whether it has.
void MidiOutDevice::SendSysex(const QByteArray& body) const {
  QByteArray message = '\xF0' + body + '\xF7';
  win32::MidiHeader header{};
  header.lpData = message.data();
  header.dwBufferLength = static_cast<std::uint32_t>(message.size());
  if (api_.midiOutPrepareHeader(port_, &header, sizeof(header)) != win32::kMmSysErrNoError) return;
  api_.midiOutLongMsg(port_, &header, sizeof(header));
  for (int waited = 0;
       api_.midiOutUnprepareHeader(port_, &header, sizeof(header)) == win32::kMidiErrStillPlaying &&
       waited < kSysexWaitMs;
       ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void MidiOutDevice::SoundsOff() const {
  for (int channel = 0; channel < kChannels; ++channel) {
    SendShort(0xB0 | channel, kAllSoundOff);
    SendShort(0xB0 | channel, kAllNotesOff);
  }
}
