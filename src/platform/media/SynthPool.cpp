/*
 * Keeps loaded FluidSynth synths for reuse, one per SoundFont load: Borrow hands out an idle synth
 * with the same SoundFont or loads a new one, and the SynthLease it returns gives the synth back
 * through Return when destroyed or assigned over. Return silences a synth before it goes idle, so
 * every lease starts from a quiet synth at a block boundary. FluidSynth's panic, error and warning
 * messages are gathered per thread and become the reason given when a SoundFont fails to load.
 */
#include "SynthPool.h"

#include <fluidsynth.h>

#include <QFile>
#include <utility>

#include "MidiSource.h"
#include "rtl/Exceptions.h"

namespace {

// FluidSynth's default gain of 0.2 sounds far quieter than the other kinds of file.
constexpr double kGain = 0.6;
// FluidSynth renders in blocks of this many frames; Silence renders out the rest of the current
// block.
constexpr int kSynthBlock = 64;

thread_local QString fluidLog;

void CaptureLog(int, const char* message, void*) {
  // Unread messages are dropped past 4096 characters, so a log no one takes stays bounded.
  if (fluidLog.size() > 4096) fluidLog.clear();
  if (!fluidLog.isEmpty()) fluidLog += QLatin1Char(' ');
  fluidLog += QString::fromUtf8(message).trimmed();
}

void InstallLogCapture() {
  static std::once_flag once;
  // Log functions are process-wide, so they are set only once; null functions silence info and
  // debug messages.
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_PANIC, CaptureLog, nullptr);
    fluid_set_log_function(FLUID_ERR, CaptureLog, nullptr);
    fluid_set_log_function(FLUID_WARN, CaptureLog, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

// An empty log gives the fixed text "Unknown error code".
EMCIDeviceError SoundFontError(const QString& soundFont) {
  const QString reason = TakeFluidSynthLog();
  return EMCIDeviceError(
      QStringLiteral("Nelze načíst zvukovou banku MIDI „%1“: %2")
          .arg(soundFont, reason.isEmpty() ? QStringLiteral("Unknown error code") : reason));
}

std::unique_ptr<LoadedSynth> Load(const QString& soundFont) {
  InstallLogCapture();
  // Clears older messages, so a failure's reason covers only this load.
  TakeFluidSynthLog();
  auto loaded = std::make_unique<LoadedSynth>();
  loaded->soundFont = soundFont;
  loaded->settings = new_fluid_settings();
  if (!loaded->settings) throw SoundFontError(soundFont);
  fluid_settings_setnum(loaded->settings, "synth.sample-rate", MidiSource::kSampleRate);
  fluid_settings_setnum(loaded->settings, "synth.gain", kGain);
  fluid_settings_setint(loaded->settings, "synth.threadsafe-api", 0);
  fluid_settings_setint(loaded->settings, "synth.lock-memory", 0);
  // Reverb and chorus tails would survive a seek (a reset does not clear them) and cost more
  // than the voices themselves.
  fluid_settings_setint(loaded->settings, "synth.reverb.active", 0);
  fluid_settings_setint(loaded->settings, "synth.chorus.active", 0);
  loaded->synth = new_fluid_synth(loaded->settings);
  const QByteArray path = QFile::encodeName(soundFont);
  if (!loaded->synth || fluid_synth_sfload(loaded->synth, path.constData(), 1) == FLUID_FAILED)
    throw SoundFontError(soundFont);
  return loaded;
}

// Leaves the synth as a new one: no sound, the controllers reset, at the start of a block.
void Silence(LoadedSynth& loaded) {
  // In this order: a reset after the sounds are cut lets released notes ring on.
  fluid_synth_system_reset(loaded.synth);
  fluid_synth_all_sounds_off(loaded.synth, -1);
  // Frames left in the current block: rendered 100 gives 100 % 64 = 36, then 64 - 36 = 28;
  // rendered 128 gives (64 - 0) % 64 = 0, so nothing is rendered.
  const int leftover =
      static_cast<int>((kSynthBlock - loaded.rendered % kSynthBlock) % kSynthBlock);
  int16_t discard[2 * kSynthBlock];
  fluid_synth_write_s16(loaded.synth, leftover, discard, 0, 2, discard, 1, 2);
  // The synth now stands at a block boundary.
  loaded.rendered = 0;
}

}  // namespace

QString TakeFluidSynthLog() {
  return std::exchange(fluidLog, QString());
}

LoadedSynth::~LoadedSynth() {
  if (synth) delete_fluid_synth(synth);
  if (settings) delete_fluid_settings(settings);
}

SynthLease::SynthLease(SynthPool* pool, std::unique_ptr<LoadedSynth> synth)
    : pool_(pool), synth_(std::move(synth)) {}

SynthLease& SynthLease::operator=(SynthLease&& other) noexcept {
  if (this != &other) {
    // The lease's own synth goes back before it takes the other's, and the other is left without a
    // pool.
    GiveBack();
    pool_ = std::exchange(other.pool_, nullptr);
    synth_ = std::move(other.synth_);
  }
  return *this;
}

SynthLease::~SynthLease() {
  GiveBack();
}

void SynthLease::GiveBack() {
  // A lease without a pool destroys its synth instead.
  if (pool_ && synth_) pool_->Return(std::move(synth_));
  synth_.reset();
}

SynthPool& SynthPool::Shared() {
  static SynthPool pool;
  return pool;
}

SynthPool::~SynthPool() = default;

SynthLease SynthPool::Borrow(const QString& soundFont) {
  {
    const std::lock_guard lock(mutex_);
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
      if ((*it)->soundFont != soundFont) continue;
      std::unique_ptr<LoadedSynth> synth = std::move(*it);
      idle_.erase(it);
      ++lent_;
      return SynthLease(this, std::move(synth));
    }
  }
  // Loading takes long; other players need not wait for it.
  std::unique_ptr<LoadedSynth> synth = Load(soundFont);
  const std::lock_guard lock(mutex_);
  ++lent_;
  return SynthLease(this, std::move(synth));
}

void SynthPool::Return(std::unique_ptr<LoadedSynth> synth) {
  // Silenced outside the lock, so other players can borrow meanwhile.
  Silence(*synth);
  const std::lock_guard lock(mutex_);
  --lent_;
  idle_.push_back(std::move(synth));
}

void SynthPool::ReleaseIdle() {
  // Declared before the lock, so the idle synths are destroyed after the lock is released.
  std::vector<std::unique_ptr<LoadedSynth>> released;
  const std::lock_guard lock(mutex_);
  released.swap(idle_);
}

int SynthPool::Lent() const {
  const std::lock_guard lock(mutex_);
  return lent_;
}

int SynthPool::Idle() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(idle_.size());
}
