#pragma once

#include <memory>

#include "PowerService.h"

// The power service of the platform the program runs on: the Win32 services on Windows, logind
// on the system bus elsewhere. Makes no request yet. Never raises.
std::unique_ptr<PowerService> CreatePowerService();
