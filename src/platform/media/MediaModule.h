#pragma once

#include <QString>
#include <cstdint>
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
// EMCIDeviceError "Nelze načíst dekodéry: …" with the loader's reason (a module of another
// version: "modul verze 2, program čeká verzi 1"), and the device stays closed.
std::unique_ptr<MediaDevice> CreateModuleMediaDevice(const QString& modulePath);

// What the module's entry returns. The loader checks magic and version before it uses anything
// else of the module: a module of another build may pass other types across. Any change to
// MediaDevice or to this struct takes a new kMediaModuleVersion.
struct MediaModuleInfo {
  std::uint32_t magic;
  std::uint32_t version;
  // A new device that the caller owns, with nothing open.
  MediaDevice* (*createDevice)();
};

inline constexpr std::uint32_t kMediaModuleMagic = 0x6d656469;  // "medi"
inline constexpr std::uint32_t kMediaModuleVersion = 1;

// The name of the function that the module exports: const MediaModuleInfo* (*)(), never null.
inline constexpr char kMediaModuleEntry[] = "tirvo_media_module";
