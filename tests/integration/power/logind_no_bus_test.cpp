// The logind power service where no system bus runs, as on a machine without one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "power/LogindPowerService.h"

namespace {

TEST(LogindWithoutBus, EveryCallReturnsAtOnce) {
  LogindPowerService service;
  QElapsedTimer elapsed;
  elapsed.start();

  service.UkoncitWindows(8);
  service.SetSuspendState(false, false, false);
  service.SetSuspendState(true, false, false);
  service.HoldIdleInhibitor();
  service.ReleaseIdleInhibitor();

  // An absent bus fails at the connection, before any call could wait for its timeout.
  EXPECT_LT(elapsed.elapsed(), LogindPowerService::kCallTimeoutMs);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // A socket that does not exist stands for the missing bus, so a machine that has a system
  // bus is not asked either.
  QTemporaryDir nowhere;
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + nowhere.filePath("no_bus").toUtf8());
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
