/*
 * The root MPRIS interface: a fixed identity and desktop entry, with Raise and Quit passed to the
 * target through RunAfterReply.
 */
#include "MprisRoot.h"

#include "MprisCommand.h"

MprisRoot::MprisRoot(QObject* object, MediaControlsTarget& target)
    : QDBusAbstractAdaptor(object), target_(target) {}

QString MprisRoot::Identity() const {
  return QStringLiteral("Tirvo Přehrávač");
}

QString MprisRoot::DesktopEntry() const {
  return QStringLiteral("tirvo-prehravac");
}

void MprisRoot::Raise() {
  RunAfterReply(this, [this] { target_.Raise(); });
}

void MprisRoot::Quit() {
  RunAfterReply(this, [this] { target_.Quit(); });
}
