/*
 * Launches the fake_logind helper with the private bus's address and a log path in a folder of its
 * own, then blocks until the helper prints its first line and requires that line to be "ready".
 * Calls rereads the whole log each time it is called, and WaitForCall polls it every 10 ms. The
 * destructor terminates the helper and kills it if it has not ended after 5 s.
 */
#include "FakeLogind.h"

#include <QFile>
#include <stdexcept>

#include "PrivateSystemBus.h"
#include "WaitFor.h"

namespace {

constexpr int kStartTimeoutMs = 5000;

}  // namespace

FakeLogind::FakeLogind(const PrivateSystemBus& bus, Answer answer) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder for the fake logind");
  QStringList arguments{QStringLiteral("--address"), bus.Address(), QStringLiteral("--log"),
                        LogPath()};
  // Refuse and Never add their flags; Accept adds none, since accepting is the helper's default.
  if (answer == Answer::Refuse) arguments << QStringLiteral("--refuse");
  if (answer == Answer::Never) arguments << QStringLiteral("--never-answer");
  process_.setProgram(QStringLiteral(TIRVO_FAKE_LOGIND));
  process_.setArguments(arguments);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start();
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(kStartTimeoutMs))
      throw std::runtime_error("the fake logind did not start");
  }
  if (process_.readLine().trimmed() != "ready")
    throw std::runtime_error("the fake logind did not report ready");
}

FakeLogind::~FakeLogind() {
  process_.terminate();
  if (!process_.waitForFinished(kStartTimeoutMs)) process_.kill();
  process_.waitForFinished();
}

QString FakeLogind::LogPath() const {
  return dir_.filePath(QStringLiteral("calls.log"));
}

QStringList FakeLogind::Calls() const {
  QFile log(LogPath());
  // A log that cannot be opened reads as no calls.
  if (!log.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool FakeLogind::WaitForCall(const QString& call, int timeoutMs) const {
  return WaitFor([&] { return Calls().contains(call); }, std::chrono::milliseconds(timeoutMs),
                 std::chrono::milliseconds(10));
}
