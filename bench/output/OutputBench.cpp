// Prints what playback through the window-less media layer costs against a PulseAudio null
// sink, side by side with established headless players on the same server and file: CPU
// seconds of the player and of the sound server per minute of audio, and the underruns the
// server reported. Then the same for minutes of mp3 with two busy loops loading both cores.
// Usage: output_bench [--seconds=60] [--load-seconds=300] [--data=FOLDER] [--ours-only]
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BenchServer.h"
#include "CpuTime.h"
#include "OutputInputs.h"
#include "media/backend/AudioFileDevice.h"
#include "media/backend/decode/AudioFile.h"

namespace {

struct Figures {
  double player = -1;
  double server = -1;
  double minutes = 0;
  int underruns = 0;
};

struct Counters {
  explicit Counters(const BenchServer& server)
      : server_(server), cpu_(ProcessCpuSeconds(server.Pid())), underruns_(server.Underruns()) {}
  Figures Since(double player, double minutes) const {
    return {player, ProcessCpuSeconds(server_.Pid()) - cpu_, minutes,
            server_.Underruns() - underruns_};
  }
  const BenchServer& server_;
  double cpu_;
  int underruns_;
};

Figures PlayOurs(const std::string& path, int seconds, const BenchServer& server) {
  AudioFileDevice device;
  device.Open(QString::fromStdString(path));
  const Counters counters(server);
  const double start = ProcessCpuSeconds();
  device.Play();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const int heard = device.Position();
  device.Stop();
  return counters.Since(ProcessCpuSeconds() - start, heard / 60000.0);
}

Figures PlayReference(const std::vector<std::string>& command, int seconds,
                      const BenchServer& server) {
  if (!HaveProgram(command.front())) return {};
  const Counters counters(server);
  const pid_t player = Spawn(command);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpu = ProcessCpuSeconds(player);
  EndProgram(player);
  return counters.Since(cpu, seconds / 60.0);
}

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%8.3f", value);
  return text;
}

void Print(const char* kind, const std::string& player, const Figures& figures) {
  if (figures.player < 0) {
    std::printf("%-4s %-28s (not installed)\n", kind, player.c_str());
    return;
  }
  const double own = figures.player / figures.minutes;
  const double server = figures.server / figures.minutes;
  std::printf("%-4s %-28s %s %s %s %9d\n", kind, player.c_str(), Figure(own).c_str(),
              Figure(server).c_str(), Figure(own + server).c_str(), figures.underruns);
}

void PrintSideBySide(const OutputInputs& inputs, const std::string& folder, int seconds,
                     bool references) {
  BenchServer server(folder + "/server", false);
  if (!server.Ready()) {
    std::printf("(skipped: no PulseAudio daemon could be started)\n");
    return;
  }
  std::printf("\nCPU seconds per minute of audio, %d s of each, to a PulseAudio null sink\n",
              seconds);
  std::printf("%-4s %-28s %8s %8s %8s %9s\n", "kind", "player", "player", "server", "sum",
              "underruns");
  const struct {
    const char* kind;
    std::string path;
    std::vector<std::string> reference;
  } rows[] = {
      {"mp3", inputs.mp3, {"mpg123", "-q", "-o", "pulse", inputs.mp3}},
      {"wav", inputs.wav, {"paplay", inputs.wav}},
      {"mid",
       inputs.mid,
       {"fluidsynth", "-a", "pulseaudio", "-i", "-n", "-q", "-g", "0.6", kDefaultSoundFont,
        inputs.mid}},
  };
  for (const auto& row : rows) {
    Print(row.kind, "this media layer", PlayOurs(row.path, seconds, server));
    if (references)
      Print(row.kind, row.reference.front(), PlayReference(row.reference, seconds, server));
  }
}

void PrintUnderLoad(const OutputInputs& inputs, const std::string& folder, int seconds) {
  BenchServer server(folder + "/server-debug", true);
  if (!server.Ready()) return;
  std::printf("\n%d s of mp3 with two busy loops at normal priority loading both cores\n", seconds);
  const pid_t loops[] = {Spawn({"sh", "-c", "while :; do :; done"}),
                         Spawn({"sh", "-c", "while :; do :; done"})};
  const Figures figures = PlayOurs(inputs.mp3, seconds, server);
  for (const pid_t loop : loops) EndProgram(loop);
  std::printf("%-4s %-28s %8s %8s %8s %9s\n", "kind", "player", "player", "server", "sum",
              "underruns");
  Print("mp3", "this media layer", figures);
  std::printf("(heard %.2f of %.2f minutes)\n", figures.minutes, seconds / 60.0);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  int loadSeconds = 300;
  std::string data = "/tmp/tirvo-output-bench";
  bool references = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--seconds=", 0) == 0) seconds = std::max(5, std::atoi(argv[i] + 10));
    if (argument.rfind("--load-seconds=", 0) == 0)
      loadSeconds = std::max(5, std::atoi(argv[i] + 15));
    if (argument.rfind("--data=", 0) == 0) data = argument.substr(7);
    if (argument == "--ours-only") references = false;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  OutputInputs inputs;
  if (!MakeOutputInputs(data, std::max(seconds, loadSeconds) + 5, &inputs)) {
    std::printf("ffmpeg could not make the inputs\n");
    return 0;
  }
  PrintSideBySide(inputs, data, seconds, references);
  PrintUnderLoad(inputs, data, loadSeconds);
  return 0;
}
