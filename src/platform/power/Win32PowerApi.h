#pragma once

#include <cstdint>

// The Win32 functions that the power service calls, as a table, so that the call sequence
// compiles and runs against a recording table on any platform. The types mirror the Win32
// ones in size and layout (their names differ, as <windows.h> defines many of them as macros);
// only Windows builds bind the real functions (RealPowerApi).
namespace win32 {

using Bool = std::int32_t;
using Boolean = std::uint8_t;
using Dword = std::uint32_t;
using Uint = std::uint32_t;
using Handle = void*;

struct Luid {
  Dword LowPart;
  std::int32_t HighPart;
};

struct LuidAndAttributes {
  win32::Luid Luid;
  Dword Attributes;
};

struct TokenPrivileges {
  Dword PrivilegeCount;
  LuidAndAttributes Privileges[1];
};

constexpr Dword kPlatformWin32Nt = 2;
constexpr Dword kProcessAllAccess = 0x1FFFFF;
constexpr Dword kTokenAdjustPrivileges = 0x20;
constexpr Dword kTokenQuery = 0x08;
constexpr Dword kSePrivilegeEnabled = 2;
constexpr Dword kEsSystemRequired = 0x00000001;
constexpr Dword kEsContinuous = 0x80000000;

// The size the shutdown sequence passes as the previous state's buffer length.
static_assert(sizeof(TokenPrivileges) == 16);

struct PowerApi {
  // The run-time library's platform identifier (2: the NT family).
  Dword platformId;
  Dword (*GetCurrentProcessId)();
  Handle (*OpenProcess)(Dword desiredAccess, Bool inheritHandle, Dword processId);
  Bool (*OpenProcessToken)(Handle process, Dword desiredAccess, Handle* token);
  Bool (*CloseHandle)(Handle object);
  Bool (*LookupPrivilegeValueW)(const wchar_t* systemName, const wchar_t* name, Luid* luid);
  Bool (*AdjustTokenPrivileges)(Handle token, Bool disableAllPrivileges, TokenPrivileges* newState,
                                Dword bufferLength, TokenPrivileges* previousState,
                                Dword* returnLength);
  Bool (*ExitWindowsEx)(Uint flags, Dword reserved);
  // powrprof.dll's import.
  Boolean (*SetSuspendState)(Boolean hibernate, Boolean force, Boolean disableWakeEvents);
  Dword (*SetThreadExecutionState)(Dword flags);
};

#ifdef _WIN32
// The table bound to the real Windows functions. Windows builds only.
PowerApi RealPowerApi();
#endif

}  // namespace win32
