#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "WinMmApi.h"
#include "media/MediaDevice.h"
#include "media/backend/decode/MidiFile.h"

// A MIDI song played on the system's MIDI synthesizer (the MIDI mapper) through the winmm
// table, as Windows plays MIDI: a player thread of its own sends each event at its time on the
// song's tempo map. Length is the song's length and Position the time played, reaching Length
// only at the end, as on Linux. Every halt (Pause, Stop, the end, Close) turns every sound off;
// a seek, and the Open, reset every channel and send again each controller, program, bend and
// system exclusive message before the position, but no note. The port is open while the file
// is.
class MidiOutDevice : public MediaDevice {
 public:
  explicit MidiOutDevice(win32::MidiApi api) : api_(api) {}
  ~MidiOutDevice() override;
  MidiOutDevice(const MidiOutDevice&) = delete;
  MidiOutDevice& operator=(const MidiOutDevice&) = delete;

  // Raises what OpenAudioFile raises for a file that is no MIDI song, and EMCIDeviceError when
  // the MIDI mapper cannot be opened.
  void Open(const NativeName& path) override;
  void Close() override;
  bool IsOpen() const override { return song_.has_value(); }
  void Play() override;
  void Pause() override;
  void Stop() override;
  TMPModes Mode() const override;
  int Length() const override;
  int Position() const override;
  void Seek(int position) override;

 private:
  using Clock = std::chrono::steady_clock;

  void Run();
  void Halt(TMPModes mode);
  void EndPlayer() const;
  void Settle() const;
  void MoveTo(int64_t microseconds);
  void Send(const MidiEvent& event) const;
  void SendShort(int status, int data1, int data2 = 0) const;
  void SendSysex(const QByteArray& body) const;
  void SoundsOff() const;

  win32::MidiApi api_;
  win32::MidiOut port_ = nullptr;
  std::optional<MidiFile> song_;
  mutable TMPModes mode_ = mpNotReady;
  // Where the song stands while halted, and where the running play began: microseconds.
  mutable int64_t startUs_ = 0;
  // The first event not yet sent. The player thread's while it runs.
  mutable std::size_t next_ = 0;
  Clock::time_point runStart_;
  mutable std::mutex mutex_;
  mutable std::condition_variable wake_;
  // Both under mutex_: the player is asked to end; the player has sent the whole song.
  mutable bool halting_ = false;
  mutable bool ended_ = false;
  mutable std::thread player_;
};
