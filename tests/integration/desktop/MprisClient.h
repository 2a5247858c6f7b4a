#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What a desktop's player widget does over the bus: calls the player's methods, reads its
// properties, and records its PropertiesChanged and Seeked signals. Every wait lets the event
// loop run, as the player answers from the same thread, and is bounded.
class MprisClient : public QObject {
  Q_OBJECT

 public:
  static const QString kService;
  static const QString kRoot;
  static const QString kPlayer;

  explicit MprisClient(const QString& busAddress);
  ~MprisClient() override;

  // Calls a method and waits for the answer (the player answers before it acts).
  QDBusMessage Call(const QString& interface, const QString& method,
                    const QVariantList& arguments = {}, const QString& service = kService);
  QVariant Get(const QString& interface, const QString& property);
  QString Status() { return Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(); }
  QVariantMap Metadata() { return AsMap(Get(kPlayer, QStringLiteral("Metadata"))); }
  qlonglong Position() { return Get(kPlayer, QStringLiteral("Position")).toLongLong(); }
  QStringList BusNames();

  // Waits until the player has announced this playback status.
  bool AwaitStatus(const QString& status);
  // The playback statuses announced so far, in order.
  QStringList AnnouncedStatuses() const;

  // A{sv} as it arrives inside a variant.
  static QVariantMap AsMap(const QVariant& value);

  QList<QVariantMap> changes;
  QList<qlonglong> seeked;

 private slots:
  void OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);
  void OnSeeked(qlonglong position);

 private:
  QString name_;
  QDBusConnection bus_;
};
