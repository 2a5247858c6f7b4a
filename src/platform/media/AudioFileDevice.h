#pragma once

#include <QString>
#include <atomic>
#include <memory>

#include "MediaDevice.h"
#include "PcmSource.h"
#include "SdlOutput.h"

// The media device of the player: plays one audio file of any of the listed kinds through SDL
// audio. The file is decoded on SDL's audio thread, a buffer at a time, straight into the
// device's buffer; the user interface thread only starts and halts the output and reads
// counters. Positions are milliseconds from the first sample; Length is the file's exact
// decoded length, and Position reaches it only when the last sample has been played.
class AudioFileDevice : public MediaDevice {
 public:
  AudioFileDevice() = default;
  ~AudioFileDevice() override;

  void Open(const QString& path) override;
  void Close() override;
  bool IsOpen() const override { return source_ != nullptr; }
  // Raises EMCIDeviceError when the output cannot be opened (no audio output any more).
  void Play() override;
  void Pause() override;
  void Stop() override;
  TMPModes Mode() const override;
  int Length() const override;
  int Position() const override;
  void Seek(int position) override;

 private:
  void Fill(int16_t* out, int frames);
  void Halt(TMPModes mode);
  void Settle() const;

  mutable SdlOutput output_;
  std::unique_ptr<PcmSource> source_;
  mutable TMPModes mode_ = mpNotReady;
  int length_ = 0;
  // Frames handed to the output so far, counted from the start of the file.
  std::atomic<int64_t> played_{0};
  // The end has been played, or a seek went to it.
  std::atomic<bool> finished_{false};
  // Buffers of silence still to go after the last sample before the end counts as played:
  // the sound server holds about one buffer. Audio thread only.
  int drain_ = 0;
};
