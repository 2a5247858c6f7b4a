// Plays a long set through the real window and media layer, printing the resident memory and the
// open file descriptors as it goes: both should stay flat.
//   soak FOLDER [TRACKS]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "Unit1.h"
#include "media/MediaModule.h"

namespace {

// A power service whose calls all do nothing, so a soak run never shuts the machine down, suspends
// it or holds the idle inhibitor.
class NoPower : public PowerService {
 public:
  void UkoncitWindows(std::int8_t) override {}
  void SetSuspendState(bool, bool, bool) override {}
  void HoldIdleInhibitor() override {}
  void ReleaseIdleInhibitor() override {}
};

// Prints each error message instead of showing a box, so the run never waits on a dialog; the
// title is dropped.
class PrintedBoxes : public MessagePresenter {
 public:
  void ShowError(const QString&, const QString& message) override {
    std::printf("error box: %s\n", qPrintable(message));
  }
};

// The VmRSS figure from the kernel's status file, in kB; -1 when no such line is read, including
// when the file cannot be opened.
long ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Each entry of /proc/self/fd is one open descriptor of this process.
qsizetype OpenDescriptors() {
  return QDir(QStringLiteral("/proc/self/fd"))
      .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
      .size();
}

void Report(const char* when, int track, const QElapsedTimer& elapsed) {
  std::printf("%-6s track %4d  %7.1f s  resident %7.1f MiB  descriptors %lld\n", when, track,
              elapsed.elapsed() / 1000.0, ResidentKiB() / 1024.0,
              static_cast<long long>(OpenDescriptors()));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: soak FOLDER [TRACKS]\n");
    return 2;
  }
  QApplication app(argc, argv);
  // atoi gives 0 for text that is not a number, and a set of 1000 tracks is the default.
  const int tracks = argc > 2 ? std::atoi(argv[2]) : 1000;
  SteadyClock clock;
  NoPower power;
  PrintedBoxes boxes;
  // The factory builds a new device from the configured module on each call, one for each of the
  // window's players.
  const auto media = [] { return CreateModuleMediaDevice(QStringLiteral(TIRVO_MEDIA_MODULE)); };
  TForm1 form(Services{media, power, clock, boxes});
  // Set after construction, so it replaces the folder that FormCreate wrote.
  form.ApplicationPath = QStringLiteral(TIRVO_SOURCE_DIR);  // its Buttons folder
  Ui::TForm1& ui = form.Controls();
  ui.DirectoryListBox1->SetDirectory(QString::fromLocal8Bit(argv[1]));
  ui.SpinEdit4->SetValue(tracks);

  QElapsedTimer elapsed;
  elapsed.start();
  Report("start", 0, elapsed);
  // Emitting the play picture's Click starts the set through the same handler a user's click
  // reaches.
  emit ui.Image2->Click();
  int reported = 0;
  // Runs until the counter reaches the set's length and the timer has stopped; each processEvents
  // call lets timers and media events run for up to 50 ms.
  while (form.Pocitadlo < tracks || form.Timer1.isActive()) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Prints a line each time the counter passes another hundred; reported moves up to the counter
    // in the same call.
    if (form.Pocitadlo >= reported + 100) Report("", reported = form.Pocitadlo, elapsed);
    // Without this check, a set that never started would loop forever, because its counter stays
    // at zero.
    if (!form.ProgramRunning && form.Pocitadlo == 0) break;  // stopped by an error
  }
  Report("end", form.Pocitadlo, elapsed);
  return 0;
}
