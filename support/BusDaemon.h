#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private dbus-daemon, its socket in a temporary folder of its own.
class BusDaemon {
 public:
  // configuration: dbus-daemon's option that chooses it ("--session", "--config-file=…").
  // Starts nothing yet, but the address is known.
  BusDaemon(const QString& configuration, const QString& socketName);
  // Stops the daemon.
  ~BusDaemon();

  BusDaemon(const BusDaemon&) = delete;
  BusDaemon& operator=(const BusDaemon&) = delete;

  // Starts the daemon and waits until it listens; raises std::runtime_error when it does not.
  void Start();
  QString Address() const { return address_; }

 private:
  QTemporaryDir dir_;
  QString address_;
  QProcess daemon_;
};
