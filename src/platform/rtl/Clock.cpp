/*
 * Converts time since boot, sleep included, into days: milliseconds divided by 86,400,000 on
 * Windows, seconds by 86,400 elsewhere.
 */
#include "Clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

TDateTime SteadyClock::Now() const {
#ifdef _WIN32
  return static_cast<double>(GetTickCount64()) / 86400000.0;
#else
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9) / 86400.0;
#endif
}
