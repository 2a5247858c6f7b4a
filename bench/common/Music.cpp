#include "Music.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// Runs a shell command that writes path.tmp (ending in suffix), and moves it into place once
// whole, so an interrupted run leaves no half file behind to be taken for a made one.
bool Make(const std::string& path, const std::string& command, const std::string& suffix) {
  if (Exists(path)) return true;
  const std::string temporary = "'" + path + ".tmp" + suffix + "'";
  return std::system(
             (command + " " + temporary + " && mv " + temporary + " '" + path + "'").c_str()) == 0;
}

std::string Music(int seconds) {
  return "aevalsrc='0.2*sin(2*PI*(220+3*sin(5*t))*t)+0.1*sin(2*PI*(330+50*sin(t/4))*t)+"
         "0.05*sin(2*PI*1320*t)*sin(PI*t)|0.2*sin(2*PI*(277+3*sin(6*t))*t)+"
         "0.1*sin(2*PI*(440+40*sin(t/3))*t)':s=44100:d=" +
         std::to_string(seconds);
}

}  // namespace

bool EncodeMusic(const std::string& path, int seconds, const std::string& codec,
                 const std::string& format) {
  return Make(path,
              "ffmpeg -nostdin -v error -y -f lavfi -i \"" + Music(seconds) + "\" " + codec +
                  " -f " + format,
              "");
}

bool TranscodeToWav(const std::string& from, const std::string& path, const std::string& codec) {
  return Make(path, "ffmpeg -nostdin -v error -y -i '" + from + "' " + codec, ".wav");
}

bool WriteSong(const std::string& path, int seconds) {
  return Make(path, "python3 '" TIRVO_MAKE_MIDI "' --song " + std::to_string(seconds), "");
}
