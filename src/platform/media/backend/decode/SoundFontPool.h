#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "rtl/Exceptions.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_sfont_t fluid_sfont_t;

// A SoundFont that FluidSynth has loaded, held by a synth of its own that never plays:
// FluidSynth frees a SoundFont only with the synth that loaded it.
struct LoadedSoundFont {
  LoadedSoundFont() = default;
  ~LoadedSoundFont();
  LoadedSoundFont(const LoadedSoundFont&) = delete;
  LoadedSoundFont& operator=(const LoadedSoundFont&) = delete;

  QString path;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* holder = nullptr;
  fluid_sfont_t* sfont = nullptr;
};

class SoundFontPool;

// One SoundFont lent from a pool to one synth at a time; it goes back when the lease ends.
// Move-only.
class SoundFontLease {
 public:
  SoundFontLease() = default;
  SoundFontLease(SoundFontPool* pool, std::unique_ptr<LoadedSoundFont> font);
  SoundFontLease(SoundFontLease&& other) noexcept = default;
  SoundFontLease& operator=(SoundFontLease&& other) noexcept;
  ~SoundFontLease();

  const LoadedSoundFont* operator->() const { return font_.get(); }

 private:
  SoundFontPool* pool_ = nullptr;
  std::unique_ptr<LoadedSoundFont> font_;
};

// SoundFonts kept loaded between MIDI files: loading one takes 40 ms (the default) to 200 ms
// (a large one), which each Open of a MIDI file would otherwise pay again. A SoundFont is lent
// to one synth at a time, since its samples count their users without a lock: two MIDI players
// at once each have their own. One given back stays loaded, idle, until ReleaseIdle, or until
// nothing has been lent for idleFor (a minute in the shared pool): a long evening of mp3 after
// one MIDI file does not carry its megabytes. Thread-safe.
class SoundFontPool {
 public:
  // The pool the media devices share.
  static SoundFontPool& Shared();

  explicit SoundFontPool(std::chrono::milliseconds idleFor = std::chrono::minutes(1));
  ~SoundFontPool();
  SoundFontPool(const SoundFontPool&) = delete;
  SoundFontPool& operator=(const SoundFontPool&) = delete;

  // Lends an idle SoundFont loaded from path, or loads one. Raises EMCIDeviceError with
  // FluidSynth's own reason when it cannot.
  SoundFontLease Borrow(const QString& path);

  // Frees the idle SoundFonts; lent ones stay.
  void ReleaseIdle();

  int Lent() const;
  int Idle() const;

 private:
  friend class SoundFontLease;
  void GiveBack(std::unique_ptr<LoadedSoundFont> font);
  // The thread that frees the idle SoundFonts once nothing has been lent for idleFor_. It
  // sleeps without a deadline while nothing is idle, so an idle program is never woken.
  void ReleaseWhenUnused();

  using Clock = std::chrono::steady_clock;
  const std::chrono::milliseconds idleFor_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<LoadedSoundFont>> idle_;
  int lent_ = 0;
  Clock::time_point releaseAt_ = Clock::time_point::max();
  bool ending_ = false;
  std::thread releaser_;
};

// FluidSynth reports its errors only through its log. Returns the error and warning lines it
// has logged on this thread since the last call, and forgets them.
QString TakeFluidSynthLog();

// The error of a synth or SoundFont that FluidSynth could not make, with its logged reason.
EMCIDeviceError SoundFontError(const QString& path);
