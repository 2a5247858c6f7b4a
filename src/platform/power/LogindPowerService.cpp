/*
 * Carries power actions to logind's manager over the system bus. Every action goes through
 * CallManager, which makes one blocking call and logs refusals. Power-off and sleep discard the
 * reply. The idle inhibitor keeps the descriptor from Inhibit's reply in inhibitor_, and the
 * inhibition lasts as long as that descriptor is open.
 */
#include "LogindPowerService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QtGlobal>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

const QString kInhibitWho = QStringLiteral("Tirvo Přehrávač");
const QString kInhibitWhy = QStringLiteral("Přehrává se set skladeb");

}  // namespace

QDBusMessage LogindPowerService::CallManager(const QString& method, const QVariantList& arguments) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return {};
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, method);
  call.setArguments(arguments);
  call.setInteractiveAuthorizationAllowed(false);
  // A missing or late reply comes back as an error message after kCallTimeoutMs at most.
  QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
  // A refusal changes nothing for the user, but whoever wonders why the machine stayed on
  // finds the reason in the log.
  if (reply.type() == QDBusMessage::ErrorMessage)
    qWarning("logind refused %s: %s: %s", qUtf8Printable(method), qUtf8Printable(reply.errorName()),
             qUtf8Printable(reply.errorMessage()));
  return reply;
}

void LogindPowerService::UkoncitWindows(std::int8_t aAkce) {
  // Casting to unsigned keeps the bit test correct when aAkce is negative.
  if ((static_cast<std::uint8_t>(aAkce) & EWX_POWEROFF_FLAG) == 0) return;
  // logind's boolean argument is "interactive", set false here as well as on the message.
  CallManager(QStringLiteral("PowerOff"), {false});
}

void LogindPowerService::SetSuspendState(bool hibernate, bool, bool) {
  CallManager(hibernate ? QStringLiteral("Hibernate") : QStringLiteral("Suspend"), {false});
}

void LogindPowerService::HoldIdleInhibitor() {
  if (inhibitor_.isValid()) return;
  const QDBusMessage reply =
      CallManager(QStringLiteral("Inhibit"),
                  {QStringLiteral("idle"), kInhibitWho, kInhibitWhy, QStringLiteral("block")});
  // A valid reply carries exactly one argument, the inhibitor's file descriptor; anything else
  // leaves nothing held.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return;
  inhibitor_ = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
}

void LogindPowerService::ReleaseIdleInhibitor() {
  // Replacing the descriptor drops the one held, which closes it.
  inhibitor_ = QDBusUnixFileDescriptor();
}
