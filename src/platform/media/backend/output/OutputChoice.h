#pragma once

#include <memory>

#include "AudioOutput.h"

// The output for a device being opened: PulseAudio's own client library when a PulseAudio (or
// PipeWire) server answers, unless SDL_AUDIODRIVER names another of SDL's drivers; else SDL
// audio (OutputChoice.cpp). On Windows always SDL audio (OutputChoiceWindows.cpp). Raises
// EMCIDeviceError when there is no output at all.
std::unique_ptr<AudioOutput> OpenAudioOutput();
