/*
 * Implements the test's bus client. Each call is sent asynchronously on a connection of the
 * client's own and then waited for with events processed. Property reads go through the standard
 * Properties.Get. The player's PropertiesChanged and Seeked signals are appended to changes and
 * seeked as they arrive, so tests can both poll the current values and check the announced
 * history.
 */
#include "MprisClient.h"

#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

namespace {
constexpr int kAnswerTimeoutMs = 5000;
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The answer to a call, or an error message when none came within the bound.
QDBusMessage Answer(const QDBusPendingCall& call) {
  // The wait is one second longer than the call's own timeout, so a call that times out on the bus
  // still finishes with its own error reply. The made-up error is only for a call that never
  // finishes at all.
  if (!QTest::qWaitFor([&] { return call.isFinished(); }, kAnswerTimeoutMs + 1000))
    return QDBusMessage::createError(QStringLiteral("org.tirvo.Test.NoAnswer"),
                                     QStringLiteral("no answer in time"));
  return call.reply();
}

QString NextName() {
  static int made = 0;
  // connectToBus with a name already in use returns the existing connection, so each client gets a
  // new name: mpris-client-1, mpris-client-2 and so on.
  return QStringLiteral("mpris-client-%1").arg(++made);
}
}  // namespace

const QString MprisClient::kService = QStringLiteral("org.mpris.MediaPlayer2.tirvo_prehravac");
const QString MprisClient::kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString MprisClient::kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

MprisClient::MprisClient(const QString& busAddress)
    : name_(NextName()), bus_(QDBusConnection::connectToBus(busAddress, name_)) {
  // An empty service matches signals from any sender on the player's object path.
  bus_.connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
               SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
  bus_.connect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), this,
               SLOT(OnSeeked(qlonglong)));
}

MprisClient::~MprisClient() {
  // Connections are closed by name, so the name made in the constructor has to be kept for this.
  QDBusConnection::disconnectFromBus(name_);
}

QDBusMessage MprisClient::Call(const QString& interface, const QString& method,
                               const QVariantList& arguments, const QString& service) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
  message.setArguments(arguments);
  return Answer(bus_.asyncCall(message, kAnswerTimeoutMs));
}

QVariant MprisClient::Get(const QString& interface, const QString& property) {
  const QDBusMessage reply = Call(kProperties, QStringLiteral("Get"), {interface, property});
  // An error reply or a timeout gives an invalid QVariant, so a test's comparison with an expected
  // value fails.
  if (reply.type() != QDBusMessage::ReplyMessage) return {};
  // Get answers with one variant argument, which is unwrapped from QDBusVariant to its inner
  // value.
  return reply.arguments().value(0).value<QDBusVariant>().variant();
}

QStringList MprisClient::BusNames() {
  QDBusMessage message = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
  // An error reply carries no arguments, so value(0) yields an empty list.
  return Answer(bus_.asyncCall(message, kAnswerTimeoutMs)).arguments().value(0).toStringList();
}

bool MprisClient::AwaitStatus(const QString& status) {
  // Only the latest announced status counts: after Playing and then Paused, a wait for Playing
  // does not succeed.
  return QTest::qWaitFor(
      [&] { return !AnnouncedStatuses().isEmpty() && AnnouncedStatuses().last() == status; },
      kAnswerTimeoutMs);
}

QStringList MprisClient::AnnouncedStatuses() const {
  QStringList statuses;
  for (const QVariantMap& change : changes)
    if (change.contains(QStringLiteral("PlaybackStatus")))
      statuses.append(change.value(QStringLiteral("PlaybackStatus")).toString());
  return statuses;
}

QVariantMap MprisClient::AsMap(const QVariant& value) {
  // Nested a{sv} values arrive as a QDBusArgument, which toMap cannot read, so they are
  // demarshalled with qdbus_cast; plain maps go through toMap.
  if (value.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(value);
  return value.toMap();
}

void MprisClient::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                      const QStringList&) {
  // Changes on other interfaces, such as the root one, are dropped, so changes holds only the
  // player's.
  if (interface == kPlayer) changes.append(changed);
}

void MprisClient::OnSeeked(qlonglong position) {
  seeked.append(position);
}
