/*
 * Starts a dbus-daemon on a socket in a fresh temporary folder. It sets DBUS_SYSTEM_BUS_ADDRESS to
 * that socket, so system-bus connections made later reach the daemon, and the destructor stops it.
 */
#include "PrivateSystemBus.h"

#include <stdexcept>

namespace {

constexpr int kStartTimeoutMs = 5000;

}  // namespace

PrivateSystemBus::PrivateSystemBus() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder for the private bus");
  address_ = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("system_bus_socket"));
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());

  daemon_.setProgram(QStringLiteral("dbus-daemon"));
  daemon_.setArguments({QStringLiteral("--config-file=" TIRVO_PRIVATE_BUS_CONF),
                        QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                        QStringLiteral("--address=") + address_});
  daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  daemon_.start();
  // The daemon prints its address once it listens.
  while (!daemon_.canReadLine()) {
    if (!daemon_.waitForReadyRead(kStartTimeoutMs))
      throw std::runtime_error("the private dbus-daemon did not start");
  }
}

PrivateSystemBus::~PrivateSystemBus() {
  daemon_.terminate();
  // terminate only asks the daemon to stop. kill forces it after the timeout, and the last wait
  // reaps the process.
  if (!daemon_.waitForFinished(kStartTimeoutMs)) daemon_.kill();
  daemon_.waitForFinished();
}
