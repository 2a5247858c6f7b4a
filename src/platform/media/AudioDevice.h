#pragma once

#include <memory>

#include "MediaDevice.h"

// The real audio device (AudioFileDevice): decodes the file and plays it through PulseAudio,
// or SDL audio where no PulseAudio server answers.
// Every call makes a new device, with nothing open.
std::unique_ptr<MediaDevice> CreateMediaDevice();
