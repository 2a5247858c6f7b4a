// The logind power service against a fake logind on a private bus that stands in for the
// system bus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <ostream>

#include "FakeLogind.h"
#include "PrivateSystemBus.h"
#include "power/LogindPowerService.h"

namespace {

// Points at the private bus that main starts; each FakeLogind is built on it. It stays null when
// gtest only lists the tests, and then no test runs.
PrivateSystemBus* bus = nullptr;

// The record the fake keeps of an Inhibit call: method and arguments joined by tabs. Each hold
// must send exactly this what, who, why and mode.
const QString kInhibit =
    QStringLiteral("Inhibit\tidle\tTirvo Přehrávač\tPřehrává se set skladeb\tblock");
// Records the fake keeps when an inhibitor it handed out is closed. Going by
// TakenAnewAfterARelease, the number counts that fake's inhibitors in order, so a second hold
// followed by a release yields 2.
const QString kReleased1 = QStringLiteral("InhibitReleased\t1");
const QString kReleased2 = QStringLiteral("InhibitReleased\t2");

// Long enough for the fake to notice a closed descriptor, were it closed.
constexpr int kSettleMs = 300;

// One case: a label for gtest, an action on the service, and the exact records the fake must hold
// afterwards. An empty list means the action must not reach logind at all.
struct RequestCase {
  const char* name;
  std::function<void(PowerService&)> request;
  QStringList calls;
};

// Lets gtest show a failing case by its label rather than by the struct's bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
  *os << c.name;
}

class LogindRequest : public testing::TestWithParam<RequestCase> {};

// The trailing false in each expected record is the interactive argument of logind's methods.
// Because it is false, logind raises no authorisation prompt.
TEST_P(LogindRequest, ArrivesOnceWithoutInteractiveAuthorisation) {
  FakeLogind logind(*bus);
  LogindPowerService service;

  // No wait is needed, since each request already waits for logind's answer.
  GetParam().request(service);

  // Each call waits for logind's answer, so the fake has recorded it by now.
  EXPECT_EQ(logind.Calls(), GetParam().calls);
}

// Exit flag 8 powers off and flag 2 sends nothing. SetSuspendState's first argument picks
// Hibernate over Suspend, and its other two arguments change nothing.
INSTANTIATE_TEST_SUITE_P(
    Requests, LogindRequest,
    testing::Values(
        RequestCase{"PowerOff",
                    [](PowerService& s) { s.UkoncitWindows(8); },
                    {QStringLiteral("PowerOff\tfalse")}},
        RequestCase{"OtherExitFlagsAskNothing", [](PowerService& s) { s.UkoncitWindows(2); }, {}},
        RequestCase{"Sleep",
                    [](PowerService& s) { s.SetSuspendState(false, false, false); },
                    {QStringLiteral("Suspend\tfalse")}},
        RequestCase{"Hibernate",
                    [](PowerService& s) { s.SetSuspendState(true, false, false); },
                    {QStringLiteral("Hibernate\tfalse")}},
        RequestCase{"ForceAndWakeEventsIgnored",
                    [](PowerService& s) { s.SetSuspendState(false, true, true); },
                    {QStringLiteral("Suspend\tfalse")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogindInhibitor, HeldUntilReleased) {
  FakeLogind logind(*bus);
  LogindPowerService service;

  service.HoldIdleInhibitor();
  // A second hold while one is already held sends nothing, so only one Inhibit is recorded.
  service.HoldIdleInhibitor();
  EXPECT_EQ(logind.Calls(), QStringList{kInhibit});
  // WaitForCall returns false once its wait runs out, so this check costs kSettleMs.
  EXPECT_FALSE(logind.WaitForCall(kReleased1, kSettleMs)) << "released while held";

  service.ReleaseIdleInhibitor();
  EXPECT_TRUE(logind.WaitForCall(kReleased1));
  EXPECT_EQ(logind.Calls(), (QStringList{kInhibit, kReleased1}));
}

TEST(LogindInhibitor, TakenAnewAfterARelease) {
  FakeLogind logind(*bus);
  LogindPowerService service;

  service.HoldIdleInhibitor();
  service.ReleaseIdleInhibitor();
  ASSERT_TRUE(logind.WaitForCall(kReleased1));
  service.HoldIdleInhibitor();
  service.ReleaseIdleInhibitor();
  // A release with nothing held sends nothing, so the list ends after kReleased2 with four
  // records.
  service.ReleaseIdleInhibitor();

  EXPECT_TRUE(logind.WaitForCall(kReleased2));
  EXPECT_EQ(logind.Calls(), (QStringList{kInhibit, kReleased1, kInhibit, kReleased2}));
}

TEST(LogindInhibitor, EndsWithTheService) {
  FakeLogind logind(*bus);
  auto service = std::make_unique<LogindPowerService>();
  service->HoldIdleInhibitor();

  // Destroying the service closes the held descriptor without any ReleaseIdleInhibitor call.
  service.reset();

  EXPECT_TRUE(logind.WaitForCall(kReleased1));
}

TEST(LogindInhibitor, RefusedHoldIsAskedAgain) {
  LogindPowerService service;
  {
    FakeLogind refusing(*bus, FakeLogind::Answer::Refuse);
    service.HoldIdleInhibitor();
    EXPECT_EQ(refusing.Calls(), QStringList{kInhibit});
  }
  FakeLogind logind(*bus);

  service.HoldIdleInhibitor();
  service.ReleaseIdleInhibitor();

  EXPECT_TRUE(logind.WaitForCall(kReleased1));
  EXPECT_EQ(logind.Calls(), (QStringList{kInhibit, kReleased1}));
}

TEST(LogindInhibitor, HoldWithoutLogindIsAskedAgainOnceItRuns) {
  LogindPowerService service;
  service.HoldIdleInhibitor();
  // The first hold found no logind and kept nothing. The fake started after it, so it records only
  // the second hold.
  FakeLogind logind(*bus);

  service.HoldIdleInhibitor();

  EXPECT_EQ(logind.Calls(), QStringList{kInhibit});
}

// Refusals change nothing for the user (no box, nothing raised) but each leaves a warning.
QStringList warnings;
void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Only warnings are kept, and any other message is dropped while this handler is installed.
  if (type == QtWarningMsg) warnings.append(message);
}

TEST(LogindFailures, RefusedRequestsAreLoggedOnce) {
  FakeLogind logind(*bus, FakeLogind::Answer::Refuse);
  LogindPowerService service;
  warnings.clear();
  // The previous handler is put back before the checks, so later tests log as usual.
  const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);

  service.UkoncitWindows(8);
  service.SetSuspendState(false, false, false);
  service.SetSuspendState(true, false, false);
  // Nothing is held, so this release sends nothing and must add no warning. That leaves three
  // records and three warnings.
  service.ReleaseIdleInhibitor();
  qInstallMessageHandler(previous);

  EXPECT_EQ(logind.Calls(),
            (QStringList{QStringLiteral("PowerOff\tfalse"), QStringLiteral("Suspend\tfalse"),
                         QStringLiteral("Hibernate\tfalse")}));
  // ASSERT, so that the loop below never indexes past the list. On failure it prints every
  // warning.
  ASSERT_EQ(warnings.size(), 3) << warnings.join(u'\n').toStdString();
  const QStringList methods{QStringLiteral("PowerOff"), QStringLiteral("Suspend"),
                            QStringLiteral("Hibernate")};
  for (qsizetype i = 0; i < methods.size(); ++i) {
    EXPECT_TRUE(warnings[i].contains(methods[i])) << warnings[i].toStdString();
    EXPECT_TRUE(warnings[i].contains(QStringLiteral("AccessDenied"))) << warnings[i].toStdString();
  }
}

TEST(LogindFailures, UnansweredRequestGivesUpAfterTheTimeout) {
  // Answer::Never makes the call wait out kCallTimeoutMs. The extra 2000 ms allows for start-up
  // and scheduling while still catching a call that hangs.
  FakeLogind logind(*bus, FakeLogind::Answer::Never);
  LogindPowerService service;
  QElapsedTimer elapsed;
  elapsed.start();

  service.SetSuspendState(false, false, false);

  EXPECT_LT(elapsed.elapsed(), LogindPowerService::kCallTimeoutMs + 2000);
  EXPECT_EQ(logind.Calls(), QStringList{QStringLiteral("Suspend\tfalse")});
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing tests needs no bus, so no dbus-daemon is started for it.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // The private bus comes before the first use of the system bus, which then reaches only it.
  PrivateSystemBus privateBus;
  bus = &privateBus;
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
