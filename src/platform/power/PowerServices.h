#pragma once

#include <memory>

#include "PowerService.h"

// The power service of the platform the program runs on.
std::unique_ptr<PowerService> CreatePowerService();
