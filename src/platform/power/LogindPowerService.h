#pragma once

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QString>
#include <QVariantList>

#include "PowerService.h"

// The power service of Linux: logind's manager (org.freedesktop.login1) on the system bus.
// Every call is a blocking D-Bus call with a short timeout, so an absent bus or a logind that
// does not answer holds the caller for at most that long. No call asks for interactive
// authorisation. Call from one thread only.
class LogindPowerService : public PowerService {
 public:
  // How long one call may wait for logind's answer.
  static constexpr int kCallTimeoutMs = 2000;

  // Asks logind to power off when aAkce has the power-off flag; other actions are not offered
  // here and ask nothing. The outcome is not examined. Never raises.
  void UkoncitWindows(std::int8_t aAkce) override;

  // Asks logind to suspend (hibernate false) or hibernate (true). logind has no counterpart of
  // force and disableWakeEvents; they are ignored. logind answers once the request is queued,
  // so this returns before the machine sleeps. The outcome is not examined. Never raises.
  void SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) override;

  // Takes a blocking idle inhibitor and keeps its file descriptor; a second hold asks nothing
  // more. When logind refuses or is absent nothing is held and a later hold tries again.
  // Never raises.
  void HoldIdleInhibitor() override;

  // Closes the inhibitor's file descriptor, which ends the inhibition; nothing when none is
  // held. Never raises.
  void ReleaseIdleInhibitor() override;

 private:
  // Calls a method of logind's manager; returns the reply, or an error or invalid message.
  static QDBusMessage CallManager(const QString& method, const QVariantList& arguments);

  QDBusUnixFileDescriptor inhibitor_;
};
