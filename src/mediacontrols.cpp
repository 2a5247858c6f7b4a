// The desktop's media controls (media keys, a headset's buttons, the desktop's player widget)
// on the set player: each request is what a click or a knob drag would do, run like one.
#include <QApplication>
#include <algorithm>
#include <limits>

#include "SeekBar.h"
#include "Unit1.h"
#include "rtl/NativeName.h"

namespace {
constexpr qint64 kMicrosecondsPerUnit = 1000;  // the set player counts in milliseconds
const QString kTrackIdPrefix = QStringLiteral("/io/github/tirvo/Prehravac/track/");
}  // namespace

void TForm1::PublishMediaControls(MediaControls& controls) {
  mediaControls_ = &controls;
  controls.Update(PlayerState());
  controls.Publish(*this);
}

void TForm1::UpdateMediaControls() noexcept {
  if (mediaControls_) mediaControls_->Update(PlayerState());
}

template <typename Request>
void TForm1::Command(Request&& request) {
  // A click cannot reach the window while an error box is open; neither does a request.
  if (QApplication::activeModalWidget()) return;
  Dispatch([this, &request] {
    // A click comes only after the window's first activation, which finds the skin pictures; a
    // media key may come before it, as a window is not always activated at start.
    if (ApplicationPath.isEmpty()) FormActivate();
    request();
  });
}

void TForm1::Raise() {
  Dispatch([this] {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
  });
}

void TForm1::Quit() {
  Command([this] { close(); });
}

void TForm1::PlayPause() {
  Command([this] {
    if (Image2->isEnabled()) Image2Click();
  });
}

void TForm1::Play() {
  Command([this] {
    if (Image2->isEnabled() && ClickWouldPlay()) Image2Click();
  });
}

void TForm1::Pause() {
  Command([this] {
    if (Image2->isEnabled() && ClickWouldPause()) Image2Click();
  });
}

void TForm1::Stop() {
  Command([this] {
    if (!Image3->isHidden()) Image3Click();
  });
}

void TForm1::Seek(qint64 offsetUs) {
  Command([this, offsetUs] {
    if (!TrackSeekable()) return;
    DragSetKnobTo(MediaPlayer1.Position() + offsetUs / kMicrosecondsPerUnit);
  });
}

void TForm1::SetPosition(const QString& trackId, qint64 positionUs) {
  Command([this, &trackId, positionUs] {
    if (!TrackSeekable() || trackId != PlayerState().trackId) return;
    if (positionUs < 0 || positionUs > MediaPlayer1.Length() * kMicrosecondsPerUnit) return;
    DragSetKnobTo(positionUs / kMicrosecondsPerUnit);
  });
}

// The caller waits for the answer: it comes from what the set player was last seen doing, never
// from the device, which could raise (an error box inside the call) or wait on the sound server.
qint64 TForm1::PositionUs() {
  if (MediaPlayer1.LastSeen().mode == mpNotReady) return 0;
  return MediaPlayer1.SeenPosition() * kMicrosecondsPerUnit;
}

// The click's transport half resumes or restarts an open track; with none open, the set start
// runs when the face, the list and the set allow it.
bool TForm1::ClickWouldPlay() const {
  const TMPModes mode = MediaPlayer1.Mode();
  if (mode == mpNotReady)
    return Image2->Tag() == kPlayFace && FileListBox1->Count() > 0 && !ProgramRunning;
  return mode == mpPaused || mode == mpStopped;
}

bool TForm1::ClickWouldPause() const {
  return Image2->Tag() == kPauseFace && MediaPlayer1.Mode() == mpPlaying;
}

bool TForm1::TrackSeekable() const {
  return !Image3->isHidden() && MediaPlayer1.Mode() != mpNotReady;
}

void TForm1::DragSetKnobTo(qint64 positionMs) {
  positionMs = std::clamp<qint64>(positionMs, 0, std::numeric_limits<int>::max());
  setBar_->DragTo(static_cast<int>(positionMs));
  AnnounceSeek();
}

void TForm1::AnnounceSeek() {
  if (mediaControls_ && MediaPlayer1.Mode() != mpNotReady)
    mediaControls_->Seeked(MediaPlayer1.Position() * kMicrosecondsPerUnit);
}

// Read after every event, also after one that raised: only what the window holds, so that it
// can neither raise nor wait.
NowPlaying TForm1::PlayerState() const {
  NowPlaying state;
  const TMediaPlayer::Seen& seen = MediaPlayer1.LastSeen();
  const TMPModes mode = seen.mode;
  const bool open = mode != mpNotReady;
  const bool running = !Image3->isHidden();
  if (mode == mpPlaying)
    state.status = NowPlaying::Status::Playing;
  else if (running && open && Image2->Tag() == kPlayFace)
    state.status = NowPlaying::Status::Paused;
  state.canPlay = Image2->isEnabled();
  state.canPause = Image2->isEnabled();
  state.canSeek = running && open;
  const QString track = Label2->text();
  if (track.isEmpty()) return state;
  state.trackId = kTrackIdPrefix + QString::number(Pocitadlo);
  state.title = track;
  state.url = FileUrl(AbsoluteName(MediaPlayer1.FileName()));
  if (open) state.lengthUs = qint64{seen.length} * kMicrosecondsPerUnit;
  return state;
}
