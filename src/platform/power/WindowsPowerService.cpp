#include "WindowsPowerService.h"

using namespace win32;

WindowsPowerService::WindowsPowerService(const PowerApi& api) : api_(api) {}

void WindowsPowerService::UkoncitWindows(std::int8_t aAkce) {
  if (api_.platformId == kPlatformWin32Nt && !EnableShutdownPrivilege()) return;
  // The flags are formed on 8 bits and widened with their sign, as the caller's type is.
  const auto flags = static_cast<std::int8_t>(aAkce | static_cast<std::int8_t>(EWX_FORCE_FLAG));
  api_.ExitWindowsEx(static_cast<Uint>(static_cast<std::int32_t>(flags)), 0);
}

// Enables the shutdown privilege in the process's own token. The privilege stays enabled; the
// previous state is received but not restored.
bool WindowsPowerService::EnableShutdownPrivilege() {
  const Handle hProcess = api_.OpenProcess(kProcessAllAccess, 1, api_.GetCurrentProcessId());
  Handle hToken = nullptr;
  const Bool tokenOpened =
      api_.OpenProcessToken(hProcess, kTokenAdjustPrivileges | kTokenQuery, &hToken);
  api_.CloseHandle(hProcess);
  if (!tokenOpened) return false;

  TokenPrivileges tp{};
  if (!api_.LookupPrivilegeValueW(L"", L"SeShutdownPrivilege", &tp.Privileges[0].Luid)) {
    api_.CloseHandle(hToken);
    return false;
  }
  tp.PrivilegeCount = 1;
  tp.Privileges[0].Attributes = kSePrivilegeEnabled;
  TokenPrivileges prev_tp{};
  Dword Len = 0;
  const Bool adjusted = api_.AdjustTokenPrivileges(hToken, 0, &tp, sizeof(prev_tp), &prev_tp, &Len);
  api_.CloseHandle(hToken);
  return adjusted != 0;
}

void WindowsPowerService::SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) {
  api_.SetSuspendState(hibernate, force, disableWakeEvents);
}

void WindowsPowerService::HoldIdleInhibitor() {
  if (inhibiting_) return;
  api_.SetThreadExecutionState(kEsContinuous | kEsSystemRequired);
  inhibiting_ = true;
}

void WindowsPowerService::ReleaseIdleInhibitor() {
  if (!inhibiting_) return;
  api_.SetThreadExecutionState(kEsContinuous);
  inhibiting_ = false;
}
