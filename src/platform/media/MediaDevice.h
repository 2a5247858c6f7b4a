#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "rtl/NativeName.h"

// Modes of a media player, numbered as the media control component numbers them.
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

// One audio device: at most one file open at a time. Positions and lengths are milliseconds.
// Implementations may play on a thread of their own, but every method is called from the user
// interface thread and no method calls back into the caller. No method waits on another process
// (a sound server) for more than a moment, whatever it does: what it has not answered by then
// goes on without the caller. An output lost while playing (its server gone, or silent for
// seconds) stops the device where the sound stopped and is reported once, by the first
// operation after it that may raise; the next Play (or Open) connects afresh.
class MediaDevice {
 public:
  virtual ~MediaDevice() = default;

  // Opens the file at path (absolute, or relative to the current directory), by its exact
  // bytes, and returns once it is open, stopped at position 0, with a fresh connection to the
  // output. Closes first whatever was open. On failure raises EMCIDeviceError with a text a user
  // understands and leaves the device closed.
  virtual void Open(const NativeName& path) = 0;

  // Ends the sound at once and closes the file. Does nothing when nothing is open. Never raises.
  virtual void Close() = 0;

  // Whether a file is open. Never raises.
  virtual bool IsOpen() const = 0;

  // Starts playing from the current position and returns at once (mode mpPlaying; the sound
  // begins when the output has answered). At the end of the file the device stops by itself
  // with Position equal to Length; at the end it plays nothing and changes nothing. An output
  // that was lost is replaced first; raises EMCIDeviceError when none can be had. Requires an
  // open file.
  virtual void Play() = 0;

  // Halts at the current position (mode mpPaused) and returns at once: the sound stops as soon
  // as the output takes the request, and Position stands at what was heard (exactly, when the
  // output answers at once). Requires an open file.
  virtual void Pause() = 0;

  // Halts as Pause does, in mode mpStopped. Requires an open file.
  virtual void Stop() = 0;

  // mpNotReady when nothing is open, else mpPlaying, mpPaused or mpStopped. Never raises.
  virtual TMPModes Mode() const = 0;

  // The length of the open file. Requires an open file.
  virtual int Length() const = 0;

  // The current position, 0 to Length; equal to Length only once the end has been played. It
  // stands still while the output does not answer. Requires an open file.
  virtual int Position() const = 0;

  // Moves to position (clamped to 0..Length) and leaves the device stopped there, also when it
  // was playing; returns once done. Requires an open file.
  virtual void Seek(int position) = 0;
};

using MediaDeviceFactory = std::function<std::unique_ptr<MediaDevice>()>;
