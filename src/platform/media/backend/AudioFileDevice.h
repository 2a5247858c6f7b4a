#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/MediaDevice.h"
#include "media/backend/decode/PcmSource.h"
#include "media/backend/output/AudioOutput.h"

// The media device of the player: plays one audio file of any of the listed kinds through an
// audio output chosen at Open (see OpenAudioOutput). The file is decoded on the output's
// thread as the output makes room; the user interface thread only starts and halts the output
// and reads counters. Positions are milliseconds from the first sample; Length is the file's
// exact decoded length, Position is what has been heard, and it reaches Length only when the
// last sample has been played. An output lost while playing stops the device where the sound
// stopped, and the next operation that may raise says so, once; the next Play connects afresh.
// No call waits on the sound server for more than a moment (see AudioOutput).
class AudioFileDevice : public MediaDevice {
 public:
  AudioFileDevice() = default;
  ~AudioFileDevice() override;

  // Also raises EMCIDeviceError when there is no audio output.
  void Open(const NativeName& path) override;
  void Close() override;
  bool IsOpen() const override { return source_ != nullptr; }
  // Connects afresh when the output was lost. Raises EMCIDeviceError when the output cannot
  // play (it has gone and none answers, say).
  void Play() override;
  void Pause() override;
  void Stop() override;
  TMPModes Mode() const override;
  int Length() const override;
  int Position() const override;
  void Seek(int position) override;

 private:
  int Fill(int16_t* out, int frames);
  void Halt(TMPModes mode);
  void HaltOutput() const;
  void Settle() const;
  void ReportLoss() const;
  void Reconnect();

  std::unique_ptr<AudioOutput> output_;
  std::unique_ptr<PcmSource> source_;
  mutable TMPModes mode_ = mpNotReady;
  int length_ = 0;
  // Where the sound stands while the output is halted, and where the running stream began:
  // frames from the start of the file.
  mutable int64_t start_ = 0;
  // Frames after start_ that the source has given but nobody has heard (the output held them
  // when it halted); played before the source's next ones. Output thread while playing.
  mutable std::vector<int16_t> kept_;
  mutable std::size_t keptAt_ = 0;
  // The end has been heard, or a seek went to it.
  mutable bool finished_ = false;
  // The output was lost while playing and no operation has said so yet.
  mutable bool lossUnreported_ = false;
};
