#include "AudioFileDevice.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "AudioDevice.h"
#include "AudioFile.h"
#include "AudioFileErrors.h"

namespace {

constexpr int kDrainBuffers = 1;

}  // namespace

std::unique_ptr<MediaDevice> CreateAudioFileDevice() {
  return std::make_unique<AudioFileDevice>();
}

AudioFileDevice::~AudioFileDevice() {
  Close();
}

void AudioFileDevice::Open(const QString& path) {
  Close();
  std::unique_ptr<PcmSource> source = OpenAudioFile(path);
  // Positions are whole milliseconds in an int: about 24 days at most.
  if (source->FrameCount() / source->SampleRate() >= std::numeric_limits<int>::max() / 1000)
    throw CannotOpenError(path, QStringLiteral("soubor je příliš dlouhý"));
  output_.Check();
  source_ = std::move(source);
  length_ = static_cast<int>(source_->FrameCount() * 1000 / source_->SampleRate());
  played_ = 0;
  finished_ = source_->FrameCount() == 0;
  mode_ = mpStopped;
}

void AudioFileDevice::Close() {
  output_.Stop();
  source_.reset();
  mode_ = mpNotReady;
}

void AudioFileDevice::Play() {
  Settle();
  if (mode_ == mpPlaying || finished_) return;
  drain_ = kDrainBuffers;
  output_.Start(source_->SampleRate(), source_->Channels(),
                [this](int16_t* out, int frames) { Fill(out, frames); });
  mode_ = mpPlaying;
}

void AudioFileDevice::Pause() {
  Halt(mpPaused);
}

void AudioFileDevice::Stop() {
  Halt(mpStopped);
}

void AudioFileDevice::Halt(TMPModes mode) {
  Settle();
  output_.Stop();
  mode_ = mode;
}

TMPModes AudioFileDevice::Mode() const {
  Settle();
  return mode_;
}

int AudioFileDevice::Length() const {
  return length_;
}

int AudioFileDevice::Position() const {
  Settle();
  if (finished_) return length_;
  const auto position = static_cast<int>(played_ * 1000 / source_->SampleRate());
  return std::min(position, std::max(length_ - 1, 0));
}

// Lands on the first frame at or after position, so Position then reads position exactly;
// at or past Length it is the end itself.
void AudioFileDevice::Seek(int position) {
  output_.Stop();
  const int64_t frames = source_->FrameCount();
  const int64_t rate = source_->SampleRate();
  const int64_t target =
      position >= length_ ? frames
                          : std::clamp<int64_t>((int64_t{position} * rate + 999) / 1000, 0, frames);
  source_->Seek(target);
  played_ = target;
  finished_ = target == frames;
  mode_ = mpStopped;
}

// Once the end has been played or the output has gone, the device is stopped: its output is
// closed so that it costs nothing, and its mode says so.
void AudioFileDevice::Settle() const {
  if (mode_ != mpPlaying || !(finished_ || output_.Lost())) return;
  output_.Stop();
  mode_ = mpStopped;
}

void AudioFileDevice::Fill(int16_t* out, int frames) {
  const int count = finished_ ? 0 : source_->Read(out, frames);
  played_ += count;
  if (count == frames) return;
  std::memset(out + count * source_->Channels(), 0,
              sizeof(int16_t) * (frames - count) * source_->Channels());
  if (drain_ == 0)
    finished_ = true;
  else
    --drain_;
}
