#include "MidiSource.h"

#include <fluidsynth.h>

#include <algorithm>
#include <utility>

#include "AudioFile.h"

namespace {

// FluidSynth's default gain of 0.2 sounds far quieter than the other kinds of file.
constexpr double kGain = 0.6;
constexpr int kSynthBlock = 64;

}  // namespace

MidiSource::MidiSource(MidiFile song, SoundFontLease soundFont)
    : song_(std::move(song)), soundFont_(std::move(soundFont)) {
  TakeFluidSynthLog();
  settings_ = new_fluid_settings();
  if (!settings_) throw SoundFontError(soundFont_->path);
  fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
  fluid_settings_setnum(settings_, "synth.gain", kGain);
  fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
  fluid_settings_setint(settings_, "synth.lock-memory", 0);
  // Reverb and chorus tails would survive a seek (a reset does not clear them) and cost more
  // than the voices themselves.
  fluid_settings_setint(settings_, "synth.reverb.active", 0);
  fluid_settings_setint(settings_, "synth.chorus.active", 0);
  synth_ = new_fluid_synth(settings_);
  if (!synth_ || fluid_synth_add_sfont(synth_, soundFont_->sfont) == FLUID_FAILED) {
    if (synth_) delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
    throw SoundFontError(soundFont_->path);
  }
  frames_ = song_.LengthMicroseconds() * kSampleRate / 1000000;
}

// The SoundFont outlives the synth and goes to another: no voice may still hold its samples.
MidiSource::~MidiSource() {
  fluid_synth_all_sounds_off(synth_, -1);
  int16_t discard[2 * kSynthBlock];
  fluid_synth_write_s16(synth_, kSynthBlock, discard, 0, 2, discard, 1, 2);
  fluid_synth_remove_sfont(synth_, soundFont_->sfont);
  delete_fluid_synth(synth_);
  delete_fluid_settings(settings_);
}

int64_t MidiSource::FrameOf(std::size_t event) const {
  return song_.Events()[event].microseconds * kSampleRate / 1000000;
}

void MidiSource::Send(const MidiEvent& event) {
  const int channel = event.status & 0x0F;
  switch (event.status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth_, channel, event.data1);
      break;
    case 0x90:
      fluid_synth_noteon(synth_, channel, event.data1, event.data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth_, channel, event.data1, event.data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth_, channel, event.data1, event.data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth_, channel, event.data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_, channel, event.data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth_, channel, event.data1 | (event.data2 << 7));
      break;
    default:
      fluid_synth_sysex(synth_, event.sysex.constData(), static_cast<int>(event.sysex.size()),
                        nullptr, nullptr, nullptr, 0);
  }
}

// Starts from a silent synth and replays every setting made before frame (programs,
// controllers, bends), but no note: a note held across the seek point stays silent, as a
// sequencer that jumps does.
void MidiSource::Seek(int64_t frame) {
  position_ = std::clamp<int64_t>(frame, 0, frames_);
  // In this order: a reset after the sounds are cut lets released notes ring on.
  fluid_synth_system_reset(synth_);
  fluid_synth_all_sounds_off(synth_, -1);
  // The synth renders in blocks of 64 frames; the rest of the block it rendered before the
  // reset would still come out.
  const int64_t leftover = (kSynthBlock - rendered_ % kSynthBlock) % kSynthBlock;
  int16_t discard[2 * kSynthBlock];
  fluid_synth_write_s16(synth_, static_cast<int>(leftover), discard, 0, 2, discard, 1, 2);
  rendered_ += leftover;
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
    int16_t* at = out + 2 * done;
    fluid_synth_write_s16(synth_, static_cast<int>(chunk), at, 0, 2, at, 1, 2);
    rendered_ += chunk;
    done += static_cast<int>(chunk);
    position_ += chunk;
  }
  return total;
}

std::unique_ptr<PcmSource> OpenMidiSource(MidiFile song, const QString& soundFont) {
  return std::make_unique<MidiSource>(std::move(song), SoundFontPool::Shared().Borrow(soundFont));
}
