#pragma once

#include "rtl/DateTime.h"

// The time source of the power-off countdown.
class Clock {
 public:
  virtual ~Clock() = default;
  // The current moment in days (TDateTime units). Only differences between two readings carry
  // meaning. Never raises.
  virtual TDateTime Now() const = 0;
};

// The real clock: elapsed time that neither jumps with the wall clock (a manual change, a move
// to daylight saving time) nor stops while the machine sleeps.
class SteadyClock : public Clock {
 public:
  TDateTime Now() const override;
};
