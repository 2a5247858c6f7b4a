/*
 * Opens each file on the midi or audio device by its kind, and remembers which one so Close
 * reaches it.
 */
#include "KindDevice.h"

#include "AudioFile.h"

void KindDevice::Open(const QString& path) {
  Close();
  MediaDevice& device = IsMidiFile(path) ? *midi_ : *audio_;
  device.Open(path);
  // Set only after Open returns, so a failing Open leaves no device marked open.
  open_ = &device;
}

void KindDevice::Close() {
  if (open_) open_->Close();
  open_ = nullptr;
}
