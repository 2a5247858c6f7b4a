// MIDI files share the loaded SoundFont: one given back is lent again and sounds as one just
// loaded, and a missing SoundFont is a readable error.
#include <gtest/gtest.h>

#include <QFile>

#include "MediaTestSupport.h"
#include "media/backend/decode/AudioFile.h"
#include "media/backend/decode/MidiSource.h"
#include "media/backend/decode/SoundFontPool.h"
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

TEST(SoundFontPool, LendsAGivenBackSoundFontAgainAndASecondOneAtOnce) {
  SoundFontPool pool;
  fluid_sfont_t* first = nullptr;
  {
    const SoundFontLease lease = pool.Borrow(kDefaultSoundFont);
    first = lease->sfont;
    EXPECT_EQ(pool.Lent(), 1);
  }
  EXPECT_EQ(pool.Lent(), 0);
  EXPECT_EQ(pool.Idle(), 1);
  {
    const SoundFontLease again = pool.Borrow(kDefaultSoundFont);
    EXPECT_EQ(again->sfont, first);
    const SoundFontLease other = pool.Borrow(kDefaultSoundFont);
    EXPECT_NE(other->sfont, first);
    EXPECT_EQ(pool.Lent(), 2);
  }
  EXPECT_EQ(pool.Idle(), 2);
  pool.ReleaseIdle();
  EXPECT_EQ(pool.Idle(), 0);
}

// Once nothing has been lent for the pool's idle time, the idle SoundFonts are freed; the next
// Borrow loads afresh.
TEST(SoundFontPool, FreesTheIdleSoundFontsOnceNoneHasBeenLentForItsIdleTime) {
  SoundFontPool pool(std::chrono::milliseconds(200));
  { const SoundFontLease lease = pool.Borrow(kDefaultSoundFont); }
  ASSERT_EQ(pool.Idle(), 1);

  EXPECT_TRUE(WaitFor([&] { return pool.Idle() == 0; }, std::chrono::seconds(10)))
      << "still idle: " << pool.Idle();
  const SoundFontLease again = pool.Borrow(kDefaultSoundFont);
  EXPECT_NE(again->sfont, nullptr);
  EXPECT_EQ(pool.Lent(), 1);
}

// A SoundFont given back by a song cut off in the middle of a note, or played to its end,
// plays the next song as one just loaded does, sample for sample.
TEST(SoundFontPool, AReusedSoundFontSoundsAsANewOne) {
  for (const bool toTheEnd : {false, true}) {
    SCOPED_TRACE(toTheEnd);
    SoundFontPool used;
    {
      MidiSource before(Song("notes.mid"), used.Borrow(kDefaultSoundFont));
      ReadMono(before, toTheEnd ? -1 : MidiSource::kSampleRate * 3 / 10 + 17);
    }
    MidiSource reused(Song("tone.mid"), used.Borrow(kDefaultSoundFont));
    EXPECT_EQ(used.Idle(), 0);
    SoundFontPool fresh;
    MidiSource loaded(Song("tone.mid"), fresh.Borrow(kDefaultSoundFont));
    const std::vector<float> a = ReadMono(reused);
    const std::vector<float> b = ReadMono(loaded);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i;
  }
}

// One MIDI file after another loads the SoundFont once.
TEST(SoundFontPool, OpeningMidiFilesInTurnLoadsItOnce) {
  SoundFontPool& shared = SoundFontPool::Shared();
  shared.ReleaseIdle();
  for (const char* file : {"tone.mid", "notes.mid", "tone.midi"}) {
    SCOPED_TRACE(file);
    const auto source = OpenAudioFile(Fixture(file));
    EXPECT_EQ(shared.Lent(), 1);
    EXPECT_EQ(shared.Idle(), 0);
  }
  EXPECT_EQ(shared.Idle(), 1);
}

TEST(SoundFontPool, AMissingSoundFontSaysSo) {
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
