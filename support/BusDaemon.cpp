/*
 * Runs a dbus-daemon as a child process that listens on a socket inside a temporary folder the
 * object owns. The constructor only fixes the address and the arguments, Start launches the daemon
 * and blocks until it prints a line, and the destructor terminates it, killing it after 5 s.
 */
#include "BusDaemon.h"

#include <stdexcept>

namespace {

constexpr int kStartTimeoutMs = 5000;

}  // namespace

BusDaemon::BusDaemon(const QString& configuration, const QString& socketName) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder for the private bus");
  address_ = QStringLiteral("unix:path=") + dir_.filePath(socketName);
  daemon_.setProgram(QStringLiteral("dbus-daemon"));
  // --print-address=1 writes the address to standard output, and that is the line Start waits for.
  daemon_.setArguments({configuration, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1"),
                        QStringLiteral("--address=") + address_});
  daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

void BusDaemon::Start() {
  daemon_.start();
  // The daemon prints its address once it listens.
  while (!daemon_.canReadLine()) {
    if (!daemon_.waitForReadyRead(kStartTimeoutMs))
      throw std::runtime_error("the private dbus-daemon did not start");
  }
}

BusDaemon::~BusDaemon() {
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.terminate();
  if (!daemon_.waitForFinished(kStartTimeoutMs)) daemon_.kill();
  daemon_.waitForFinished();
}
