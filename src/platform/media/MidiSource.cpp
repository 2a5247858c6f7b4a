#include "MidiSource.h"

#include <fluidsynth.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int kSynthBlock = 64;

}  // namespace

MidiSource::MidiSource(MidiFile song, SynthLease synth)
    : song_(std::move(song)), synth_(std::move(synth)) {
  frames_ = song_.LengthMicroseconds() * kSampleRate / 1000000;
}

int64_t MidiSource::FrameOf(std::size_t event) const {
  return song_.Events()[event].microseconds * kSampleRate / 1000000;
}

void MidiSource::Send(const MidiEvent& event) {
  const int channel = event.status & 0x0F;
  switch (event.status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth_->synth, channel, event.data1);
      break;
    case 0x90:
      fluid_synth_noteon(synth_->synth, channel, event.data1, event.data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth_->synth, channel, event.data1, event.data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth_->synth, channel, event.data1, event.data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth_->synth, channel, event.data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_->synth, channel, event.data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth_->synth, channel, event.data1 | (event.data2 << 7));
      break;
    default:
      fluid_synth_sysex(synth_->synth, event.sysex.constData(),
                        static_cast<int>(event.sysex.size()), nullptr, nullptr, nullptr, 0);
  }
}

// Starts from a silent synth and replays every setting made before frame (programs,
// controllers, bends), but no note: a note held across the seek point stays silent, as a
// sequencer that jumps does.
void MidiSource::Seek(int64_t frame) {
  position_ = std::clamp<int64_t>(frame, 0, frames_);
  // In this order: a reset after the sounds are cut lets released notes ring on.
  fluid_synth_system_reset(synth_->synth);
  fluid_synth_all_sounds_off(synth_->synth, -1);
  // The synth renders in blocks of 64 frames; the rest of the block it rendered before the
  // reset would still come out.
  int16_t discard[2 * kSynthBlock];
  Render(discard, static_cast<int>((kSynthBlock - synth_->rendered % kSynthBlock) % kSynthBlock));
  next_ = 0;
  const auto& events = song_.Events();
  for (; next_ < events.size() && FrameOf(next_) < position_; ++next_) {
    const uint8_t kind = events[next_].status & 0xF0;
    if (kind != 0x80 && kind != 0x90 && kind != 0xA0) Send(events[next_]);
  }
}

int MidiSource::Read(int16_t* out, int frames) {
  const int total = static_cast<int>(std::min<int64_t>(frames, frames_ - position_));
  int done = 0;
  const auto& events = song_.Events();
  while (done < total) {
    while (next_ < events.size() && FrameOf(next_) <= position_) Send(events[next_++]);
    int64_t chunk = total - done;
    if (next_ < events.size()) chunk = std::min(chunk, FrameOf(next_) - position_);
    Render(out + 2 * done, static_cast<int>(chunk));
    done += static_cast<int>(chunk);
    position_ += chunk;
  }
  return total;
}

void MidiSource::Render(int16_t* out, int frames) {
  fluid_synth_write_s16(synth_->synth, frames, out, 0, 2, out, 1, 2);
  synth_->rendered += frames;
}
