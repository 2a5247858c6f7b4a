#pragma once

#include <QString>

#include "BusDaemon.h"

// A private dbus-daemon that stands in for the system bus: its own configuration (anyone may
// own and send anything), its socket in a temporary folder. Make it before the process first
// uses QDBusConnection::systemBus(), which then connects to it and to nothing else.
class PrivateSystemBus {
 public:
  // Points DBUS_SYSTEM_BUS_ADDRESS at the private socket (even if the daemon then fails to
  // start, so nothing reaches a real system bus), starts the daemon and waits until it listens.
  // Raises std::runtime_error when it does not start.
  PrivateSystemBus();
  // Stops the daemon. DBUS_SYSTEM_BUS_ADDRESS keeps pointing at the now dead socket.
  ~PrivateSystemBus();

  PrivateSystemBus(const PrivateSystemBus&) = delete;
  PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

  QString Address() const { return daemon_.Address(); }

 private:
  BusDaemon daemon_;
};
