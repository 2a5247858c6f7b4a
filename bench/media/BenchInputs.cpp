#include "BenchInputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// A few voices with vibrato: enough variety that the encoders work as on music.
std::string Music(int seconds) {
  return "aevalsrc='0.2*sin(2*PI*(220+3*sin(5*t))*t)+0.1*sin(2*PI*(330+50*sin(t/4))*t)+"
         "0.05*sin(2*PI*1320*t)*sin(PI*t)|0.2*sin(2*PI*(277+3*sin(6*t))*t)+"
         "0.1*sin(2*PI*(440+40*sin(t/3))*t)':s=44100:d=" +
         std::to_string(seconds);
}

bool Encode(const std::string& path, int seconds, const std::string& codec,
            const std::string& format) {
  if (Exists(path)) return true;
  const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i \"" + Music(seconds) +
                              "\" " + codec + " -f " + format + " '" + path + ".tmp' && mv '" +
                              path + ".tmp' '" + path + "'";
  return std::system(command.c_str()) == 0;
}

bool Transcode(const std::string& from, const std::string& path, const std::string& codec) {
  if (Exists(path)) return true;
  const std::string command = "ffmpeg -nostdin -v error -y -i '" + from + "' " + codec + " '" +
                              path + ".tmp.wav' && mv '" + path + ".tmp.wav' '" + path + "'";
  return std::system(command.c_str()) == 0;
}

void Quantity(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  int count = 0;
  do {
    bytes[count++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (count--) out.push_back(bytes[count] | (count ? 0x80 : 0));
}

struct Event {
  uint32_t tick;
  std::vector<uint8_t> bytes;
};

// Piano chords, a bass line, strings held through each bar and a drum kit, at 120 bpm.
bool WriteSong(const std::string& path, int minutes) {
  if (Exists(path)) return true;
  std::vector<Event> events{{0, {0xC0, 0}}, {0, {0xC1, 33}}, {0, {0xC2, 48}}};
  const int quarter = 480;
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int beat = 0; beat < minutes * 120; ++beat) {
    const uint32_t at = beat * quarter;
    const int* chord = chords[(beat / 4) % 4];
    for (int i = 0; i < 3; ++i) {
      events.push_back({at, {0x90, static_cast<uint8_t>(chord[i]), 70}});
      events.push_back({at + 400, {0x80, static_cast<uint8_t>(chord[i]), 0}});
    }
    events.push_back({at, {0x91, static_cast<uint8_t>(chord[0] - 24), 90}});
    events.push_back({at + 300, {0x81, static_cast<uint8_t>(chord[0] - 24), 0}});
    if (beat % 4 == 0) {
      events.push_back({at, {0x92, static_cast<uint8_t>(chord[2] + 12), 60}});
      events.push_back({at + 4 * quarter - 10, {0x82, static_cast<uint8_t>(chord[2] + 12), 0}});
    }
    events.push_back({at, {0x99, static_cast<uint8_t>(beat % 2 ? 38 : 36), 100}});
    events.push_back({at, {0x99, 42, 70}});
    events.push_back({at + quarter / 2, {0x99, 42, 60}});
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick < b.tick; });
  std::vector<uint8_t> track{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  uint32_t now = 0;
  for (const Event& event : events) {
    Quantity(track, event.tick - now);
    now = event.tick;
    track.insert(track.end(), event.bytes.begin(), event.bytes.end());
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::ofstream file(path, std::ios::binary);
  const uint8_t header[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, quarter >> 8, quarter & 0xFF, 'M', 'T', 'r', 'k'};
  file.write(reinterpret_cast<const char*>(header), sizeof header);
  const uint32_t size = static_cast<uint32_t>(track.size());
  const uint8_t length[] = {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                            static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
  file.write(reinterpret_cast<const char*>(length), 4);
  file.write(reinterpret_cast<const char*>(track.data()), static_cast<std::streamsize>(size));
  return static_cast<bool>(file);
}

}  // namespace

bool MakeBenchInputs(const std::string& folder, int minutes, BenchInputs* inputs) {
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
  return Encode(inputs->mp3, seconds, "-c:a libmp3lame -b:a 128k", "mp3") &&
         Encode(inputs->wma, seconds, "-c:a wmav2 -b:a 128k", "asf") &&
         Encode(inputs->wav, seconds, "-c:a pcm_s16le", "wav") &&
         Encode(inputs->tiny, 1, "-c:a libmp3lame -b:a 128k", "mp3") &&
         Encode(inputs->hour, 3600, "-c:a libmp3lame -q:a 4 -write_xing 0", "mp3") &&
         Transcode(inputs->hour, inputs->hourAdpcm, "-c:a adpcm_ima_wav") &&
         WriteSong(inputs->mid, minutes);
}
