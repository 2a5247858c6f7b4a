#pragma once

#include <cstddef>

#include "MidiFile.h"
#include "PcmSource.h"
#include "SynthPool.h"

// A MIDI song rendered by FluidSynth with a General MIDI SoundFont. The song is sequenced
// here, event by event at its exact frame, so the length, the end and every seek follow the
// file's own tempo map to the sample.
class MidiSource : public PcmSource {
 public:
  static constexpr int kSampleRate = 44100;

  // Plays song on synth, a silent synth with the SoundFont loaded (see SynthPool), which goes
  // back when the source ends.
  MidiSource(MidiFile song, SynthLease synth);
  ~MidiSource() override = default;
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
  void Render(int16_t* out, int frames);

  MidiFile song_;
  SynthLease synth_;
  int64_t frames_ = 0;
  int64_t position_ = 0;
  std::size_t next_ = 0;  // the first event not yet sent
};
