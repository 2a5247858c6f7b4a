// Windows: the player offers the desktop no media controls of its own; the window's pictures
// and the keyboard drive it.
#include "MediaControls.h"

namespace {

class NoMediaControls : public MediaControls {
 public:
  void Publish(MediaControlsTarget&) override {}
  void Update(const NowPlaying&) override {}
  void Seeked(qint64) override {}
};

}  // namespace

std::unique_ptr<MediaControls> CreateDesktopMediaControls() {
  return std::make_unique<NoMediaControls>();
}
