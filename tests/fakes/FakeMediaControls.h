#pragma once

#include <QList>

#include "desktop/MediaControls.h"

// Stands for the desktop's media controls: keeps what the window tells them, and makes the
// desktop's requests through Desktop().
class FakeMediaControls : public MediaControls {
 public:
  void Publish(MediaControlsTarget& target) override { target_ = &target; }
  void Update(const NowPlaying& state) override { this->state = state; }
  void Seeked(qint64 positionUs) override { seeked.append(positionUs); }

  MediaControlsTarget& Desktop() { return *target_; }

  NowPlaying state;
  QList<qint64> seeked;

 private:
  MediaControlsTarget* target_ = nullptr;
};
