#include "SdlOutput.h"

#include <cstring>

#include "OutputErrors.h"

namespace {

// SDL cannot drop what it has handed to the sound server, which holds about one buffer: a
// halt is heard up to one buffer late. So a buffer lasts at most this long, and no less than
// half of it, which keeps the audio thread's wake-ups few.
constexpr int kBufferMilliseconds = 47;
constexpr int kDrainBuffers = 1;

}  // namespace

SdlOutput::~SdlOutput() {
  Stop();
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlOutput::BufferFrames(int rate) {
  int frames = 64;
  while (frames * 2 * 1000 <= rate * kBufferMilliseconds) frames *= 2;
  return frames;
}

void SdlOutput::Initialise() {
  if (initialised_) return;
  // Without this SDL takes over SIGINT and SIGTERM, and the program ignores a plain kill.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tirvo Přehrávač");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    throw NoOutputError(QString::fromUtf8(SDL_GetError()));
  initialised_ = true;
}

SDL_AudioDeviceID SdlOutput::Open(int rate, int channels) {
  Initialise();
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(channels);
  wanted.samples = static_cast<Uint16>(BufferFrames(rate));
  wanted.callback = &SdlOutput::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) throw NoOutputError(QString::fromUtf8(SDL_GetError()));
  return device;
}

// Opening a device to try it would cost SDL's closing delay of two buffers; a driver that
// lists no output device at all has none to open.
void SdlOutput::Check() {
  Initialise();
  if (SDL_GetNumAudioDevices(0) == 0) throw NoOutputError(QStringLiteral("žádné zařízení"));
}

void SdlOutput::Start(int rate, int channels, Fill fill) {
  fill_ = std::move(fill);
  frameBytes_ = channels * static_cast<int>(sizeof(int16_t));
  given_ = 0;
  drain_ = kDrainBuffers;
  ended_ = false;
  drained_ = false;
  muted_ = false;
  lost_ = false;
  device_ = Open(rate, channels);
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::Halted SdlOutput::Stop() {
  if (device_ == 0) return {};
  muted_ = true;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  return {given_, {}};
}

void SdlOutput::Callback(void* self, Uint8* stream, int length) {
  auto* output = static_cast<SdlOutput*>(self);
  // A removed device keeps calling back, silently and in real time; nothing must count that
  // as played.
  if (!output->lost_ && SDL_GetAudioDeviceStatus(output->device_) != SDL_AUDIO_PLAYING)
    output->lost_ = true;
  if (output->muted_ || output->lost_) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    return;
  }
  output->Take(reinterpret_cast<int16_t*>(stream), length / output->frameBytes_);
}

void SdlOutput::Take(int16_t* out, int frames) {
  const int count = ended_ ? 0 : fill_(out, frames);
  given_ += count;
  if (count == frames) return;
  ended_ = true;
  std::memset(out + count * frameBytes_ / sizeof(int16_t), 0,
              static_cast<std::size_t>(frames - count) * frameBytes_);
  if (drain_ == 0)
    drained_ = true;
  else
    --drain_;
}
