#pragma once

#include <memory>

#include "media/MediaDevice.h"

// One media device made of two: MIDI songs open on the one, every other kind of file on the
// other. The file open is on one of them at a time; every call goes to that one.
class KindDevice : public MediaDevice {
 public:
  KindDevice(std::unique_ptr<MediaDevice> midi, std::unique_ptr<MediaDevice> audio)
      : midi_(std::move(midi)), audio_(std::move(audio)) {}
  ~KindDevice() override { Close(); }

  // Raises what OpenAudioFile raises, or what the chosen device's Open raises.
  void Open(const NativeName& path) override;
  void Close() override;
  bool IsOpen() const override { return open_ != nullptr && open_->IsOpen(); }
  void Play() override { open_->Play(); }
  void Pause() override { open_->Pause(); }
  void Stop() override { open_->Stop(); }
  TMPModes Mode() const override { return open_ ? open_->Mode() : mpNotReady; }
  int Length() const override { return open_->Length(); }
  int Position() const override { return open_->Position(); }
  void Seek(int position) override { open_->Seek(position); }

 private:
  std::unique_ptr<MediaDevice> midi_;
  std::unique_ptr<MediaDevice> audio_;
  MediaDevice* open_ = nullptr;
};
