#include "OutputChoice.h"

#include <QByteArray>

#include "PulseOutput.h"
#include "SdlOutput.h"

namespace {

// SDL_AUDIODRIVER set to one of SDL's other drivers (the tests' dummy and disk drivers, ALSA)
// is a wish for SDL's output.
bool SdlWanted() {
  const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
  return !driver.isEmpty() && driver != "pulseaudio" && driver != "pulse";
}

}  // namespace

std::unique_ptr<AudioOutput> OpenAudioOutput() {
  if (!SdlWanted())
    if (std::unique_ptr<PulseOutput> pulse = PulseOutput::Connect()) return pulse;
  auto sdl = std::make_unique<SdlOutput>();
  sdl->Check();
  return sdl;
}
