/*
 * Keeps FluidSynth SoundFonts loaded so that players can reuse them. Borrow either hands out an
 * idle font whose path matches or loads a new one, and wraps it in a lease. The lease's destructor
 * or move-assignment calls GiveBack, which puts the font on the idle list. When the lent count
 * drops to zero, GiveBack also sets a release deadline and starts the releaser thread, once per
 * pool. That thread sleeps on changed_ until the deadline passes and then calls ReleaseIdle; any
 * Borrow in the meantime resets the deadline to none. FluidSynth's error messages are gathered per
 * thread from its log to build the error text.
 */
#include "SoundFontPool.h"

#include <fluidsynth.h>

#include <QFile>
#include <utility>

#include "rtl/Exceptions.h"
#include "rtl/Heap.h"

namespace {

// Per thread, so a failed load reports the messages logged by its own thread and not another
// player's.
thread_local QString fluidLog;

void CaptureLog(int, const char* message, void*) {
  // The text is cleared past 4096 characters, so a thread that never takes its log cannot grow it
  // without bound.
  if (fluidLog.size() > 4096) fluidLog.clear();
  if (!fluidLog.isEmpty()) fluidLog += QLatin1Char(' ');
  fluidLog += QString::fromUtf8(message).trimmed();
}

void InstallLogCapture() {
  static std::once_flag once;
  // FluidSynth's log functions are process-wide, so they are installed once. Info and debug
  // messages get no function and are not collected.
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_PANIC, CaptureLog, nullptr);
    fluid_set_log_function(FLUID_ERR, CaptureLog, nullptr);
    fluid_set_log_function(FLUID_WARN, CaptureLog, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

std::unique_ptr<LoadedSoundFont> Load(const QString& path) {
  InstallLogCapture();
  // Drops older messages of this thread, so a failure reports only what this load logged.
  TakeFluidSynthLog();
  auto font = std::make_unique<LoadedSoundFont>();
  font->path = path;
  font->settings = new_fluid_settings();
  // The font is owned by a unique_ptr, so throwing here frees whatever its destructor finds set.
  if (!font->settings) throw SoundFontError(path);
  // The holder never plays: the fewest voices, no effects.
  fluid_settings_setint(font->settings, "synth.polyphony", 1);
  fluid_settings_setint(font->settings, "synth.reverb.active", 0);
  fluid_settings_setint(font->settings, "synth.chorus.active", 0);
  fluid_settings_setint(font->settings, "synth.lock-memory", 0);
  font->holder = new_fluid_synth(font->settings);
  const QByteArray file = QFile::encodeName(path);
  // A synth that could not be made counts as a failed load, so both failures reach the same throw
  // below.
  const int id =
      font->holder ? fluid_synth_sfload(font->holder, file.constData(), 0) : FLUID_FAILED;
  if (id != FLUID_FAILED) font->sfont = fluid_synth_get_sfont_by_id(font->holder, id);
  if (!font->sfont) throw SoundFontError(path);
  return font;
}

}  // namespace

QString TakeFluidSynthLog() {
  return std::exchange(fluidLog, QString());
}

EMCIDeviceError SoundFontError(const QString& path) {
  const QString reason = TakeFluidSynthLog();
  return EMCIDeviceError(QStringLiteral("Nelze načíst zvukovou banku MIDI „%1“: %2")
                             .arg(path, ReasonOrUnknown(reason)));
}

LoadedSoundFont::~LoadedSoundFont() {
  // Deleting the holder frees the SoundFont it loaded; the settings go after the synth made from
  // them.
  if (holder) delete_fluid_synth(holder);
  if (settings) delete_fluid_settings(settings);
}

SoundFontLease::SoundFontLease(SoundFontPool* pool, std::unique_ptr<LoadedSoundFont> font)
    : pool_(pool), font_(std::move(font)) {}

SoundFontLease& SoundFontLease::operator=(SoundFontLease&& other) noexcept {
  if (this != &other) {
    // The font held now goes back to its pool before the other lease's font is taken over.
    if (pool_ && font_) pool_->GiveBack(std::move(font_));
    pool_ = std::exchange(other.pool_, nullptr);
    font_ = std::move(other.font_);
  }
  return *this;
}

SoundFontLease::~SoundFontLease() {
  if (pool_ && font_) pool_->GiveBack(std::move(font_));
}

SoundFontPool& SoundFontPool::Shared() {
  static SoundFontPool pool;
  return pool;
}

SoundFontPool::SoundFontPool(std::chrono::milliseconds idleFor) : idleFor_(idleFor) {}

SoundFontPool::~SoundFontPool() {
  {
    const std::lock_guard lock(mutex_);
    // ending_ is set under the lock so that the releaser cannot miss it between its check and its
    // wait; the join then also waits out a ReleaseIdle that is already running.
    ending_ = true;
  }
  changed_.notify_all();
  if (releaser_.joinable()) releaser_.join();
}

void SoundFontPool::ReleaseWhenUnused() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    // No deadline means a font is lent or nothing is idle, so the thread waits without a timeout.
    // Spurious wake-ups just go round the loop again.
    if (releaseAt_ == Clock::time_point::max()) {
      changed_.wait(lock);
    } else if (Clock::now() < releaseAt_) {
      changed_.wait_until(lock, releaseAt_);
    } else {
      // The deadline is cleared before unlocking, so the release happens once per deadline. The
      // lock is dropped because ReleaseIdle takes it itself.
      releaseAt_ = Clock::time_point::max();
      lock.unlock();
      ReleaseIdle();
      lock.lock();
    }
  }
}

SoundFontLease SoundFontPool::Borrow(const QString& path) {
  {
    const std::lock_guard lock(mutex_);
    // Takes the first idle font with the same path; a second player of the same file gets a font
    // of its own.
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
      if ((*it)->path != path) continue;
      std::unique_ptr<LoadedSoundFont> font = std::move(*it);
      idle_.erase(it);
      ++lent_;
      // A loan cancels any pending release.
      releaseAt_ = Clock::time_point::max();
      return SoundFontLease(this, std::move(font));
    }
  }
  // Loading takes long: another player need not wait for it.
  std::unique_ptr<LoadedSoundFont> font = Load(path);
  const std::lock_guard lock(mutex_);
  ++lent_;
  releaseAt_ = Clock::time_point::max();
  return SoundFontLease(this, std::move(font));
}

void SoundFontPool::GiveBack(std::unique_ptr<LoadedSoundFont> font) {
  {
    const std::lock_guard lock(mutex_);
    --lent_;
    idle_.push_back(std::move(font));
    // While other leases remain, no deadline is set.
    if (lent_ > 0) return;
    releaseAt_ = Clock::now() + idleFor_;
    // The releaser is created the first time lent_ reaches zero and lives until the pool is
    // destroyed.
    if (!releaser_.joinable()) releaser_ = std::thread([this] { ReleaseWhenUnused(); });
  }
  // Wakes the releaser so that it waits for the new deadline instead of waiting without one.
  changed_.notify_all();
}

void SoundFontPool::ReleaseIdle() {
  std::vector<std::unique_ptr<LoadedSoundFont>> released;
  {
    const std::lock_guard lock(mutex_);
    // Only the swap happens under the lock; the fonts are destroyed outside it, so a Borrow is not
    // held up while they are freed.
    released.swap(idle_);
  }
  released.clear();
  // Freed SoundFont samples are megabytes.
  ReturnFreedMemory();
}

int SoundFontPool::Lent() const {
  const std::lock_guard lock(mutex_);
  return lent_;
}

int SoundFontPool::Idle() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(idle_.size());
}
