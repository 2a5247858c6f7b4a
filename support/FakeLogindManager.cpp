/*
 * Serves logind's manager methods over D-Bus: every call is appended to the log through Record,
 * which also applies the chosen answer. When Inhibit is allowed, it hands back the write end of a
 * fresh pipe and watches the read end, then logs a numbered release line once every copy of the
 * write end is closed.
 */
#include "FakeLogindManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusError>
#include <QSocketNotifier>

FakeLogindManager::FakeLogindManager(const QString& logPath, Answer answer)
    : log_(logPath), answer_(answer) {
  // Unbuffered append writes each line straight to the file, so a reader in another process sees
  // it at once; a failed open shows only through IsLogOpen.
  log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

void FakeLogindManager::PowerOff(bool interactive) {
  Record({QStringLiteral("PowerOff"), interactive ? "true" : "false"});
}

void FakeLogindManager::Suspend(bool interactive) {
  Record({QStringLiteral("Suspend"), interactive ? "true" : "false"});
}

void FakeLogindManager::Hibernate(bool interactive) {
  Record({QStringLiteral("Hibernate"), interactive ? "true" : "false"});
}

QDBusUnixFileDescriptor FakeLogindManager::Inhibit(const QString& what, const QString& who,
                                                   const QString& why, const QString& mode) {
  if (!Record({QStringLiteral("Inhibit"), what, who, why, mode})) return {};
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    sendErrorReply(QDBusError::Failed, QStringLiteral("pipe failed"));
    return {};
  }
  // The reply carries a duplicate of the write end; the inhibitor lasts until every copy the
  // caller holds is closed, which the read end then sees as its end of file.
  QDBusUnixFileDescriptor handed(ends[1]);
  // Closing the local write end leaves only the reply's copy open, so end of file on the read end
  // can only mean that the caller let go.
  close(ends[1]);
  WatchForRelease(ends[0], ++inhibitors_);
  return handed;
}

void FakeLogindManager::Write(const QStringList& fields) {
  log_.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
}

bool FakeLogindManager::Record(const QStringList& fields) {
  Write(fields);
  switch (answer_) {
    case Answer::Accept:
      return true;
    case Answer::Refuse:
      sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied"));
      return false;
    case Answer::Never:
      // The caller is left waiting, because no reply is ever sent.
      setDelayedReply(true);
      return false;
  }
  return false;
}

void FakeLogindManager::WatchForRelease(int readEnd, int number) {
  auto* notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this, notifier, readEnd, number] {
    char byte;
    // Data that arrives is ignored; only end of file or a read error counts as a release.
    if (read(readEnd, &byte, 1) > 0) return;
    notifier->setEnabled(false);
    close(readEnd);
    Write({QStringLiteral("InhibitReleased"), QString::number(number)});
    notifier->deleteLater();
  });
}
