/*
 * Linux build: each call makes a new AudioFileDevice, nothing open.
 */
#include "MediaBackend.h"

#include "AudioFileDevice.h"

std::unique_ptr<MediaDevice> CreateBackendDevice() {
  return std::make_unique<AudioFileDevice>();
}
