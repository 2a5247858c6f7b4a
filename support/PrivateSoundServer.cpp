/*
 * Runs a private pulseaudio daemon, a pacat client that plays silence to keep it awake, and a
 * parec recorder of the null sink's monitor. Each of them is spawned with HOME, XDG_RUNTIME_DIR
 * and PULSE_SERVER pointed at dir. Start clears the old socket and log and launches the daemon,
 * Ready waits for the socket and then starts the keep-alive client, and Record and StopRecording
 * bracket a capture. Kill ends all three processes, and Start may follow it. The log file is read
 * back to count underruns.
 */
#include "PrivateSoundServer.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdlib>

#include "WaitFor.h"

namespace {

using std::chrono::milliseconds;

QString Socket(const QString& dir) {
  return dir + QStringLiteral("/native");
}

QString LogFile(const QString& dir) {
  return dir + QStringLiteral("/server.log");
}

}  // namespace

PrivateSoundServer::PrivateSoundServer(const QString& dir, Log log) : dir_(dir), log_(log) {
  Start();
}

PrivateSoundServer::~PrivateSoundServer() {
  Kill();
  // Unsets PULSE_SERVER after the daemon ends, whether or not UseIt set it.
  unsetenv("PULSE_SERVER");
}

void PrivateSoundServer::Spawn(QProcess& process, const QString& program,
                               const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), dir_);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_);
  environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + Socket(dir_));
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  // The start is not checked here; Ready and the WaitFor conditions see a program that failed to
  // start as NotRunning.
  process.waitForStarted();
}

void PrivateSoundServer::Start() {
  // Removing the old socket first makes Ready wait for the new daemon's socket rather than one
  // left over from before Kill.
  QFile::remove(Socket(dir_));
  QFile::remove(LogFile(dir_));
  Spawn(server_, QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--log-target=file:") + LogFile(dir_),
         log_ == Log::Debug ? QStringLiteral("--log-level=debug")
                            : QStringLiteral("--log-level=notice"),
         QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=null rate=44100 channels=2"),
         QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + Socket(dir_)});
}

bool PrivateSoundServer::Ready() {
  // Stops waiting early if the daemon exits; the line below tests both conditions again because
  // WaitFor may have timed out.
  WaitFor([&] { return server_.state() == QProcess::NotRunning || QFile::exists(Socket(dir_)); },
          milliseconds(10000));
  if (server_.state() == QProcess::NotRunning || !QFile::exists(Socket(dir_))) return false;
  // Spawns the keep-alive client only when none is running, so a second Ready call reuses it.
  if (keepAlive_.state() == QProcess::NotRunning)
    Spawn(
        keepAlive_, QStringLiteral("pacat"),
        {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
         QStringLiteral("--channels=2"), QStringLiteral("/dev/zero")});
  return keepAlive_.state() != QProcess::NotRunning;
}

void PrivateSoundServer::UseIt() const {
  // Overwrites any PULSE_SERVER already set in this process.
  setenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + Socket(dir_)).constData(), 1);
}

qint64 PrivateSoundServer::Pid() const {
  return server_.processId();
}

// The daemon logs "Implicit underrun of '<stream>'" (or "Actual underrun") when a stream runs
// dry; a drain at the end of a stream is logged as a drain, not an underrun.
int PrivateSoundServer::Underruns() const {
  QFile log(LogFile(dir_));
  if (!log.open(QIODevice::ReadOnly)) return 0;
  // Each occurrence of the text counts once; without a log file the count is 0.
  return static_cast<int>(log.readAll().count("underrun of '"));
}

void PrivateSoundServer::Record(const QString& file, int channels) {
  recording_ = file;
  recordingChannels_ = channels;
  // parec writes raw samples to its standard output, which goes straight into the file.
  recorder_.setStandardOutputFile(file);
  Spawn(
      recorder_, QStringLiteral("parec"),
      {QStringLiteral("-d"), QStringLiteral("null.monitor"), QStringLiteral("--raw"),
       QStringLiteral("--format=s16le"), QStringLiteral("--channels=") + QString::number(channels),
       QStringLiteral("--rate=44100"), QStringLiteral("--latency-msec=2")});
  // Recording from the moment it is connected, it writes the sink's silence at once.
  WaitFor([&] { return recorder_.state() == QProcess::NotRunning || QFileInfo(file).size() > 0; },
          milliseconds(10000));
}

// The recorder writes in fragments of 2 ms: once it has written a further 200 ms, the file
// holds everything the sink played before the call.
void PrivateSoundServer::StopRecording() {
  const QString file = recording_;
  // 44100 / 5 is 8820 frames, or 200 ms; at 2 bytes per sample and 2 channels, that is 35280 bytes
  // beyond the current size.
  const qint64 enough = QFileInfo(file).size() + 44100 / 5 * 2 * recordingChannels_;
  WaitFor(
      [&] { return recorder_.state() == QProcess::NotRunning || QFileInfo(file).size() >= enough; },
      milliseconds(5000));
  // Ends the recorder with SIGTERM, not SIGKILL.
  End(recorder_, false);
}

void PrivateSoundServer::Freeze() {
  if (server_.state() != QProcess::NotRunning)
    ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP);
}

void PrivateSoundServer::Thaw() {
  if (server_.state() != QProcess::NotRunning)
    ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
}

void PrivateSoundServer::Kill(bool hard) {
  // A frozen daemon ends only once it runs again.
  Thaw();
  End(server_, hard);
  End(recorder_, false);
  End(keepAlive_, false);
}

void PrivateSoundServer::End(QProcess& process, bool hard) {
  if (process.state() == QProcess::NotRunning) return;
  if (hard)
    process.kill();
  else
    process.terminate();
  // A process that has not ended 5 s after the signal is killed and then awaited without a limit.
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished();
  }
}
