// fake_logind --address ADDRESS --log FILE [--refuse | --never-answer]
// Serves a fake org.freedesktop.login1 on the bus at ADDRESS (a private bus; it never falls
// back to the system bus), records the calls in FILE and prints "ready" once the name is
// owned. Runs until terminated.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTextStream>

#include "FakeLogindManager.h"
#include "WaitFor.h"

namespace {

int Fail(const QString& message) {
  QTextStream(stderr) << "fake_logind: " << message << '\n';
  return 2;
}

// A fake stopped just before may hold the name for a moment longer.
bool OwnLogindName(QDBusConnection& bus) {
  return WaitFor([&] { return bus.registerService(QStringLiteral("org.freedesktop.login1")); },
                 std::chrono::milliseconds(2000), std::chrono::milliseconds(20));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Bus address."),
                                   QStringLiteral("address"));
  const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Call log."),
                               QStringLiteral("file"));
  const QCommandLineOption refuse(QStringLiteral("refuse"), QStringLiteral("Deny every call."));
  const QCommandLineOption never(QStringLiteral("never-answer"),
                                 QStringLiteral("Leave every call unanswered."));
  parser.addOptions({address, log, refuse, never});
  parser.process(app);
  if (!parser.isSet(address) || !parser.isSet(log)) return Fail("--address and --log are needed");

  const auto answer = parser.isSet(refuse)  ? FakeLogindManager::Answer::Refuse
                      : parser.isSet(never) ? FakeLogindManager::Answer::Never
                                            : FakeLogindManager::Answer::Accept;
  FakeLogindManager manager(parser.value(log), answer);
  if (!manager.IsLogOpen()) return Fail("cannot write " + parser.value(log));

  QDBusConnection bus =
      QDBusConnection::connectToBus(parser.value(address), QStringLiteral("fake_logind"));
  if (!bus.isConnected()) return Fail("cannot connect: " + bus.lastError().message());
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                          QDBusConnection::ExportAllSlots))
    return Fail("cannot register the manager object");
  if (!OwnLogindName(bus))
    return Fail("cannot own org.freedesktop.login1: " + bus.lastError().message());

  QTextStream(stdout) << "ready" << Qt::endl;
  return app.exec();
}
