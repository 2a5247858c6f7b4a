#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

// A FluidSynth synthesizer with a SoundFont loaded.
struct LoadedSynth {
  LoadedSynth() = default;
  ~LoadedSynth();
  LoadedSynth(const LoadedSynth&) = delete;
  LoadedSynth& operator=(const LoadedSynth&) = delete;

  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  QString soundFont;
  // Frames written since it was lent: the synth renders in blocks of 64 frames, and a user
  // that resets it must know where the current block ends.
  int64_t rendered = 0;
};

class SynthPool;

// One synth lent from a pool; it goes back, silenced, when the lease ends. Move-only.
class SynthLease {
 public:
  SynthLease() = default;
  SynthLease(SynthPool* pool, std::unique_ptr<LoadedSynth> synth);
  SynthLease(SynthLease&& other) noexcept = default;
  SynthLease& operator=(SynthLease&& other) noexcept;
  ~SynthLease();

  LoadedSynth& operator*() const { return *synth_; }
  LoadedSynth* operator->() const { return synth_.get(); }

 private:
  void GiveBack();

  SynthPool* pool_ = nullptr;
  std::unique_ptr<LoadedSynth> synth_;
};

// Synths with their SoundFont loaded, kept between MIDI files: a SoundFont takes 40 ms (the
// default one) to 200 ms (a large one) to load, which each Open of a MIDI file would pay again.
// Each synth is lent to one source at a time, so two players each have their own; one given
// back is silenced and reset, and stays loaded, idle, until ReleaseIdle. Thread-safe.
class SynthPool {
 public:
  // The pool the media devices share.
  static SynthPool& Shared();

  SynthPool() = default;
  ~SynthPool();
  SynthPool(const SynthPool&) = delete;
  SynthPool& operator=(const SynthPool&) = delete;

  // Lends an idle synth with the SoundFont at soundFont loaded, or makes one. Raises
  // EMCIDeviceError with FluidSynth's own reason when it cannot make one.
  SynthLease Borrow(const QString& soundFont);

  // Frees the idle synths and their SoundFonts; lent ones stay. For a release some time after
  // the last MIDI file is closed.
  void ReleaseIdle();

  int Lent() const;
  int Idle() const;

 private:
  friend class SynthLease;
  void Return(std::unique_ptr<LoadedSynth> synth);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<LoadedSynth>> idle_;
  int lent_ = 0;
};

// FluidSynth reports its errors only through its log. Returns the error and warning lines it
// has logged on this thread since the last call, and forgets them.
QString TakeFluidSynthLog();
