#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>

// One SDL audio device, opened for as long as sound plays: a closed device costs nothing, and
// each player has its own, so two play at once through any sound server.
class SdlOutput {
 public:
  // Called on SDL's audio thread for every buffer: fill exactly frames frames.
  using Fill = std::function<void(int16_t* out, int frames)>;

  SdlOutput() = default;
  ~SdlOutput();
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  // Starts SDL's audio subsystem (once) and checks that it has an output device. Raises
  // EMCIDeviceError when no audio output is available.
  void Check();

  // Opens a device and starts calling fill from SDL's audio thread; returns at once. Raises
  // EMCIDeviceError when no audio output is available. Requires that none is running.
  void Start(int rate, int channels, Fill fill);

  // Ends the sound and closes the device; when it returns, fill is not running and will not
  // run again, and what the device held has been played (SDL waits two buffers for that).
  // Does nothing when none is running.
  void Stop();

  bool Running() const { return device_ != 0; }

  // Whether the device went away while running (its sound server stopped, say). Once it has,
  // nothing more is asked of fill.
  bool Lost() const { return lost_.load(); }

  // Frames per buffer: as large as a prompt halt allows, so the audio thread wakes seldom.
  static int BufferFrames(int rate);

 private:
  static void Callback(void* self, Uint8* stream, int length);
  SDL_AudioDeviceID Open(int rate, int channels);
  void Initialise();

  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  int frameBytes_ = 0;
  Fill fill_;
  std::atomic<bool> muted_{false};
  std::atomic<bool> lost_{false};
};
