/*
 * Publishes the player on D-Bus under MPRIS: one QObject at the object path carries the root and
 * player adaptors, and both call the same target. Publish registers the object and then a bus
 * name. Update keeps the last state and sends PropertiesChanged with the differences, and Seeked
 * emits the player adaptor's signal. The destructor takes back what Publish registered and closes
 * a connection of its own.
 */
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include "Mpris.h"
#include "MprisPlayer.h"
#include "MprisRoot.h"

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.tirvo_prehravac");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

class MprisMediaControls : public MediaControls {
 public:
  // ownConnection: the connection was made for this object alone and ends with it.
  MprisMediaControls(const QDBusConnection& bus, bool ownConnection)
      : bus_(bus), ownConnection_(ownConnection) {}

  ~MprisMediaControls() override {
    if (published_) {
      bus_.unregisterObject(kObjectPath);
      bus_.unregisterService(name_);
    }
    if (ownConnection_) QDBusConnection::disconnectFromBus(bus_.name());
  }

  void Publish(MediaControlsTarget& target) override {
    // Without a connection nothing is published; once player_ is set, a second call does nothing.
    if (!bus_.isConnected() || player_) return;
    new MprisRoot(&object_, target);
    // The adaptor reads state_ through a reference, so its property getters see every later
    // Update.
    player_ = new MprisPlayer(&object_, target, state_);
    published_ = bus_.registerObject(kObjectPath, &object_, QDBusConnection::ExportAdaptors);
    if (!published_) return;
    name_ = kBusName;
    // A second player of ours takes a name of its own, as MPRIS provides.
    if (!bus_.registerService(name_)) {
      name_ = kBusName + QStringLiteral(".instance") +
              QString::number(QCoreApplication::applicationPid());
      bus_.registerService(name_);
    }
  }

  void Update(const NowPlaying& state) override {
    if (state == state_) return;
    const QVariantMap changes = MprisPlayer::Changes(state_, state);
    // state_ is kept even before publishing, so the properties are current once the object is
    // published.
    state_ = state;
    if (!published_ || changes.isEmpty()) return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The signal carries the interface, the changed properties and an empty list of invalidated
    // ones; for example, Playing to Paused sends {PlaybackStatus: "Paused"}.
    signal << kPlayerInterface << changes << QStringList();
    bus_.send(signal);
  }

  void Seeked(qint64 positionUs) override {
    if (published_) emit player_->Seeked(positionUs);
  }

 private:
  QDBusConnection bus_;
  bool ownConnection_;
  bool published_ = false;
  QObject object_;  // the object at kObjectPath; owns the two interfaces
  MprisPlayer* player_ = nullptr;
  NowPlaying state_;
  QString name_;
};

}  // namespace

std::unique_ptr<MediaControls> CreateMprisMediaControls() {
  return std::make_unique<MprisMediaControls>(QDBusConnection::sessionBus(), false);
}

std::unique_ptr<MediaControls> CreateMprisMediaControls(const QString& busAddress) {
  // A name of its own, so each one is a connection of its own.
  static int made = 0;
  // The counter numbers the connections: the first is named tirvo-media-controls-1, the next
  // tirvo-media-controls-2.
  const QString name = QStringLiteral("tirvo-media-controls-%1").arg(++made);
  return std::make_unique<MprisMediaControls>(QDBusConnection::connectToBus(busAddress, name),
                                              true);
}

std::unique_ptr<MediaControls> CreateDesktopMediaControls() {
  return CreateMprisMediaControls();
}
