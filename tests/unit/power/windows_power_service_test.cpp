// The Win32 call sequences of the power service, run against a recording table.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "power/WindowsPowerService.h"

using namespace win32;

namespace {

// What the recording table's functions answer, and what they were asked, in order.
struct Recorder {
  // Each flag makes the matching recorded call succeed; false makes it return 0 without writing
  // its output.
  bool tokenOpens = true;
  bool privilegeFound = true;
  bool privilegeAdjusted = true;
  // One line per call with its arguments as text, in the order the service made them.
  std::vector<std::string> calls;
};

// The recording lambdas capture nothing, so they reach the current test's Recorder only through
// this pointer, which SetUp sets and TearDown clears.
Recorder* recorder = nullptr;

// Two distinct non-null handles that HandleName prints by name.
const Handle kProcess = reinterpret_cast<Handle>(0x50);
const Handle kToken = reinterpret_cast<Handle>(0x70);
constexpr Dword kPid = 4242;
// Given low part first: the recorded adjust call prints high then low, as 0x2:0x13.
constexpr Luid kShutdownLuid{0x13, 0x2};

// Lowercase hex with a 0x prefix; 24 characters hold the prefix and every digit of a 64-bit value.
std::string Hex(unsigned long value) {
  char text[24];
  std::snprintf(text, sizeof(text), "0x%lx", value);
  return text;
}

std::string HandleName(Handle handle) {
  if (handle == kProcess) return "process";
  if (handle == kToken) return "token";
  // Any other non-null handle prints as unknown, so a wrong handle shows in the sequence.
  return handle ? "unknown handle" : "null";
}

// A null pointer prints as null and an empty string as a pair of quotes, so kLookup tells the two
// apart; each wide character is cast to char, which is enough for the ASCII names here.
std::string Text(const wchar_t* text) {
  if (!text) return "null";
  std::string narrow = "\"";
  for (; *text; ++text) narrow += static_cast<char>(*text);
  return narrow + "\"";
}

std::string Privileges(const TokenPrivileges* tp) {
  if (!tp) return "null";
  // Only the first entry is printed, but with the count, so a count other than 1 shows.
  const LuidAndAttributes& entry = tp->Privileges[0];
  return "{count " + std::to_string(tp->PrivilegeCount) + ", luid " + Hex(entry.Luid.HighPart) +
         ":" + Hex(entry.Luid.LowPart) + ", attributes " + std::to_string(entry.Attributes) + "}";
}

void Record(const std::string& call) {
  recorder->calls.push_back(call);
}

PowerApi RecordingApi(Dword platformId) {
  // Value-initialized, so every member not set below is zero.
  PowerApi api{};
  api.platformId = platformId;
  api.GetCurrentProcessId = []() -> Dword {
    Record("GetCurrentProcessId()");
    return kPid;
  };
  api.OpenProcess = [](Dword access, Bool inherit, Dword pid) -> Handle {
    Record("OpenProcess(" + Hex(access) + ", " + std::to_string(inherit) + ", " +
           std::to_string(pid) + ")");
    return kProcess;
  };
  api.OpenProcessToken = [](Handle process, Dword access, Handle* token) -> Bool {
    Record("OpenProcessToken(" + HandleName(process) + ", " + Hex(access) + ")");
    if (!recorder->tokenOpens) return 0;
    *token = kToken;
    return 1;
  };
  api.CloseHandle = [](Handle object) -> Bool {
    Record("CloseHandle(" + HandleName(object) + ")");
    return 1;
  };
  api.LookupPrivilegeValueW = [](const wchar_t* system, const wchar_t* name, Luid* luid) -> Bool {
    Record("LookupPrivilegeValueW(" + Text(system) + ", " + Text(name) + ")");
    if (!recorder->privilegeFound) return 0;
    *luid = kShutdownLuid;
    return 1;
  };
  api.AdjustTokenPrivileges = [](Handle token, Bool disableAll, TokenPrivileges* newState,
                                 Dword length, TokenPrivileges* previous, Dword* returned) -> Bool {
    // The outputs count as separate only when both output pointers are given and the previous
    // state does not share the new state's memory.
    const bool separateOutputs = previous && returned && previous != newState;
    Record("AdjustTokenPrivileges(" + HandleName(token) + ", " + std::to_string(disableAll) + ", " +
           Privileges(newState) + ", " + std::to_string(length) + ", " +
           (separateOutputs ? "outputs" : "bad outputs") + ")");
    return recorder->privilegeAdjusted ? 1 : 0;
  };
  api.ExitWindowsEx = [](Uint flags, Dword reserved) -> Bool {
    Record("ExitWindowsEx(" + Hex(flags) + ", " + std::to_string(reserved) + ")");
    return 1;
  };
  api.SetSuspendState = [](Boolean hibernate, Boolean force, Boolean disableWake) -> Boolean {
    Record("SetSuspendState(" + std::to_string(hibernate) + ", " + std::to_string(force) + ", " +
           std::to_string(disableWake) + ")");
    return 1;
  };
  api.SetThreadExecutionState = [](Dword flags) -> Dword {
    Record("SetThreadExecutionState(" + Hex(flags) + ")");
    // Always answers kEsContinuous, whatever the flags.
    return kEsContinuous;
  };
  return api;
}

class RecordingTest : public testing::Test {
 protected:
  void SetUp() override { recorder = &recorder_; }
  void TearDown() override { recorder = nullptr; }
  Recorder recorder_;
};

const std::string kGetPid = "GetCurrentProcessId()";
const std::string kOpenProcess = "OpenProcess(0x1fffff, 1, 4242)";
const std::string kOpenToken = "OpenProcessToken(process, 0x28)";
const std::string kCloseProcess = "CloseHandle(process)";
const std::string kLookup = "LookupPrivilegeValueW(\"\", \"SeShutdownPrivilege\")";
// The adjust call the platform-2 path must make: the opened token, no disable-all, one privilege
// with the looked-up LUID, length 16 and separate outputs.
const std::string kAdjust =
    "AdjustTokenPrivileges(token, 0, {count 1, luid 0x2:0x13, attributes 2}, 16, outputs)";
const std::string kCloseToken = "CloseHandle(token)";
// The action 8 with 4 added gives 0xc.
const std::string kExitPowerOffForced = "ExitWindowsEx(0xc, 0)";

struct ShutdownCase {
  const char* name;
  Dword platformId;
  bool tokenOpens;
  bool privilegeFound;
  bool privilegeAdjusted;
  std::int8_t aAkce;
  std::vector<std::string> calls;
};

void PrintTo(const ShutdownCase& c, std::ostream* os) {
  *os << c.name;
}

class ShutdownSequence : public RecordingTest, public testing::WithParamInterface<ShutdownCase> {};

TEST_P(ShutdownSequence, CallsWin32InOrder) {
  const ShutdownCase& c = GetParam();
  recorder_.tokenOpens = c.tokenOpens;
  recorder_.privilegeFound = c.privilegeFound;
  recorder_.privilegeAdjusted = c.privilegeAdjusted;
  WindowsPowerService service(RecordingApi(c.platformId));

  // One request with the case's action value; the recorder then holds the whole call sequence.
  service.UkoncitWindows(c.aAkce);

  EXPECT_EQ(recorder_.calls, c.calls);
}

// With platform id 2 the service opens its own process and its token, closes the process handle
// right after the token open whatever that gave, and asks for the exit only when lookup and adjust
// both succeed; it closes the token on every path that opened it. Any other platform id goes
// straight to ExitWindowsEx, even when every recorded call would fail. The flags always get 4
// added: 2 gives 0x6, and -128 widens with its sign to 0xffffff80, giving 0xffffff84.
INSTANTIATE_TEST_SUITE_P(
    UkoncitWindows, ShutdownSequence,
    testing::Values(
        ShutdownCase{"NtPrivilegeEnabled",
                     2,
                     true,
                     true,
                     true,
                     8,
                     {kGetPid, kOpenProcess, kOpenToken, kCloseProcess, kLookup, kAdjust,
                      kCloseToken, kExitPowerOffForced}},
        ShutdownCase{"NtTokenNotOpened",
                     2,
                     false,
                     true,
                     true,
                     8,
                     {kGetPid, kOpenProcess, kOpenToken, kCloseProcess}},
        ShutdownCase{"NtPrivilegeNotFound",
                     2,
                     true,
                     false,
                     true,
                     8,
                     {kGetPid, kOpenProcess, kOpenToken, kCloseProcess, kLookup, kCloseToken}},
        ShutdownCase{
            "NtPrivilegeNotAdjusted",
            2,
            true,
            true,
            false,
            8,
            {kGetPid, kOpenProcess, kOpenToken, kCloseProcess, kLookup, kAdjust, kCloseToken}},
        ShutdownCase{"OtherPlatformAsksAtOnce", 1, false, false, false, 8, {kExitPowerOffForced}},
        ShutdownCase{"UnknownPlatformAsksAtOnce", 0, true, true, true, 8, {kExitPowerOffForced}},
        ShutdownCase{"ForceAddedToOtherFlags", 1, true, true, true, 2, {"ExitWindowsEx(0x6, 0)"}},
        ShutdownCase{
            "FlagsWidenedWithSign", 1, true, true, true, -128, {"ExitWindowsEx(0xffffff84, 0)"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SuspendCase {
  const char* name;
  bool hibernate;
  bool force;
  bool disableWakeEvents;
  std::string call;
};

void PrintTo(const SuspendCase& c, std::ostream* os) {
  *os << c.name;
}

class SuspendRequest : public RecordingTest, public testing::WithParamInterface<SuspendCase> {};

TEST_P(SuspendRequest, CallsSetSuspendStateOnlyWithItsArguments) {
  const SuspendCase& c = GetParam();
  WindowsPowerService service(RecordingApi(kPlatformWin32Nt));

  service.SetSuspendState(c.hibernate, c.force, c.disableWakeEvents);

  // Exactly one call, with the three flags in order, and nothing else.
  EXPECT_EQ(recorder_.calls, std::vector<std::string>{c.call});
}

INSTANTIATE_TEST_SUITE_P(
    SetSuspendState, SuspendRequest,
    testing::Values(SuspendCase{"Sleep", false, false, false, "SetSuspendState(0, 0, 0)"},
                    SuspendCase{"Hibernate", true, false, false, "SetSuspendState(1, 0, 0)"},
                    SuspendCase{"ForcedWithoutWakeEvents", false, true, true,
                                "SetSuspendState(0, 1, 1)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct InhibitorCase {
  const char* name;
  // H holds, R releases, in this order.
  std::string steps;
  std::vector<std::string> calls;
};

void PrintTo(const InhibitorCase& c, std::ostream* os) {
  *os << c.name;
}

class IdleInhibitor : public RecordingTest, public testing::WithParamInterface<InhibitorCase> {};

const std::string kRequireSystem = "SetThreadExecutionState(0x80000001)";
const std::string kClearRequirement = "SetThreadExecutionState(0x80000000)";

TEST_P(IdleInhibitor, SetsTheThreadExecutionState) {
  const InhibitorCase& c = GetParam();
  WindowsPowerService service(RecordingApi(kPlatformWin32Nt));

  // Any letter other than H or R is skipped.
  for (char step : c.steps) {
    if (step == 'H') service.HoldIdleInhibitor();
    if (step == 'R') service.ReleaseIdleInhibitor();
  }

  EXPECT_EQ(recorder_.calls, c.calls);
}

// Holding is tracked: a second hold and a release without a hold record nothing, while a hold
// after a release calls again.
INSTANTIATE_TEST_SUITE_P(
    Inhibitor, IdleInhibitor,
    testing::Values(
        InhibitorCase{"Hold", "H", {kRequireSystem}},
        InhibitorCase{"HoldTwiceHoldsOnce", "HH", {kRequireSystem}},
        InhibitorCase{"HoldThenRelease", "HR", {kRequireSystem, kClearRequirement}},
        InhibitorCase{"ReleaseWithoutHold", "R", {}},
        InhibitorCase{"ReleaseTwiceReleasesOnce", "HRR", {kRequireSystem, kClearRequirement}},
        InhibitorCase{
            "HoldAgainAfterRelease", "HRH", {kRequireSystem, kClearRequirement, kRequireSystem}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
