#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "AudioOutput.h"

// Output through SDL audio: where no PulseAudio server answers, and the way tests play
// headless (SDL's dummy and disk drivers). An SDL device is opened for as long as sound plays:
// a closed device costs nothing, and each player has its own, so two play at once. SDL cannot
// drop what it has handed on, so its buffers are short and a halt plays them out; the heard
// position is what SDL has taken.
class SdlOutput : public AudioOutput {
 public:
  SdlOutput() = default;
  ~SdlOutput() override;
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  // Starts SDL's audio subsystem (once) and checks that it has an output device. Raises
  // EMCIDeviceError when no audio output is available.
  void Check();

  void Start(int rate, int channels, Fill fill) override;
  // Returns once what the device held has been played (SDL waits two buffers for that), so
  // nothing is left unheard.
  Halted Stop() override;
  int64_t Heard() const override { return given_; }
  bool Drained() const override { return drained_; }
  bool Lost() const override { return lost_; }

  // Frames per buffer: as large as a prompt halt allows, so the audio thread wakes seldom.
  static int BufferFrames(int rate);

 private:
  static void Callback(void* self, Uint8* stream, int length);
  void Take(int16_t* out, int frames);
  SDL_AudioDeviceID Open(int rate, int channels);
  void Initialise();

  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  int frameBytes_ = 0;
  Fill fill_;
  std::atomic<int64_t> given_{0};
  // Buffers of silence still to go after the last sample before it counts as heard: the
  // sound server holds about one buffer. Audio thread only.
  int drain_ = 0;
  std::atomic<bool> ended_{false};
  std::atomic<bool> drained_{false};
  std::atomic<bool> muted_{false};
  std::atomic<bool> lost_{false};
};
