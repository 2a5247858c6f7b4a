// The one symbol of the media module, which the player looks up and checks when it loads the
// module.
#include "MediaBackend.h"
#include "media/MediaModule.h"

extern "C" __attribute__((visibility("default"))) const MediaModuleInfo* tirvo_media_module() {
  static const MediaModuleInfo info{kMediaModuleMagic, kMediaModuleVersion,
                                    [] { return CreateBackendDevice().release(); }};
  return &info;
}
