#pragma once

#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

// A stand-in for logind's manager object on a private bus. It records every call as one line
// of tab-separated fields in a log file, flushed at once:
//   PowerOff<TAB>false   Suspend<TAB>false   Hibernate<TAB>false
//   Inhibit<TAB>what<TAB>who<TAB>why<TAB>mode      InhibitReleased<TAB>n
// where n counts the Inhibit calls from 1 and the release line follows once every copy of
// that inhibitor's file descriptor has been closed.
class FakeLogindManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  // How the fake answers a call, after recording it.
  enum class Answer { Accept, Refuse, Never };

  FakeLogindManager(const QString& logPath, Answer answer);
  bool IsLogOpen() const { return log_.isOpen(); }

 public slots:
  void PowerOff(bool interactive);
  void Suspend(bool interactive);
  void Hibernate(bool interactive);
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                  const QString& mode);

 private:
  void Write(const QStringList& fields);
  // Records the call; false when the call must not be carried out (refused or left unanswered).
  bool Record(const QStringList& fields);
  void WatchForRelease(int readEnd, int number);

  QFile log_;
  Answer answer_;
  int inhibitors_ = 0;
};
