#pragma once

#include <QString>

// A date-time value counted in days: the whole part the date, the fraction the time of day.
// One hour is 1/24, one minute 1/1440; arithmetic on them is plain addition and subtraction.
using TDateTime = double;

// (hours * 3600000 + minutes * 60000 + seconds * 1000 + milliseconds) / 86400000 days.
// Raises EConvertError "Invalid argument to time encode" unless hours are 0..23, minutes and
// seconds 0..59 and milliseconds 0..999.
TDateTime EncodeTime(int hours, int minutes, int seconds, int milliseconds);

// The time of day of a value in the user's long time format, whole seconds, the fraction of
// a second dropped; a negative value is written as its absolute value.
QString TimeToStr(TDateTime value);

// The same with an explicit Qt time format ("H:mm:ss", "h:mm:ss AP"), for other locales.
QString TimeToStr(TDateTime value, const QString& format);

// The user's long time format from the system locale, without a time-zone part.
QString LongTimeFormat();
