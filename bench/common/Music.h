#pragma once

#include <string>

// The benches' inputs, made once into a folder kept between runs: music from one ffmpeg
// expression (a few voices with vibrato, enough variety that the encoders work as on music) and
// the General MIDI song that scripts/make-midi.py writes. Each function leaves a file that is
// already there as it is, and returns false when its program fails.

// Seconds of the music, encoded with ffmpeg's codec options (as "-c:a libmp3lame -b:a 128k")
// into the container format (as "mp3").
bool EncodeMusic(const std::string& path, int seconds, const std::string& codec,
                 const std::string& format);

// The file from, encoded again with codec options into a WAV file.
bool TranscodeToWav(const std::string& from, const std::string& path, const std::string& codec);

// Seconds of a four-part song at 120 bpm: piano chords, a bass line, strings and drums.
bool WriteSong(const std::string& path, int seconds);
