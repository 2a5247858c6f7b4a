#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

#include "MediaControls.h"

// org.mpris.MediaPlayer2.Player over the set player: its state as last told, and its requests
// passed on to the target once answered. No next or previous track, no rate or volume to set,
// no URIs to open.
class MprisPlayer : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(double Volume READ Volume)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  MprisPlayer(QObject* object, MediaControlsTarget& target, const NowPlaying& state);

  QString PlaybackStatus() const { return StatusText(state_.status); }
  double Rate() const { return 1.0; }
  double Volume() const { return 1.0; }
  QVariantMap Metadata() const { return MetadataOf(state_); }
  qlonglong Position() const { return target_.PositionUs(); }
  bool CanGoNext() const { return false; }
  bool CanGoPrevious() const { return false; }
  bool CanPlay() const { return state_.canPlay; }
  bool CanPause() const { return state_.canPause; }
  bool CanSeek() const { return state_.canSeek; }
  bool CanControl() const { return true; }

  // The properties that differ between two states, by name, with their new values.
  static QVariantMap Changes(const NowPlaying& before, const NowPlaying& after);

 public slots:
  void Next() {}
  void Previous() {}
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  void Seek(qlonglong Offset);
  void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
  void OpenUri(const QString&) {}

 signals:
  void Seeked(qlonglong Position);

 private:
  static QString StatusText(NowPlaying::Status status);
  static QVariantMap MetadataOf(const NowPlaying& state);

  MediaControlsTarget& target_;
  const NowPlaying& state_;
};
