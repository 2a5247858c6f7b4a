#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The run-time library's exception classes. Every failure of the program is one of these,
// carried to the one exception barrier (Application::HandleException), which shows its Message.
class Exception : public std::exception {
 public:
  explicit Exception(const QString& message);
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// A media device failed to open a file, or an operation needed an open device.
class EMCIDeviceError : public Exception {
  using Exception::Exception;
};

// A value could not be converted (EncodeTime's "Invalid argument to time encode").
class EConvertError : public Exception {
  using Exception::Exception;
};

// A file-system request failed; ErrorCode is the operating system's error number.
class EInOutError : public Exception {
 public:
  EInOutError(const QString& message, int errorCode);
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

// A file could not be opened for reading ("Cannot open file "%s". %s").
class EFOpenError : public Exception {
  using Exception::Exception;
};

// A picture file whose contents the decoder rejects.
class EInvalidGraphic : public Exception {
  using Exception::Exception;
};

// The reason a failure gave, or "Unknown error code" where it gave none.
QString ReasonOrUnknown(const QString& reason);

// The exception for a failed file-system request with the given native error number:
// "I/O error %d", or the fixed text that a few numbers have ("File access denied").
EInOutError InOutError(int errorCode);
