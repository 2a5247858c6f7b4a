#pragma once

#include <QString>
#include <memory>

#include "MediaDevice.h"
#include "rtl/Clock.h"

// The media player component as the form uses it: a stored file name, the operations of the
// component over one MediaDevice, and "No MCI device open" for every operation that needs an
// open file when none is. AutoRewind is off: a device at its end stays there.
class TMediaPlayer {
 public:
  // What the operations last found: the mode after each one, the length and position each read.
  struct Seen {
    TMPModes mode = mpNotReady;
    int length = 0;
    int position = 0;
    // When position was read, by the clock the player was given.
    TDateTime positionAt = 0;
  };

  // clock times what the player has seen; it must outlive the player.
  TMediaPlayer(std::unique_ptr<MediaDevice> device, const Clock& clock);
  ~TMediaPlayer();

  // Stored only; used by the next Open. Close does not clear it.
  void SetFileName(const NativeName& fileName) { fileName_ = fileName; }
  const NativeName& FileName() const { return fileName_; }

  // Closes what is open, then opens FileName; raises EMCIDeviceError and stays closed on failure.
  void Open();
  // Plays on from the current position; raises "No MCI device open" when nothing is open.
  void Play();
  // Halts at the current position, mode mpPaused; raises when nothing is open.
  void Pause();
  // Halts at the current position, mode mpStopped; raises when nothing is open.
  void Stop();
  // Closes the open device and ends its sound; does nothing when none is open; never raises.
  void Close();
  // mpNotReady when nothing is open; never raises.
  TMPModes Mode() const;
  // Raises "No MCI device open" when nothing is open.
  int Length() const;
  int Position() const;
  // Moves there and leaves the device stopped; raises when nothing is open.
  void SetPosition(int position);

  // What the operations above last found, read without asking the device: it never raises and
  // never waits, for reports that must not (the desktop's media controls).
  const Seen& LastSeen() const { return seen_; }
  // The position last seen, moved on by the time since while the player was seen playing, and
  // held within 0..length.
  int SeenPosition() const;

  // Asks for a completion report of the next command. No report is ever delivered.
  void SetNotify(bool notify) { notify_ = notify; }
  bool Notify() const { return notify_; }
  // Has no effect on the operations.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

 private:
  MediaDevice& OpenDevice() const;
  // Runs an operation on the device and notes the mode it leaves, also when it raises.
  template <typename Operation>
  auto Noting(Operation&& operation) const;
  void NotePosition(int position) const;

  std::unique_ptr<MediaDevice> device_;
  const Clock& clock_;
  mutable Seen seen_;
  NativeName fileName_;
  bool notify_ = false;
  bool enabled_ = false;
};
