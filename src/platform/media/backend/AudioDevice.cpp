/*
 * Each call makes a new AudioFileDevice, with no file open.
 */
#include "AudioDevice.h"

#include "AudioFileDevice.h"

std::unique_ptr<MediaDevice> CreateAudioFileDevice() {
  return std::make_unique<AudioFileDevice>();
}
