#pragma once

#include <QString>
#include <memory>

#include "MediaDevice.h"

// The decoders and the sound output live in a module (media/libtirvo-media.so beside the
// program; libtirvo-media.dll on Windows) that is loaded at the first Open of any player, so
// the start maps none of FFmpeg, FluidSynth, SDL2 or PulseAudio and their hundred-odd
// libraries.

// A device of the module beside the program. Every call makes a new device, with nothing open;
// nothing is loaded until its first Open.
std::unique_ptr<MediaDevice> CreateMediaDevice();

// The same, from the module at modulePath. The first Open of a device loads the module once for
// the whole process; when it cannot be loaded, that Open (and every later one) raises
// EMCIDeviceError "Nelze načíst dekodéry: …" with the loader's reason, and the device stays
// closed.
std::unique_ptr<MediaDevice> CreateModuleMediaDevice(const QString& modulePath);

// The name of the function that the module exports: MediaDevice* (*)(), a new device that the
// caller owns.
inline constexpr char kMediaModuleEntry[] = "tirvo_create_media_device";
