/*
 * Opens each file on the MIDI or the audio device.
 */
#include "KindDevice.h"

#include "media/backend/decode/AudioFile.h"

void KindDevice::Open(const NativeName& path) {
  Close();
  MediaDevice& device = IsMidiFile(path) ? *midi_ : *audio_;
  device.Open(path);
  // Set only after Open succeeds, so a failed Open leaves nothing open.
  open_ = &device;
}

void KindDevice::Close() {
  if (open_) open_->Close();
  open_ = nullptr;
}
