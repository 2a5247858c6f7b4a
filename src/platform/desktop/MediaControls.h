#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// What the player shows the desktop of its set player at a moment. Times in microseconds.
struct NowPlaying {
  enum class Status { Stopped, Playing, Paused };

  Status status = Status::Stopped;
  bool canPlay = false;
  bool canPause = false;
  bool canSeek = false;
  // The track: an object path naming it, empty when there is none.
  QString trackId;
  QString title;
  QString url;
  qint64 lengthUs = 0;  // 0 when unknown

  bool operator==(const NowPlaying&) const = default;
};

// What the desktop's media controls (media keys, a headset's buttons, the desktop's player
// widget) ask of the player. Every call comes on the thread of the event loop, from the loop
// itself, never from inside a call of MediaControls. An implementation must not raise: the
// window runs each call inside its exception barrier, as it runs a click.
class MediaControlsTarget {
 public:
  virtual void Raise() = 0;
  virtual void Quit() = 0;
  virtual void PlayPause() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  // Moves the position by the offset (microseconds, negative backwards).
  virtual void Seek(qint64 offsetUs) = 0;
  // Moves the position of the track named by trackId; any other track is left alone.
  virtual void SetPosition(const QString& trackId, qint64 positionUs) = 0;
  // The position of the track now, in microseconds; 0 when there is none.
  virtual qint64 PositionUs() = 0;

 protected:
  ~MediaControlsTarget() = default;
};

// The player's presence among the desktop's media controls.
class MediaControls {
 public:
  virtual ~MediaControls() = default;

  // Makes the player known to the desktop; from then on the desktop's requests arrive as calls
  // on the target, which must outlive this object. Where the desktop offers no such service
  // (no session bus) nothing is published, silently. Call once. Never raises.
  virtual void Publish(MediaControlsTarget& target) = 0;

  // Tells the desktop the state now; announces only what differs from the last state told.
  // The position is not announced: the desktop asks for it. Never raises.
  virtual void Update(const NowPlaying& state) = 0;

  // Announces that the position jumped (a seek) and where to. Never raises.
  virtual void Seeked(qint64 positionUs) = 0;
};

// The media controls of this platform's desktop: MPRIS 2 on the session bus on Linux (Mpris.h);
// on Windows the player publishes itself nowhere and the controls do nothing. Make them after
// the window is shown. Never raises.
std::unique_ptr<MediaControls> CreateDesktopMediaControls();
