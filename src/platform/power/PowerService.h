#pragma once

#include <cstdint>

// Flags of a request to end the session, as the Windows shutdown service numbers them.
constexpr std::uint32_t EWX_POWEROFF_FLAG = 8;
constexpr std::uint32_t EWX_FORCE_FLAG = 4;

// The operating system's power services. No method examines or reports the outcome of its
// request: a refused request changes nothing and raises nothing.
class PowerService {
 public:
  virtual ~PowerService() = default;

  // Ends the user's session and powers the machine off (aAkce: the action flags, 8 = power
  // off). On Windows the shutdown privilege is enabled first; if that fails, nothing is asked.
  // Returns at once; never raises.
  virtual void UkoncitWindows(std::int8_t aAkce) = 0;

  // Puts the machine to sleep (hibernate false) or hibernates it (true). On Windows it returns
  // when the machine has resumed, or at once when no suspend took place; logind takes the
  // request and returns at once, before the machine sleeps. Never raises.
  virtual void SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) = 0;

  // Keeps the machine's own idle timer from suspending it until ReleaseIdleInhibitor. Taking
  // it twice holds one inhibitor. Never raises; an unavailable service is ignored.
  virtual void HoldIdleInhibitor() = 0;

  // Releases the inhibitor, if held. Never raises.
  virtual void ReleaseIdleInhibitor() = 0;
};
