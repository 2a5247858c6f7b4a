#include "BenchServer.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "CpuTime.h"

BenchServer::BenchServer(const std::string& folder, bool debug)
    : socket_(folder + "/native"), log_(folder + "/server.log") {
  mkdir(folder.c_str(), 0700);
  std::remove(socket_.c_str());
  std::remove(log_.c_str());
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  pid_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                "--log-target=file:" + log_, debug ? "--log-level=debug" : "--log-level=notice",
                "-L", "module-null-sink sink_name=null rate=44100 channels=2", "-L",
                "module-native-protocol-unix auth-anonymous=1 socket=" + socket_});
  struct stat info {};
  for (int i = 0; i < 1000 && stat(socket_.c_str(), &info) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ready_ = pid_ > 0 && stat(socket_.c_str(), &info) == 0;
  setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
}

BenchServer::~BenchServer() {
  EndProgram(pid_);
  unsetenv("PULSE_SERVER");
}

// The daemon logs "Implicit underrun of '<stream>'" (or "Actual underrun") when a stream runs
// dry; a drain at the end of a stream is logged as a drain, not an underrun.
int BenchServer::Underruns() const {
  std::ifstream log(log_);
  int count = 0;
  for (std::string line; std::getline(log, line);)
    if (line.find("underrun of '") != std::string::npos) ++count;
  return count;
}
