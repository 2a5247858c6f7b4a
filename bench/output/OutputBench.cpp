// Prints what playback through the window-less media layer costs against a PulseAudio null
// sink, side by side with established headless players on the same server and file: CPU
// seconds of the player and of the sound server per minute of audio, and the underruns the
// server reported. Then the same for minutes of mp3 with two busy loops loading both cores.
// Usage: output_bench [--seconds=60] [--load-seconds=300] [--data=FOLDER] [--ours-only]
#include <sys/stat.h>

#include <QDir>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CpuTime.h"
#include "Music.h"
#include "PrivateSoundServer.h"
#include "media/backend/AudioFileDevice.h"
#include "media/backend/decode/AudioFile.h"

namespace {

// Music of the given length, kept in folder between runs.
struct Inputs {
  std::string mp3;  // CBR 128 kbit/s stereo
  std::string wav;  // 16-bit stereo PCM at 44.1 kHz
  std::string mid;  // a General MIDI song
};

// The stem carries the length, so inputs of different lengths sit side by side in the folder; each
// is made only when missing.
bool MakeInputs(const std::string& folder, int seconds, Inputs* inputs) {
  mkdir(folder.c_str(), 0755);
  const std::string stem = folder + "/music-" + std::to_string(seconds) + "s";
  inputs->mp3 = stem + ".mp3";
  inputs->wav = stem + ".wav";
  inputs->mid = stem + ".mid";
  return EncodeMusic(inputs->mp3, seconds, "-c:a libmp3lame -b:a 128k", "mp3") &&
         EncodeMusic(inputs->wav, seconds, "-c:a pcm_s16le", "wav") &&
         WriteSong(inputs->mid, seconds);
}

// A player of -1 marks a player that did not run; Print shows it as not installed.
struct Figures {
  double player = -1;
  double server = -1;
  double minutes = 0;
  int underruns = 0;
};

// Snapshots the server's CPU and logged underruns when made; Since returns what was added since,
// as 5 underruns against 3 at the start giving 2. It keeps a reference to the server, so the
// server must outlive it.
struct Counters {
  explicit Counters(const PrivateSoundServer& server)
      : server_(server), cpu_(ServerCpu()), underruns_(server.Underruns()) {}
  Figures Since(double player, double minutes) const {
    return {player, ServerCpu() - cpu_, minutes, server_.Underruns() - underruns_};
  }
  double ServerCpu() const { return ProcessCpuSeconds(static_cast<pid_t>(server_.Pid())); }
  const PrivateSoundServer& server_;
  double cpu_;
  int underruns_;
};

Figures PlayOurs(const std::string& path, int seconds, const PrivateSoundServer& server) {
  AudioFileDevice device;
  device.Open(QString::fromStdString(path));
  // Made after Open, so the server's work during Open is left out.
  const Counters counters(server);
  const double start = ProcessCpuSeconds();
  device.Play();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const int heard = device.Position();
  device.Stop();
  // Position is divided as milliseconds: 59800 gives 0.997 minutes heard.
  return counters.Since(ProcessCpuSeconds() - start, heard / 60000.0);
}

Figures PlayReference(const std::vector<std::string>& command, int seconds,
                      const PrivateSoundServer& server) {
  // A missing program returns the default Figures, whose player of -1 prints as not installed.
  if (!HaveProgram(command.front())) return {};
  const Counters counters(server);
  const pid_t player = Spawn(command);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  // Read before EndProgram, since the /proc entry is gone once the player is reaped.
  const double cpu = ProcessCpuSeconds(player);
  EndProgram(player);
  // Minutes are the time waited, not what the player reports having played, and its CPU includes
  // its start-up.
  return counters.Since(cpu, seconds / 60.0);
}

// The folder made, for a sound server of its own.
QString Folder(const std::string& path) {
  const QString folder = QString::fromStdString(path);
  QDir().mkpath(folder);
  return folder;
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
  // Both figures per minute heard, and their sum is the whole cost of playing.
  const double own = figures.player / figures.minutes;
  const double server = figures.server / figures.minutes;
  std::printf("%-4s %-28s %s %s %s %9d\n", kind, player.c_str(), Figure(own).c_str(),
              Figure(server).c_str(), Figure(own + server).c_str(), figures.underruns);
}

void PrintSideBySide(const Inputs& inputs, const std::string& folder, int seconds,
                     bool references) {
  PrivateSoundServer server(Folder(folder + "/server"));
  if (!server.Ready()) {
    std::printf("(skipped: no PulseAudio daemon could be started)\n");
    return;
  }
  server.UseIt();
  std::printf("\nCPU seconds per minute of audio, %d s of each, to a PulseAudio null sink\n",
              seconds);
  std::printf("%-4s %-28s %8s %8s %8s %9s\n", "kind", "player", "player", "server", "sum",
              "underruns");
  // Each kind pairs the file with a player playing the same file to the same server.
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

void PrintUnderLoad(const Inputs& inputs, const std::string& folder, int seconds) {
  // At debug level the daemon logs its underruns, which Print reports for this run.
  PrivateSoundServer server(Folder(folder + "/server-debug"), PrivateSoundServer::Log::Debug);
  if (!server.Ready()) return;
  server.UseIt();
  std::printf("\n%d s of mp3 with two busy loops at normal priority loading both cores\n", seconds);
  // Two shell loops that never end, started before playback and ended right after it.
  const pid_t loops[] = {Spawn({"sh", "-c", "while :; do :; done"}),
                         Spawn({"sh", "-c", "while :; do :; done"})};
  const Figures figures = PlayOurs(inputs.mp3, seconds, server);
  for (const pid_t loop : loops) EndProgram(loop);
  std::printf("%-4s %-28s %8s %8s %8s %9s\n", "kind", "player", "player", "server", "sum",
              "underruns");
  Print("mp3", "this media layer", figures);
  // Minutes heard against minutes asked shows how much playback was lost under load.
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
    // Below 5 seconds, or an unreadable number, becomes 5.
    if (argument.rfind("--seconds=", 0) == 0) seconds = std::max(5, std::atoi(argv[i] + 10));
    if (argument.rfind("--load-seconds=", 0) == 0)
      loadSeconds = std::max(5, std::atoi(argv[i] + 15));
    if (argument.rfind("--data=", 0) == 0) data = argument.substr(7);
    if (argument == "--ours-only") references = false;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Set once for the whole run, so every device made here plays through PulseAudio.
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  Inputs inputs;
  // Long enough for the longer of the two runs plus 5 s, so playback never reaches the end: 60 and
  // 300 give a 305-second file.
  if (!MakeInputs(data, std::max(seconds, loadSeconds) + 5, &inputs)) {
    std::printf("ffmpeg could not make the inputs\n");
    return 0;
  }
  PrintSideBySide(inputs, data, seconds, references);
  PrintUnderLoad(inputs, data, loadSeconds);
  return 0;
}
