#pragma once

#include <memory>

#include "MediaDevice.h"

// The real audio device: decodes the file and plays it through the sound system.
std::unique_ptr<MediaDevice> CreateMediaDevice();
