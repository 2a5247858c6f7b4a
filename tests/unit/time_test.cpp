/*
 * Checks the time helpers, which hold a time of day as a fraction of a day. It covers how
 * EncodeTime builds that fraction and throws EConvertError on any field out of range, how
 * TimeToStr writes whole seconds, the long time format, and a steady clock that reads in days. The
 * cases are tables run through parameterized tests.
 */
#include <gtest/gtest.h>

#include <time.h>

#include "QtPrinters.h"
#include "rtl/Clock.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"

namespace {

// One second as a fraction of a day, the unit every time value here uses.
constexpr double kSecond = 1.0 / 86400;

struct EncodeCase {
  int hours, minutes, seconds, milliseconds;
  double days;  // < 0: raises
};

class EncodeTimeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTimeTest, BuildsATimeOrRaisesTheConversionError) {
  const EncodeCase& c = GetParam();
  // A negative expected value marks a case that must throw; reaching FAIL means EncodeTime
  // returned instead.
  if (c.days < 0) {
    try {
      EncodeTime(c.hours, c.minutes, c.seconds, c.milliseconds);
      FAIL() << "no error";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), QStringLiteral("Invalid argument to time encode"));
    }
  } else {
    EXPECT_DOUBLE_EQ(EncodeTime(c.hours, c.minutes, c.seconds, c.milliseconds), c.days);
  }
}

// 0:30 is 1800 of 86400 seconds, which is 1/48 of a day; 23:59:59.999 is 86399999 of the 86400000
// milliseconds in a day. Each field out of range raises on its own.
INSTANTIATE_TEST_SUITE_P(
    Arguments, EncodeTimeTest,
    testing::Values(EncodeCase{0, 30, 0, 0, 1.0 / 48},
                    EncodeCase{23, 59, 59, 999, 86399999.0 / 86400000}, EncodeCase{0, 0, 0, 0, 0},
                    EncodeCase{24, 0, 0, 0, -1}, EncodeCase{0, 60, 0, 0, -1},
                    EncodeCase{0, 0, 60, 0, -1}, EncodeCase{0, 0, 0, 1000, -1},
                    EncodeCase{-1, 0, 0, 0, -1}, EncodeCase{0, -5, 0, 0, -1},
                    // Far outside the range: never wrapped round into a short time.
                    EncodeCase{65536, 0, 0, 0, -1}, EncodeCase{0, 65566, 0, 0, -1}));

struct TextCase {
  double days;
  const char* format;
  const char* text;
};

class TimeToStrTest : public testing::TestWithParam<TextCase> {};

TEST_P(TimeToStrTest, WritesWholeSecondsInTheGivenFormat) {
  EXPECT_EQ(TimeToStr(GetParam().days, QString::fromLatin1(GetParam().format)),
            QString::fromLatin1(GetParam().text));
}

// Fractions are dropped, not rounded: 1800 - 1.2 = 1798.8 s shows 0:29:58. A negative value shows
// its distance from midnight, so -61 s gives 0:01:01. Whole days are dropped, so 99 h 1 min gives
// 03:01:00.
INSTANTIATE_TEST_SUITE_P(Values, TimeToStrTest,
                         testing::Values(TextCase{1.0 / 48 - 1.2 * kSecond, "H:mm:ss", "0:29:58"},
                                         TextCase{1.0 / 48 - 0.9 * kSecond, "H:mm:ss", "0:29:59"},
                                         TextCase{0, "H:mm:ss", "0:00:00"},
                                         TextCase{-0.5 * kSecond, "H:mm:ss", "0:00:00"},
                                         TextCase{-61 * kSecond, "H:mm:ss", "0:01:01"},
                                         TextCase{1.0 / 48 - 2 * kSecond, "h:mm:ss AP",
                                                  "12:29:58 AM"},
                                         TextCase{13.0 / 24, "h:mm:ss AP", "1:00:00 PM"},
                                         TextCase{99.0 / 24 + 1.0 / 1440, "HH:mm:ss", "03:01:00"}));

TEST(LongTimeFormatTest, HasNoTimeZone) {
  // In a Qt format string, 't' is the time zone letter.
  EXPECT_FALSE(LongTimeFormat().contains(u't'));
  EXPECT_FALSE(LongTimeFormat().isEmpty());
}

TEST(SteadyClockTest, CountsTimeSinceBootIncludingSleepNotTheWallClock) {
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  // CLOCK_BOOTTIME keeps counting while the system sleeps. It is converted to days to match Now(),
  // with half a second of slack between the two reads.
  const double expected = (boot.tv_sec + boot.tv_nsec / 1e9) / 86400;
  EXPECT_NEAR(SteadyClock().Now(), expected, 0.5 * kSecond);
}

}  // namespace
