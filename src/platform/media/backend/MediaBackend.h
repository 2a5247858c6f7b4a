#pragma once

#include <memory>

#include "media/MediaDevice.h"

// The media module's device. On Linux an AudioFileDevice: decodes the file and plays it through
// PulseAudio, or SDL audio where no PulseAudio server answers (MediaBackend.cpp). On Windows a
// KindDevice: MIDI songs on the system's MIDI synthesizer, every other kind decoded and played
// through SDL audio (MediaBackendWindows.cpp). Every call makes a new device, with nothing
// open. The program reaches it through the media module (MediaModule.h); tests and benchmarks
// of the media layer link it directly.
std::unique_ptr<MediaDevice> CreateBackendDevice();
