#include "TMediaPlayer.h"

#include "rtl/Exceptions.h"

TMediaPlayer::TMediaPlayer(std::unique_ptr<MediaDevice> device) : device_(std::move(device)) {}

// A player that still has a device open closes it, which stops its sound.
TMediaPlayer::~TMediaPlayer() {
  Close();
}

MediaDevice& TMediaPlayer::OpenDevice() const {
  if (!device_->IsOpen()) throw EMCIDeviceError(QStringLiteral("No MCI device open"));
  return *device_;
}

void TMediaPlayer::Open() {
  device_->Close();
  device_->Open(fileName_);
}

void TMediaPlayer::Play() {
  OpenDevice().Play();
}

void TMediaPlayer::Pause() {
  OpenDevice().Pause();
}

void TMediaPlayer::Stop() {
  OpenDevice().Stop();
}

void TMediaPlayer::Close() {
  device_->Close();
}

TMPModes TMediaPlayer::Mode() const {
  return device_->Mode();
}

int TMediaPlayer::Length() const {
  return OpenDevice().Length();
}

int TMediaPlayer::Position() const {
  return OpenDevice().Position();
}

void TMediaPlayer::SetPosition(int position) {
  OpenDevice().Seek(position);
}
