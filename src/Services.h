#pragma once

#include "controls/MessagePresenter.h"
#include "media/MediaDevice.h"
#include "power/PowerService.h"
#include "rtl/Clock.h"

// The platform services handed to the window when it is made: the real ones by main, fakes by
// the tests.
struct Services {
  MediaDeviceFactory media;
  PowerService& power;
  Clock& clock;
  MessagePresenter& messages;
};
