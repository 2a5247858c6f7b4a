// Windows: SDL2 plays through the system's own audio (WASAPI); there is no sound server to ask.
#include "OutputChoice.h"
#include "SdlOutput.h"

std::unique_ptr<AudioOutput> OpenAudioOutput() {
  auto sdl = std::make_unique<SdlOutput>();
  sdl->Check();
  return sdl;
}
