#pragma once

#include <string>

// Long audio files for the figures, made once (bench/common/Music.h) into a folder kept between
// runs, since the hour-long mp3 takes minutes to encode.
struct BenchInputs {
  std::string folder;
  std::string mp3;        // minutes of CBR 128 kbit/s stereo, with a LAME tag
  std::string wma;        // minutes of WMA 2, 128 kbit/s stereo
  std::string wav;        // minutes of 16-bit stereo PCM at 44.1 kHz
  std::string mid;        // minutes of a four-part General MIDI song at 120 bpm
  std::string tiny;       // one second of mp3, for the start-up cost of a program
  std::string hour;       // 60 minutes of VBR mp3 without a Xing header
  std::string hourAdpcm;  // the same hour as IMA ADPCM WAV from ffmpeg (a wrong byte rate)
};

// Makes whatever of the files is missing in folder; false when ffmpeg or the song's writer fails.
bool MakeBenchInputs(const std::string& folder, int minutes, BenchInputs* inputs);
