// MIDI files share synths with the SoundFont loaded: a synth given back is reused, sounds as a
// new one, and a missing SoundFont is a readable error.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "MediaTestSupport.h"
#include "media/AudioFile.h"
#include "media/MidiSource.h"
#include "media/SynthPool.h"
#include "rtl/Exceptions.h"

namespace {

MidiFile Song(const char* fixture) {
  QFile file(Fixture(fixture));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QString reason;
  std::optional<MidiFile> song = MidiFile::Parse(file.readAll(), &reason);
  EXPECT_TRUE(song) << reason.toStdString();
  return song ? std::move(*song) : MidiFile();
}

TEST(SynthPool, LendsAGivenBackSynthAgainAndASecondOneAtOnce) {
  SynthPool pool;
  fluid_synth_t* first = nullptr;
  {
    const SynthLease lease = pool.Borrow(kDefaultSoundFont);
    first = lease->synth;
    EXPECT_EQ(pool.Lent(), 1);
  }
  EXPECT_EQ(pool.Lent(), 0);
  EXPECT_EQ(pool.Idle(), 1);
  {
    const SynthLease again = pool.Borrow(kDefaultSoundFont);
    EXPECT_EQ(again->synth, first);
    const SynthLease other = pool.Borrow(kDefaultSoundFont);
    EXPECT_NE(other->synth, first);
    EXPECT_EQ(pool.Lent(), 2);
  }
  EXPECT_EQ(pool.Idle(), 2);
  pool.ReleaseIdle();
  EXPECT_EQ(pool.Idle(), 0);
}

// A synth given back in the middle of a note, and of one of its 64-frame blocks, starts the
// next song as a synth just made would.
TEST(SynthPool, AReusedSynthSoundsAsANewOne) {
  SynthPool used;
  {
    MidiSource interrupted(Song("notes.mid"), used.Borrow(kDefaultSoundFont));
    ReadMono(interrupted, MidiSource::kSampleRate * 3 / 10 + 17);
  }
  MidiSource reused(Song("tone.mid"), used.Borrow(kDefaultSoundFont));
  EXPECT_EQ(used.Idle(), 0);
  SynthPool fresh;
  MidiSource made(Song("tone.mid"), fresh.Borrow(kDefaultSoundFont));
  const std::vector<float> a = ReadMono(reused);
  const std::vector<float> b = ReadMono(made);
  ASSERT_EQ(a.size(), b.size());
  float worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  EXPECT_LT(worst, 1e-3f);
}

// One MIDI file after another loads the SoundFont once.
TEST(SynthPool, OpeningMidiFilesInTurnKeepsOneSynth) {
  SynthPool& shared = SynthPool::Shared();
  shared.ReleaseIdle();
  for (const char* file : {"tone.mid", "notes.mid", "tone.midi"}) {
    SCOPED_TRACE(file);
    const auto source = OpenAudioFile(Fixture(file));
    EXPECT_EQ(shared.Lent(), 1);
    EXPECT_EQ(shared.Idle(), 0);
  }
  EXPECT_EQ(shared.Idle(), 1);
}

TEST(SynthPool, AMissingSoundFontSaysSo) {
  const QString missing = QStringLiteral("/nonexistent/font.sf2");
  try {
    OpenAudioFile(Fixture("tone.mid"), missing);
    FAIL() << "opened";
  } catch (const EMCIDeviceError& error) {
    EXPECT_TRUE(error.Message().startsWith(
        QStringLiteral("Nelze načíst zvukovou banku MIDI „/nonexistent/font.sf2“: ")))
        << error.Message().toStdString();
  }
}

}  // namespace
