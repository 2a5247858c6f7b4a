// The decoded sound of each kind of file, without an output: its length against FFmpeg's own
// full decode, its samples, its pitch, and where seeks land.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "MediaTestSupport.h"
#include "media/backend/decode/AudioFile.h"
#include "media/backend/decode/PcmSource.h"

namespace {

struct LengthCase {
  const char* file;
  double toleranceMs;  // 0: the very same number of frames
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.file;
}

class FfmpegLength : public testing::TestWithParam<LengthCase> {};

// Headers lie: a LAME tag counts the padding, WMA's header adds the encoder's delay, a VBR
// file without a Xing header has only a guess, a cut-off file claims its whole length.
TEST_P(FfmpegLength, EqualsTheDecodedDuration) {
  const QString path = Fixture(GetParam().file);
  const Decoded reference = DecodeWithFfmpeg(path);
  const auto source = OpenAudioFile(path);
  ASSERT_EQ(source->SampleRate(), reference.rate);
  if (GetParam().toleranceMs == 0) {
    EXPECT_EQ(source->FrameCount(), reference.Frames());
  } else {
    EXPECT_NEAR(1000.0 * source->FrameCount() / source->SampleRate(), reference.Milliseconds(),
                GetParam().toleranceMs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FfmpegLength,
    testing::Values(
        LengthCase{"tone.mp3", 0}, LengthCase{"chirp.mp3", 0}, LengthCase{"vbr-noxing.mp3", 0},
        LengthCase{"truncated.mp3", 0}, LengthCase{"tone.wav", 0}, LengthCase{"chirp.wav", 0},
        LengthCase{"tone.au", 0}, LengthCase{"chirp.au", 0}, LengthCase{"tone.aiff", 0},
        LengthCase{"chirp.aiff", 0}, LengthCase{"tone.wma", 1}, LengthCase{"chirp.wma", 1},
        // Compressed files cut off in the middle, whose
        // headers promise the whole.
        LengthCase{"cut-ima.wav", 0}, LengthCase{"cut-ms.wav", 0}, LengthCase{"cut-gsm.wav", 0},
        LengthCase{"cut-ima.aiff", 0}, LengthCase{"cut-gsm.aiff", 0},
        // ADPCM whose byte rate field is far off.
        LengthCase{"byterate-ima.wav", 0}, LengthCase{"byterate-ms.wav", 0},
        // Other codings under the name of a listed kind.
        LengthCase{"chirp-aac.mp3", 0}, LengthCase{"chirp-flac.wav", 0},
        LengthCase{"chirp-vorbis.wma", 0}));

// A file cut off in the middle opens, and its length is what it still holds, whatever its
// header promises.
TEST(CutOffFile, LengthIsWhatItHolds) {
  QTemporaryDir dir;
  for (const char* file : {"tone.wav", "tone.au", "tone.aiff", "tone.wma", "chirp.mp3"}) {
    SCOPED_TRACE(file);
    QFile whole(Fixture(file));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString path = dir.filePath(QStringLiteral("cut-") + QString::fromUtf8(file));
    QFile cut(path);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 2));
    cut.close();
    const Decoded reference = DecodeWithFfmpeg(path);
    const auto source = OpenAudioFile(path);
    EXPECT_NEAR(1000.0 * source->FrameCount() / source->SampleRate(), reference.Milliseconds(), 2);
    EXPECT_LT(reference.Milliseconds(), 700);
  }
}

// The sample-for-sample sound of a run from the start is FFmpeg's own decode.
TEST(FfmpegSound, ReadGivesTheDecodedSamples) {
  for (const char* file : {"chirp.mp3", "vbr-noxing.mp3", "chirp.wav", "chirp.wma", "chirp.au",
                           "chirp.aiff", "byterate-ima.wav", "byterate-ms.wav", "cut-gsm.aiff",
                           "chirp-aac.mp3", "chirp-flac.wav", "chirp-vorbis.wma"}) {
    SCOPED_TRACE(file);
    const Decoded reference = DecodeWithFfmpeg(Fixture(file));
    const auto source = OpenAudioFile(Fixture(file));
    const std::vector<float> samples = ReadMono(*source);
    ASSERT_EQ(static_cast<int64_t>(samples.size()), source->FrameCount());
    float worst = 0;
    const std::size_t common = std::min(samples.size(), reference.mono.size());
    for (std::size_t i = 0; i < common; ++i)
      worst = std::max(worst, std::fabs(samples[i] - reference.mono[i]));
    EXPECT_LT(worst, 2e-3f);
  }
}

struct MidiCase {
  const char* file;
  int64_t milliseconds;
};

// The length of a MIDI song comes from its tempo map: both fixtures change tempo midway.
TEST(MidiLength, FollowsTheTempoMap) {
  for (const MidiCase c : {MidiCase{"tone.mid", 1500}, MidiCase{"tone.midi", 1000},
                           MidiCase{"notes.mid", 2250}, MidiCase{"absurd-track.mid", 2000}}) {
    SCOPED_TRACE(c.file);
    const auto source = OpenAudioFile(Fixture(c.file));
    EXPECT_EQ(source->FrameCount(), c.milliseconds * source->SampleRate() / 1000);
    EXPECT_EQ(static_cast<int64_t>(ReadMono(*source).size()), source->FrameCount());
  }
}

// The first track of absurd-track.mid declares a length far past the end of the file; the
// two tracks after it still play: A4 in the first second, E5 in the second.
TEST(MidiTracks, AllPlayAfterATrackOfAbsurdLength) {
  const auto source = OpenAudioFile(Fixture("absurd-track.mid"));
  const int rate = source->SampleRate();
  const std::vector<float> sound = ReadMono(*source);
  ASSERT_EQ(static_cast<int64_t>(sound.size()), 2 * rate);
  const std::vector<float> first(sound.begin() + rate / 4, sound.begin() + 3 * rate / 4);
  const std::vector<float> second(sound.begin() + 5 * rate / 4, sound.begin() + 7 * rate / 4);
  EXPECT_NEAR(::Pitch(first, rate), 440, 440 * 0.02);
  EXPECT_NEAR(::Pitch(second, rate), 659.26, 659.26 * 0.02);
}

// With no track after it, a last track of absurd length is read to its end-of-track event.
TEST(MidiTracks, ALastTrackOfAbsurdLengthPlaysToItsEnd) {
  QFile whole(Fixture("tone.mid"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QByteArray bytes = whole.readAll();
  const qsizetype last = bytes.lastIndexOf("MTrk");
  ASSERT_GT(last, 14);
  bytes.replace(last + 4, 4, QByteArray("\xff\xff\xff\xf0", 4));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("absurd-last.mid"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  const auto source = OpenAudioFile(path);
  EXPECT_EQ(source->FrameCount(), 3 * source->SampleRate() / 2);
  EXPECT_NEAR(::Pitch(ReadMono(*source), source->SampleRate()), 587.33, 587.33 * 0.02);
}

struct PitchCase {
  const char* file;
  double hertz;
};

class Pitch : public testing::TestWithParam<PitchCase> {};

TEST_P(Pitch, IsTheFilesTone) {
  const auto source = OpenAudioFile(Fixture(GetParam().file));
  EXPECT_NEAR(::Pitch(ReadMono(*source), source->SampleRate()), GetParam().hertz,
              GetParam().hertz * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Pitch,
                         testing::Values(PitchCase{"tone.wav", 440}, PitchCase{"tone.mp3", 880},
                                         PitchCase{"tone.wma", 330}, PitchCase{"tone.au", 261.63},
                                         PitchCase{"tone.aiff", 392}, PitchCase{"tone.mid", 587.33},
                                         PitchCase{"tone.midi", 659.26}));

class FfmpegSeek : public testing::TestWithParam<const char*> {};

// A rising tone shows where a seek landed: the samples after it must line up with the full
// decode within 10 ms, in any order of seeks, back and forth, at places across the file.
TEST_P(FfmpegSeek, LandsWithinTenMilliseconds) {
  const QString path = Fixture(GetParam());
  const Decoded reference = DecodeWithFfmpeg(path);
  const auto source = OpenAudioFile(path);
  const int rate = source->SampleRate();
  ReadMono(*source);
  for (const double place : {0.65, 0.1, 0.333, 0.9, 0.0, 0.5}) {
    const int64_t frame = static_cast<int64_t>(place * static_cast<double>(reference.Frames()));
    SCOPED_TRACE(frame);
    source->Seek(frame);
    const std::vector<float> probe = ReadMono(*source, rate / 20);
    ASSERT_FALSE(probe.empty());
    EXPECT_LE(std::abs(BestLag(reference.mono, frame, probe, rate / 40)), rate / 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FfmpegSeek,
                         testing::Values("chirp.mp3", "vbr-noxing.mp3", "chirp.wav", "chirp.wma",
                                         "chirp.au", "chirp.aiff", "byterate-ima.wav",
                                         "byterate-ms.wav", "cut-ima.aiff", "cut-gsm.wav",
                                         "chirp-aac.mp3", "chirp-flac.wav", "chirp-vorbis.wma"));

// After a seek an mp3 decodes bit for bit as in a run from the start, thanks to the pre-roll.
TEST(Mp3Seek, DecodesAsFromTheStart) {
  const auto source = OpenAudioFile(Fixture("vbr-noxing.mp3"));
  const std::vector<float> whole = ReadMono(*source);
  for (const int64_t frame : {int64_t{1}, int64_t{20000}, int64_t{77777}}) {
    source->Seek(frame);
    const std::vector<float> part = ReadMono(*source, 4096);
    for (std::size_t i = 0; i < part.size(); ++i) ASSERT_EQ(part[i], whole[frame + i]) << frame;
  }
}

struct RenamedCase {
  const char* file;
  float tolerance;  // of a sample after a seek, against the run from the start
};

void PrintTo(const RenamedCase& c, std::ostream* os) {
  *os << c.file;
}

class RenamedStream : public testing::TestWithParam<RenamedCase> {};

// A stream of another coding that FFmpeg decodes, saved under the name of a listed kind (AAC as
// .mp3, FLAC as .wav, Ogg Vorbis as .wma), is placed as exactly as the listed kinds: after a
// seek, anywhere in the file and in any order, it lines up with the run from the start to the
// sample and decodes as it did, and its last frames end at its length.
TEST_P(RenamedStream, SeeksLandOnTheSample) {
  const auto source = OpenAudioFile(Fixture(GetParam().file));
  const std::vector<float> whole = ReadMono(*source);
  ASSERT_EQ(static_cast<int64_t>(whole.size()), source->FrameCount());
  const int64_t frames = source->FrameCount();
  for (const int64_t frame : {frames * 2 / 3, int64_t{1}, frames / 10, frames - 1000, int64_t{0},
                              frames / 2 + 7, frames - 1}) {
    SCOPED_TRACE(frame);
    source->Seek(frame);
    const std::vector<float> part = ReadMono(*source, 2048);
    ASSERT_EQ(static_cast<int64_t>(part.size()), std::min<int64_t>(2048, frames - frame));
    if (part.size() >= 256) {
      EXPECT_EQ(BestLag(whole, frame, part, 64), 0);
    }
    float worst = 0;
    for (std::size_t i = 0; i < part.size(); ++i)
      worst = std::max(worst, std::fabs(part[i] - whole[frame + i]));
    EXPECT_LE(worst, GetParam().tolerance);
  }
  source->Seek(frames);
  int16_t buffer[64];
  EXPECT_EQ(source->Read(buffer, 16), 0);
}

// AAC fills some bands with noise drawn from a generator that runs on from the start of the
// decode (noise substitution): after a seek those bands hold other noise of the same loudness.
INSTANTIATE_TEST_SUITE_P(Codings, RenamedStream,
                         testing::Values(RenamedCase{"chirp-aac.mp3", 0.01f},
                                         RenamedCase{"chirp-flac.wav", 0},
                                         RenamedCase{"chirp-vorbis.wma", 0}));

// notes.mid sounds a short note every 250 ms from 250 ms on; after a seek the first sound is
// the next note, so its place tells where the seek landed. A note held across the seek point
// stays silent.
TEST(MidiSeek, TheNextNoteSoundsOnTime) {
  const auto source = OpenAudioFile(Fixture("notes.mid"));
  const int rate = source->SampleRate();
  // The piano takes a moment to grow loud enough to count as sound.
  const int64_t attack = FirstSound(ReadMono(*source)) - rate / 4;
  ASSERT_GE(attack, 0);
  for (const int64_t ms : {300, 1000, 1050, 0, 1999}) {
    SCOPED_TRACE(ms);
    source->Seek(ms * rate / 1000);
    const std::vector<float> after = ReadMono(*source, rate / 2);
    const int64_t nextNote = std::max<int64_t>(250, (ms + 249) / 250 * 250);
    const int64_t expected = (nextNote - ms) * rate / 1000 + attack;
    EXPECT_NEAR(static_cast<double>(FirstSound(after)), static_cast<double>(expected), rate / 100);
  }
}

TEST(SourceEnd, ReadsNothingAtTheEnd) {
  for (const char* file :
       {"tone.mp3", "tone.wma", "tone.wav", "tone.mid", "cut-ima.wav", "cut-gsm.aiff"}) {
    SCOPED_TRACE(file);
    const auto source = OpenAudioFile(Fixture(file));
    source->Seek(source->FrameCount());
    int16_t buffer[64];
    EXPECT_EQ(source->Read(buffer, 16), 0);
    source->Seek(source->FrameCount() - 10);
    EXPECT_EQ(source->Read(buffer, 16), 10);
  }
}

// A MIDI file is known by its header whatever its name, as by its extension.
TEST(MidiDetection, ByHeaderUnderAnotherExtension) {
  QTemporaryDir dir;
  const QString renamed = dir.filePath(QStringLiteral("song.wav"));
  ASSERT_TRUE(QFile::copy(Fixture("tone.mid"), renamed));
  const auto source = OpenAudioFile(renamed);
  EXPECT_EQ(source->FrameCount(), 3 * source->SampleRate() / 2);
}

}  // namespace
