// Windows renders no MIDI song to sound: without FluidSynth, its songs play on the system's
// MIDI synthesizer, which the media device opens for them instead of an audio output.
#include "AudioFile.h"
#include "AudioFileErrors.h"

std::unique_ptr<PcmSource> OpenMidiSource(MidiFile, const QString&) {
  throw EMCIDeviceError(QStringLiteral("Soubory MIDI hraje syntezátor MIDI systému."));
}
