// A media module as another build would make it: the real device behind an entry whose magic
// and version come from the build (TIRVO_OTHER_MAGIC, TIRVO_OTHER_VERSION).
#include "media/MediaModule.h"
#include "media/backend/MediaBackend.h"

extern "C" __attribute__((visibility("default"))) const MediaModuleInfo* tirvo_media_module() {
  static const MediaModuleInfo info{TIRVO_OTHER_MAGIC, TIRVO_OTHER_VERSION,
                                    [] { return CreateBackendDevice().release(); }};
  return &info;
}
