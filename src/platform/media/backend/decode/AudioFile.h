#pragma once

#include <QString>
#include <memory>

#include "MidiFile.h"
#include "PcmSource.h"
#include "rtl/NativeName.h"

// The General MIDI SoundFont that Debian's timgm6mb-soundfont installs.
inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

// Opens the audio file at path (absolute, or relative to the current directory) for decoding:
// MIDI (known by its extension, its "MThd" header or a RIFF RMID wrapper) through FluidSynth
// with the SoundFont at soundFont, every other kind through FFmpeg. Raises EMCIDeviceError
// with a text a user understands: no name, a missing file, a folder, an empty or unreadable
// file, a file that is not audio, a damaged MIDI file.
std::unique_ptr<PcmSource> OpenAudioFile(const NativeName& path,
                                         const QString& soundFont = kDefaultSoundFont);

// Whether the file at path is a MIDI song, known as OpenAudioFile knows it. Raises what
// OpenAudioFile raises for a file that cannot be read at all.
bool IsMidiFile(const NativeName& path);

// The MIDI song in the file at path, parsed whole. Raises what OpenAudioFile raises.
MidiFile ReadMidiFile(const NativeName& path);

// The sound of a parsed MIDI song rendered by FluidSynth with the SoundFont at soundFont
// (MidiSource.cpp). Windows has no FluidSynth: its MIDI songs go to the system's synthesizer
// instead, and there this raises EMCIDeviceError.
std::unique_ptr<PcmSource> OpenMidiSource(MidiFile song, const QString& soundFont);
