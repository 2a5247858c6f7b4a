// Binds the power service's table to the real Win32 functions. Compiled on Windows only.
#include <windows.h>
// powrprof.h needs the types of windows.h.
#include <powrprof.h>

#include <cstddef>

#include "Win32PowerApi.h"

namespace win32 {

// The casts below pass a mirrored struct where Win32 expects its own, so the build stops here if
// any size, alignment or field offset differs.
static_assert(sizeof(Luid) == sizeof(LUID) && alignof(Luid) == alignof(LUID));
static_assert(sizeof(TokenPrivileges) == sizeof(TOKEN_PRIVILEGES) &&
              alignof(TokenPrivileges) == alignof(TOKEN_PRIVILEGES));
static_assert(offsetof(TokenPrivileges, Privileges) == offsetof(TOKEN_PRIVILEGES, Privileges));
static_assert(offsetof(LuidAndAttributes, Attributes) == offsetof(LUID_AND_ATTRIBUTES, Attributes));
static_assert(sizeof(Dword) == sizeof(DWORD) && sizeof(Bool) == sizeof(BOOL) &&
              sizeof(Boolean) == sizeof(BOOLEAN));
// The header spells these constants out so non-Windows builds can use them; this check ties each
// to the value windows.h gives it.
static_assert(VER_PLATFORM_WIN32_NT == kPlatformWin32Nt &&
              PROCESS_ALL_ACCESS == kProcessAllAccess &&
              TOKEN_ADJUST_PRIVILEGES == kTokenAdjustPrivileges && TOKEN_QUERY == kTokenQuery &&
              SE_PRIVILEGE_ENABLED == kSePrivilegeEnabled && ES_CONTINUOUS == kEsContinuous &&
              ES_SYSTEM_REQUIRED == kEsSystemRequired);

namespace {

// The run-time library's Win32Platform: 0 when the version cannot be read.
Dword PlatformId() {
  // GetVersionExW reads the size field to know which structure it fills, so the structure is
  // zeroed and the size set before the call.
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  return ::GetVersionExW(&info) ? info.dwPlatformId : 0;
}

}  // namespace

PowerApi RealPowerApi() {
  PowerApi api{};
  api.platformId = PlatformId();
  // Each lambda captures nothing, so it converts to the plain function pointer the table holds.
  api.GetCurrentProcessId = []() -> Dword { return ::GetCurrentProcessId(); };
  api.OpenProcess = [](Dword access, Bool inherit, Dword pid) -> Handle {
    return ::OpenProcess(access, inherit, pid);
  };
  api.OpenProcessToken = [](Handle process, Dword access, Handle* token) -> Bool {
    return ::OpenProcessToken(process, access, token);
  };
  api.CloseHandle = [](Handle object) -> Bool { return ::CloseHandle(object); };
  api.LookupPrivilegeValueW = [](const wchar_t* system, const wchar_t* name, Luid* luid) -> Bool {
    // Luid matches LUID in layout, as asserted above, so the caller's pointer is reinterpreted and
    // written in place.
    return ::LookupPrivilegeValueW(system, name, reinterpret_cast<LUID*>(luid));
  };
  api.AdjustTokenPrivileges = [](Handle token, Bool disableAll, TokenPrivileges* newState,
                                 Dword length, TokenPrivileges* previous, Dword* returned) -> Bool {
    // The length is received in a native DWORD and then stored through returned, so returned must
    // never be null: it is written on every call, even a failed one.
    DWORD written = 0;
    const BOOL ok =
        ::AdjustTokenPrivileges(token, disableAll, reinterpret_cast<TOKEN_PRIVILEGES*>(newState),
                                length, reinterpret_cast<TOKEN_PRIVILEGES*>(previous), &written);
    *returned = written;
    return ok;
  };
  api.ExitWindowsEx = [](Uint flags, Dword reserved) -> Bool {
    return ::ExitWindowsEx(flags, reserved);
  };
  api.SetSuspendState = [](Boolean hibernate, Boolean force, Boolean disableWake) -> Boolean {
    return ::SetSuspendState(hibernate, force, disableWake);
  };
  api.SetThreadExecutionState = [](Dword flags) -> Dword {
    // The flags pass through unchanged; only their type becomes the native EXECUTION_STATE.
    return ::SetThreadExecutionState(static_cast<EXECUTION_STATE>(flags));
  };
  return api;
}

}  // namespace win32
