/*
 * Test doubles for the services the window is built on. The clock gives a time that only the test
 * sets or moves. The power service and the presenter do not act on requests; they keep each one in
 * public members, which the test reads back afterwards.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "controls/MessagePresenter.h"
#include "power/PowerService.h"
#include "rtl/Clock.h"

// A clock that moves only when the test moves it.
class FakeClock : public Clock {
 public:
  TDateTime Now() const override { return now_; }
  void SetNow(TDateTime now) { now_ = now; }
  // Now counts in days, so seconds are divided by the 86400 seconds in a day: advancing 43200
  // seconds adds 0.5 to now_.
  void AdvanceSeconds(double seconds) { now_ += seconds / 86400.0; }

 private:
  TDateTime now_ = 45000.5;
};

// Records every request instead of making it.
class RecordingPowerService : public PowerService {
 public:
  void UkoncitWindows(std::int8_t aAkce) override {
    calls.append(QStringLiteral("UkoncitWindows(%1)").arg(aAkce));
  }
  void SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) override {
    // Each flag is written as true or false in argument order, so a call of (false, true, false)
    // records "SetSuspendState(false,true,false)".
    calls.append(QStringLiteral("SetSuspendState(%1,%2,%3)")
                     .arg(hibernate ? "true" : "false", force ? "true" : "false",
                          disableWakeEvents ? "true" : "false"));
  }
  void HoldIdleInhibitor() override { inhibited = true; }
  void ReleaseIdleInhibitor() override { inhibited = false; }

  QStringList calls;
  bool inhibited = false;
};

// Records the error boxes instead of showing them.
class RecordingPresenter : public MessagePresenter {
 public:
  void ShowError(const QString& caption, const QString& message) override {
    // Each box is kept as a caption and message pair, in the order it was asked for.
    boxes.emplace_back(caption, message);
  }
  // Only the message texts, in the order shown; the captions are dropped.
  QStringList Messages() const {
    QStringList messages;
    for (const auto& box : boxes) messages.append(box.second);
    return messages;
  }

  std::vector<std::pair<QString, QString>> boxes;
};
