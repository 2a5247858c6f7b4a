/*
 * Measures CPU seconds (user plus system) for this process, for another process through /proc, and
 * for a child program run to its end. Children start through Start, which sends their standard
 * streams to /dev/null; RunForCpuSeconds waits on its child and takes the figure from wait4, while
 * Spawn leaves the child running until EndProgram stops and reaps it.
 */
#include "CpuTime.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Whole and fractional parts added: 2 s and 500000 µs give 2.5.
double Seconds(const timeval& time) {
  return time.tv_sec + time.tv_usec / 1e6;
}

// Everything the child needs is made before the fork: in a process with threads, the child may
// not allocate, since another thread may have held the allocator's lock at the fork.
pid_t Start(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  execvp(arguments[0], arguments.data());
  _exit(127);
}

}  // namespace

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // Fields are read from just after the last ')', since the command name may itself hold spaces or
  // parentheses; the first field read is field 3, and fields 14 and 15 (user and system ticks) are
  // summed.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  // Ticks to seconds: 250 ticks at 100 per second give 2.5.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double RunForCpuSeconds(const std::vector<std::string>& command) {
  const pid_t pid = Start(command);
  if (pid < 0) return -1;
  int status = 0;
  rusage usage{};
  // A failed exec ends the child with 127, so it counts as a failure here.
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

bool HaveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& command) {
  return Start(command);
}

void EndProgram(pid_t pid) {
  // Passing -1 or 0 to kill would signal many processes, so a failed Spawn is ignored.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}
