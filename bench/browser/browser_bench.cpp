// How long the user waits for the file list of a large folder. Makes a folder of 100,000 empty
// files (70 % of them audio files of the mask's kinds in mixed letter case) and prints, for
// the same warm folder, the time to refill the file list (reading, matching, ordering, filling
// the shown control), a bare C loop of readdir, mask test and sort, and find with the mask's
// seven -iname patterns; then, for the whole wait at a change of folder, the folder list and
// the file list together. Usage: browser_bench [parent folder] [rounds]
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/DirectoryListBox.h"
#include "controls/FileListBox.h"

extern char** environ;

namespace {

constexpr int kFiles = 100000;
const char* const kPieces[] = {".mp3", ".wav", ".wma", ".au", ".aiff", ".mid", ".midi"};
const char* const kAudio[] = {".mp3", ".MP3", ".Mp3",  ".wav", ".WAV",
                              ".wma", ".Au",  ".aiff", ".MID", ".midi"};
const char* const kOther[] = {".txt", ".jpg", ".mp4"};

// Names in no particular order, so that sorting has work to do.
void MakeFolder(const std::string& folder) {
  for (int i = 0; i < kFiles; ++i) {
    const unsigned hash = static_cast<unsigned>(i) * 2654435761u;
    const char* ext = i % 10 < 7 ? kAudio[i % 10] : kOther[i % 3];
    char name[96];
    std::snprintf(name, sizeof name, "%c%c Track %08x %d%s", 'A' + hash % 26,
                  (hash >> 8) % 2 ? 'a' + (hash >> 12) % 26 : 'A' + (hash >> 12) % 26, hash, i,
                  ext);
    const int fd = open((folder + '/' + name).c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) {
      std::perror(name);
      std::exit(1);
    }
    close(fd);
  }
}

// The loop a C programmer would write: read, test the mask, sort.
std::size_t BareLoop(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  std::vector<char*> names;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.' || entry->d_type != DT_REG) continue;
    const char* dot = std::strrchr(entry->d_name, '.');
    if (dot == nullptr) continue;
    for (const char* piece : kPieces)
      if (strcasecmp(dot, piece) == 0) names.push_back(strdup(entry->d_name));
  }
  closedir(dir);
  std::sort(names.begin(), names.end(),
            [](const char* a, const char* b) { return strcasecmp(a, b) < 0; });
  const std::size_t count = names.size();
  for (char* name : names) std::free(name);
  return count;
}

std::size_t Find(const std::string& folder) {
  std::vector<std::string> args{"find", folder, "-maxdepth", "1", "-type", "f", "("};
  for (const char* piece : kPieces) {
    if (args.back() != "(") args.push_back("-o");
    args.insert(args.end(), {"-iname", std::string("*") + piece});
  }
  args.push_back(")");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int output[2];
  if (pipe(output) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  // find's output is read here, as a program taking its list would.
  std::size_t lines = 0;
  char buffer[65536];
  for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
    lines += static_cast<std::size_t>(std::count(buffer, buffer + got, '\n'));
  close(output[0]);
  if (spawned != 0) return 0;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? lines : 0;
}

struct Timing {
  const char* what;
  std::function<std::size_t()> run;
  std::function<void()> reset = [] {};  // after the timed run
  std::vector<double> seconds{};
  std::size_t listed = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString parent = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  QTemporaryDir root(parent + QStringLiteral("/browser_bench-XXXXXX"));
  const QString big = root.path() + QStringLiteral("/big");
  const QString empty = root.path() + QStringLiteral("/empty");
  QDir().mkpath(big);
  QDir().mkpath(empty);
  const std::string folder = QFile::encodeName(big).toStdString();
  std::printf("making %d files in %s ...\n", kFiles, folder.c_str());
  MakeFolder(folder);

  FileListBox list;
  list.SetMask(QStringLiteral("*.mp3;*.wav;*.wma;*.au;*.aiff;*.mid;*.midi"));
  list.resize(465, 280);
  list.show();
  FileListBox linkedFiles;
  linkedFiles.SetMask(list.Mask());
  DirectoryListBox folders;
  folders.SetFileList(&linkedFiles);
  for (QWidget* shown : std::initializer_list<QWidget*>{&linkedFiles, &folders}) {
    shown->resize(465, 280);
    shown->show();
  }
  QApplication::processEvents();

  std::vector<Timing> timings{
      {"FileListBox refill (read, match, order, fill, paint)",
       [&] {
         list.SetDirectory(big);
         QApplication::processEvents();
         return static_cast<std::size_t>(list.Count());
       },
       [&] {
         list.SetDirectory(empty);
         QApplication::processEvents();
       }},
      {"bare C loop (readdir, mask test, sort)", [&] { return BareLoop(folder); }},
      {"find -maxdepth 1 -type f, 7 x -iname", [&] { return Find(folder); }},
      {"opening the folder: folder list and file list",
       [&] {
         folders.SetDirectory(big);
         QApplication::processEvents();
         return static_cast<std::size_t>(linkedFiles.Count());
       },
       [&] {
         folders.SetDirectory(empty);
         QApplication::processEvents();
       }},
  };
  // Rounds interleave the three, so that none profits from a warmer machine.
  for (int round = 0; round < rounds + 1; ++round) {
    for (Timing& timing : timings) {
      QElapsedTimer clock;
      clock.start();
      timing.listed = timing.run();
      if (round > 0) timing.seconds.push_back(clock.nsecsElapsed() / 1e9);
      timing.reset();
    }
  }

  const double bare = Median(timings[1].seconds);
  std::printf("\n%-54s %10s %10s %9s %8s\n", "", "median s", "best s", "vs bare", "listed");
  for (const Timing& timing : timings)
    std::printf("%-54s %10.3f %10.3f %8.1fx %8zu\n", timing.what, Median(timing.seconds),
                *std::min_element(timing.seconds.begin(), timing.seconds.end()),
                Median(timing.seconds) / bare, timing.listed);
  std::printf("(%d rounds after one warm-up, warm file-system cache)\n", rounds);
  return 0;
}
