#include "TMediaPlayer.h"

#include <algorithm>
#include <cmath>

#include "rtl/Exceptions.h"

namespace {
constexpr double kMillisecondsPerDay = 86400000.0;
}  // namespace

TMediaPlayer::TMediaPlayer(std::unique_ptr<MediaDevice> device, const Clock& clock)
    : device_(std::move(device)), clock_(clock) {}

// A player that still has a device open closes it, which stops its sound.
TMediaPlayer::~TMediaPlayer() {
  Close();
}

MediaDevice& TMediaPlayer::OpenDevice() const {
  if (!device_->IsOpen()) throw EMCIDeviceError(QStringLiteral("No MCI device open"));
  return *device_;
}

template <typename Operation>
auto TMediaPlayer::Noting(Operation&& operation) const {
  struct Note {
    const TMediaPlayer& player;
    // Mode never raises.
    ~Note() { player.seen_.mode = player.device_->Mode(); }
  } note{*this};
  return operation();
}

void TMediaPlayer::NotePosition(int position) const {
  seen_.position = position;
  seen_.positionAt = clock_.Now();
}

// A file just opened stands at 0; its length is known from here on.
void TMediaPlayer::Open() {
  Noting([this] {
    device_->Close();
    seen_.length = 0;
    NotePosition(0);
    device_->Open(fileName_);
    seen_.length = device_->Length();
  });
}

// Starting, the device stands where it was last seen to stand by now.
void TMediaPlayer::Play() {
  const int at = SeenPosition();
  Noting([this] { OpenDevice().Play(); });
  NotePosition(at);
}

// A halt leaves the position standing: it is read once, there.
void TMediaPlayer::Pause() {
  Noting([this] {
    OpenDevice().Pause();
    NotePosition(device_->Position());
  });
}

void TMediaPlayer::Stop() {
  Noting([this] {
    OpenDevice().Stop();
    NotePosition(device_->Position());
  });
}

void TMediaPlayer::Close() {
  Noting([this] { device_->Close(); });
}

TMPModes TMediaPlayer::Mode() const {
  return Noting([this] { return device_->Mode(); });
}

int TMediaPlayer::Length() const {
  return Noting([this] { return seen_.length = OpenDevice().Length(); });
}

int TMediaPlayer::Position() const {
  return Noting([this] {
    const int position = OpenDevice().Position();
    NotePosition(position);
    return position;
  });
}

void TMediaPlayer::SetPosition(int position) {
  Noting([this, position] {
    OpenDevice().Seek(position);
    NotePosition(device_->Position());
  });
}

int TMediaPlayer::SeenPosition() const {
  double position = seen_.position;
  if (seen_.mode == mpPlaying)
    position += std::max(0.0, (clock_.Now() - seen_.positionAt) * kMillisecondsPerDay);
  return static_cast<int>(std::clamp(std::floor(position), 0.0, static_cast<double>(seen_.length)));
}
