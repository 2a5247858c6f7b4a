#pragma once

#include <QString>

#include "BusDaemon.h"

// A private dbus-daemon with the session bus's configuration, its socket in a temporary folder.
// Nothing in the process is pointed at it: connect to Address().
class PrivateSessionBus {
 public:
  // Starts the daemon and waits until it listens; raises std::runtime_error when it does not.
  PrivateSessionBus();
  // Stops the daemon.
  ~PrivateSessionBus();

  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  QString Address() const { return daemon_.Address(); }

 private:
  BusDaemon daemon_;
};
