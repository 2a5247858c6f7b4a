/*
 * Makes the benchmark's three input files in one folder: an mp3 and a wav that an external ffmpeg
 * command encodes from a generated two-channel tone expression, and a MIDI song written here byte
 * by byte. Each maker first checks for the target and returns true without rewriting it when it
 * exists with a nonzero size, so the files last between runs. MakeOutputInputs fills in all three
 * paths before making anything. It then makes them in order and stops at the first failure, so a
 * failed mp3 leaves the wav and the mid unmade.
 */
#include "OutputInputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <vector>

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  // A zero-length file counts as missing, so an empty leftover gets made again.
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

bool Encode(const std::string& path, int seconds, const std::string& codec) {
  if (Exists(path)) return true;
  const std::string music =
      "aevalsrc='0.2*sin(2*PI*(220+3*sin(5*t))*t)+0.1*sin(2*PI*(330+50*sin(t/4))*t)|"
      "0.2*sin(2*PI*(277+3*sin(6*t))*t)+0.1*sin(2*PI*(440+40*sin(t/3))*t)':s=44100:d=" +
      std::to_string(seconds);
  // ffmpeg writes to path.tmp, and the shell renames it only when ffmpeg succeeded, so a failed
  // encode never leaves a file under the final name.
  const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i \"" + music + "\" " + codec +
                              " '" + path + ".tmp' && mv '" + path + ".tmp' '" + path + "'";
  // std::system returns the shell's status; only zero, meaning both commands succeeded, counts as
  // success.
  return std::system(command.c_str()) == 0;
}

// Appends value as a MIDI variable-length quantity: seven bits per byte, most significant group
// first, the high bit set on every byte but the last; e.g. 400 = 3*128 + 16 gives 0x83 0x10, and
// zero gives the single byte 0x00.
void Quantity(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  int count = 0;
  do {
    bytes[count++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (count--) out.push_back(bytes[count] | (count ? 0x80 : 0));
}

// One track: each beat a chord of three, a bass note and a drum, held for most of the beat,
// so the synth always has voices going.
bool WriteSong(const std::string& path, int seconds) {
  if (Exists(path)) return true;
  const uint8_t chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  std::vector<uint8_t> track;
  uint32_t delta = 0;
  // Writes the delay still pending before the event's bytes, then clears it, so only the first
  // event after a pause carries the wait.
  const auto event = [&](std::initializer_list<uint8_t> bytes) {
    Quantity(track, delta);
    track.insert(track.end(), bytes);
    delta = 0;
  };
  // A program change on channel index 1, the channel the bass notes use below, sent before any
  // note.
  event({0xC1, 33});
  // Two beats per second: each beat lasts 400 + 80 = 480 ticks, one quarter note at 480 ticks per
  // quarter, and the standard default tempo of 120 bpm makes that half a second.
  for (int beat = 0; beat < seconds * 2; ++beat) {
    // The chord changes every four beats and cycles through four chords: beats 0 to 3 use the
    // first one, and beat 16 starts the cycle again.
    const uint8_t* chord = chords[(beat / 4) % 4];
    for (int i = 0; i < 3; ++i) event({0x90, chord[i], 70});
    // The bass plays the chord's root two octaves down, on channel index 1.
    event({0x91, uint8_t(chord[0] - 24), 90});
    event({0x99, uint8_t(beat % 2 ? 38 : 36), 100});
    // The notes sound for 400 ticks, then 80 silent ticks pass before the next beat's note-ons.
    delta = 400;
    for (int i = 0; i < 3; ++i) event({0x80, chord[i], 0});
    event({0x81, uint8_t(chord[0] - 24), 0});
    delta = 80;
  }
  event({0xFF, 0x2F, 0x00});
  const auto size = static_cast<uint32_t>(track.size());
  // The header chunk declares length 6, format 0, one track and 480 ticks per quarter; the track
  // chunk's length follows big-endian.
  const uint8_t header[] = {'M',
                            'T',
                            'h',
                            'd',
                            0,
                            0,
                            0,
                            6,
                            0,
                            0,
                            0,
                            1,
                            480 >> 8,
                            480 & 0xFF,
                            'M',
                            'T',
                            'r',
                            'k',
                            uint8_t(size >> 24),
                            uint8_t(size >> 16),
                            uint8_t(size >> 8),
                            uint8_t(size)};
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(header), sizeof header);
  file.write(reinterpret_cast<const char*>(track.data()), size);
  // True only when the file opened and both writes succeeded.
  return static_cast<bool>(file);
}

}  // namespace

bool MakeOutputInputs(const std::string& folder, int seconds, OutputInputs* inputs) {
  mkdir(folder.c_str(), 0755);
  // E.g. folder "out" and 30 seconds give "out/music-30s", so each length keeps its own files.
  const std::string stem = folder + "/music-" + std::to_string(seconds) + "s";
  inputs->mp3 = stem + ".mp3";
  inputs->wav = stem + ".wav";
  inputs->mid = stem + ".mid";
  return Encode(inputs->mp3, seconds, "-c:a libmp3lame -b:a 128k -f mp3") &&
         Encode(inputs->wav, seconds, "-c:a pcm_s16le -f wav") && WriteSong(inputs->mid, seconds);
}
