#pragma once

#include <string>

// Music of the given length for the figures, made with ffmpeg (mp3, wav) and written here
// (mid), kept in folder between runs.
struct OutputInputs {
  std::string mp3;  // CBR 128 kbit/s stereo
  std::string wav;  // 16-bit stereo PCM at 44.1 kHz
  std::string mid;  // a General MIDI song: piano chords, a bass line and drums at 120 bpm
};

// Makes whatever of the files is missing; false when ffmpeg fails.
bool MakeOutputInputs(const std::string& folder, int seconds, OutputInputs* inputs);
