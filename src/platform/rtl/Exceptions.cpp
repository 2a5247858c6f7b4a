/*
 * Builds the run-time library's exceptions: the base keeps its message both as a QString and as
 * UTF-8 bytes for what(), and InOutError maps a native error number to a fixed message or a
 * numbered one.
 */
#include "Exceptions.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

// The UTF-8 copy is made once here, so what() returns a pointer that lives as long as the
// exception.
Exception::Exception(const QString& message) : message_(message), utf8_(message.toUtf8()) {}

EInOutError::EInOutError(const QString& message, int errorCode)
    : Exception(message), errorCode_(errorCode) {}

QString ReasonOrUnknown(const QString& reason) {
  return reason.isEmpty() ? QStringLiteral("Unknown error code") : reason;
}

EInOutError InOutError(int errorCode) {
  // The few error numbers that carry a fixed text; every other number is shown as it is.
#ifdef _WIN32
  const bool notFound = errorCode == ERROR_FILE_NOT_FOUND;
  const bool badPath = errorCode == ERROR_PATH_NOT_FOUND;
  const bool tooMany = errorCode == ERROR_TOO_MANY_OPEN_FILES;
  const bool denied = errorCode == ERROR_ACCESS_DENIED;
#else
  const bool notFound = errorCode == ENOENT;
  const bool badPath = errorCode == ENOTDIR;
  const bool tooMany = errorCode == EMFILE;
  const bool denied = errorCode == EACCES || errorCode == EPERM;
#endif
  if (notFound) return EInOutError(QStringLiteral("File not found"), errorCode);
  if (badPath) return EInOutError(QStringLiteral("Invalid filename"), errorCode);
  if (tooMany) return EInOutError(QStringLiteral("Too many open files"), errorCode);
  if (denied) return EInOutError(QStringLiteral("File access denied"), errorCode);
  // Any other number, such as 123, gives "I/O error 123", and the number stays readable through
  // ErrorCode.
  return EInOutError(QStringLiteral("I/O error %1").arg(errorCode), errorCode);
}
