// Prints what playback costs through the media layer, side by side with FFmpeg's decode floor
// and with mpv, how long Open takes on an hour of VBR mp3 without a Xing header and on an hour
// of IMA ADPCM WAV, what their length scans cost, and Open of a MIDI file with and without the
// SoundFont loaded.
// Usage: media_bench [--minutes=N] [--realtime=SECONDS] [--data=FOLDER]
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchInputs.h"
#include "CpuTime.h"
#include "PrivateSoundServer.h"
#include "ReferenceDecode.h"
#include "media/backend/AudioFileDevice.h"
#include "media/backend/decode/AudioFile.h"
#include "media/backend/decode/FfmpegStream.h"
#include "media/backend/decode/Mp3Index.h"
#include "media/backend/decode/PacketIndex.h"
#include "media/backend/decode/SoundFontPool.h"

using namespace std::chrono_literals;

namespace {

// A row of the playback tables: its label and file; the label "mid" chooses fluidsynth instead of
// ffmpeg as the floor.
struct Kind {
  const char* name;
  std::string path;
};

// Polls every 50 ms until the device reports it is no longer playing.
void WaitForEnd(AudioFileDevice& device) {
  while (device.Mode() == mpPlaying) std::this_thread::sleep_for(50ms);
}

// CPU seconds of this process to open and play the whole file through SDL's disk driver
// writing to /dev/null, which takes each buffer as soon as it is filled.
double PlayFreeRunning(const std::string& path) {
  // Set before the device is made, so SDL opens the disk driver with these settings.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  // Taken before the device is made, so Open's cost counts as well as decoding.
  const double start = ProcessCpuSeconds();
  AudioFileDevice device;
  device.Open(QString::fromStdString(path));
  device.Play();
  WaitForEnd(device);
  return ProcessCpuSeconds() - start;
}

// CPU seconds of this process and of the sound server for seconds of real-time playback.
std::pair<double, double> PlayRealTime(const std::string& path, int seconds, pid_t server) {
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  AudioFileDevice device;
  device.Open(QString::fromStdString(path));
  // Here Open happens before the clock starts, so only the real-time playback is counted, for this
  // process and for the server read through /proc.
  const double start = ProcessCpuSeconds();
  const double serverStart = ProcessCpuSeconds(server);
  device.Play();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  device.Stop();
  return {ProcessCpuSeconds() - start, ProcessCpuSeconds(server) - serverStart};
}

double FfmpegFloor(const std::string& path, double startup) {
  const double cpu =
      RunForCpuSeconds({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"});
  return cpu < 0 ? -1 : cpu - startup;
}

double FluidsynthFloor(const std::string& path) {
  if (!HaveProgram("fluidsynth")) return -1;
  // Renders to /dev/null as fast as it can, with reverb and chorus off, in the same way for each
  // run.
  return RunForCpuSeconds({"fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.6", "-r",
                           "44100", "-F", "/dev/null", kDefaultSoundFont, path});
}

std::string Figure(double value) {
  // Missing figures are marked negative and printed as a dash of the same width.
  if (value < 0) return "     -";
  char text[32];
  std::snprintf(text, sizeof text, "%6.3f", value);
  return text;
}

void PrintFreeRunning(const std::vector<Kind>& kinds, const BenchInputs& inputs, int minutes) {
  // A failed run gives -1, which max turns into 0 so the floors are not raised.
  const double startup = std::max(0.0, RunForCpuSeconds({"ffmpeg", "-nostdin", "-v", "error", "-i",
                                                         inputs.tiny, "-f", "null", "-"}));
  std::printf(
      "\nCPU seconds per minute of audio, whole %d-minute files, output taken as fast as "
      "it is filled\n(SDL disk driver to /dev/null; decode floor: ffmpeg -f null less its "
      "start-up of %.3f s,\nfor mid: fluidsynth -F rendering the same song)\n",
      minutes, startup);
  std::printf("%-5s %12s %12s %8s\n", "kind", "this layer", "decode floor", "ratio");
  for (const Kind& kind : kinds) {
    // Per minute of audio: 3 s of CPU over a 10-minute file gives 0.3.
    const double ours = PlayFreeRunning(kind.path) / minutes;
    const bool midi = std::strcmp(kind.name, "mid") == 0;
    double floor = midi ? FluidsynthFloor(kind.path) : FfmpegFloor(kind.path, startup);
    if (floor >= 0) floor /= minutes;
    // The ratio is printed only for a positive floor, which keeps a missing or zero floor out of
    // the division.
    std::printf("%-5s %12s %12s %8s\n", kind.name, Figure(ours).c_str(), Figure(floor).c_str(),
                floor > 0 ? Figure(ours / floor).c_str() : "     -");
  }
}

void PrintRealTime(const std::vector<Kind>& kinds, const BenchInputs& inputs, int seconds) {
  std::printf("\nCPU seconds per minute of audio played in real time for %d s\n", seconds);
  const QString folder = QString::fromStdString(inputs.folder + "/pulse");
  QDir().mkpath(folder);
  PrivateSoundServer server(folder);
  if (!server.Ready()) {
    std::printf("(skipped: no PulseAudio daemon could be started)\n");
    return;
  }
  server.UseIt();
  const bool mpv = HaveProgram("mpv");
  std::printf("%-5s %12s %12s %14s %14s\n", "kind", "this layer", "+ server", "mpv ao=null",
              "mpv ao=pulse");
  // Scales seconds of playing to a minute: 15 s gives 4, so 0.5 s of CPU is printed as 2.0.
  const double scale = 60.0 / seconds;
  for (const Kind& kind : kinds) {
    const auto [ours, server_cpu] =
        PlayRealTime(kind.path, seconds, static_cast<pid_t>(server.Pid()));
    const std::string length = "--length=" + std::to_string(seconds);
    // mpv's figure includes its own start-up; when mpv is missing, -1 times scale stays negative
    // and prints as a dash.
    const double mpvNull = mpv ? RunForCpuSeconds({"mpv", "--no-config", "--really-quiet",
                                                   "--vo=null", "--ao=null", length, kind.path})
                               : -1;
    const double mpvPulse = mpv ? RunForCpuSeconds({"mpv", "--no-config", "--really-quiet",
                                                    "--vo=null", "--ao=pulse", length, kind.path})
                                : -1;
    std::printf("%-5s %12s %12s %14s %14s\n", kind.name, Figure(ours * scale).c_str(),
                Figure(server_cpu * scale).c_str(), Figure(mpvNull * scale).c_str(),
                Figure(mpvPulse * scale).c_str());
  }
  if (!mpv) std::printf("(mpv is not installed)\n");
}

double HeaderSeconds(const std::string& path) {
  AVFormatContext* format = nullptr;
  // The "file:" prefix makes libavformat read the path as a plain file whatever it looks like.
  if (avformat_open_input(&format, ("file:" + path).c_str(), nullptr, nullptr) < 0) return -1;
  avformat_find_stream_info(format, nullptr);
  // The container's duration, in AV_TIME_BASE units, as libavformat estimates it from the header.
  const double seconds = format->duration / static_cast<double>(AV_TIME_BASE);
  avformat_close_input(&format);
  return seconds;
}

// Medians of five runs of work, in milliseconds: wall time, and this process's CPU time, which
// a busy machine disturbs less.
struct Runs {
  double wall;
  double cpu;
};

// Each list is sorted on its own and index 2 of five is its median, so the wall and CPU medians
// may come from different runs.
Runs FiveRuns(const std::function<void()>& work) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    work();
    cpu.push_back(1000 * (ProcessCpuSeconds() - cpuStart));
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[2], cpu[2]};
}

// Every packet handed through the demuxer, as the mp3 index was once built: the reference.
void WalkPackets(const std::string& path) {
  FfmpegStream stream(QString::fromStdString(path), QString());
  AVPacket* packet = av_packet_alloc();
  while (stream.ReadPacket(packet)) av_packet_unref(packet);
  av_packet_free(&packet);
}

// Five Opens of the file on SDL's silent driver; length is what the device reports.
Runs FiveOpens(const std::string& path, int* length) {
  // The silent driver lets Open run without a sound device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return FiveRuns([&] {
    AudioFileDevice device;
    // Written on every run; the caller sees the value from the last one.
    device.Open(QString::fromStdString(path));
    *length = device.Length();
  });
}

void PrintHourOpen(const BenchInputs& inputs) {
  int length = 0;
  const Runs open = FiveOpens(inputs.hour, &length);
  std::printf(
      "\nOpen of 60 minutes of VBR mp3 without a Xing header (median of 5): %.1f ms, CPU %.1f ms"
      "\n  Length %d ms; decoded %.3f s; FFmpeg's header says %.3f s\n",
      open.wall, open.cpu, length, DecodedSeconds(QString::fromStdString(inputs.hour)),
      HeaderSeconds(inputs.hour));
  const Runs scan = FiveRuns([&] {
    FfmpegStream stream(QString::fromStdString(inputs.hour), QString());
    Mp3Index::Scan(stream);
  });
  const Runs walk = FiveRuns([&] { WalkPackets(inputs.hour); });
  // The ratio divides the scan's CPU by the demuxer walk's, so below 1 means the scan is the
  // cheaper.
  std::printf(
      "  Length scan (Mp3Index, frame headers read from the file): %.1f ms, CPU %.1f ms\n"
      "  Every packet through the demuxer instead: %.1f ms, CPU %.1f ms; scan/demuxer CPU %.2f\n",
      scan.wall, scan.cpu, walk.wall, walk.cpu, scan.cpu / walk.cpu);
}

// The length of a compressed WAV comes from its packets counted from the start.
void PrintHourAdpcmOpen(const BenchInputs& inputs) {
  int length = 0;
  const Runs open = FiveOpens(inputs.hourAdpcm, &length);
  const Runs scan = FiveRuns([&] {
    FfmpegStream stream(QString::fromStdString(inputs.hourAdpcm), QString());
    PacketIndex::Scan(stream);
  });
  std::printf(
      "\nOpen of 60 minutes of IMA ADPCM WAV (median of 5): %.1f ms, CPU %.1f ms\n"
      "  Length scan (PacketIndex, packets counted from the start): %.1f ms, CPU %.1f ms\n"
      "  Length %d ms; decoded %.3f s; FFmpeg's header says %.3f s\n",
      open.wall, open.cpu, scan.wall, scan.cpu, length,
      DecodedSeconds(QString::fromStdString(inputs.hourAdpcm)), HeaderSeconds(inputs.hourAdpcm));
}

// The SoundFont stays loaded between MIDI files (SoundFontPool): only the first Open loads it.
void PrintMidiOpen(const BenchInputs& inputs) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto open = [&] {
    AudioFileDevice device;
    device.Open(QString::fromStdString(inputs.mid));
  };
  // Released first so that the first timing starts with no SoundFont held.
  SoundFontPool::Shared().ReleaseIdle();
  const Runs first = FiveRuns([&] {
    // Released before each of the five, so every run pays for loading.
    SoundFontPool::Shared().ReleaseIdle();
    open();
  });
  // One untimed Open loads the SoundFont, so the five that follow find it kept.
  open();
  const Runs next = FiveRuns(open);
  std::printf(
      "\nOpen of a MIDI file (median of 5): loading the SoundFont %.1f ms, CPU %.1f ms; with it "
      "kept loaded %.1f ms, CPU %.1f ms\n",
      first.wall, first.cpu, next.wall, next.cpu);
}

}  // namespace

int main(int argc, char** argv) {
  int minutes = 10;
  int realtime = 15;
  std::string data = "/tmp/tirvo-media-bench";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A prefix test; an unreadable or zero number becomes 1 through max. The offset is the length
    // of "--minutes=".
    if (argument.rfind("--minutes=", 0) == 0) minutes = std::max(1, std::atoi(argv[i] + 10));
    if (argument.rfind("--realtime=", 0) == 0) realtime = std::max(1, std::atoi(argv[i] + 11));
    if (argument.rfind("--data=", 0) == 0) data = argument.substr(7);
  }
  // Line buffering makes each progress line show at once, even through a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  BenchInputs inputs;
  std::printf("Making the inputs in %s (once; the hour of mp3 takes minutes)...\n", data.c_str());
  std::fflush(stdout);
  if (!MakeBenchInputs(data, minutes, &inputs)) {
    std::printf("ffmpeg could not make the inputs\n");
    return 0;
  }
  const std::vector<Kind> kinds{
      {"mp3", inputs.mp3}, {"wma", inputs.wma}, {"wav", inputs.wav}, {"mid", inputs.mid}};
  // The Open figures come first, before the long playback tables.
  PrintHourOpen(inputs);
  PrintHourAdpcmOpen(inputs);
  PrintMidiOpen(inputs);
  PrintFreeRunning(kinds, inputs, minutes);
  PrintRealTime(kinds, inputs, realtime);
  return 0;
}
