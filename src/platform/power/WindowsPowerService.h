#pragma once

#include "PowerService.h"
#include "Win32PowerApi.h"

// The power service of Windows: the shutdown privilege of the process's own token and
// ExitWindowsEx, powrprof's SetSuspendState, and the thread's execution state as the idle
// inhibitor. Everything goes through the given table of Win32 functions.
class WindowsPowerService : public PowerService {
 public:
  explicit WindowsPowerService(const win32::PowerApi& api);

  // On the NT family enables the shutdown privilege first and asks nothing if any privilege
  // step fails; then ExitWindowsEx with aAkce or EWX_FORCE, formed on 8 bits and widened with
  // its sign. Results are not examined. Never raises.
  void UkoncitWindows(std::int8_t aAkce) override;

  // SetSuspendState with the arguments as given; its result is not read. Never raises.
  void SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) override;

  // Marks the system as required (continuously) for the calling thread; a second hold asks
  // nothing more. Call from the user-interface thread only. Never raises.
  void HoldIdleInhibitor() override;

  // Clears the requirement set by HoldIdleInhibitor; nothing when none is held. Never raises.
  void ReleaseIdleInhibitor() override;

 private:
  bool EnableShutdownPrivilege();

  win32::PowerApi api_;
  bool inhibiting_ = false;
};
