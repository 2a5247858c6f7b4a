#include "AudioFileDevice.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "media/backend/decode/AudioFile.h"
#include "media/backend/decode/AudioFileErrors.h"
#include "media/backend/output/OutputChoice.h"
#include "media/backend/output/OutputErrors.h"

AudioFileDevice::~AudioFileDevice() {
  Close();
}

// Each Open connects to the sound output afresh, so a sound server restarted since the last
// file plays again.
void AudioFileDevice::Open(const NativeName& path) {
  Close();
  std::unique_ptr<PcmSource> source = OpenAudioFile(path);
  // Positions are whole milliseconds in an int: about 24 days at most.
  if (source->FrameCount() / source->SampleRate() >= std::numeric_limits<int>::max() / 1000)
    throw CannotOpenError(path.Text(), QStringLiteral("soubor je příliš dlouhý"));
  output_ = OpenAudioOutput();
  source_ = std::move(source);
  length_ = static_cast<int>(source_->FrameCount() * 1000 / source_->SampleRate());
  start_ = 0;
  finished_ = source_->FrameCount() == 0;
  mode_ = mpStopped;
}

void AudioFileDevice::Close() {
  output_.reset();
  source_.reset();
  kept_.clear();
  keptAt_ = 0;
  lossUnreported_ = false;
  mode_ = mpNotReady;
}

void AudioFileDevice::Play() {
  Settle();
  ReportLoss();
  if (mode_ == mpPlaying || finished_) return;
  if (output_->Lost()) Reconnect();
  output_->Start(source_->SampleRate(), source_->Channels(),
                 [this](int16_t* out, int frames) { return Fill(out, frames); });
  mode_ = mpPlaying;
}

// A lost output makes way for a new one, so a sound server that has come back (restarted, or
// answering again) plays on from where the sound stopped. Where none answers, the loss is said
// again, once for each Play.
void AudioFileDevice::Reconnect() {
  std::unique_ptr<AudioOutput> output;
  try {
    output = OpenAudioOutput();
  } catch (const EMCIDeviceError&) {
    throw OutputLostError();
  }
  output_ = std::move(output);
}

void AudioFileDevice::Pause() {
  Halt(mpPaused);
}

void AudioFileDevice::Stop() {
  Halt(mpStopped);
}

void AudioFileDevice::Halt(TMPModes mode) {
  Settle();
  ReportLoss();
  HaltOutput();
  mode_ = mode;
}

TMPModes AudioFileDevice::Mode() const {
  Settle();
  return mode_;
}

int AudioFileDevice::Length() const {
  Settle();
  ReportLoss();
  return length_;
}

int AudioFileDevice::Position() const {
  Settle();
  ReportLoss();
  if (finished_) return length_;
  const int64_t heard = start_ + (mode_ == mpPlaying ? output_->Heard() : 0);
  const auto position = static_cast<int>(heard * 1000 / source_->SampleRate());
  return std::min(position, std::max(length_ - 1, 0));
}

// Lands on the first frame at or after position, so Position then reads position exactly;
// at or past Length it is the end itself.
void AudioFileDevice::Seek(int position) {
  Settle();
  ReportLoss();
  HaltOutput();
  const int64_t frames = source_->FrameCount();
  const int64_t rate = source_->SampleRate();
  const int64_t target =
      position >= length_ ? frames
                          : std::clamp<int64_t>((int64_t{position} * rate + 999) / 1000, 0, frames);
  source_->Seek(target);
  kept_.clear();
  keptAt_ = 0;
  start_ = target;
  finished_ = target == frames;
  mode_ = mpStopped;
}

// Stops the stream and keeps what it left unheard, so the next Play goes on from the very
// frame where the sound stopped.
void AudioFileDevice::HaltOutput() const {
  AudioOutput::Halted halted = output_->Stop();
  start_ += halted.heard;
  halted.unheard.insert(halted.unheard.end(), kept_.begin() + static_cast<std::ptrdiff_t>(keptAt_),
                        kept_.end());
  kept_ = std::move(halted.unheard);
  keptAt_ = 0;
  finished_ = start_ >= source_->FrameCount();
}

// Once the end has been heard or the output has gone, the device is stopped: its stream is
// closed so that it costs nothing, and its mode says so.
void AudioFileDevice::Settle() const {
  if (mode_ != mpPlaying) return;
  if (output_->Drained()) {
    output_->Stop();
    start_ = source_->FrameCount();
    kept_.clear();
    keptAt_ = 0;
    finished_ = true;
  } else if (output_->Lost()) {
    HaltOutput();
    lossUnreported_ = true;
  } else {
    return;
  }
  mode_ = mpStopped;
}

void AudioFileDevice::ReportLoss() const {
  if (!lossUnreported_) return;
  lossUnreported_ = false;
  throw OutputLostError();
}

int AudioFileDevice::Fill(int16_t* out, int frames) {
  const int channels = source_->Channels();
  const auto kept = static_cast<int>(
      std::min<std::size_t>(frames, (kept_.size() - keptAt_) / static_cast<std::size_t>(channels)));
  if (kept > 0) {
    std::memcpy(out, kept_.data() + keptAt_, sizeof(int16_t) * kept * channels);
    keptAt_ += static_cast<std::size_t>(kept) * channels;
  }
  return kept + source_->Read(out + kept * channels, frames - kept);
}
