/*
 * Picks the platform's power service at compile time: the Win32 table-backed one on Windows,
 * logind elsewhere.
 */
#include "PowerServices.h"

#ifdef _WIN32
#include "WindowsPowerService.h"
#else
#include "LogindPowerService.h"
#endif

std::unique_ptr<PowerService> CreatePowerService() {
#ifdef _WIN32
  return std::make_unique<WindowsPowerService>(win32::RealPowerApi());
#else
  return std::make_unique<LogindPowerService>();
#endif
}
