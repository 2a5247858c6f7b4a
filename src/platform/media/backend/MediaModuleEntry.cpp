// The one symbol of the media module, which the player looks up when it loads the module.
#include "MediaBackend.h"
#include "media/MediaModule.h"

extern "C" __attribute__((visibility("default"))) MediaDevice* tirvo_create_media_device() {
  return CreateBackendDevice().release();
}
