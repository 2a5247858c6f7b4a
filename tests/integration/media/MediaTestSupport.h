#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "CountingWav.h"
#include "ReferenceDecode.h"
#include "WaitFor.h"

class PcmSource;

// Path of a checked-in fixture file.
QString Fixture(const QString& name);

// Reads a source to its end (or count frames), mixed to mono.
std::vector<float> ReadMono(PcmSource& source, int64_t count = -1);

// Raw 16-bit output of the SDL disk driver, mixed to mono.
std::vector<float> LoadDiskOutput(const QString& path, int channels);

// What a device played, from the disk driver's file: SDL writes whole buffers of silence while
// a device is still paused after opening, which are dropped here.
std::vector<float> LoadPlayed(const QString& path, int channels, int rate);

// The fundamental frequency of a tone, from the autocorrelation of the middle of samples.
double Pitch(const std::vector<float>& samples, int rate);

// The shift, in frames, that best lines up probe with reference at offset (searched within
// reach frames either way).
int64_t BestLag(const std::vector<float>& reference, int64_t offset,
                const std::vector<float>& probe, int64_t reach);

// The strength of the frequency hertz in samples (Goertzel), as an amplitude of 0 to 1.
double ToneLevel(const std::vector<float>& samples, int rate, double hertz);

// Index of the first sample louder than threshold, or -1.
int64_t FirstSound(const std::vector<float>& samples, float threshold = 0.01f);

// A run of a counting file heard in order: its first frame in the file, how many frames, and
// where in the recording it began.
struct Stretch {
  int64_t first = 0;
  int64_t count = 0;
  int64_t at = 0;
  int64_t Last() const { return first + count - 1; }
};
// The stretches of a counting file in a stereo 16-bit recording. Silence ends a stretch, and a
// frame that does not follow the one before begins a new one.
std::vector<Stretch> HeardStretches(const QString& recording);
std::string Describe(const std::vector<Stretch>& stretches);

// Chooses SDL's audio driver for devices opened from now on. "disk" writes the sound to
// file (as fast as it can when realTime is false); "dummy" paces in real time.
void UseSdlDriver(const char* driver, const QString& file = QString(), bool realTime = false);
