#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Where one media device's sound goes: a sound server or a sound card, one stream at a time.
// The stream pulls its sound from a fill function on the output's own thread; every other
// method is called from the device's (user interface) thread and returns within a moment
// (tens of milliseconds) whatever a sound server does: a request it has not answered by then
// is carried on by the output's own thread.
class AudioOutput {
 public:
  // Called on the output's thread when it has room: writes up to frames frames of interleaved
  // 16-bit samples into out and returns how many. Fewer than asked means the sound ends there.
  using Fill = std::function<int(int16_t* out, int frames)>;

  // What a halted stream leaves behind.
  struct Halted {
    // Frames of the stream that were heard before the sound stopped.
    int64_t heard = 0;
    // The frames fill gave after those, never heard, as interleaved samples in order: played
    // before anything new, they let the sound go on without a gap or a repeat.
    std::vector<int16_t> unheard;
  };

  virtual ~AudioOutput() = default;

  // Starts a stream of rate frames per second and channels channels that takes its sound from
  // fill, and returns at once; where the output has not answered yet, the sound begins when it
  // does. Raises EMCIDeviceError when nothing can be played: the output's reason when it
  // refuses at once, or the lost-output text once the output has gone. Requires that none is
  // running.
  virtual void Start(int rate, int channels, Fill fill) = 0;

  // Ends the stream's sound at once (what the output already holds is dropped, not played) and
  // returns where it stopped: exactly when the output answers at once, else what had been
  // heard by its last answer (see Heard); the stream is let go on the output's thread. When it
  // returns, fill is not running and will not run again. Works on a lost output too, from what
  // was last known. Returns nothing when none is running.
  virtual Halted Stop() = 0;

  // Frames of the running stream heard so far, by the output's own clock. Never more than fill
  // has given, never going back. Stands still soon after the output stops answering, and
  // keeps its last value once the output is lost.
  virtual int64_t Heard() const = 0;

  // Whether fill has ended the sound and all of it has been heard.
  virtual bool Drained() const = 0;

  // Whether the output went away while it was open (its server ended or has not answered for
  // 3 s while an answer was awaited, its device was removed). A lost output stays lost and asks
  // nothing more of fill; a new one is needed to play again.
  virtual bool Lost() const = 0;
};
