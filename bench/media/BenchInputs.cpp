/*
 * Names the benches' long inputs under one folder and makes whichever are missing, stopping at the
 * first that cannot be made.
 */
#include "BenchInputs.h"

#include <sys/stat.h>

#include "Music.h"

bool MakeBenchInputs(const std::string& folder, int minutes, BenchInputs* inputs) {
  // The result is ignored: a folder already there is the usual case on later runs.
  mkdir(folder.c_str(), 0755);
  const std::string stem = folder + "/music-" + std::to_string(minutes) + "min";
  inputs->folder = folder;
  inputs->mp3 = stem + ".mp3";
  inputs->wma = stem + ".wma";
  inputs->wav = stem + ".wav";
  inputs->mid = stem + ".mid";
  inputs->tiny = folder + "/tiny.mp3";
  inputs->hour = folder + "/hour-vbr-noxing.mp3";
  inputs->hourAdpcm = folder + "/hour-ima-adpcm.wav";
  const int seconds = minutes * 60;
  // The && chain stops at the first failure, and the ADPCM file is transcoded from the hour of
  // mp3, so that file must come first.
  return EncodeMusic(inputs->mp3, seconds, "-c:a libmp3lame -b:a 128k", "mp3") &&
         EncodeMusic(inputs->wma, seconds, "-c:a wmav2 -b:a 128k", "asf") &&
         EncodeMusic(inputs->wav, seconds, "-c:a pcm_s16le", "wav") &&
         EncodeMusic(inputs->tiny, 1, "-c:a libmp3lame -b:a 128k", "mp3") &&
         EncodeMusic(inputs->hour, 3600, "-c:a libmp3lame -q:a 4 -write_xing 0", "mp3") &&
         TranscodeToWav(inputs->hour, inputs->hourAdpcm, "-c:a adpcm_ima_wav") &&
         WriteSong(inputs->mid, seconds);
}
