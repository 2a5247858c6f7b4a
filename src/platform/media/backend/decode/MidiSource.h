#pragma once

#include <cstddef>

#include "MidiFile.h"
#include "PcmSource.h"
#include "SoundFontPool.h"

// A MIDI song rendered by FluidSynth with a General MIDI SoundFont. The song is sequenced
// here, event by event at its exact frame, so the length, the end and every seek follow the
// file's own tempo map to the sample.
class MidiSource : public PcmSource {
 public:
  static constexpr int kSampleRate = 44100;

  // Plays song on a synth of its own with soundFont, which goes back to its pool when the
  // source ends. Raises EMCIDeviceError with FluidSynth's own reason when it cannot make the
  // synth.
  MidiSource(MidiFile song, SoundFontLease soundFont);
  ~MidiSource() override;
  MidiSource(const MidiSource&) = delete;
  MidiSource& operator=(const MidiSource&) = delete;

  int SampleRate() const override { return kSampleRate; }
  int Channels() const override { return 2; }
  int64_t FrameCount() const override { return frames_; }
  void Seek(int64_t frame) override;
  int Read(int16_t* out, int frames) override;

 private:
  int64_t FrameOf(std::size_t event) const;
  void Send(const MidiEvent& event);

  MidiFile song_;
  SoundFontLease soundFont_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  int64_t frames_ = 0;
  int64_t position_ = 0;
  std::size_t next_ = 0;  // the first event not yet sent
  int64_t rendered_ = 0;  // frames the synth has written since it was made
};
