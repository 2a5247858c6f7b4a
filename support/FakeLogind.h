#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivateSystemBus;

// Runs the fake_logind program on a private bus and reads back the calls it recorded, one
// string per call with tab-separated fields ("Suspend\tfalse", "Inhibit\tidle\t...\tblock",
// "InhibitReleased\t1"; see FakeLogindManager.h).
class FakeLogind {
 public:
  // How the fake answers a call, after recording it.
  enum class Answer { Accept, Refuse, Never };

  // Starts the fake and waits until it owns org.freedesktop.login1. Raises std::runtime_error
  // when it does not.
  explicit FakeLogind(const PrivateSystemBus& bus, Answer answer = Answer::Accept);
  // Stops the fake; its name leaves the bus.
  ~FakeLogind();

  FakeLogind(const FakeLogind&) = delete;
  FakeLogind& operator=(const FakeLogind&) = delete;

  // The calls recorded so far, in order of arrival.
  QStringList Calls() const;
  // Waits until call has been recorded (true) or timeoutMs has passed (false).
  bool WaitForCall(const QString& call, int timeoutMs = 5000) const;
  // The log file the fake writes.
  QString LogPath() const;

 private:
  QTemporaryDir dir_;
  QProcess process_;
};
