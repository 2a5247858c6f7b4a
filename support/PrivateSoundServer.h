#pragma once

#include <QProcess>
#include <QString>

// A private PulseAudio daemon for the tests and benches: its own home, socket and log in dir, a
// null sink "null"
// (44.1 kHz stereo, so what plays reaches its monitor sample for sample) and a client that
// stays connected, without which a fresh daemon stalls up to 2 s at the start of playback. That
// client plays at 44.1 kHz too: one at another rate would move the sink to that rate's family
// (48 kHz for 8 kHz), and the sound would be resampled twice.
// Nothing here touches another sound server. support/support.sh starts the same for scripts.
class PrivateSoundServer {
 public:
  // How much the daemon writes to its log: at Debug it reports the underruns of its streams.
  enum class Log { Notice, Debug };

  // Starts the daemon in dir, which must exist; Ready says whether it came up.
  explicit PrivateSoundServer(const QString& dir, Log log = Log::Notice);
  // Ends the daemon and its clients.
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // Whether the daemon takes clients, waiting up to 10 s for it; false when pulseaudio is not
  // installed or does not start.
  bool Ready();

  // Points this process's PulseAudio clients at the daemon, SDL's among them, and the programs
  // it starts from now on.
  void UseIt() const;

  // The daemon's process id, 0 when it does not run.
  qint64 Pid() const;

  // The underruns of its streams that the daemon has logged so far (at Log::Debug): a stream
  // that ran dry, not the drain at its end.
  int Underruns() const;

  // Records what the null sink plays, 16-bit at 44.1 kHz with channels channels, into file,
  // until Kill or StopRecording; returns once the recording runs. The recorder asks for a
  // latency of 2 ms, which keeps the sink from rendering further ahead than that.
  void Record(const QString& file, int channels);
  // Ends the recording once it has caught up with what the sink played; the file then holds
  // everything up to now.
  void StopRecording();

  // Ends the daemon and its clients, politely (SIGTERM, as at a log-out) or not (SIGKILL, as
  // in a crash), and returns once they are gone.
  void Kill(bool hard = false);

  // Starts the daemon again on the same socket after Kill.
  void Start();

  // Stops the daemon where it stands (SIGSTOP, as a debugger or a suspended host does): it
  // takes connections but answers nothing until Thaw (SIGCONT).
  void Freeze();
  void Thaw();

 private:
  void Spawn(QProcess& process, const QString& program, const QStringList& arguments);
  static void End(QProcess& process, bool hard);

  QString dir_;
  Log log_;
  QProcess server_;
  QProcess keepAlive_;
  QProcess recorder_;
  QString recording_;
  int recordingChannels_ = 0;
};
