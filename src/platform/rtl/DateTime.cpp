#include "DateTime.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "Exceptions.h"

namespace {
constexpr double kMsPerDay = 86400000.0;
}

TDateTime EncodeTime(int hours, int minutes, int seconds, int milliseconds) {
  const bool valid = hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 && seconds >= 0 &&
                     seconds < 60 && milliseconds >= 0 && milliseconds < 1000;
  if (!valid) throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return (hours * 3600000.0 + minutes * 60000.0 + seconds * 1000.0 + milliseconds) / kMsPerDay;
}

QString LongTimeFormat() {
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // The remaining time is no time of day in any zone: drop the zone and the blanks around it.
  format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
  return format.trimmed();
}

QString TimeToStr(TDateTime value, const QString& format) {
  const double days = std::fabs(value);
  // Rounded to the millisecond first, as a stored time is; then the seconds are whole.
  const auto ms = static_cast<long long>(std::llround((days - std::floor(days)) * kMsPerDay));
  const long long secondsOfDay = (ms / 1000) % 86400;
  const QTime time(static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60),
                   static_cast<int>(secondsOfDay % 60));
  return QLocale::system().toString(time, format);
}

QString TimeToStr(TDateTime value) {
  return TimeToStr(value, LongTimeFormat());
}
