/*
 * Runs a dbus-daemon of its own on a socket in a temporary folder and returns only once it
 * listens, so a test can connect to Address at once. The destructor stops it.
 */
#include "PrivateSessionBus.h"

#include <stdexcept>

namespace {
constexpr int kStartTimeoutMs = 5000;
}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder for the private bus");
  address_ = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("session_bus_socket"));
  daemon_.setProgram(QStringLiteral("dbus-daemon"));
  daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1"),
                        QStringLiteral("--address=") + address_});
  daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  daemon_.start();
  // The daemon prints its address once it listens.
  while (!daemon_.canReadLine()) {
    // Each wait is bounded by five seconds and throws when nothing comes. The loop goes on until a
    // whole line is there, since partial output does not yet hold the address.
    if (!daemon_.waitForReadyRead(kStartTimeoutMs))
      throw std::runtime_error("the private dbus-daemon did not start");
  }
}

PrivateSessionBus::~PrivateSessionBus() {
  daemon_.terminate();
  // Terminate asks the daemon to end. If it has not ended within five seconds it is killed, and
  // the last wait collects it.
  if (!daemon_.waitForFinished(kStartTimeoutMs)) daemon_.kill();
  daemon_.waitForFinished();
}
