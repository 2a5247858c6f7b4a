#pragma once

#include <sys/types.h>

#include <string>

// A private PulseAudio daemon with a null sink at 44.1 kHz for the figures, its socket and log
// in folder. This process's PulseAudio clients, and the programs it starts, play to it.
class BenchServer {
 public:
  // Starts the daemon; with debug set it logs at debug level, which is where it reports the
  // underruns of its streams. Ready says whether it came up.
  BenchServer(const std::string& folder, bool debug);
  ~BenchServer();
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  bool Ready() const { return ready_; }
  pid_t Pid() const { return pid_; }

  // Underruns of its streams that the daemon has logged so far.
  int Underruns() const;

 private:
  std::string socket_;
  std::string log_;
  pid_t pid_ = -1;
  bool ready_ = false;
};
