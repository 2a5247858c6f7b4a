/*
 * Helpers that turn decoded or recorded 16-bit PCM into mono floats in [-1, 1) and measure them:
 * pitch by autocorrelation, tone strength by Goertzel, alignment by least squared error, onset by
 * threshold, and the runs of a counting file in a stereo recording. Channels are averaged into one
 * value per frame. LoadPlayed builds on LoadDiskOutput by dropping leading silent buffers.
 * UseSdlDriver only sets environment variables, so it must run before the device that should use
 * them is opened.
 */
#include "MediaTestSupport.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "media/backend/decode/PcmSource.h"
#include "media/backend/output/SdlOutput.h"

QString Fixture(const QString& name) {
  return QStringLiteral(TIRVO_FIXTURES_DIR "/") + name;
}

// Reads in chunks of at most 4096 frames; a negative count reads to the end, and a short read ends
// the loop. With count 5000, the reads ask for 4096 and then 904.
std::vector<float> ReadMono(PcmSource& source, int64_t count) {
  std::vector<float> mono;
  const int channels = source.Channels();
  std::vector<int16_t> buffer(4096 * channels);
  while (count < 0 || static_cast<int64_t>(mono.size()) < count) {
    int want = 4096;
    if (count >= 0) want = static_cast<int>(std::min<int64_t>(want, count - mono.size()));
    const int got = source.Read(buffer.data(), want);
    for (int i = 0; i < got; ++i) {
      float sum = 0;
      for (int c = 0; c < channels; ++c) sum += buffer[i * channels + c] / 32768.0f;
      mono.push_back(sum / channels);
    }
    if (got < want) break;
  }
  return mono;
}

std::vector<float> LoadDiskOutput(const QString& path, int channels) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
  // A trailing partial frame is dropped: 10 bytes of stereo give 2 frames.
  const qsizetype frames = bytes.size() / 2 / channels;
  std::vector<float> mono(frames);
  for (qsizetype i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += samples[i * channels + c] / 32768.0f;
    mono[i] = sum / channels;
  }
  return mono;
}

std::vector<float> LoadPlayed(const QString& path, int channels, int rate) {
  std::vector<float> samples = LoadDiskOutput(path, channels);
  const std::size_t buffer = SdlOutput::BufferFrames(rate);
  std::size_t silent = 0;
  // Only whole buffers of exact zeros are dropped, from the front, so a buffer that is silent in
  // part stays whole.
  while (silent + buffer <= samples.size() &&
         std::all_of(samples.begin() + silent, samples.begin() + silent + buffer,
                     [](float sample) { return sample == 0; }))
    silent += buffer;
  samples.erase(samples.begin(), samples.begin() + silent);
  return samples;
}

double Pitch(const std::vector<float>& samples, int rate) {
  // The window is a fifth of a second ending at the middle, and lags span 80 Hz to 2000 Hz. At
  // 44100 Hz: window 8820, lags 22 to 551. Samples too short for the window plus the longest lag
  // give 0.
  const int64_t window = rate / 5;
  const int64_t start = std::max<int64_t>(0, static_cast<int64_t>(samples.size()) / 2 - window);
  const int minLag = rate / 2000;
  const int maxLag = rate / 80;
  if (start + window + maxLag > static_cast<int64_t>(samples.size())) return 0;
  std::vector<double> score(maxLag + 1, 0.0);
  for (int lag = minLag; lag <= maxLag; ++lag)
    for (int64_t i = start; i < start + window; ++i) score[lag] += samples[i] * samples[i + lag];
  const double best = *std::max_element(score.begin(), score.end());
  if (best <= 0) return 0;
  // The first peak near the best one is the period; later ones are its multiples.
  for (int lag = minLag + 1; lag < maxLag; ++lag) {
    if (score[lag] >= 0.9 * best && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1]) {
      const double a = score[lag - 1], b = score[lag], c = score[lag + 1];
      // A parabola through the peak and its neighbours places the peak between lags; a flat top
      // makes the denominator zero and the shift is then not used.
      const double shift = (a - c) / (2 * (a - 2 * b + c));
      return rate / (lag + (std::isfinite(shift) ? shift : 0));
    }
  }
  return 0;
}

int64_t BestLag(const std::vector<float>& reference, int64_t offset,
                const std::vector<float>& probe, int64_t reach) {
  int64_t bestLag = 0;
  double bestError = INFINITY;
  for (int64_t lag = -reach; lag <= reach; ++lag) {
    double error = 0;
    int64_t compared = 0;
    for (std::size_t i = 0; i < probe.size(); ++i) {
      const int64_t at = offset + lag + static_cast<int64_t>(i);
      if (at < 0 || at >= static_cast<int64_t>(reference.size())) continue;
      const double difference = reference[at] - probe[i];
      error += difference * difference;
      ++compared;
    }
    // A lag counts only where more than half of probe overlaps reference. Being strict, the
    // comparison keeps the earliest of equal errors.
    if (compared > static_cast<int64_t>(probe.size()) / 2 && error / compared < bestError) {
      bestError = error / compared;
      bestLag = lag;
    }
  }
  return bestLag;
}

int64_t FirstSound(const std::vector<float>& samples, float threshold) {
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (std::fabs(samples[i]) > threshold) return static_cast<int64_t>(i);
  return -1;
}

void UseSdlDriver(const char* driver, const QString& file, bool realTime) {
  setenv("SDL_AUDIODRIVER", driver, 1);
  if (!file.isEmpty()) setenv("SDL_DISKAUDIOFILE", QFile::encodeName(file).constData(), 1);
  // Without a delay the disk driver writes as fast as it can; unsetting it restores its own
  // pacing.
  if (realTime)
    unsetenv("SDL_DISKAUDIODELAY");
  else
    setenv("SDL_DISKAUDIODELAY", "0", 1);
}

double ToneLevel(const std::vector<float>& samples, int rate, double hertz) {
  // Goertzel recurrence for a single frequency; the final power, scaled by 2/N after the square
  // root, gives the amplitude, so a full-scale sine at that frequency reads about 1.
  const double coefficient = 2 * std::cos(2 * M_PI * hertz / rate);
  double previous = 0, before = 0;
  for (const float sample : samples) {
    const double current = sample + coefficient * previous - before;
    before = previous;
    previous = current;
  }
  const double power = previous * previous + before * before - coefficient * previous * before;
  return samples.empty() ? 0 : 2 * std::sqrt(std::max(power, 0.0)) / samples.size();
}

std::vector<Stretch> HeardStretches(const QString& recording) {
  QFile file(recording);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
  std::vector<Stretch> stretches;
  int64_t next = -1;
  // Stereo 16-bit, so four bytes per frame.
  for (int64_t at = 0; at < bytes.size() / 4; ++at) {
    const int16_t left = samples[2 * at], right = samples[2 * at + 1];
    // Silence resets next, so the sound after it always begins a new stretch.
    if (left == 0 && right == 0) {
      next = -1;
      continue;
    }
    // Left and right carry the low and high parts of a frame index, each offset by 16384: left
    // -16379 with right -16384 gives frame 5.
    const int64_t frame = (left + 16384) + int64_t{right + 16384} * 32768;
    if (frame == next)
      ++stretches.back().count;
    else
      stretches.push_back({frame, 1, at});
    next = frame + 1;
  }
  return stretches;
}

std::string Describe(const std::vector<Stretch>& stretches) {
  std::string text = "heard " + std::to_string(stretches.size()) + " stretches:";
  // At most the first 12 stretches are listed; the count covers them all.
  for (std::size_t i = 0; i < std::min<std::size_t>(stretches.size(), 12); ++i) {
    const Stretch& stretch = stretches[i];
    text += " [" + std::to_string(stretch.first) + ".." + std::to_string(stretch.Last()) + " at " +
            std::to_string(stretch.at) + "]";
  }
  return text;
}

// When its sound server dies mid-play, SDL's PulseAudio driver leaves a few of libpulse's
// allocations behind; they are not this program's to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libpulse.so\n";
}
