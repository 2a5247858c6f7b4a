/*
 * Windows build: MIDI songs play on the MIDI mapper, every other file through AudioFileDevice,
 * both inside one KindDevice.
 */
#include "AudioFileDevice.h"
#include "KindDevice.h"
#include "MediaBackend.h"
#include "MidiOutDevice.h"

std::unique_ptr<MediaDevice> CreateBackendDevice() {
  return std::make_unique<KindDevice>(std::make_unique<MidiOutDevice>(win32::RealMidiApi()),
                                      std::make_unique<AudioFileDevice>());
}
