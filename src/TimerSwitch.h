#pragma once

#include <QTimer>

// Switches a timer on; one that already runs goes on as it was.
inline void SwitchOn(QTimer& timer) {
  if (!timer.isActive()) timer.start();
}
