#pragma once

#include <QString>
#include <memory>

#include "MediaDevice.h"

// The media player component as the form uses it: a stored file name, the operations of the
// component over one MediaDevice, and "No MCI device open" for every operation that needs an
// open file when none is. AutoRewind is off: a device at its end stays there.
class TMediaPlayer {
 public:
  explicit TMediaPlayer(std::unique_ptr<MediaDevice> device);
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

  // Asks for a completion report of the next command. No report is ever delivered.
  void SetNotify(bool notify) { notify_ = notify; }
  bool Notify() const { return notify_; }
  // Has no effect on the operations.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

 private:
  MediaDevice& OpenDevice() const;

  std::unique_ptr<MediaDevice> device_;
  NativeName fileName_;
  bool notify_ = false;
  bool enabled_ = false;
};
