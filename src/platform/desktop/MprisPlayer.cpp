/*
 * Translates between NowPlaying and the MPRIS Player interface. StatusText and MetadataOf turn a
 * state into property values, and Changes compares two states for PropertiesChanged. Each command
 * slot defers its call on the target with RunAfterReply.
 */
#include "MprisPlayer.h"

#include "MprisCommand.h"

namespace {
// The track id that MPRIS reserves for "no track".
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
}  // namespace

MprisPlayer::MprisPlayer(QObject* object, MediaControlsTarget& target, const NowPlaying& state)
    : QDBusAbstractAdaptor(object), target_(target), state_(state) {
  setAutoRelaySignals(true);
}

QString MprisPlayer::StatusText(NowPlaying::Status status) {
  switch (status) {
    case NowPlaying::Status::Playing:
      return QStringLiteral("Playing");
    case NowPlaying::Status::Paused:
      return QStringLiteral("Paused");
    case NowPlaying::Status::Stopped:
      break;
  }
  // Stopped, and any value outside the three, reads as "Stopped".
  return QStringLiteral("Stopped");
}

QVariantMap MprisPlayer::MetadataOf(const NowPlaying& state) {
  // With no track, the metadata holds only the reserved track id, with no title or url.
  if (state.trackId.isEmpty())
    return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack))}};
  QVariantMap metadata{
      {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(state.trackId))},
      {QStringLiteral("xesam:title"), state.title},
      {QStringLiteral("xesam:url"), state.url}};
  // A length of 0 means unknown, so mpris:length is left out rather than sent as 0.
  if (state.lengthUs > 0) metadata.insert(QStringLiteral("mpris:length"), state.lengthUs);
  return metadata;
}

QVariantMap MprisPlayer::Changes(const NowPlaying& before, const NowPlaying& after) {
  QVariantMap changes;
  if (before.status != after.status)
    changes.insert(QStringLiteral("PlaybackStatus"), StatusText(after.status));
  // A difference in any of the four track fields resends the whole Metadata map; for example, a
  // new title alone gives a change holding Metadata.
  if (before.trackId != after.trackId || before.title != after.title || before.url != after.url ||
      before.lengthUs != after.lengthUs)
    changes.insert(QStringLiteral("Metadata"), MetadataOf(after));
  if (before.canPlay != after.canPlay) changes.insert(QStringLiteral("CanPlay"), after.canPlay);
  if (before.canPause != after.canPause) changes.insert(QStringLiteral("CanPause"), after.canPause);
  if (before.canSeek != after.canSeek) changes.insert(QStringLiteral("CanSeek"), after.canSeek);
  return changes;
}

void MprisPlayer::Pause() {
  RunAfterReply(this, [this] { target_.Pause(); });
}

void MprisPlayer::PlayPause() {
  RunAfterReply(this, [this] { target_.PlayPause(); });
}

void MprisPlayer::Stop() {
  RunAfterReply(this, [this] { target_.Stop(); });
}

void MprisPlayer::Play() {
  RunAfterReply(this, [this] { target_.Play(); });
}

void MprisPlayer::Seek(qlonglong Offset) {
  RunAfterReply(this, [this, Offset] { target_.Seek(Offset); });
}

void MprisPlayer::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  // The path is copied into the lambda, since the reference parameter does not outlive this slot.
  RunAfterReply(this,
                [this, track = TrackId.path(), Position] { target_.SetPosition(track, Position); });
}
