/*
 * Simulates a media device in memory. Open records each path and takes its length from a per-path
 * table or from a default, Advance moves a playing position forward by hand, and an armed failure
 * makes the next Open or Length throw once.
 */
#include "FakeMediaDevice.h"

#include <algorithm>

#include "rtl/Exceptions.h"

void FakeMediaDevice::Open(const NativeName& path) {
  Close();
  // std::exchange clears the failure as it throws, so only the next call fails.
  if (!failure_.isEmpty()) throw EMCIDeviceError(std::exchange(failure_, QString()));
  opened_.append(path.Text());
  openedNames_.append(path);
  open_ = true;
  mode_ = mpStopped;
  length_ = lengths_.value(path.Text(), defaultLength_);
  position_ = 0;
}

int FakeMediaDevice::Length() const {
  if (!lengthFailure_.isEmpty()) throw EMCIDeviceError(std::exchange(lengthFailure_, QString()));
  return length_;
}

void FakeMediaDevice::Close() {
  open_ = false;
  mode_ = mpNotReady;
}

void FakeMediaDevice::Play() {
  ++playCalls_;
  if (position_ < length_) mode_ = mpPlaying;
}

void FakeMediaDevice::Pause() {
  mode_ = mpPaused;
}

void FakeMediaDevice::Stop() {
  mode_ = mpStopped;
}

void FakeMediaDevice::Seek(int position) {
  position_ = std::clamp(position, 0, length_);
  mode_ = mpStopped;
}

void FakeMediaDevice::Advance(int milliseconds) {
  if (!open_ || mode_ != mpPlaying) return;
  position_ = std::min(position_ + milliseconds, length_);
  if (position_ == length_) mode_ = mpStopped;
}
